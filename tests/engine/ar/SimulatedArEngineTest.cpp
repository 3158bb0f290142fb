// The simulated AR engine on the shipped scenarios and small ones written here: the order and
// thread of its notifications, the timeline's reports at their frames, the floor hit test,
// anchors, image targets, light estimates and the camera device.

#include "engine/ar/SimulatedArEngine.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Drives the simulated AR engine through fixed frames and compares what it reports with a
// scenario's timeline. Scenarios come from data files or from JSON in the test, and Rig puts the
// engine on a camera in its own world. The Rig's listeners bring the engine up and write each
// notification down as text with the scenario time, so a whole run can be compared as one list.
// Nothing advances without step(), and the scenario's clock starts only with the started event, so
// the frames before it do not count towards t.
std::string dataFile(const std::string& name) {
    return std::string(ZELVAR_TEST_DATA_DIR) + "/ar/" + name;
}

ArScenario shipped(const std::string& name) {
    ArScenarioResult loaded = loadArScenario(dataFile(name));
    // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded
    // here and the test goes on with an empty scenario.
    EXPECT_TRUE(loaded.scenario) << loaded.error;
    return loaded.scenario.value_or(ArScenario{});
}

ArScenario inlineScenario(const std::string& json) {
    ArScenarioResult parsed = parseArScenario(json, "inline.json");
    EXPECT_TRUE(parsed.scenario) << parsed.error;
    return parsed.scenario.value_or(ArScenario{});
}

// An AR camera with the engine on it, brought up as the application's AR session does: camera on
// when initialised; device tracker, terrain tracker and the floor hit test on when started.
struct Rig {
    World world;
    Camera* camera = nullptr;
    SimulatedArEngine* ar = nullptr;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    float dt;

    // The listeners capture this, so a Rig must stay where it was built; the tests create it in
    // place and do not copy or move it. The default step of 0.125 s adds up exactly in binary,
    // which lets the tests name frame times such as 0.625 without a tolerance.
    explicit Rig(ArScenario scenario, float frameSeconds = 0.125f) : dt(frameSeconds) {
        SceneObject& eye = world.createObject("ARCamera");
        camera = &eye.addComponent<Camera>();
        // Nothing is drawn in these tests, so the view gets its 4:3 size by hand.
        camera->setTargetSize(160, 120);
        ar = &eye.addComponent<SimulatedArEngine>();
        ar->setScenario(std::move(scenario));
        ar->initialized.addListener([this] {
            note("initialized");
            ar->setCameraEnabled(true);
        });
        ar->started.addListener([this] {
            note("started");
            // The order matters: the device tracker is initialised before it is started, and the
            // terrain tracker is started only after both succeeded and where the scenario has one.
            // The poster scenario has none and skips that step.
            if (ar->initDeviceTracker() && ar->startDeviceTracker() && ar->hasTerrainTracker()) {
                ar->startTerrainTracker();
            }
            ar->setPlaneFinderEnabled(true);
        });
        ar->devicePoseStatusChanged.addListener([this](ArPoseStatus status, ArStatusDetail detail) {
            // Statuses are written as enum numbers: limited while initializing reads 1/2 and
            // tracked with normal detail reads 3/0. Renumbering either enum changes the expected
            // strings in these tests.
            note("pose " + std::to_string(static_cast<int>(status)) + "/" +
                 std::to_string(static_cast<int>(detail)) + " at " + time());
        });
        ar->trackableStatusChanged.addListener([this](int id, ArPoseStatus from, ArPoseStatus to) {
            note("target " + std::to_string(id) + " " + std::to_string(static_cast<int>(from)) +
                 ">" + std::to_string(static_cast<int>(to)) + " at " + time());
        });
        ar->trackablesUpdated.addListener([this] { note("updated"); });
    }

    // std::to_string writes six decimals, so 0.625 becomes "0.625000" and is cut to "0.625". The
    // text is cut, not rounded, and from 10 s on only two decimals would remain.
    std::string time() const { return std::to_string(ar->scenarioTime()).substr(0, 5); }
    // Both lists grow together, so the thread at an index belongs to the event at the same index.
    void note(std::string event) {
        events.push_back(std::move(event));
        threads.push_back(std::this_thread::get_id());
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.step(dt);
        }
    }
    // The events other than the per-frame "updated".
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const std::string& e : events) {
            if (e != "updated") {
                out.push_back(e);
            }
        }
        return out;
    }
};

TEST(SimulatedArEngine, NotificationsArriveOnTheMainThreadInTheirOrderInLaterFrames) {
    Rig rig(shipped("living-room.json"));
    rig.ar->initialize();
    EXPECT_TRUE(rig.events.empty()) << "nothing inside the call that asks";
    EXPECT_FALSE(rig.ar->isInitialized());
    EXPECT_EQ(rig.ar->fusionProvider(), ArFusion::Invalid);

    // The clock starts at 0 in the third frame, so these 20 frames end at t = 17 * 0.125 = 2.125,
    // not at 2.5.
    rig.step(20); // 2.5 s
    // initialised after 0.2 s (two frames), started in the frame after the camera went on, then
    // the timeline's reports in the frames where they fall.
    EXPECT_THAT(rig.reports(), testing::ElementsAre("initialized", "started", "pose 1/2 at 0.000",
                                                    "pose 1/7 at 0.625", "pose 3/0 at 1.250"));
    for (std::thread::id thread : rig.threads) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    // Each processed camera frame ends with one "updated", after that frame's reports.
    const auto started = std::find(rig.events.begin(), rig.events.end(), "started");
    // The checks below index past this iterator, so the test must stop here if the event is
    // missing.
    ASSERT_NE(started, rig.events.end());
    EXPECT_EQ(started[1], "pose 1/2 at 0.000");
    EXPECT_EQ(started[2], "updated");
    EXPECT_EQ(rig.events.back(), "updated");
    EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "updated"), 18)
        << "one per frame from the start (frame 3: initialised in frame 2, started the next)";
    // The provider is a set of flags; this scenario's device offers both, the poster scenario's
    // only the first.
    EXPECT_EQ(rig.ar->fusionProvider(), ArFusion::VisionOnly | ArFusion::PlatformSensorFusion);
    EXPECT_EQ(ArEngine::current(), rig.ar);
}

TEST(SimulatedArEngine, TimelineReportsChangesOnlyAndStopsWhilePausedOrTrackerOff) {
    // The steps cover a repeated status at 0.25, a change of detail alone at 0.5 and a change of
    // both at 1.0. This engine starts in the second frame, one earlier than with the living room.
    Rig rig(inlineScenario(R"({
        "timeline": [
            { "at": 0, "status": "limited", "detail": "initializing" },
            { "at": 0.25, "status": "limited", "detail": "initializing" },
            { "at": 0.5, "status": "limited", "detail": "excessiveMotion" },
            { "at": 1.0, "status": "tracked", "detail": "normal" },
            { "at": 1.5, "status": "limited", "detail": "insufficientLight" } ] })"));
    rig.ar->initialize();
    rig.step(2); // initialised, then started (t = 0)
    rig.step(5); // t = 0.625
    EXPECT_THAT(rig.reports(), testing::ElementsAre("initialized", "started", "pose 1/2 at 0.000",
                                                    "pose 1/4 at 0.500"))
        << "the repeated step at 0.25 is no change";

    // Paused: the scenario's clock stands still, nothing is reported, the feed stays.
    std::vector<bool> pauses;
    rig.ar->paused.addListener([&](bool p) { pauses.push_back(p); });
    rig.world.notifyPause(true);
    // These eight frames are one second of world time; had the clock run on, it would now read
    // 1.625 and have passed the steps at 1.0 and 1.5.
    rig.step(8);
    EXPECT_DOUBLE_EQ(rig.ar->scenarioTime(), 0.625);
    rig.world.notifyPause(false);
    EXPECT_THAT(pauses, testing::ElementsAre(true, false));

    // The tracker stopped: no reports; started again: the current step is reported afresh.
    rig.ar->stopDeviceTracker();
    // Unlike a pause, a stopped tracker does not hold the clock: it passes the tracked step at 1.0
    // unreported, so there are still four reports.
    rig.step(4); // t = 1.125
    EXPECT_EQ(rig.reports().size(), 4u);
    rig.ar->startDeviceTracker();
    // The first frame after the restart is t = 1.25, and the step from 1.0 is reported with that
    // time. The one at 1.5 then arrives in its own frame.
    rig.step(4); // t = 1.625
    EXPECT_THAT(rig.reports(), testing::ElementsAre("initialized", "started", "pose 1/2 at 0.000",
                                                    "pose 1/4 at 0.500", "pose 3/0 at 1.250",
                                                    "pose 1/6 at 1.500"));
}

TEST(SimulatedArEngine, FloorHitUnderTheViewCentreOnlyOnceTheFloorIsFound) {
    Rig rig(shipped("living-room.json"));
    std::vector<ArHitResult> automatic;
    rig.ar->automaticHitTest.addListener([&](const ArHitResult& hit) { automatic.push_back(hit); });
    rig.ar->initialize();
    // t = 0 here, the engine's first running frame.
    rig.step(3);
    EXPECT_FALSE(rig.ar->hitTestFloor({0.5f, 0.5f})) << "searching: no floor yet";
    rig.step(8); // t = 1.0
    EXPECT_FALSE(rig.ar->hitTestFloor({0.5f, 0.5f}));
    EXPECT_TRUE(automatic.empty());

    rig.step(4); // t = 1.5: found at 1.2
    // View coordinates run from 0 to 1 with y upwards, so (0.5, 0.5) is the centre and (0.5, 1.0)
    // the middle of the top edge.
    const std::optional<ArHitResult> hit = rig.ar->hitTestFloor({0.5f, 0.5f});
    ASSERT_TRUE(hit);
    // Where the camera's view axis meets the floor (y = 0), worked out from its pose.
    const glm::vec3 eye = rig.camera->transform().position();
    const glm::vec3 forward = rig.camera->transform().forward();
    // A point s along the axis has height eye.y + s * forward.y, which is 0 at s = -eye.y /
    // forward.y. From a height of 1.45 with forward.y = -0.5 that is s = 2.9. As forward has unit
    // length, s is also the distance checked below.
    const glm::vec3 expected = eye + forward * (-eye.y / forward.y);
    EXPECT_NEAR(hit->pose.position.x, expected.x, 1e-3);
    EXPECT_NEAR(hit->pose.position.y, 0.0f, 1e-6);
    EXPECT_NEAR(hit->pose.position.z, expected.z, 1e-3);
    EXPECT_NEAR(hit->distance, glm::length(expected - eye), 1e-3);
    ASSERT_FALSE(automatic.empty()) << "the automatic hit test follows the centre each frame";
    EXPECT_EQ(automatic.size(), 3u) << "frames at t = 1.25, 1.375, 1.5";
    // Both hits come from the same camera pose, since no frame was stepped in between.
    EXPECT_NEAR(glm::length(automatic.back().pose.position - hit->pose.position), 0.0f, 1e-4);

    // The top of the view looks over the floor's far edge; the floor finder switched off sends
    // nothing more.
    EXPECT_FALSE(rig.ar->hitTestFloor({0.5f, 1.0f}));
    rig.ar->setPlaneFinderEnabled(false);
    rig.step(2);
    EXPECT_EQ(automatic.size(), 3u);
}

TEST(SimulatedArEngine, CameraPathMovesTheArCamera) {
    Rig rig(shipped("living-room.json"));
    rig.ar->initialize();
    rig.step(3);
    EXPECT_NEAR(glm::length(rig.camera->transform().position() - glm::vec3(0.3f, 1.45f, 2.3f)),
                0.0f, 1e-5);
    EXPECT_FLOAT_EQ(rig.camera->fieldOfView, 58.0f);
    rig.step(6); // t = 0.75: half way to the second point
    // The half-way point lies between (0.3, 1.45, 2.3) and (0, 1.4, 2.2).
    EXPECT_NEAR(glm::length(rig.camera->transform().position() - glm::vec3(0.15f, 1.425f, 2.25f)),
                0.0f, 1e-5);
    const ArPose pose = rig.ar->cameraPose();
    EXPECT_NEAR(glm::length(pose.position - rig.camera->transform().position()), 0.0f, 1e-6);
}

TEST(SimulatedArEngine, ImageTargetsReportTheirStatusChangesAndSizes) {
    Rig rig(shipped("poster-nook.json"));
    rig.ar->initialize();
    rig.step(2);
    ASSERT_EQ(rig.ar->trackables().size(), 1u);
    // A copy is taken, so the checks do not depend on the engine's list.
    const ArTrackable target = rig.ar->trackables()[0];
    EXPECT_EQ(target.trackableName, "CatalogueCover");
    EXPECT_FLOAT_EQ(target.size.x, 0.297f);
    EXPECT_FLOAT_EQ(target.size.y, 0.42f);
    EXPECT_FALSE(rig.ar->hasTerrainTracker()) << "this device tracks no floor";
    EXPECT_EQ(rig.ar->fusionProvider(), ArFusion::VisionOnly);

    // The engine started in the second frame, so 36 more give 36 * 0.125 = 4.5, past the last
    // change at 4.0.
    rig.step(36); // t = 4.5
    std::vector<std::string> targets;
    for (const std::string& e : rig.reports()) {
        if (e.starts_with("target")) {
            targets.push_back(e);
        }
    }
    // The first frame at or after 0.8 is the seventh after the start, 7 * 0.125 = 0.875. Each
    // report names the old and the new status, so the chain 0, 2, 3, 4, 0 must join up without
    // gaps.
    EXPECT_THAT(targets, testing::ElementsAre("target 1 0>2 at 0.875", "target 1 2>3 at 1.000",
                                              "target 1 3>4 at 2.500", "target 1 4>0 at 4.000"))
        << "0.8 falls between frames: reported in the first frame at or after it";

    // A disabled target drops to no pose; enabled again it reports what the timeline says.
    Rig again(shipped("poster-nook.json"));
    again.ar->initialize();
    again.step(12); // t = 1.25: tracked
    // The switch itself reports nothing at once; the change shows up in the next frame, at 1.375
    // for off and 1.5 for on.
    again.ar->setTrackableEnabled(1, false);
    again.step(1);
    again.ar->setTrackableEnabled(1, true);
    again.step(1);
    EXPECT_EQ(again.reports().back(), "target 1 0>3 at 1.500");
    EXPECT_EQ(again.reports()[again.reports().size() - 2], "target 1 3>0 at 1.375");
    // The scenario's one target has id 1, so an unknown id is refused.
    EXPECT_FALSE(again.ar->setTrackableEnabled(7, false));
}

TEST(SimulatedArEngine, AnchorsNeedTheDeviceTrackerAndAreRemovedInOrder) {
    Rig rig(shipped("living-room.json"));
    CapturingLogSink log;
    EXPECT_FALSE(rig.ar->createAnchor("early", {})) << "not running yet";
    EXPECT_EQ(log.count(LogLevel::Error, "device tracker is not running"), 1);
    rig.ar->initialize();
    // The third frame sends started, and the Rig's listener starts the device tracker in it.
    rig.step(3);
    ASSERT_TRUE(rig.ar->isDeviceTrackerActive());
    const auto sofa = rig.ar->createAnchor("sofa", {{1, 0, 0}, {}});
    const auto lamp = rig.ar->createAnchor("lamp", {{0, 0, -1}, {}});
    ASSERT_TRUE(sofa && lamp);
    EXPECT_NE(sofa->id, lamp->id);
    EXPECT_EQ(rig.ar->anchors().size(), 2u);
    rig.ar->resetDeviceTracker();
    EXPECT_EQ(rig.ar->anchors().size(), 2u) << "a reset keeps the anchors";

    std::vector<std::string> removed;
    rig.ar->anchorRemoved.addListener([&](const ArAnchor& anchor) {
        removed.push_back(anchor.name + " " + std::to_string(anchor.id));
    });
    // The notifications arrive inside this call, with no frame stepped, in the order the anchors
    // were created. The ids come from the returned anchors because their values are not fixed.
    rig.ar->removeAllAnchors();
    EXPECT_THAT(removed, testing::ElementsAre("sofa " + std::to_string(sofa->id),
                                              "lamp " + std::to_string(lamp->id)));
    EXPECT_TRUE(rig.ar->anchors().empty());
}

TEST(SimulatedArEngine, IlluminationFollowsItsTimelineAndIsAbsentWithoutLightEstimation) {
    Rig rig(shipped("living-room.json"));
    rig.ar->initialize();
    // There are two levels of absence: no illumination object while there is no light source, and
    // an object with empty values while the source has no estimate yet.
    EXPECT_FALSE(rig.ar->illumination()) << "no source before the engine starts";
    rig.step(3);
    ASSERT_TRUE(rig.ar->illumination());
    EXPECT_FALSE(rig.ar->illumination()->ambientIntensity) << "no estimate in the first step";
    EXPECT_FALSE(rig.ar->illumination()->ambientColorTemperature);
    rig.step(4); // t = 0.5
    // Comparing an optional with a plain number fails when it is empty, so this checks presence
    // and value together.
    EXPECT_EQ(rig.ar->illumination()->ambientIntensity, 950.0f);
    EXPECT_EQ(rig.ar->illumination()->ambientColorTemperature, 5600.0f);

    Rig dark(shipped("poster-nook.json"));
    dark.ar->initialize();
    dark.step(3);
    // The engine is running here, so the missing object comes from the scenario and not from an
    // early call.
    EXPECT_FALSE(dark.ar->illumination());
}

TEST(SimulatedArEngine, CameraDeviceSwitchesVideoModesOnlyWhileStopped) {
    Rig rig(shipped("living-room.json"));
    CapturingLogSink log;
    // The camera device can be driven without initialize(): it already counts as running, and the
    // steps below must go stop, deinit, init, select mode, start.
    EXPECT_EQ(rig.ar->videoMode().width, 1280);
    EXPECT_FALSE(rig.ar->selectVideoMode(ArVideoMode::OptimizeQuality)) << "running";
    EXPECT_FALSE(rig.ar->deinitCameraDevice()) << "running";
    EXPECT_TRUE(rig.ar->stopCameraDevice());
    EXPECT_TRUE(rig.ar->deinitCameraDevice());
    EXPECT_FALSE(rig.ar->startCameraDevice()) << "not initialised";
    EXPECT_TRUE(rig.ar->initCameraDevice());
    EXPECT_TRUE(rig.ar->selectVideoMode(ArVideoMode::OptimizeQuality));
    EXPECT_TRUE(rig.ar->startCameraDevice());
    const ArVideoModeInfo mode = rig.ar->videoMode();
    EXPECT_EQ(mode.width, 1920);
    EXPECT_EQ(mode.height, 1080);
    EXPECT_FLOAT_EQ(mode.framesPerSecond, 30.0f);

    // No image before one was delivered, none in a format nobody asked for.
    EXPECT_TRUE(rig.ar->setFrameFormat(ArPixelFormat::Rgb888, true));
    EXPECT_FALSE(rig.ar->cameraImage(ArPixelFormat::Rgb888));
    // Two RGBA pixels go in and come out as six RGB bytes, with the alpha values of 255 dropped.
    rig.ar->deliverCameraImage(2, 1, {10, 20, 30, 255, 40, 50, 60, 255});
    const auto image = rig.ar->cameraImage(ArPixelFormat::Rgb888);
    ASSERT_TRUE(image);
    EXPECT_THAT(image->pixels, testing::ElementsAre(10, 20, 30, 40, 50, 60));
    // Only Rgb888 was asked for, so no other format is kept from the delivery.
    EXPECT_FALSE(rig.ar->cameraImage(ArPixelFormat::Grayscale));
    // A 3 by 3 RGBA image needs 36 bytes; three are refused, and the earlier image stays
    // available.
    rig.ar->deliverCameraImage(3, 3, {1, 2, 3});
    EXPECT_EQ(log.count(LogLevel::Error, "does not fit"), 1);
    EXPECT_EQ(rig.ar->cameraImage(ArPixelFormat::Rgb888)->width, 2) << "the bad one is dropped";
}

} // namespace
