// The AR start-up and tracking components on the simulated engine, driven by scenarios: the
// engine brought up and the camera started, the mode chosen from the device's motion tracking,
// pose reports judged good or bad, tracking lost after two seconds of bad reports and found
// again, and the printed target followed.

#include "ar/Tracking/ARDeviceTrackerManager.h"
#include "ar/Tracking/ArSessionManager.h"
#include "ar/Tracking/TrackingHandler.h"
#include "ar/Tracking/TrackingModeManager.h"
#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Brenvik::AR;
using engine::ArPoseStatus;
using engine::ArStatusDetail;

namespace {

// A scenario text with the given device and timeline members.
engine::ArScenario Scenario(const std::string& device, const std::string& timeline,
                            const std::string& more = "") {
    const std::string text =
        R"({"device": {)" + device + R"(}, "timeline": [)" + timeline + "]" + more + "}";
    engine::ArScenarioResult parsed = engine::parseArScenario(text, "test.json");
    EXPECT_TRUE(parsed.scenario) << parsed.error;
    return parsed.scenario.value_or(engine::ArScenario{});
}

struct Rig {
    engine::CapturingLogSink log;
    engine::World world;
    engine::SimulatedArEngine* ar = nullptr;
    ArSessionManager* session = nullptr;
    TrackingModeManager* modes = nullptr;
    ARDeviceTrackerManager* tracker = nullptr;
    TrackingHandler* handler = nullptr;
    std::vector<std::string> events; // "lost t", "found t", "mode Mode"
    engine::SceneObject* choice = nullptr;
    engine::SceneObject* noChoice = nullptr;

    explicit Rig(engine::ArScenario scenario, ARTrackingMode forced = ARTrackingMode::GroundPlane) {
        engine::SceneObject& eye = world.createObject("ARCamera");
        eye.addComponent<engine::Camera>();
        ar = &eye.addComponent<engine::SimulatedArEngine>();
        ar->setScenario(std::move(scenario));
        engine::SceneObject& root = world.createObject("ArSession");
        choice = &world.createObject("Choice");
        noChoice = &world.createObject("NoChoice");
        choice->setActive(false);
        noChoice->setActive(false);
        session = &root.addComponent<ArSessionManager>();
        modes = &root.addComponent<TrackingModeManager>();
        modes->UIElementsChoice = {choice};
        modes->UIElementsNoChoice = {noChoice};
        modes->forcedTrackingMode = forced;
        modes->imageTargets = {"Cover"};
        tracker = &root.addComponent<ARDeviceTrackerManager>();
        tracker->trackingModeManager = modes;
        handler = &root.addComponent<TrackingHandler>();
        handler->TrackableBehaviours = {"Cover"};
        tracker->TrackingLost.addListener([this](ARTrackingMode) { events.push_back("lost"); });
        tracker->TrackingFoundAgain.addListener(
            [this](ARTrackingMode) { events.push_back("found"); });
        modes->TrackingModeChange.addListener([this](ARTrackingMode m) {
            // Listeners run before the engine's parts are switched.
            events.push_back(std::string("mode ") + std::string(engine::enumName(m)) +
                             (ar->isPlaneFinderEnabled() ? " (floor on)" : " (floor off)"));
        });
    }
    // Steps at 30 frames a second until the scenario time reaches t.
    void until(double t) {
        for (int i = 0; i < 100000 && ar->scenarioTime() < t - 1e-6; ++i) {
            world.step(1.0f / 30.0f);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.step(1.0f / 30.0f);
        }
    }
};

TEST(ArTracking, StartUpInitialisesStartsTheCameraAndTheTrackersAndChoosesTheFloor) {
    Rig rig(Scenario(R"("fusion": ["vision", "platformFusion"], "initializeSeconds": 0.2)",
                     R"({"at": 0, "status": "tracked", "detail": "normal"})",
                     R"(, "floor": {"foundAt": 0})"));
    rig.frames(2);
    EXPECT_FALSE(rig.session->arEngineIsInitialized);
    rig.frames(30);
    EXPECT_TRUE(rig.session->arEngineIsInitialized);
    EXPECT_TRUE(rig.ar->isCameraEnabled());
    EXPECT_TRUE(rig.ar->isDeviceTrackerActive());
    EXPECT_TRUE(rig.ar->isTerrainTrackerActive());
    EXPECT_TRUE(rig.choice->activeSelf());
    EXPECT_FALSE(rig.noChoice->activeSelf());
    EXPECT_EQ(rig.modes->CurrentTrackingMode(), ARTrackingMode::GroundPlane);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"mode GroundPlane (floor off)"}));
    EXPECT_TRUE(rig.ar->isPlaneFinderEnabled());
    EXPECT_EQ(rig.session->CameraProblem(), ArSessionManager::ECameraProblem::None);
}

TEST(ArTracking, VisionOnlyOffersImageTargetsAloneAndWaitsForTheUsersChoice) {
    for (const ARTrackingMode forced : {ARTrackingMode::Unknown, ARTrackingMode::GroundPlane}) {
        SCOPED_TRACE(std::string(engine::enumName(forced)));
        Rig rig(Scenario(R"("fusion": ["vision"], "terrainTracker": false)",
                         R"({"at": 0, "status": "tracked", "detail": "normal"})"),
                forced);
        rig.frames(20);
        EXPECT_TRUE(rig.modes->ProviderChecked());
        EXPECT_FALSE(rig.choice->activeSelf());
        EXPECT_TRUE(rig.noChoice->activeSelf());
        // Without sensor fusion the floor cannot be tracked, even where it was asked for.
        EXPECT_EQ(rig.modes->CurrentTrackingMode(), ARTrackingMode::Unknown);
        rig.modes->SetTrackingModeImageTarget();
        EXPECT_EQ(rig.modes->CurrentTrackingMode(), ARTrackingMode::ImageTarget);
        EXPECT_FALSE(rig.ar->isPlaneFinderEnabled());
    }
}

TEST(ArTracking, CameraMissingOrRefusedIsReportedAndTheCameraStaysOff) {
    struct Case {
        const char* device;
        ArSessionManager::ECameraProblem problem;
    };
    for (const Case& c : {Case{R"("camera": false)", ArSessionManager::ECameraProblem::NoCamera},
                          Case{R"("cameraPermission": false)",
                               ArSessionManager::ECameraProblem::PermissionDenied}}) {
        SCOPED_TRACE(c.device);
        Rig rig(Scenario(c.device, R"({"at": 0, "status": "tracked", "detail": "normal"})",
                         R"(, "floor": {"foundAt": 0})"));
        rig.frames(20);
        EXPECT_TRUE(rig.session->arEngineIsInitialized);
        EXPECT_FALSE(rig.ar->isCameraEnabled());
        EXPECT_EQ(rig.session->CameraProblem(), c.problem);
    }
}

// Pose reports straight into the manager: which are bad (a stability wait starts) and when
// tracking counts as found again.
TEST(ArTracking, TrackedReportsWithFewPoorDetailsAreGoodAndEndTheWaits) {
    Rig rig(Scenario("", R"({"at": 0, "status": "noPose", "detail": "unknown"})"));
    rig.frames(1);
    struct Report {
        ArPoseStatus status;
        ArStatusDetail detail;
        int waitsAfter; // stability waits running after the report
        const char* eventsAfter;
    };
    const Report reports[] = {
        {ArPoseStatus::Limited, ArStatusDetail::Initializing, 1, ""},
        {ArPoseStatus::Limited, ArStatusDetail::Normal, 2, ""},      // each bad report waits
        {ArPoseStatus::Tracked, ArStatusDetail::Normal, 0, "found"}, // back: all waits end
        {ArPoseStatus::Tracked, ArStatusDetail::Normal, 0, "found"},
        {ArPoseStatus::ExtendedTracked, ArStatusDetail::Normal, 0, "found"},
        // Poor details in at most half of the reports since the last bad one: still good...
        {ArPoseStatus::Tracked, ArStatusDetail::ExcessiveMotion, 0, "found"},
        {ArPoseStatus::Tracked, ArStatusDetail::InsufficientLight, 0, "found"},
        {ArPoseStatus::Tracked, ArStatusDetail::InsufficientFeatures, 0, "found"},
        // ...more than half: bad.
        {ArPoseStatus::Tracked, ArStatusDetail::ExcessiveMotion, 1, "found"},
        // Right after a bad report the count starts over: a poor detail alone is bad.
        {ArPoseStatus::Tracked, ArStatusDetail::InsufficientFeatures, 2, "found"},
        {ArPoseStatus::ExtendedTracked, ArStatusDetail::Relocalizing, 0, "found found"},
    };
    for (const Report& r : reports) {
        rig.tracker->OnDevicePoseStatusChanged(r.status, r.detail);
        std::string events;
        for (const std::string& e : rig.events) {
            if (e == "found" || e == "lost") {
                events += (events.empty() ? "" : " ") + e;
            }
        }
        SCOPED_TRACE(std::string(engine::enumName(r.status)) + " " +
                     std::string(engine::enumName(r.detail)));
        EXPECT_EQ(rig.tracker->PendingStabilityWaits(), r.waitsAfter);
        EXPECT_EQ(events, r.eventsAfter);
        EXPECT_EQ(rig.tracker->CurrentTrackingStatus(), r.status);
    }
}

TEST(ArTracking, TwoBadReportsInQuickSuccessionRaiseTwoLostEventsTwoSecondsLater) {
    Rig rig(Scenario(R"("initializeSeconds": 0)",
                     R"({"at": 0, "status": "limited", "detail": "initializing"},
                        {"at": 0.3, "status": "noPose", "detail": "relocalizing"})",
                     R"(, "floor": {"foundAt": 0})"));
    rig.until(1.9);
    const auto lost = [&] {
        return std::count(rig.events.begin(), rig.events.end(), "lost");
    };
    EXPECT_EQ(lost(), 0);
    rig.until(2.1);
    EXPECT_EQ(lost(), 1);
    rig.until(2.5);
    EXPECT_EQ(lost(), 2);
}

TEST(ArTracking, TrackingBackWithinTheWaitIsFoundAgainAndNeverLost) {
    Rig rig(Scenario("",
                     R"({"at": 0, "status": "tracked", "detail": "normal"},
                        {"at": 1, "status": "limited", "detail": "excessiveMotion"},
                        {"at": 2, "status": "tracked", "detail": "normal"},
                        {"at": 5, "status": "noPose", "detail": "relocalizing"},
                        {"at": 8, "status": "tracked", "detail": "normal"})",
                     R"(, "floor": {"foundAt": 0})"));
    rig.until(4.9);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"mode GroundPlane (floor off)", "found"}));
    rig.until(7.9);
    EXPECT_EQ(rig.events.back(), "lost"); // two seconds after the loss
    rig.until(8.1);
    EXPECT_EQ(rig.events.back(), "found");
}

TEST(ArTracking, ThePrintedTargetIsFollowedThroughDetectedExtendedAndLost) {
    Rig rig(Scenario(R"("fusion": ["vision"], "terrainTracker": false)",
                     R"({"at": 0, "status": "tracked", "detail": "normal"})",
                     R"(, "imageTargets": [{"name": "Cover", "timeline": [
                           {"at": 0.5, "status": "detected"}, {"at": 1, "status": "tracked"},
                           {"at": 2, "status": "extendedTracked"}, {"at": 3, "status": "noPose"}]}])"),
            ARTrackingMode::ImageTarget);
    std::vector<std::string> seen;
    rig.handler->OnTrackingStateChange.addListener(
        [&](bool detected) { seen.push_back(detected ? "detected" : "not detected"); });
    const auto marker = TrackingHandler::OnTrackingMarkerDetected().addListener(
        [&](const std::optional<engine::ArTrackable>& t) {
            seen.push_back("marker " + (t ? t->trackableName : std::string("none")));
        });
    const auto extended =
        TrackingHandler::OnExtendedTracking().addListener([&] { seen.push_back("extended"); });
    const auto lostId =
        TrackingHandler::OnTrackingLost().addListener([&] { seen.push_back("lost"); });
    rig.until(3.5);
    EXPECT_EQ(seen, (std::vector<std::string>{"detected", "marker none", "marker Cover", "extended",
                                              "not detected", "lost"}));
    EXPECT_FALSE(rig.handler->IsDetected());
    TrackingHandler::OnTrackingMarkerDetected().removeListener(marker);
    TrackingHandler::OnExtendedTracking().removeListener(extended);
    TrackingHandler::OnTrackingLost().removeListener(lostId);
}

} // namespace
