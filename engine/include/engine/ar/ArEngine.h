#pragma once
// The AR tracking engine as the application sees it: a runtime that initialises and starts, a
// camera that shows the room, a device tracker that follows the device's pose and keeps anchors,
// a terrain tracker that finds the floor, image targets that are detected and lost, the camera
// device with its video modes and images, and an estimate of the room's light.
//
// Contract:
// - Every notification arrives on the main thread, inside the world's frame (onUpdate of the
//   engine's component), never inside the call that asked for it; only the pause notifications
//   come inside the application's pause notification. In order: initialised (after
//   initialize()), started (after the camera was enabled on an initialised engine), then in every
//   frame the camera runs: device pose reports, trackable status changes, the automatic floor
//   hit test, and last trackablesUpdated (one per processed camera frame).
// - Pose reports and trackable changes are sent when a value changes, not every frame.
// - Failures are values (false, none) with a logged cause; nothing throws.
// - One engine is the current one (current()); the scene's AR components find it there.
//
//     ArEngine* ar = ArEngine::current();
//     ar->initialized.addListener([ar] { ar->setCameraEnabled(true); });
//     ar->started.addListener([ar] {
//         ar->initDeviceTracker() && ar->startDeviceTracker() && ar->startTerrainTracker();
//     });
//     ar->devicePoseStatusChanged.addListener([](ArPoseStatus s, ArStatusDetail d) { ... });
//     ar->initialize();
//     ...
//     if (auto hit = ar->hitTestFloor({0.5f, 0.5f})) place(hit->position, hit->rotation);

#include "engine/core/Enum.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Camera;
class World;

// How well the engine knows where something is (the device or a trackable).
enum class ArPoseStatus { NoPose = 0, Limited = 1, Detected = 2, Tracked = 3, ExtendedTracked = 4 };
ENGINE_REFLECT_ENUM(ArPoseStatus, NoPose, Limited, Detected, Tracked, ExtendedTracked)

// Why the status is what it is.
enum class ArStatusDetail {
    Normal = 0,
    Unknown = 1,
    Initializing = 2,
    Relocalizing = 3,
    ExcessiveMotion = 4,
    InsufficientFeatures = 5,
    InsufficientLight = 6,
    NoDetectionRecommendingGuidance = 7,
    WrongScale = 8
};
ENGINE_REFLECT_ENUM(ArStatusDetail, Normal, Unknown, Initializing, Relocalizing, ExcessiveMotion,
                    InsufficientFeatures, InsufficientLight, NoDetectionRecommendingGuidance,
                    WrongScale)

// Bit flags of what the engine's motion tracking fuses; Invalid before the engine runs.
namespace ArFusion {
inline constexpr int Invalid = -1;
inline constexpr int VisionOnly = 1;
inline constexpr int EngineSensorFusion = 2;
inline constexpr int PlatformSensorFusion = 4;
inline constexpr int All = 7;
} // namespace ArFusion

// A pose in world space (metres; the world's y is up).
struct ArPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct ArAnchor {
    int id = 0;
    std::string name;
    ArPose pose;
};

// A floor point: where a ray met the floor, the rotation the floor's up as its up.
struct ArHitResult {
    ArPose pose;
    float distance = 0.0f; // metres from the camera
};

// A trackable the engine knows (here: image targets), as enumerated by trackables().
struct ArTrackable {
    int id = 0;
    std::string objectName;    // the scene object that stands for it
    std::string trackableName; // the name in the engine's target database
    ArPoseStatus status = ArPoseStatus::NoPose;
    ArPose pose;
    glm::vec2 size{0.0f}; // an image target's printed width and height in metres
    bool enabled = true;
};

// The camera device's video modes and what the current one delivers.
enum class ArVideoMode { OptimizeSpeed = 0, Default = 1, OptimizeQuality = 2 };
ENGINE_REFLECT_ENUM(ArVideoMode, OptimizeSpeed, Default, OptimizeQuality)

struct ArVideoModeInfo {
    int width = 0;
    int height = 0;
    float framesPerSecond = 0.0f;
};

enum class ArPixelFormat { Rgb888 = 1, Rgba8888 = 2, Grayscale = 3 };
ENGINE_REFLECT_ENUM(ArPixelFormat, Rgb888, Rgba8888, Grayscale)

// One camera image: rows top first, tightly packed in its format.
struct ArCameraImage {
    int width = 0;
    int height = 0;
    ArPixelFormat format = ArPixelFormat::Rgb888;
    std::vector<std::uint8_t> pixels;
};

// The room's light as the engine estimates it; each value only while the engine has one.
struct ArIllumination {
    std::optional<float> ambientIntensity;        // lumen-like, about 1000 for a lit room
    std::optional<float> ambientColorTemperature; // kelvin
};

// What the background of the AR view shows: a world and the camera that looks at it. The
// renderer draws it first (gpu/ArBackground.h), the application's world over it.
struct ArCameraFeed {
    const World* world = nullptr;
    Camera* camera = nullptr;
    float ambientIntensity = 1.0f; // the image light the feed's world is drawn with
};

// The keywords of the camera-image background shader that select its colour format.
namespace ArVideoKeyword {
inline constexpr std::string_view Rgb = "AR_VIDEO_RGB";
inline constexpr std::string_view YuvNv12 = "AR_VIDEO_YUV_NV12";
inline constexpr std::string_view YuvNv21 = "AR_VIDEO_YUV_NV21";
inline constexpr std::string_view YuvI420 = "AR_VIDEO_YUV_I420";
inline constexpr std::string_view YuvYv12 = "AR_VIDEO_YUV_YV12";
} // namespace ArVideoKeyword

class ArEngine {
public:
    virtual ~ArEngine();

    // The engine the scene's AR components use; none when no engine runs. An engine registers
    // itself while it lives (the first one wins).
    static ArEngine* current();
    static void setCurrent(ArEngine* engine);

    // ---- runtime
    Event<> initialized;
    Event<> started;
    virtual bool isInitialized() const = 0;
    // Starts initialising; `initialized` follows in a later frame. Again on a running engine:
    // nothing.
    virtual void initialize() = 0;

    // Whether the engine plays a simulation (a desktop or a browser) instead of tracking a
    // device's camera.
    virtual bool isSimulation() const = 0;

    // ---- the camera component (starts and stops the camera image and tracking)
    virtual bool hasCamera() const = 0;
    // Whether the user lets the application use the camera; without it the camera stays off.
    virtual bool cameraPermissionGranted() const { return true; }
    virtual bool isCameraEnabled() const = 0;
    virtual void setCameraEnabled(bool enabled) = 0;
    // The camera component's application pause notification (argument: paused).
    Event<bool> cameraPaused;
    // Pause and resume of the engine (argument: paused).
    Event<bool> paused;
    // The application paused or resumed: both notifications above, in that order.
    virtual void notifyApplicationPause(bool isPaused) = 0;

    // Links the scene's trackable objects to the engine's trackables again.
    virtual void reassociateTrackables() = 0;
    // ArFusion flags of the running motion tracking; ArFusion::Invalid before initialisation.
    virtual int fusionProvider() const = 0;

    // ---- device tracker and anchors
    virtual bool hasDeviceTracker() const = 0;
    // Makes the device tracker; false (logged) when the device has none or the engine is not
    // initialised.
    virtual bool initDeviceTracker() = 0;
    virtual bool startDeviceTracker() = 0;
    virtual void stopDeviceTracker() = 0;
    // Forgets the pose history; anchors stay.
    virtual void resetDeviceTracker() = 0;
    virtual bool isDeviceTrackerActive() const = 0;
    virtual std::optional<ArAnchor> createAnchor(std::string name, const ArPose& pose) = 0;
    virtual std::vector<ArAnchor> anchors() const = 0;
    // Removes every anchor; anchorRemoved for each, in creation order.
    virtual void removeAllAnchors() = 0;
    Event<const ArAnchor&> anchorRemoved;
    // Reports of the device pose: status and detail, each time either changes.
    Event<ArPoseStatus, ArStatusDetail> devicePoseStatusChanged;

    // ---- terrain tracker (finds the floor)
    virtual bool hasTerrainTracker() const = 0;
    virtual bool startTerrainTracker() = 0;
    virtual bool isTerrainTrackerActive() const = 0;

    // ---- trackables
    // Every trackable in the engine's order.
    virtual std::vector<ArTrackable> trackables() const = 0;
    // A trackable's status changed (arguments: its id, previous and new status).
    Event<int, ArPoseStatus, ArPoseStatus> trackableStatusChanged;
    // A disabled image target is not tracked (its status drops to no pose).
    virtual bool setTrackableEnabled(int id, bool enabled) = 0;

    // ---- floor hit tests and the components of ground-plane placement
    // The floor point under a viewport point of the AR camera ((0.5, 0.5) is the view centre);
    // none before the floor is found or where the ray misses it.
    virtual std::optional<ArHitResult> hitTestFloor(const glm::vec2& viewportPoint) const = 0;
    // The automatic hit test under the view centre, each frame it hits, while the floor
    // hit-test component is enabled.
    Event<const ArHitResult&> automaticHitTest;
    virtual void setPlaneFinderEnabled(bool enabled) = 0;
    virtual bool isPlaneFinderEnabled() const = 0;
    virtual void setAnchorInputListenerEnabled(bool enabled) = 0;
    virtual bool isAnchorInputListenerEnabled() const = 0;
    virtual void setAnchorStageEnabled(bool enabled) = 0;
    virtual bool isAnchorStageEnabled() const = 0;

    // ---- camera device
    virtual bool stopCameraDevice() = 0;
    virtual bool deinitCameraDevice() = 0;
    virtual bool initCameraDevice() = 0;
    virtual bool startCameraDevice() = 0;
    // Only on an initialised camera device that is not running; false (logged) otherwise.
    virtual bool selectVideoMode(ArVideoMode mode) = 0;
    virtual ArVideoModeInfo videoMode() const = 0;
    // Asks the device to deliver (or stop delivering) images in a format; whether it will.
    virtual bool setFrameFormat(ArPixelFormat format, bool enabled) = 0;
    // The latest camera image in a registered format; none before the first frame or for a
    // format not registered.
    virtual std::optional<ArCameraImage> cameraImage(ArPixelFormat format) const = 0;

    // ---- what the renderer draws behind the AR camera
    // None while the camera is off.
    virtual std::optional<ArCameraFeed> cameraFeed() = 0;
    // Whether someone wants camera images: the renderer then hands the drawn feed back.
    virtual bool wantsCameraImage() const = 0;
    // The feed as drawn, 8-bit RGBA rows top first.
    virtual void deliverCameraImage(int width, int height, std::vector<std::uint8_t> rgba) = 0;
    // Colour-format keywords of the background shader (ArVideoKeyword).
    virtual void setVideoBackgroundKeyword(std::string_view keyword, bool enabled) = 0;
    virtual std::set<std::string, std::less<>> videoBackgroundKeywords() const = 0;

    // ---- light
    // The illumination source; none when the device estimates no light or the engine has not
    // started.
    virtual std::optional<ArIllumination> illumination() const = 0;
    // Once per processed camera frame, after all of that frame's reports.
    Event<> trackablesUpdated;

    // The AR camera's pose as tracked.
    virtual ArPose cameraPose() const = 0;
};

} // namespace engine
