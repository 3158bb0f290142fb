// Binary states and groups: guarded and forced changes and their events, refusals, the group's
// maximum (the earliest activation gives way) and minimum, initial states, the mirror onto a
// multi-state button, interactability by visibility, and the wiring from a scene file.
#include "BUI/BinaryState.h"

#include "BUI/UIMultiStateButton.h"
#include "BuiRig.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Brenvik::BUI;
using buitest::UiWorld;

namespace {

constexpr EBinaryState kOn = EBinaryState::Active;
constexpr EBinaryState kOff = EBinaryState::NotActive;

// States named A, B, C... that start NotActive, each writing its events down ("A+", "A-", "A~"
// for changed), optionally in a group wired as a scene would.
struct States {
    engine::World world;
    std::vector<BinaryState*> states;
    BinaryStateGroup* group = nullptr;
    std::vector<std::string> events;
    int handled = 0;

    explicit States(int count, bool grouped = true, int max = 1, int min = 0) {
        if (grouped) {
            group = &world.createObject("Group").addComponent<BinaryStateGroup>();
            group->_iCountStatesActiveSimultaneously = max;
            group->_iCountStatesActiveSimultaneouslyMin = min;
            group->_onStateChangeHandled.addListener([this](BinaryStateGroup*) { ++handled; });
        }
        for (int i = 0; i < count; ++i) {
            const std::string name(1, static_cast<char>('A' + i));
            auto& s = world.createObject(name).addComponent<BinaryState>();
            s._eInfoState = kOff;
            s._onStateChanged.addListener(
                [this, name](BinaryState*) { events.push_back(name + "~"); });
            s._onStateActivate.addListener(
                [this, name](BinaryState*) { events.push_back(name + "+"); });
            s._onStateNotActive.addListener(
                [this, name](BinaryState*) { events.push_back(name + "-"); });
            if (group) {
                s._onStateChanged.addListener(
                    [g = group](BinaryState* b) { g->HandleBinaryStateChanged(b); });
                s._onStateChangeableCheck.addListener([g = group](BinaryStateChangeRequest* r) {
                    g->HandleBinaryStateChangeableCheck(r);
                });
            }
            states.push_back(&s);
        }
    }
    BinaryState& operator[](int i) { return *states[static_cast<std::size_t>(i)]; }
    std::string log() {
        std::string out;
        for (const auto& e : events) {
            out += (out.empty() ? "" : " ") + e;
        }
        events.clear();
        return out;
    }
    std::string active() const {
        std::string out;
        for (BinaryState* s : group->BinaryStatesActive()) {
            out += s->name();
        }
        return out;
    }
};

TEST(BinaryState, GuardedChangesRaiseOnlyOnChangeForcedOnesAlways) {
    States s(1, false);
    s[0].ChangeState(kOff);
    EXPECT_EQ(s.log(), "");
    s[0].ChangeState(kOn);
    EXPECT_EQ(s.log(), "A~ A+");
    s[0].StateForce(kOn);
    EXPECT_EQ(s.log(), "A~ A+");
    s[0].SetState(false);
    EXPECT_EQ(s.log(), "A~ A-");
}

TEST(BinaryState, UiBindingsMapTheirValues) {
    struct Case {
        void (BinaryState::*set)(int);
        int value;
        EBinaryState expected;
    };
    for (const Case& c :
         {Case{&BinaryState::SetState1Active, 1, kOn}, Case{&BinaryState::SetState1Active, 0, kOff},
          Case{&BinaryState::SetState1Active, 2, kOff}, Case{&BinaryState::SetState0Active, 0, kOn},
          Case{&BinaryState::SetState0Active, 1, kOff}}) {
        States s(1, false);
        s[0]._eInfoState = c.expected == kOn ? kOff : kOn;
        (s[0].*c.set)(c.value);
        EXPECT_EQ(s[0].State(), c.expected) << c.value;
    }
}

TEST(BinaryState, ARefusalWithSetOnFailReannouncesTheUnchangedState) {
    States s(1, false);
    s[0]._onStateChangeableCheck.addListener(
        [](BinaryStateChangeRequest* r) { r->SetCanChangeToState(false); });
    engine::CapturingLogSink log;
    s[0].ChangeState(kOn);
    EXPECT_EQ(s[0].State(), kOff);
    EXPECT_EQ(s.log(), "A~ A-");
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Info, "StatetChangeCheck fail. SetStateOnFail: True"));
}

TEST(BinaryStateGroup, ActivatingOneMoreThanTheMaximumDeactivatesTheEarliest) {
    States s(3, true, 2);
    s[0].ChangeState(kOn);
    s[1].ChangeState(kOn);
    s.log();
    s.handled = 0;
    s[2].ChangeState(kOn);
    EXPECT_EQ(s.active(), "BC");
    EXPECT_EQ(s[0].State(), kOff);
    EXPECT_EQ(s.log(), "C~ A~ A- C+");
    EXPECT_EQ(s.handled, 1) << "once for C, not for A's forced deactivation";

    States one(2, true, 1);
    one[0].ChangeState(kOn);
    one[1].ChangeState(kOn);
    EXPECT_EQ(one.active(), "B");
    EXPECT_EQ(one[0].State(), kOff);
}

TEST(BinaryStateGroup, TheMinimumRefusesADeactivationWithoutEvents) {
    States s(2, true, 1, 1);
    s[0].ChangeState(kOn);
    s.log();
    engine::CapturingLogSink log;
    s[0].ChangeState(kOff);
    EXPECT_EQ(s[0].State(), kOn);
    EXPECT_EQ(s.log(), "");
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Info, "StatetChangeCheck fail. SetStateOnFail: False"));
    s[1].ChangeState(kOn); // switching to another member still works
    EXPECT_EQ(s.active(), "B");

    States clamped(1, true, 2, 3);
    EXPECT_EQ(clamped.group->CountStatesActiveSimultaneouslyMin(), 2);
}

TEST(BinaryStateGroup, AMaximumOfZeroOrOneLoweredAtRunTimeHolds) {
    States s(3, true, 3);
    for (int i = 0; i < 3; ++i) {
        s[i].ChangeState(kOn);
    }
    s.group->_iCountStatesActiveSimultaneously = 1;
    States none(1, true, 0);
    none[0].ChangeState(kOn); // nothing to give way: no fault, the one state is active
    EXPECT_EQ(none.active(), "A");
    s[0].ChangeState(kOff);
    s[0].ChangeState(kOn);
    EXPECT_EQ(s.active(), "A");
    EXPECT_EQ(s[1].State(), kOff);
    EXPECT_EQ(s[2].State(), kOff);
}

TEST(BinaryStateInitialize, ForcesTheListedStatesThenRemovesItsObject) {
    States s(2, true, 1);
    auto& init = s.world.createObject("Init").addComponent<BinaryStateInitialize>();
    init._states = {{s.states[0], kOn}, {s.states[1], kOn}};
    s.world.step(1.0f / 60.0f);
    EXPECT_EQ(s.active(), "B");
    EXPECT_EQ(s.world.findByName("Init"), nullptr);

    engine::SceneObject& parent = s.world.createObject("Parent");
    s.world.createObject("Child", parent.transform());
    parent.addComponent<BinaryStateInitialize>()._states = {{s.states[0], kOn}};
    s.world.step(1.0f / 60.0f);
    EXPECT_EQ(s.active(), "A");
    EXPECT_EQ(s.world.findByName("Parent"), &parent) << "an object with children stays";
    EXPECT_EQ(parent.getComponent<BinaryStateInitialize>(), nullptr);
}

TEST(BinaryStateChangeHandlerSetMultiStateButton, MirrorsTheStateOntoTheButtonWithEvents) {
    UiWorld w;
    auto& state = w.world.createObject("State").addComponent<BinaryState>();
    engine::SceneObject& buttonObject = w.ui.panel("Button", {0, 0}, {100, 40});
    buttonObject.addComponent<engine::ui::Button>();
    auto& button = buttonObject.addComponent<UIMultiStateButton>();
    button._states.resize(3);
    auto& mirror =
        w.world.createObject("Mirror").addComponent<BinaryStateChangeHandlerSetMultiStateButton>();
    mirror._uiButton = &button;
    mirror._binaryStateToButtonStateMappings = {{kOn, 2}};
    state._onStateChanged.addListener([&](BinaryState* b) { mirror.HandleBinaryStateChanged(b); });
    std::vector<int> seen;
    button._onStateChangedEvent.addListener([&](int i) { seen.push_back(i); });
    state._eInfoState = kOff;
    state.ChangeState(kOn);
    EXPECT_EQ(button.State(), 2);
    state.ChangeState(kOff); // no mapping: nothing
    EXPECT_EQ(button.State(), 2);
    EXPECT_EQ(seen, std::vector<int>{2});
}

TEST(SetInteractableOnState, FollowsItsObjectsVisibility) {
    UiWorld w;
    engine::SceneObject& object = w.ui.panel("Button", {0, 0}, {100, 40});
    auto& button = object.addComponent<engine::ui::Button>();
    engine::SceneObject& panel = w.world.createObject("Panel");
    auto& follower = panel.addComponent<SetInteractableOnState>();
    follower._selectable = &button;
    panel.setActive(false);
    EXPECT_FALSE(button.interactable);
    panel.setActive(true);
    EXPECT_TRUE(button.interactable);
}

// Two states in a group with minimum 1, wired in a scene file, switched by a button's click.
constexpr const char* kScene = R"({"objects": [
    {"id": "group", "name": "Group", "components": [
        {"type": "BinaryStateGroup", "id": "g", "fields": {"_iCountStatesActiveSimultaneouslyMin": 1}}]},
    {"name": "A", "components": [{"type": "BinaryState", "id": "a", "fields": {
        "_eInfoState": "NotActive",
        "_onStateChanged": [{"target": {"ref": "g"}, "method": "HandleBinaryStateChanged"}],
        "_onStateChangeableCheck": [{"target": {"ref": "g"},
                                     "method": "HandleBinaryStateChangeableCheck"}]}}]},
    {"name": "B", "components": [{"type": "BinaryState", "id": "b", "fields": {
        "_eInfoState": "NotActive",
        "_onStateChanged": [{"target": {"ref": "g"}, "method": "HandleBinaryStateChanged"}],
        "_onStateChangeableCheck": [{"target": {"ref": "g"},
                                     "method": "HandleBinaryStateChangeableCheck"}]}}]},
    {"name": "Init", "components": [{"type": "BinaryStateInitialize", "fields": {
        "_states": [{"_key": {"ref": "a"}, "_value": "Active"}]}}]},
    {"name": "ShowB", "components": [{"type": "Button", "fields": {
        "onClick": [{"target": {"ref": "b"}, "method": "SetState", "argument": true}]}}]}
]})";

TEST(BinaryStateScene, StatesWiredInAFileKeepTheirGroupAndFollowAClick) {
    engine::ComponentRegistry registry;
    Brenvik::Zelvar::RegisterZelvarComponents(registry);
    UiWorld w;
    engine::CapturingLogSink log;
    const auto result = engine::readSceneText(w.world, w.world.activeScene(), kScene,
                                              "scenes/States.scene.json", registry);
    ASSERT_TRUE(result.parsed);
    EXPECT_EQ(result.errorCount, 0u) << log.dump();
    w.frame();
    auto* a = w.world.findByName("A")->getComponent<BinaryState>();
    auto* b = w.world.findByName("B")->getComponent<BinaryState>();
    auto* group = w.world.findByName("Group")->getComponent<BinaryStateGroup>();
    EXPECT_EQ(a->State(), kOn);
    w.world.findByName("ShowB")->getComponent<engine::ui::Button>()->press();
    EXPECT_EQ(a->State(), kOff);
    EXPECT_EQ(b->State(), kOn);
    b->ChangeState(kOff); // the last active one stays
    EXPECT_EQ(b->State(), kOn);
    EXPECT_EQ(group->BinaryStatesActive().size(), 1u);
}

} // namespace
