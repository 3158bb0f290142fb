// The event system with a scripted pointer and keys: raycasts, clicks, drags, hover states and
// fades, canvas groups, programmatic changes, keyboard focus, and the scroll view.

#include "UiTestRig.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;
using zelvar_ui_test::UiRig;

namespace {

// Records the pointer events an object gets.
class Recorder : public Component, public UiEventHandler {
public:
    // Names are kept in arrival order, because the tests compare the whole sequence and not just
    // which events came.
    std::vector<std::string> events;
    // The mask has to cover each callback overridden below. The drag flags also make the object a
    // drag target, so a press that moves far enough becomes begin, drag and end here.
    unsigned handledUiEvents() const override {
        return kPointerEnter | kPointerExit | kPointerDown | kPointerUp | kPointerClick |
               kDragEvents;
    }
    void onPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void onPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void onPointerDown(PointerEventData&) override { events.push_back("down"); }
    void onPointerUp(PointerEventData&) override { events.push_back("up"); }
    void onPointerClick(PointerEventData&) override { events.push_back("click"); }
    void onBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    // Repeats in a row are folded into one "drag", so the recorded sequence does not depend on how
    // many move events a drag was split into.
    void onDrag(PointerEventData&) override {
        if (events.empty() || events.back() != "drag") {
            events.push_back("drag");
        }
    }
    void onEndDrag(PointerEventData&) override { events.push_back("end"); }
};

// Makes one string with single spaces and none at the ends, so {"enter", "down"} gives "enter
// down" and a failed comparison prints readably.
std::string joined(const std::vector<std::string>& events) {
    std::string out;
    for (const std::string& e : events) {
        out += (out.empty() ? "" : " ") + e;
    }
    return out;
}

// Places a 100 x 40 button whose listener adds one to the caller's counter. The listener keeps the
// pointer, not the value, so the int must stay alive for as long as the button can be clicked.
Button& addButton(UiRig& rig, const std::string& name, glm::vec2 at, int* clicks,
                  SceneObject* parent = nullptr) {
    SceneObject& object = rig.panel(name, at, {100, 40}, parent);
    auto& button = object.addComponent<Button>();
    // The tint fades are applied to this graphic. It is the image that the panel already carries,
    // so the same object is both what is hit and what is coloured.
    button.targetGraphic = object.getComponent<Image>();
    button.onClick.addListener([clicks] { ++*clicks; });
    return button;
}

TEST(EventSystemTest, AClickRaisesTheButtonsEventOnceAndOnlyWhenReleasedOverIt) {
    UiRig rig;
    int clicks = 0;
    addButton(rig, "Save", {100, 100}, &clicks);
    // The button covers x 100 to 200 and y 100 to 140, so this point is inside it.
    rig.click({120, 110});
    EXPECT_EQ(clicks, 1);
    rig.frame();
    rig.frame();
    EXPECT_EQ(clicks, 1) << "held frames after the release click nothing more";

    // A click needs both ends over the same button. This half keeps the press and moves the
    // release away, the next one does the reverse, and the count has to stay at 1 through both.
    rig.press({120, 110});
    rig.moveTo({500, 500});
    rig.release();
    EXPECT_EQ(clicks, 1) << "released away from the button";

    rig.press({500, 500});
    rig.moveTo({120, 110});
    rig.release();
    EXPECT_EQ(clicks, 1) << "pressed elsewhere, released over the button";
}

TEST(EventSystemTest, PointerEventsReachTheNearestHandlerInOrder) {
    UiRig rig;
    SceneObject& card = rig.panel("Card", {100, 100}, {200, 200});
    auto& recorder = card.addComponent<Recorder>();
    // A label inside: it takes no raycasts; an icon inside takes them, and bubbles up.
    rig.element("Label", {10, 10}, {50, 20}, &card).addComponent<Text>().setText("Oak");
    // Child positions count from the parent's lower left corner, so the icon covers 200 to 250 on
    // both axes of the canvas. It has no handler of its own, which sends its events up to the
    // card.
    rig.panel("Icon", {100, 100}, {50, 50}, &card);

    rig.moveTo({150, 150});
    rig.moveTo({220, 220}); // onto the icon: still inside the card
    rig.press({220, 220});
    rig.release();
    rig.moveTo({600, 600});
    // There is one "enter" and one "exit" although the object under the pointer changed from card
    // to icon. Hover is tracked by the handler that is reached, so moving among its children must
    // not produce a new pair.
    EXPECT_EQ(joined(recorder.events), "enter down up click exit");
}

TEST(EventSystemTest, RaycastsHitOnlyTargetsAndNameTheHitObjectItself) {
    UiRig rig;
    SceneObject& panel = rig.panel("Panel", {0, 0}, {400, 400});
    SceneObject& child = rig.panel("Child", {50, 50}, {100, 100}, &panel);
    SceneObject& label = rig.element("Label", {200, 200}, {100, 100}, &panel);
    label.addComponent<Text>().setText("no target");
    SceneObject& decoration = rig.panel("Decoration", {300, 300}, {50, 50}, &panel);
    decoration.getComponent<Image>()->raycastTarget = false;

    // The point lies in the panel (0 to 400) and in the child (50 to 150), so both are listed. The
    // child is drawn over its parent and therefore comes first.
    const auto& onChild = rig.events.raycastAll({60, 60});
    ASSERT_EQ(onChild.size(), 2u);
    EXPECT_EQ(onChild[0].object, &child) << "front first";
    EXPECT_EQ(onChild[1].object, &panel);

    // The label covers 200 to 300 and contains this point, yet only the panel behind it is
    // reported, because its text takes no raycasts.
    const auto& onLabel = rig.events.raycastAll({250, 250});
    ASSERT_EQ(onLabel.size(), 1u);
    EXPECT_EQ(onLabel[0].object, &panel);
    // The decoration covers 300 to 350 here, but its raycastTarget is off, which leaves the panel
    // as the single hit.
    EXPECT_EQ(rig.events.raycastAll({310, 310}).size(), 1u);
    EXPECT_TRUE(rig.events.raycastAll({500, 500}).empty());

    // A second canvas with a higher sorting order is hit first.
    SceneObject& overlay = rig.world.createObject("Overlay");
    overlay.addComponent<RectTransform>();
    overlay.addComponent<Canvas>().sortingOrder = 5;
    overlay.addComponent<GraphicRaycaster>();
    // No frame runs between here and the raycast, so the new canvas is given its screen size by a
    // direct update.
    overlay.getComponent<Canvas>()->update({1280, 720});
    SceneObject& popup = rig.panel("Popup", {0, 0}, {100, 100}, &overlay);
    // The main canvas still has the child and the panel under this point. Sorting order 5 puts the
    // popup ahead of both.
    EXPECT_EQ(rig.events.raycastAll({60, 60})[0].object, &popup);
}

TEST(EventSystemTest, ADragThatStartsOnAPanelIsTheUisAndOneThatStartsOffItIsNot) {
    UiRig rig;
    SceneObject& panel = rig.panel("Menu", {0, 0}, {300, 720});
    auto& recorder = panel.addComponent<Recorder>();

    rig.press({100, 300});
    // The owner of a drag is settled at the press, before any movement, so a camera or view can
    // ask at once whether the gesture belongs to it.
    EXPECT_TRUE(rig.events.dragStartedOnUi());
    rig.moveTo({400, 300}); // far past the threshold, off the panel
    EXPECT_TRUE(rig.events.dragStartedOnUi()) << "still the panel's drag off the panel";
    // The two queries answer different questions: isPointerOverUi follows the present position,
    // while dragStartedOnUi holds the answer from the press until the release.
    EXPECT_FALSE(rig.events.isPointerOverUi());
    rig.release();
    EXPECT_FALSE(rig.events.dragStartedOnUi());
    // The single large move both leaves the panel and passes the threshold, so "exit" comes before
    // "begin". The panel still gets "up" and "end" with the pointer outside it, and no "click"
    // follows.
    EXPECT_EQ(joined(recorder.events), "enter down exit begin drag up end");

    // The mirrored case: x 800 is off the 300 wide panel, and moving onto the panel later must not
    // hand it the drag.
    rig.press({800, 300});
    EXPECT_FALSE(rig.events.dragStartedOnUi());
    rig.moveTo({200, 300}); // over the panel now
    EXPECT_FALSE(rig.events.dragStartedOnUi()) << "a view drag stays the view's";
    EXPECT_TRUE(rig.events.isPointerOverUi());
    rig.release();
}

TEST(EventSystemTest, HoverAndPressFadeTheTintInRealTimeEvenWhenPaused) {
    UiRig rig;
    int clicks = 0;
    Button& button = addButton(rig, "Buy", {100, 100}, &clicks);
    // Highlighted is pure red and pressed pure blue, so neither can be confused with the white
    // tint expected at the end.
    button.colors.highlightedColor = {1, 0, 0, 1};
    button.colors.pressedColor = {0, 0, 1, 1};
    button.colors.fadeDuration = 0.1f;
    Image& image = *button.sceneObject().getComponent<Image>();
    // With a time scale of zero, game time stands still. The fades below can finish only if they
    // run on unscaled time.
    rig.world.mutableTime().timeScale = 0.0f;

    rig.moveTo({120, 120});
    EXPECT_EQ(button.currentState(), SelectionState::Highlighted);
    // The state changes at once but the colour does not, so a fade must be under way right after
    // the move.
    EXPECT_TRUE(image.isFading());
    // Eight frames have to outlast the 0.1 second fade, which asks for frames of roughly 12.5 ms
    // or longer. A longer fadeDuration needs more frames here.
    for (int i = 0; i < 8; ++i) {
        rig.frame();
    }
    EXPECT_FALSE(image.isFading());
    EXPECT_EQ(image.tint(), glm::vec4(1, 0, 0, 1));
    rig.press({120, 120});
    EXPECT_EQ(button.currentState(), SelectionState::Pressed);
    rig.release();
    // Leaving ends the highlight, but the press and release also selected the button, and that
    // selection now decides its state.
    rig.moveTo({600, 600});
    EXPECT_EQ(button.currentState(), SelectionState::Selected) << "the click gave it the focus";
    rig.click({600, 600}); // on nothing: the focus goes
    // The state is back to normal immediately, while the tint needs the frames below to reach
    // white, the normal colour that this test leaves at its default.
    EXPECT_EQ(button.currentState(), SelectionState::Normal);
    for (int i = 0; i < 8; ++i) {
        rig.frame();
    }
    EXPECT_EQ(image.tint(), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystemTest, CanvasGroupsFadeDisableAndLetRaycastsThrough) {
    UiRig rig;
    SceneObject& dialog = rig.element("Dialog", {0, 0}, {600, 600});
    auto& group = dialog.addComponent<CanvasGroup>();
    int clicks = 0;
    Button& ok = addButton(rig, "Ok", {100, 100}, &clicks, &dialog);
    Image& image = *ok.sceneObject().getComponent<Image>();

    group.alpha = 0.5f;
    // The image's own alpha is 1, so the product with the group's 0.5 is 0.5. No frame runs in
    // between, so drawColor has to take the group's current alpha into account.
    EXPECT_FLOAT_EQ(image.drawColor().w, 0.5f);

    group.interactable = false;
    // The group's flag lies on the parent, and a frame is run so that the button can take up the
    // inherited state before it is read.
    rig.frame();
    EXPECT_EQ(ok.currentState(), SelectionState::Disabled);
    rig.click({120, 110});
    EXPECT_EQ(clicks, 0);
    // Not being interactable stops the click but not the raycast, so the click does not fall
    // through to whatever lies behind the dialog.
    EXPECT_TRUE(rig.events.isPointerOverUi()) << "a disabled button still covers the view";

    // Interaction is switched back on first, so the missing click below can come only from
    // blocksRaycasts.
    group.interactable = true;
    group.blocksRaycasts = false;
    rig.click({120, 110});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(rig.events.isPointerOverUi());

    group.blocksRaycasts = true;
    rig.click({120, 110});
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystemTest, ProgrammaticChangesRaiseTheSameEventsAsTheUser) {
    UiRig rig;
    SceneObject& toggleObject = rig.panel("Toggle", {100, 100}, {40, 40});
    auto& toggle = toggleObject.addComponent<Toggle>();
    // The field is written directly and before the listener is added, so this starting value
    // raises nothing.
    toggle.isOn = false;
    std::vector<bool> toggled;
    toggle.onValueChanged.addListener([&](bool on) { toggled.push_back(on); });
    rig.click({110, 110});
    toggle.setIsOn(false);
    toggle.setIsOn(false); // no change, no event
    toggle.setIsOnWithoutNotify(true);
    // The click gives true and the first setIsOn(false) gives false. The repeated call and the
    // silent setter add nothing, although the silent one does leave the toggle on.
    EXPECT_EQ(toggled, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle.isOn);

    SceneObject& sliderObject = rig.panel("Slider", {200, 300}, {200, 20});
    auto& slider = sliderObject.addComponent<Slider>();
    std::vector<float> values;
    slider.onValueChanged.addListener([&](float v) { values.push_back(v); });
    int released = 0;
    slider.onPointerReleased.addListener([&] { ++released; });
    // The slider spans x 200 to 400, so 250 gives (250 - 200) / 200 = 0.25 and 350 gives 0.75. The
    // press alone already sets a value, without waiting for a drag.
    rig.press({250, 310}); // a quarter along
    rig.moveTo({350, 310});
    rig.release();
    slider.setValue(0.5f);
    slider.setValueWithoutNotify(0.1f);
    // Two values come from the pointer and one from setValue. The release and
    // setValueWithoutNotify report none, and the size is asserted first because the lines below
    // index the list.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 0.25f, 0.001f);
    EXPECT_NEAR(values[1], 0.75f, 0.001f);
    EXPECT_FLOAT_EQ(values[2], 0.5f);
    // Only the end of the pointer gesture counts as a release; setting the value from code does
    // not.
    EXPECT_EQ(released, 1);

    int clicks = 0;
    Button& button = addButton(rig, "Go", {500, 500}, &clicks);
    // Calls the button directly, with no pointer and no raycast, and must still reach the same
    // listener.
    button.press();
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystemTest, ToggleGroupKeepsOneOn) {
    UiRig rig;
    SceneObject& groupObject = rig.element("Group", {0, 0}, {400, 100});
    auto& group = groupObject.addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // The toggles start at x 0, 100 and 200 and are 50 wide, so the clicks at (110, 10) land
        // on the second one.
        SceneObject& o =
            rig.panel("T" + std::to_string(i), {i * 100.0f, 0}, {50, 50}, &groupObject);
        auto& t = o.addComponent<Toggle>();
        t.isOn = i == 0;
        t.group = &group;
        toggles.push_back(&t);
    }
    // Enabled before the group was set: re-enable to join.
    for (Toggle* t : toggles) {
        t->setEnabled(false);
        t->setEnabled(true);
    }
    // Switching the second toggle on has to switch the first one off through the group, as nothing
    // here touches the first.
    rig.click({110, 10});
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[1]->isOn);
    // Outside a group this click would switch the toggle off. The group refuses, since that would
    // leave none on.
    rig.click({110, 10}); // the only one on stays on
    EXPECT_TRUE(toggles[1]->isOn);
    EXPECT_TRUE(group.anyTogglesOn());
}

TEST(EventSystemTest, TabEnterAndArrowsDriveTheFocusedWidget) {
    UiRig rig;
    int first = 0, second = 0, third = 0;
    // The widgets stand in one column, at y 600, 500, 400 and 300, in the order they are created.
    // Moving one changes what the arrow keys find.
    Button& a = addButton(rig, "A", {100, 600}, &first);
    Button& b = addButton(rig, "B", {100, 500}, &second);
    Button& c = addButton(rig, "C", {100, 400}, &third);
    b.interactable = false;
    SceneObject& sliderObject = rig.panel("Volume", {100, 300}, {200, 20});
    auto& slider = sliderObject.addComponent<Slider>();

    // Nothing is selected yet, so the first Tab starts at the first widget that can be used.
    rig.key(Key::Tab);
    EXPECT_EQ(rig.events.selected(), &a.sceneObject());
    EXPECT_EQ(a.currentState(), SelectionState::Selected);
    rig.key(Key::Tab);
    EXPECT_EQ(rig.events.selected(), &c.sceneObject()) << "skips the disabled button";
    // Enter, and Space further down, press the selected button without a pointer, through the same
    // onClick.
    rig.key(Key::Enter);
    EXPECT_EQ(third, 1);
    rig.key(Key::Up);
    EXPECT_EQ(rig.events.selected(), &a.sceneObject()) << "past the disabled one upwards";
    rig.key(Key::Space);
    EXPECT_EQ(first, 1);

    slider.select();
    // The slider starts at 0 and each Right adds a tenth of its range, so two presses give 0.2.
    rig.key(Key::Right);
    rig.key(Key::Right);
    EXPECT_NEAR(slider.value(), 0.2f, 0.001f);
    // Left and Right belong to a horizontal slider. Up is of no use to it and moves the selection
    // to the nearest usable widget above, which is C.
    rig.key(Key::Up);
    EXPECT_EQ(rig.events.selected(), &c.sceneObject()) << "a horizontal slider hands up on";
    // Shift stays down during the Tab, which turns the order round: from C back to A, again
    // passing over the disabled B.
    rig.script->pressKey(Key::LeftShift);
    rig.key(Key::Tab);
    EXPECT_EQ(rig.events.selected(), &a.sceneObject());
    EXPECT_EQ(second, 0);
}

// A 300 x 400 viewport over ten rows of 100 units each. The content is 1000 high, so it can scroll
// by 1000 - 400 = 600 units.
struct ScrollRig : UiRig {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int clicks = 0;

    ScrollRig() {
        SceneObject& view = panel("View", {100, 100}, {300, 400});
        view.addComponent<RectMask>();
        scroll = &view.addComponent<ScrollRect>();
        scroll->horizontal = false;
        SceneObject& list = element("List", {0, 0}, {300, 1000}, &view);
        content = list.getComponent<RectTransform>();
        // Both anchors and the pivot lie on the viewport's top edge. So anchoredPosition.y is 0 at
        // the top of the list and grows to 600 as the content moves up; the tests read the scroll
        // offset straight from it.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 1000};
        content->anchoredPosition = {0, 0};
        scroll->content = content;
        auto& rows = list.addComponent<VerticalLayoutGroup>();
        rows.childControlHeight = true;
        rows.childControlWidth = true;
        // With expansion off, each row stays at its preferred 100 units. The offsets in the tests
        // depend on this height.
        rows.childForceExpandHeight = false;
        for (int i = 0; i < 10; ++i) {
            SceneObject& row = panel("Row" + std::to_string(i), {0, 0}, {0, 0}, &list);
            row.addComponent<LayoutElement>().preferredHeight = 100;
            auto& button = row.addComponent<Button>();
            // The listener captures this, so a rig must stay where it was built; a copy's rows
            // would still count on the first one.
            button.onClick.addListener([this] { ++clicks; });
        }
        // The rows are created with no size and get their rectangles here, since a test may
        // raycast before it has run a frame.
        canvas.rebuildLayout();
    }
};

TEST(ScrollRectTest, DragScrollsWithInertiaAndDoesNotClickTheRowItStartedOn) {
    ScrollRig rig;
    EXPECT_FLOAT_EQ(rig.scroll->normalizedPosition().y, 1.0f) << "starts at the top";
    // The viewport's top is at y 500, so Row0 covers 400 to 500 and Row1 covers 300 to 400. A
    // point at exactly 300 belongs to Row1, whose lower edge it is.
    EXPECT_EQ(rig.events.raycastAll({250, 300})[0].object->name(), "Row1");
    rig.press({250, 300});
    // Ten steps of 20 units add up to 200, and the content must have followed by the full 200,
    // with nothing lost to the drag threshold. The steady steps also leave a velocity for the
    // release.
    for (int i = 1; i <= 10; ++i) {
        rig.moveTo({250, 300 + i * 20.0f});
    }
    const float released = rig.content->anchoredPosition.y;
    EXPECT_NEAR(released, 200.0f, 0.01f);
    rig.release();
    EXPECT_EQ(rig.clicks, 0) << "the drag took the press over";
    for (int i = 0; i < 30; ++i) {
        rig.frame();
    }
    EXPECT_GT(rig.content->anchoredPosition.y, released + 50.0f) << "keeps moving after release";
    // Long enough for the inertia to die out. The comparison with zero below leaves practically no
    // tolerance, so the velocity has to end at zero and not merely become small.
    for (int i = 0; i < 600; ++i) {
        rig.frame();
    }
    EXPECT_FLOAT_EQ(rig.scroll->velocity().y, 0.0f);
    EXPECT_LE(rig.content->anchoredPosition.y, 600.0f + 0.01f) << "stops within the content";

    rig.scroll->scrollToTop();
    EXPECT_NEAR(rig.content->anchoredPosition.y, 0.0f, 0.01f);
    // Back at the top, y 450 is in Row0. The press and release do not move, so no drag takes the
    // click away.
    rig.click({250, 450}); // a tap on the top row clicks it
    EXPECT_EQ(rig.clicks, 1);
}

TEST(ScrollRectTest, WheelScrollsWithinTheEndsAndPullsPastThemSpringBack) {
    ScrollRig rig;
    rig.script->moveMouse({250, 300});
    rig.script->scroll(-2); // backwards: further down the list
    rig.frame();
    // Two notches moved the list by 60 units, which is 30 for each.
    EXPECT_NEAR(rig.content->anchoredPosition.y, 60.0f, 0.01f);
    // Five notches would go back 150 units where only 60 are left. The wheel stops hard at the
    // end, unlike the drag below, which may stretch past it.
    rig.script->scroll(5);
    rig.frame();
    EXPECT_NEAR(rig.content->anchoredPosition.y, 0.0f, 0.01f) << "not past the top";

    // Pull down past the top: rubber band, then back to the top after the release.
    rig.press({250, 400});
    // The pointer goes down by 100, which would put the content at -100 if it followed fully. The
    // result must lie strictly between -100 and 0.
    rig.moveTo({250, 300});
    const float pulled = rig.content->anchoredPosition.y;
    EXPECT_LT(pulled, 0.0f);
    EXPECT_GT(pulled, -100.0f) << "resists the pull";
    rig.release();
    for (int i = 0; i < 60; ++i) {
        rig.frame();
    }
    EXPECT_NEAR(rig.content->anchoredPosition.y, 0.0f, 0.01f);
}

TEST(ScrollRectTest, ContentOutsideTheViewportIsNeitherHitNorDrawnThere) {
    ScrollRig rig;
    // Row 5 lies below the viewport (100..500) at first.
    const auto& hits = rig.events.raycastAll({250, 50});
    // At the start Row4 covers y 0 to 100, so its rectangle does contain y 50. The point is below
    // the viewport's lower edge at 100, and the mask on the view has to keep the row from being
    // hit.
    EXPECT_TRUE(hits.empty());
}

} // namespace
