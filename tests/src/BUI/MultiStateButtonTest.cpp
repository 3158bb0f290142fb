// Multi-state buttons through the real event system: a click raises once, a programmatic change
// raises the same events, state numbers wrap, Bound mode only asks, the objects of each state are
// shown, and the component that shows an object in chosen states.
#include "BUI/UIMultiStateButton.h"
#include "BuiRig.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Brenvik::BUI;
using buitest::UiWorld;

namespace {

// A 100 x 40 button at (0, 0) with a multi-state button of `count` states, each showing one
// child object; writes down (state) for each code callback and [state] for each bound event.
struct ButtonRig {
    UiWorld w;
    engine::SceneObject& object = w.ui.panel("Toggle", {0, 0}, {100, 40});
    engine::ui::Button& uiButton = object.addComponent<engine::ui::Button>();
    UIMultiStateButton& button = object.addComponent<UIMultiStateButton>();
    std::vector<engine::SceneObject*> shown;
    std::string events;

    explicit ButtonRig(int count,
                       EUIMultiStateButtonMode mode = EUIMultiStateButtonMode::SelfDriven) {
        button._mode = mode;
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& child =
                w.world.createObject("State" + std::to_string(i), object.transform());
            shown.push_back(&child);
            button._states.push_back({&child, {}});
        }
        button._onStateChanged.addListener([this](UIMultiStateButton& sender, int state) {
            EXPECT_EQ(&sender, &button);
            events += "(" + std::to_string(state) + ")";
        });
        button._onStateChangedEvent.addListener(
            [this](int state) { events += "[" + std::to_string(state) + "]"; });
        w.frame();
        events.clear();
    }
    std::string take() {
        std::string out = events;
        events.clear();
        return out;
    }
    std::string visible() const {
        std::string out;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            out += shown[i]->activeSelf() ? std::to_string(i) : "";
        }
        return out;
    }
};

TEST(UIMultiStateButton, AClickAdvancesOnceAndAProgrammaticPressRaisesTheSame) {
    ButtonRig rig(3);
    EXPECT_EQ(rig.visible(), "0") << "the start shows the current state";
    rig.w.click({50, 20});
    EXPECT_EQ(rig.button.State(), 1);
    EXPECT_EQ(rig.take(), "(1)[1]");
    EXPECT_EQ(rig.visible(), "1");
    rig.uiButton.press();
    EXPECT_EQ(rig.take(), "(2)[2]");
    rig.w.click({50, 20}); // wraps after the last
    EXPECT_EQ(rig.button.State(), 0);
    EXPECT_EQ(rig.take(), "(0)[0]");
    rig.w.click({500, 200}); // beside it: nothing
    EXPECT_EQ(rig.take(), "");
}

TEST(UIMultiStateButton, StateWritesWrapAndTheirEventsFollowTheKind) {
    ButtonRig rig(3);
    struct Case {
        const char* what;
        void (UIMultiStateButton::*write)(int);
        int before, value, after;
        const char* events;
    };
    for (const Case& c :
         {Case{"3 wraps to 0", &UIMultiStateButton::SetState, 1, 3, 0, "(0)[0]"},
          Case{"-1 is the last", &UIMultiStateButton::SetState, 0, -1, 2, "(2)[2]"},
          Case{"unchanged", &UIMultiStateButton::SetState, 1, 1, 1, ""},
          Case{"forced again", &UIMultiStateButton::StateForce, 1, 1, 1, "(1)[1]"},
          Case{"quiet", &UIMultiStateButton::StateNoEvent, 0, 2, 2, ""},
          Case{"quiet unchanged", &UIMultiStateButton::StateNoEvent, 2, 2, 2, ""}}) {
        rig.button.StateNoEvent(c.before);
        rig.take();
        (rig.button.*c.write)(c.value);
        EXPECT_EQ(rig.button.State(), c.after) << c.what;
        EXPECT_EQ(rig.take(), c.events) << c.what;
        EXPECT_EQ(rig.visible(), std::to_string(c.after)) << c.what;
    }
}

TEST(UIMultiStateButton, WithoutStatesEveryWriteAndClickIsIgnored) {
    ButtonRig rig(0);
    rig.button.SetState(2);
    rig.button.StateForce(1);
    rig.w.click({50, 20});
    rig.button._mode = EUIMultiStateButtonMode::Bound;
    rig.w.click({50, 20});
    EXPECT_EQ(rig.button.State(), 0);
    EXPECT_EQ(rig.take(), "");
}

TEST(UIMultiStateButton, BoundModeAsksForTheNextStateAndLeavesItToTheScene) {
    ButtonRig rig(2, EUIMultiStateButtonMode::Bound);
    rig.button.SetState(1);
    rig.take();
    std::vector<int> asked;
    rig.button._onStateChangeRequest.addListener([&](int s) { asked.push_back(s); });
    rig.w.click({50, 20});
    EXPECT_EQ(asked, std::vector<int>{0});
    EXPECT_EQ(rig.button.State(), 1);
    EXPECT_EQ(rig.take(), "");
}

TEST(UIMultiStateButton, AnObjectListedUnderSeveralStatesFollowsTheLastOfThem) {
    ButtonRig rig(2);
    engine::SceneObject& shared = rig.w.world.createObject("Shared", rig.object.transform());
    rig.button._states[0]._transforms.push_back(&shared);
    rig.button._states[1]._transforms.push_back(&shared);
    rig.button.StateForce(0);
    EXPECT_FALSE(shared.activeSelf());
    rig.button.StateForce(1);
    EXPECT_TRUE(shared.activeSelf());
}

TEST(UIMultiStateButtonEnableOnState, ShowsItsObjectOnlyInTheListedStates) {
    ButtonRig rig(3);
    engine::SceneObject& detail = rig.w.world.createObject("Detail");
    auto& show = rig.w.world.createObject("Shower").addComponent<UIMultiStateButtonEnableOnState>();
    show._uiMultiStateButton = &rig.button;
    show._go = &detail;
    show._iStatesEnabled = {1, 2};
    engine::SceneObject& never = rig.w.world.createObject("Never");
    auto& hide = never.addComponent<UIMultiStateButtonEnableOnState>();
    hide._uiMultiStateButton = &rig.button;
    rig.w.frame();
    EXPECT_FALSE(detail.activeSelf());
    EXPECT_FALSE(never.activeSelf());
    for (int state : {1, 2, 0}) {
        rig.button.SetState(state);
        EXPECT_EQ(detail.activeSelf(), state != 0) << state;
        EXPECT_FALSE(never.activeSelf()) << state;
    }
}

} // namespace
