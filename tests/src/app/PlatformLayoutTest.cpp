// The layout follows the screen: phones get the phone layout, tablets and desktops the regular
// one; the switch activates the matching objects, and the AR switch-off shows the desktop camera
// where no AR camera runs.

#include "AppEnvironment.h"
#include "app/Startup/AppFrame.h"
#include "app/Startup/PlatformSwitch.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

using namespace Brenvik::App;

// The tests check how a screen's size, density and pointer lead to a layout, and how two
// components turn that choice into active and inactive objects. The first runs a table through
// plain functions; the others build a fresh world per case, wire a component to its objects and
// step the world. Both components read static state, the current screen and the question whether
// AR runs, so it is set before the step and put back at the end.
TEST(PlatformLayout, ChosenByScreenSizeDensityAndPointer) {
    struct Case {
        const char* what;
        ScreenFacts screen;
        EDeviceType layout;
    };
    // The diagonal is the pixel diagonal divided by the density: 1600 by 900 at 260 gives about
    // 1836 / 260 = 7.06 inches. That size is a phone in landscape (ratio 1.78) but a tablet in
    // portrait (0.56), while 1600 by 1200 at 290 gives 6.9 inches and is a phone.
    const Case cases[] = {
        {"10-inch 4:3 tablet", {2048, 1536, 256.0f, true, false}, EDeviceType::Tablet},
        {"6-inch phone, portrait", {1080, 2340, 430.0f, true, false}, EDeviceType::Phone},
        {"6-inch phone, landscape", {2340, 1080, 430.0f, true, false}, EDeviceType::Phone},
        {"7-inch 16:9, landscape", {1600, 900, 260.0f, true, false}, EDeviceType::Phone},
        {"7-inch 16:9, portrait", {900, 1600, 260.0f, true, false}, EDeviceType::Tablet},
        {"10-inch 16:10, landscape", {2560, 1600, 300.0f, true, false}, EDeviceType::Tablet},
        {"just under 7 inches, 4:3", {1600, 1200, 290.0f, true, false}, EDeviceType::Phone},
        {"touch screen without a density", {1080, 1920, 0.0f, true, false}, EDeviceType::Tablet},
        {"desktop monitor", {1920, 1080, 96.0f, false, false}, EDeviceType::Desktop},
        {"web page with a mouse", {1280, 720, 96.0f, false, true}, EDeviceType::Desktop},
        {"web page on a phone", {412, 915, 160.0f, true, true}, EDeviceType::Phone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseLayout(c.screen), c.layout)
            << c.what << ": " << DeviceDiagonalSizeInInches(c.screen) << " in, "
            << GetAspectRatio(c.screen);
    }
    // 2048 by 1536 has a diagonal of 2560 pixels, and 2560 / 256 is 10. A height of zero yields a
    // ratio of 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(DeviceDiagonalSizeInInches({2048, 1536, 256.0f, true, false}), 10.0f);
    EXPECT_FLOAT_EQ(GetAspectRatio({1920, 0, 96.0f, false, false}), 0.0f);
}

TEST(PlatformLayout, SwitchActivatesTheChosenLayout) {
    AppEnvironment env;
    // A copy, because CurrentScreen returns a reference to the shared value that the loop
    // overwrites.
    const ScreenFacts saved = PlatformSwitch::CurrentScreen();
    for (const bool phone : {true, false}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        PlatformSwitch::CurrentScreen() = phone ? ScreenFacts{1080, 2340, 430.0f, true, false}
                                                : ScreenFacts{1920, 1080, 96.0f, false, false};
        engine::World world;
        engine::SceneObject& regular = world.createObject("RegularMenu");
        engine::SceneObject& small = world.createObject("PhoneMenu");
        // Starting with the regular menu on and the phone menu off, the phone case has to flip
        // both and the desktop case has to leave both.
        small.setActive(false);
        auto& layout = world.createObject("Layout").addComponent<PlatformSwitch>();
        // The second entry is an empty reference, so the switch also has to cope with a gap in its
        // list.
        layout._objectsIOS = {engine::Ref<engine::SceneObject>(&regular), {}};
        layout._objectsIPhone = {engine::Ref<engine::SceneObject>(&small)};
        world.step(0.1f);
        EXPECT_EQ(regular.activeSelf(), !phone);
        EXPECT_EQ(small.activeSelf(), phone);
        EXPECT_EQ(layout.uiMode, phone ? EDeviceType::Phone : EDeviceType::Desktop);
    }
    PlatformSwitch::CurrentScreen() = saved;
}

TEST(PlatformLayout, ArSwitchOffShowsTheDesktopCameraWhereNoArCameraRuns) {
    AppEnvironment env;
    struct Case {
        bool forceExecute, arRunsHere, forceDisable;
        bool arActiveAfter;
    };
    const Case cases[] = {
        {false, false, false, true}, // not asked to run: nothing changes
        {true, false, false, false}, // no AR camera: switched off
        {true, true, false, true},   // an AR camera runs here: AR stays
        {true, true, true, false},   // forced off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forceExecute << c.arRunsHere << c.forceDisable);
        // The lambda refers to the loop's current case, so it must not outlive the loop; the reset
        // at the end of the test drops the last one.
        DisableArSession::ArRunsHere = [&c] {
            return c.arRunsHere;
        };
        engine::World world;
        engine::SceneObject& ar = world.createObject("ArRoot");
        engine::SceneObject& camera = world.createObject("DesktopCamera");
        camera.setActive(false);
        auto& off = world.createObject("ArSwitch").addComponent<DisableArSession>();
        // The component may be destroyed during the frames below, which leaves the plain reference
        // dangling; this one turns null and can still be asked.
        engine::Ref<DisableArSession> offRef(&off);
        off._goArrr = engine::Ref<engine::SceneObject>(&ar);
        off._goCameraDesktop = engine::Ref<engine::SceneObject>(&camera);
        off._bForceExecute = c.forceExecute;
        off._bForceDisable = c.forceDisable;
        for (int frame = 0; frame < 10; ++frame) {
            world.step(0.1f);
        }
        EXPECT_EQ(ar.activeSelf(), c.arActiveAfter);
        EXPECT_EQ(camera.activeSelf(), !c.arActiveAfter);
        EXPECT_EQ(offRef.get() != nullptr, !c.forceExecute); // it removes itself after acting
    }
    DisableArSession::ArRunsHere = nullptr;
}

} // namespace
