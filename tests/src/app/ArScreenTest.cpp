// The AR view as the window and the page show it, on the shipped scenarios: the hint texts a
// user reads while the floor is searched, found, lost and found again, and while the printed
// cover is looked for; the 3D view with a clear message where the camera is missing or refused;
// one clear message for a broken scenario; and the hints' pixels over the camera picture
// (skipped without a headless GPU context; ZELVAR_AR_PICTURE=<file.png> keeps the picture).

#include "app/Window/ArScreen.h"

#include "AppEnvironment.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "HeadlessGpu.h"
#include "TempFolder.h"
#include "ar/Status/ARGUI.h"
#include "ar/Tracking/ARDeviceTrackerManager.h"
#include "ar/Tracking/TrackingModeManager.h"
#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/ArBackground.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Brenvik;
using App::ArScreen;

namespace {

const std::string kScanFloor = "Move your device slowly to find the floor.";
const std::string kTrackingLimited = "Tracking is limited. Add light or move more slowly.";
const std::string kFloorFound = "Floor found: the article can stand here";
const std::string kPointAtCover = "Point the camera at the marker.";
const std::string kCoverFound = "Marker found.";

bool Shows(const ArScreen& screen, const std::string& text) {
    const std::vector<std::string> shown = screen.ShownHints();
    return std::find(shown.begin(), shown.end(), text) != shown.end();
}

std::string Joined(const ArScreen& screen) {
    std::string all;
    for (const std::string& s : screen.ShownHints()) {
        all += "[" + s + "] ";
    }
    return all;
}

// A shipped scenario in the AR view, begun as the window begins it after the start screens.
struct View {
    TempFolder temp;
    engine::CapturingLogSink log;
    bool folders = [this] {
        engine::FolderSettings settings; // the shipped data, a fresh user folder
        settings.applicationName = "ZelvarTest";
        settings.shippedData = ZELVAR_TEST_DATA_DIR;
        settings.persistent = temp.file("persistent");
        engine::configureFolders(settings);
        engine::resources::clearSearchFolders(); // the shipped language files
        return true;
    }();
    engine::World world;
    std::unique_ptr<ArScreen> screen;
    std::vector<std::string> events;

    explicit View(const std::string& scenario) {
        App::ArViewScenario loaded = App::LoadArViewScenario(ZELVAR_TEST_DATA_DIR, scenario, false);
        EXPECT_TRUE(loaded.scenario) << loaded.error;
        screen = std::make_unique<ArScreen>(world, std::move(loaded.scenario.value()));
        auto* languages = BUtilities::Localisation::LocalisationManager::Instance();
        for (int i = 0; i < 600 && !languages->StartUpFinished(); ++i) {
            world.step(1.0f / 30.0f);
        }
        screen->Tracker().TrackingLost.addListener(
            [this](AR::ARTrackingMode) { events.push_back("lost"); });
        screen->Tracker().TrackingFoundAgain.addListener(
            [this](AR::ARTrackingMode) { events.push_back("found again"); });
        screen->Begin();
    }
    void until(double t) {
        for (int i = 0; i < 100000 && screen->Engine().scenarioTime() < t - 1e-6; ++i) {
            world.step(1.0f / 30.0f);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.step(1.0f / 30.0f);
        }
    }
};

TEST(ArScreen, FloorFoundChangesTheHintFromHoldSteadyToFloorFound) {
    View view("living-room");
    view.until(1.0);
    EXPECT_EQ(view.screen->Modes().CurrentTrackingMode(), AR::ARTrackingMode::GroundPlane);
    EXPECT_TRUE(Shows(*view.screen, kScanFloor)) << Joined(*view.screen);
    EXPECT_FALSE(Shows(*view.screen, kFloorFound));
    // Tracked from 1.2 s on: two seconds of steady tracking later the floor is announced.
    view.until(3.0);
    EXPECT_TRUE(Shows(*view.screen, kScanFloor)) << Joined(*view.screen);
    view.until(3.5);
    EXPECT_TRUE(Shows(*view.screen, kFloorFound)) << Joined(*view.screen);
    EXPECT_FALSE(Shows(*view.screen, kScanFloor));
    EXPECT_FALSE(Shows(*view.screen, kPointAtCover));
    EXPECT_EQ(view.screen->Gui().StabilityWaits(), 0);
}

TEST(ArScreen, TrackingLostShowsTheHintAndTrackingBackRaisesFoundAgainAndHidesIt) {
    View view("study-walkabout");
    view.until(3.9);
    EXPECT_TRUE(Shows(*view.screen, kFloorFound)) << Joined(*view.screen);
    const std::vector<std::string> settled = view.events; // start-up's own found-again
    // Bad from 4.0 s: lost two seconds later, and the hint replaces "floor found".
    view.until(5.9);
    EXPECT_EQ(view.events, settled);
    EXPECT_TRUE(Shows(*view.screen, kFloorFound));
    view.until(6.1);
    ASSERT_EQ(view.events.size(), settled.size() + 1);
    EXPECT_EQ(view.events.back(), "lost");
    EXPECT_TRUE(Shows(*view.screen, kTrackingLimited)) << Joined(*view.screen);
    EXPECT_FALSE(Shows(*view.screen, kFloorFound));
    // Back at 6.5 s: found again at once, the hint gone after two steady seconds.
    view.until(6.6);
    ASSERT_EQ(view.events.size(), settled.size() + 2);
    EXPECT_EQ(view.events.back(), "found again");
    view.until(8.7);
    EXPECT_FALSE(Shows(*view.screen, kTrackingLimited)) << Joined(*view.screen);
    EXPECT_FALSE(Shows(*view.screen, kScanFloor));
    EXPECT_TRUE(Shows(*view.screen, kFloorFound));
}

TEST(ArScreen, WithoutFloorTrackingTheCoverIsChosenThenFoundThenLookedForAgain) {
    View view("poster-nook");
    view.frames(20);
    EXPECT_FALSE(view.screen->FloorButton().sceneObject().activeSelf());
    EXPECT_TRUE(view.screen->CoverOnlyButton().sceneObject().activeSelf());
    EXPECT_EQ(view.screen->Modes().CurrentTrackingMode(), AR::ARTrackingMode::Unknown);
    view.screen->CoverOnlyButton().press();
    EXPECT_EQ(view.screen->Modes().CurrentTrackingMode(), AR::ARTrackingMode::ImageTarget);
    view.until(1.5);
    EXPECT_TRUE(Shows(*view.screen, kCoverFound)) << Joined(*view.screen);
    EXPECT_FALSE(Shows(*view.screen, kScanFloor));
    // Lost at 4 s: the hint where to point follows after its delay.
    view.until(4.5);
    EXPECT_FALSE(Shows(*view.screen, kCoverFound));
    EXPECT_FALSE(Shows(*view.screen, kPointAtCover));
    view.until(6.0);
    EXPECT_TRUE(Shows(*view.screen, kPointAtCover)) << Joined(*view.screen);
}

TEST(ArScreen, NoCameraOrCameraRefusedGivesAMessageAndTheThreeDView) {
    struct Case {
        const char* scenario;
        const char* message;
    };
    for (const Case& c :
         {Case{"no-camera", "This device has no camera for AR. Showing the 3D view instead."},
          Case{"camera-denied", "The camera may not be used (permission denied). Showing the "
                                "3D view instead."}}) {
        SCOPED_TRACE(c.scenario);
        View view(c.scenario);
        engine::SceneObject& floor = view.world.createObject("Floor"); // the 3D view's
        view.frames(10);
        ASSERT_TRUE(view.screen->Unavailable());
        EXPECT_EQ(view.screen->Problem(), c.message);
        view.screen->ShowProblem(2.0f);
        EXPECT_EQ(view.screen->ShownHints(), std::vector<std::string>{c.message});
        EXPECT_TRUE(floor.activeSelf());
        view.frames(70);
        EXPECT_TRUE(view.screen->ShownHints().empty());
    }
}

TEST(ArScreen, ABrokenScenarioGivesOneClearMessage) {
    AppEnvironment env;
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"unknown-field", R"({"timeline": [{"at": 0, "status": "tracked"}], "flor": {}})",
         "$.flor: unknown member"},
        {"missing-floor",
         R"({"device": {"fusion": ["platformFusion"]},
             "timeline": [{"at": 0, "status": "tracked", "detail": "normal"}]})",
         "$.floor: missing"},
        {"backwards",
         R"({"timeline": [{"at": 1, "status": "tracked", "detail": "normal"},
                          {"at": 0.5, "status": "limited", "detail": "normal"}],
             "floor": {}})",
         "$.timeline[1].at: times must not decrease"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = env.temp.file(std::string(c.name) + ".json");
        env.temp.write(std::string(c.name) + ".json", c.text);
        const std::size_t before = env.log.entries().size();
        const App::ArViewScenario loaded = App::LoadArViewScenario("unused", file, true);
        EXPECT_FALSE(loaded.scenario);
        EXPECT_NE(loaded.error.find(file), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find(c.says), std::string::npos) << loaded.error;
        int errors = 0;
        for (std::size_t i = before; i < env.log.entries().size(); ++i) {
            errors += env.log.entries()[i].level == engine::LogLevel::Error ? 1 : 0;
        }
        EXPECT_EQ(errors, 1);
    }
    // A page's name never reaches another file.
    EXPECT_FALSE(
        App::LoadArViewScenario(ZELVAR_TEST_DATA_DIR, "../ar/living-room", false).scenario);
}

HeadlessGpu& gpu() {
    return headlessGpu();
}

// The hint over the camera picture, from the real renderer.
TEST(ArScreen, TheHintIsDrawnOverTheCameraPicture) {
    if (!gpu().ui) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;
    }
    gpu().context->makeCurrent();
    engine::SceneRenderer* renderer = gpu().scene.get();
    engine::UiRenderer* ui = gpu().ui.get();
    std::string why;
    constexpr int kW = 640, kH = 400;
    auto target = engine::RenderTexture::create(kW, kH, 1, &why);
    ASSERT_TRUE(target) << why;
    View view("living-room");
    view.screen->Camera().setTargetSize(kW, kH);
    auto draw = [&] {
        EXPECT_TRUE(engine::renderArView(*renderer, view.screen->Engine(), view.world,
                                         view.screen->Camera(), *target));
        EXPECT_TRUE(ui->render(view.world, *target, 96.0f));
        return target->readPixels();
    };
    // Pixels of the hint card (bottom centre) that are near white: the letters.
    auto letters = [](const engine::Image& image) {
        int count = 0;
        for (int y = image.height - 90; y < image.height - 40; ++y) {
            for (int x = kW / 2 - 250; x < kW / 2 + 250; ++x) {
                const std::uint8_t* p = image.pixel(x, y);
                count += (p[0] > 220 && p[1] > 220 && p[2] > 220) ? 1 : 0;
            }
        }
        return count;
    };
    view.until(1.0);
    const engine::Image holdSteady = draw();
    if (const char* keep = std::getenv("ZELVAR_AR_PICTURE")) {
        engine::files::writeBytes(keep, engine::encodePng(holdSteady));
    }
    EXPECT_GT(letters(holdSteady), 200);
    // Without the hints the same place is the room's floor: no white letters there.
    view.screen->HoldSteadyHint().setActive(false);
    EXPECT_LT(letters(draw()), 20);
}

} // namespace
