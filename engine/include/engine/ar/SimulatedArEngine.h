#pragma once
// An AR engine that plays a scenario (ArScenario.h) instead of tracking a real camera, so that
// the AR view runs and is tested on a desktop and in a browser.
//
// It is a component: put it on the AR camera's object (the object with the Camera); the
// scenario's camera path moves that object, and its Camera takes the scenario's field of view.
// Everything happens in its onUpdate, on the world's clock: the scenario's time starts at 0 in
// the frame the engine starts and advances by the frame's delta while the camera runs and the
// application is not paused. The same scenario with the same calls and frame deltas gives the
// same notifications in the same frames and the same pictures.
//
//     SceneObject& eye = world.createObject("ARCamera");
//     eye.addComponent<Camera>();
//     auto& ar = eye.addComponent<SimulatedArEngine>();
//     ar.setScenario(loadArScenario(dataFolder + "/ar/living-room.json").scenario.value());
//     ar.initialize();                        // initialised in a later frame (ArEngine.h)
//     world.step(1.0f / 30.0f);
//
// What the simulation does:
// - initialize(): `initialized` after the scenario's device.initializeSeconds (at the earliest
//   in the next frame). setCameraEnabled(true) on an initialised engine: `started` in the next
//   frame (again after each off and on).
// - Device pose reports from the timeline while the device tracker runs, when status or detail
//   differ from the last report (the first report once it starts).
// - The floor is found at floor.foundAt once the terrain tracker runs; hitTestFloor() meets the
//   floor rectangle at floor.height; before, or outside it, nothing.
// - Image targets report their timeline's status while enabled; no pose when disabled.
// - Camera feed: a room (floor, two walls, a window with daylight through it) drawn from the
//   AR camera's pose by the renderer behind the world (gpu/ArBackground.h). Its images are RGB.

#include "engine/ar/ArEngine.h"
#include "engine/ar/ArScenario.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class SimulatedArEngine : public Component, public ArEngine {
public:
    SimulatedArEngine();
    ~SimulatedArEngine() override;

    // The scenario to play; replaces the one before and starts it over (the engine must be
    // initialised and started again).
    void setScenario(ArScenario scenario);
    const ArScenario& scenario() const { return m_scenario; }
    // Seconds since the engine started, as far as the scenario has been played.
    double scenarioTime() const { return m_time; }

    // ---- ArEngine
    bool isInitialized() const override { return m_initialized; }
    void initialize() override;
    bool isSimulation() const override { return true; }
    bool hasCamera() const override { return m_scenario.camera; }
    bool cameraPermissionGranted() const override { return m_scenario.cameraPermission; }
    bool isCameraEnabled() const override { return m_cameraEnabled; }
    void setCameraEnabled(bool enabled) override;
    void notifyApplicationPause(bool isPaused) override;
    void reassociateTrackables() override;
    int fusionProvider() const override;

    bool hasDeviceTracker() const override { return m_deviceTrackerMade; }
    bool initDeviceTracker() override;
    bool startDeviceTracker() override;
    void stopDeviceTracker() override;
    void resetDeviceTracker() override;
    bool isDeviceTrackerActive() const override { return m_deviceTrackerActive; }
    std::optional<ArAnchor> createAnchor(std::string name, const ArPose& pose) override;
    std::vector<ArAnchor> anchors() const override { return m_anchors; }
    void removeAllAnchors() override;

    bool hasTerrainTracker() const override;
    bool startTerrainTracker() override;
    bool isTerrainTrackerActive() const override { return m_terrainTrackerActive; }

    std::vector<ArTrackable> trackables() const override { return m_trackables; }
    bool setTrackableEnabled(int id, bool enabled) override;

    std::optional<ArHitResult> hitTestFloor(const glm::vec2& viewportPoint) const override;
    void setPlaneFinderEnabled(bool enabled) override { m_planeFinder = enabled; }
    bool isPlaneFinderEnabled() const override { return m_planeFinder; }
    void setAnchorInputListenerEnabled(bool enabled) override { m_anchorInput = enabled; }
    bool isAnchorInputListenerEnabled() const override { return m_anchorInput; }
    void setAnchorStageEnabled(bool enabled) override { m_anchorStage = enabled; }
    bool isAnchorStageEnabled() const override { return m_anchorStage; }

    bool stopCameraDevice() override;
    bool deinitCameraDevice() override;
    bool initCameraDevice() override;
    bool startCameraDevice() override;
    bool selectVideoMode(ArVideoMode mode) override;
    ArVideoModeInfo videoMode() const override;
    bool setFrameFormat(ArPixelFormat format, bool enabled) override;
    std::optional<ArCameraImage> cameraImage(ArPixelFormat format) const override;

    std::optional<ArCameraFeed> cameraFeed() override;
    bool wantsCameraImage() const override { return !m_formats.empty(); }
    void deliverCameraImage(int width, int height, std::vector<std::uint8_t> rgba) override;
    void setVideoBackgroundKeyword(std::string_view keyword, bool enabled) override;
    std::set<std::string, std::less<>> videoBackgroundKeywords() const override {
        return m_videoKeywords;
    }

    std::optional<ArIllumination> illumination() const override;
    ArPose cameraPose() const override;

    const char* typeName() const override { return "SimulatedArEngine"; }

protected:
    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
    void onPause(bool paused) override { notifyApplicationPause(paused); }

private:
    struct Room;

    long long frameNow() const;
    bool running() const;
    void placeCamera();
    void reportPose();
    void reportTrackables();
    void buildTrackables();

    ArScenario m_scenario;
    double m_time = 0.0;
    bool m_initializing = false;
    double m_initializeLeft = 0.0;
    long long m_initializeFrame = 0;
    long long m_startFrame = 0;
    bool m_initialized = false;
    bool m_cameraEnabled = false;
    bool m_startPending = false;
    bool m_started = false;
    bool m_paused = false;

    bool m_deviceTrackerMade = false;
    bool m_deviceTrackerActive = false;
    bool m_terrainTrackerActive = false;
    std::optional<std::pair<ArPoseStatus, ArStatusDetail>> m_lastPose;
    std::vector<ArAnchor> m_anchors;
    int m_nextAnchorId = 1;

    std::vector<ArTrackable> m_trackables;
    bool m_planeFinder = false;
    bool m_anchorInput = false;
    bool m_anchorStage = false;

    bool m_deviceInitialized = true;
    bool m_deviceRunning = true;
    ArVideoMode m_videoMode = ArVideoMode::Default;
    std::set<ArPixelFormat> m_formats;
    std::optional<ArCameraImage> m_image;
    std::set<std::string, std::less<>> m_videoKeywords;

    std::unique_ptr<Room> m_room;
};

} // namespace engine
