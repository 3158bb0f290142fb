// UI input blocking with the real input processor, orbit camera and event system: drags that
// start on a registered panel and wheels over it stay off the camera; the registry of blocking
// lists per canvas; repair and checks of lists; the once-per-frame answers; the drag owner.
#include "BInput/InputBlocking.h"
#include "BUI/UIRaycaster.h"
#include "BuiRig.h"
#include "engine/core/Log.h"
#include "src/BCamera/CameraRig.h"

#include <gtest/gtest.h>

using namespace Brenvik::BUI;
using Brenvik::BInput::InputBlocking;
using buitest::UiLayer;
using buitest::UiWorld;
using cameratest::CameraRig;

namespace {

// The orbit camera's scene with a blocking panel over the left 200 px of the 1000 x 500 screen.
struct BlockingRig {
    CameraRig camera;
    UiLayer ui{camera.world, camera.input};
    UIRaycaster& raycaster = camera.world.createObject("UI").addComponent<UIRaycaster>();
    engine::SceneObject& panel = ui.panel("Panel", {0, 0}, {200, 500});
    UIBlockable& blockable = panel.addComponent<UIBlockable>();

    BlockingRig() { camera.frame(); }

    void mouseDrag(glm::vec2 start, glm::vec2 step, int count) {
        camera.script->moveMouse(start);
        camera.script->pressMouse(0);
        camera.frame();
        for (int i = 0; i < count; ++i) {
            start += step;
            camera.script->moveMouse(start);
            camera.frame();
        }
        camera.script->releaseMouse(0);
        camera.frame();
    }
};

TEST(UIBlocking, ADragStartingOnAPanelNeverTurnsTheCameraOneStartingBesideItDoes) {
    BlockingRig rig;
    rig.mouseDrag({100, 250}, {20, 0}, 15); // from the panel far out over the view
    EXPECT_FLOAT_EQ(rig.camera.orbit->AzimutInput(), 0.0f);

    rig.mouseDrag({500, 250}, {-20, 0}, 15); // from the view onto the panel: the drag is the view's
    EXPECT_NE(rig.camera.orbit->AzimutInput(), 0.0f);
}

TEST(UIBlocking, AWheelOverAPanelDoesNotZoomBesideItItDoes) {
    BlockingRig rig;
    rig.camera.script->moveMouse({100, 250});
    rig.camera.script->scroll(1);
    rig.camera.frame();
    EXPECT_FLOAT_EQ(rig.camera.orbit->DistanceInput(), 4.0f);

    rig.camera.script->moveMouse({600, 250});
    rig.camera.frame();
    rig.camera.script->scroll(1);
    rig.camera.frame();
    EXPECT_NE(rig.camera.orbit->DistanceInput(), 4.0f);
}

TEST(UIBlocking, ABlockedDragTakesTheDragOwnerOnlyWhenNoneIsSet) {
    BlockingRig rig;
    rig.camera.script->moveMouse({100, 250});
    rig.camera.script->pressMouse(0);
    rig.camera.frame();
    EXPECT_EQ(rig.camera.processor.currentDragObject.get(), &rig.panel);
    rig.camera.script->releaseMouse(0);
    rig.camera.frame();

    engine::SceneObject& other = rig.camera.world.createObject("Tool");
    rig.camera.processor.currentDragObject = &other;
    rig.camera.frame();
    EXPECT_TRUE(rig.raycaster.BlockDrag({100, 250}));
    EXPECT_EQ(rig.camera.processor.currentDragObject.get(), &other);
}

TEST(UIBlocking, AnswersHoldForTheWholeFrameWhateverPositionComesNext) {
    BlockingRig rig;
    EXPECT_TRUE(rig.raycaster.BlockDrag({100, 250}));
    EXPECT_TRUE(rig.raycaster.BlockDrag({800, 250}));
    EXPECT_FALSE(rig.raycaster.BlockScroll({800, 250}));
    EXPECT_FALSE(rig.raycaster.BlockScroll({100, 250}));
    rig.camera.frame();
    EXPECT_FALSE(rig.raycaster.BlockDrag({800, 250}));
    EXPECT_TRUE(rig.raycaster.BlockScroll({100, 250}));
}

TEST(UIBlocking, ElementsOfOneCanvasShareAListThatGoesWithTheLastOne) {
    UiWorld w;
    auto& raycaster = w.world.createObject("UI").addComponent<UIRaycaster>();
    w.frame();
    EXPECT_FALSE(raycaster.BlockDrag({100, 100})); // nothing registered
    EXPECT_FALSE(raycaster.BlockScroll({100, 100}));

    engine::SceneObject& a = w.ui.panel("A", {0, 0}, {200, 200});
    engine::SceneObject& b = w.ui.panel("B", {500, 0}, {200, 200});
    a.addComponent<UIBlockable>();
    b.addComponent<UIBlockable>();
    w.frame();
    ASSERT_EQ(raycaster.UIBlockLists().size(), 1u);
    EXPECT_EQ(raycaster.UIBlockLists()[0]._gosBlocking.size(), 2u);

    a.setActive(false);
    w.frame();
    EXPECT_FALSE(raycaster.BlockDrag({100, 100}));
    w.frame();
    EXPECT_TRUE(raycaster.BlockDrag({600, 100}));
    b.setActive(false);
    EXPECT_TRUE(raycaster.UIBlockLists().empty());
    a.setActive(true); // registers again when shown
    w.frame();
    EXPECT_TRUE(raycaster.BlockDrag({100, 100}));
}

TEST(UIBlocking, OnlyTheRegisteredObjectBlocksWhileAnyUiCountsAsOverUi) {
    UiWorld w;
    auto& raycaster = w.world.createObject("UI").addComponent<UIRaycaster>();
    engine::SceneObject& panel = w.ui.panel("Panel", {0, 0}, {400, 400});
    w.ui.panel("Badge", {500, 0}, {100, 100}, &panel); // a child outside the panel's rectangle
    panel.addComponent<UIBlockable>();
    w.frame();
    EXPECT_FALSE(raycaster.BlockDrag({550, 50})) << "the child's hit is not the panel's";
    EXPECT_TRUE(raycaster.PointerOverAnyUI({550, 50}));
    EXPECT_FALSE(raycaster.PointerOverAnyUI({900, 450}));
    w.frame();
    EXPECT_TRUE(raycaster.BlockDrag({50, 50}));
}

TEST(UIBlocking, AutoFixMakesAnElementARaycastTargetSoItValidates) {
    UiWorld w;
    engine::SceneObject& panel = w.ui.panel("Panel", {0, 0}, {100, 100});
    panel.getComponent<engine::ui::Image>()->raycastTarget = false;
    UIBlockList list;
    list._gosBlocking.push_back(&panel);
    engine::CapturingLogSink log;
    EXPECT_FALSE(list.Validate());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no GraphicRaycaster set"));
    list.AutoFix();
    EXPECT_EQ(list._uiGraphicRaycaster.get(),
              w.ui.canvasObject.getComponent<engine::ui::GraphicRaycaster>());
    EXPECT_TRUE(panel.getComponent<engine::ui::Image>()->raycastTarget);
    log.clear();
    EXPECT_TRUE(list.Validate());
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);

    engine::SceneObject& bare = w.world.createObject("Bare", w.ui.canvasObject.transform());
    list._gosBlocking.push_back(&bare);
    EXPECT_FALSE(list.Validate());
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Warning, "Graphic Bare does not have [x] Raycast Target"));
}

TEST(UIBlocking, WithoutARaycasterABlockableLogsAndRemovesItself) {
    UiWorld w;
    engine::SceneObject& panel = w.ui.panel("Panel", {0, 0}, {100, 100});
    panel.addComponent<UIBlockable>();
    engine::CapturingLogSink log;
    w.frames(2);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "UI Blocking can't find UIRaycaster.Instance for Panel"));
    EXPECT_EQ(panel.getComponent<UIBlockable>(), nullptr);
    EXPECT_FALSE(InputBlocking::BlockDrag({50, 50}));
}

class Fixed : public Brenvik::BInput::InputBlocker {
public:
    bool drag = false;
    bool BlockDrag(glm::vec2) override { return drag; }
    bool BlockScroll(glm::vec2) override { return false; }
};

TEST(UIBlocking, TheBlockerChainsToTheOneBeforeItAndPutsItBackWhenItGoes) {
    Fixed debugPanels;
    InputBlocking::SetBlocker(&debugPanels);
    {
        UiWorld w;
        auto& raycaster = w.world.createObject("UI").addComponent<UIRaycaster>();
        w.ui.panel("Panel", {0, 0}, {100, 100}).addComponent<UIBlockable>();
        w.frame();
        EXPECT_NE(InputBlocking::Blocker(), &debugPanels);
        EXPECT_TRUE(InputBlocking::BlockDrag({50, 50}));
        w.frame();
        EXPECT_FALSE(InputBlocking::BlockDrag({500, 50}));
        debugPanels.drag = true;
        w.frame();
        EXPECT_TRUE(InputBlocking::BlockDrag({500, 50}));
        (void)raycaster;
    }
    EXPECT_EQ(InputBlocking::Blocker(), &debugPanels);
    InputBlocking::SetBlocker(nullptr);
}

} // namespace
