#pragma once
// A scenario for the simulated AR engine (SimulatedArEngine.h): what the device can do and what
// happens in front of its camera, second by second from the moment the engine starts.
//
//     ArScenarioResult loaded = loadArScenario("data/ar/living-room.json");
//     if (!loaded.scenario) return;           // one error was logged: file and JSON path
//     engine.setScenario(*loaded.scenario);
//
// The file (every member optional unless marked; unknown members are errors, so a misspelt one
// is not silently ignored):
//   {
//     "name": "A living room",
//     "device": { "fusion": ["vision", "platformFusion"],    // also "engineFusion"
//                 "deviceTracker": true, "terrainTracker": true, "camera": true,
//                 "cameraPermission": true,       // false: the user refused the camera
//                 "lightEstimation": true, "initializeSeconds": 0.2,
//                 "videoModes": { "speed": [640, 480, 60], "default": [1280, 720, 30],
//                                 "quality": [1920, 1080, 30] } },
//     "timeline": [ { "at": 0, "status": "limited", "detail": "initializing" },   // required
//                   { "at": 1.5, "status": "tracked", "detail": "normal" } ],
//     "floor": { "foundAt": 1.5, "height": 0, "center": [0, 0], "size": [6, 5] },
//     "imageTargets": [ { "name": "Poster", "size": [0.42, 0.3], "position": [0, 0, -1],
//                         "rotation": [0, 0, 0],                     // Euler degrees
//                         "timeline": [ { "at": 2, "status": "tracked" } ] } ],
//     "illumination": [ { "at": 0, "intensity": 900, "temperature": 5200 } ],
//     "cameraPath": [ { "at": 0, "position": [0, 1.4, 2.5], "lookAt": [0, 0.3, 0] } ],
//     "camera": { "fieldOfView": 60 },
//     "room": { "size": [6, 5, 2.6], "floorColor": [r, g, b], "wallColor": [r, g, b],
//               "windowLight": 3 }
//   }
// An image target lies in its local xz plane, printed side up: rotation [0, 0, 0] is flat on the
// floor. Statuses: "noPose", "limited", "detected", "tracked", "extendedTracked". Details:
// "normal", "unknown", "initializing", "relocalizing", "excessiveMotion", "insufficientFeatures",
// "insufficientLight", "noDetection", "wrongScale". Timelines are steps: an entry holds from its
// "at" (seconds, not decreasing) until the next one. The camera path is interpolated linearly
// between its points and holds its last one. An illumination entry without "intensity" or
// "temperature" means the engine has no such value then. Colours are linear RGB 0 to 1.

#include "engine/ar/ArEngine.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ArScenario {
    struct PoseStep {
        double at = 0.0;
        ArPoseStatus status = ArPoseStatus::NoPose;
        ArStatusDetail detail = ArStatusDetail::Normal;
    };
    struct LightStep {
        double at = 0.0;
        ArIllumination light;
    };
    struct CameraPoint {
        double at = 0.0;
        glm::vec3 position{0.0f, 1.4f, 2.5f};
        glm::vec3 lookAt{0.0f, 0.3f, 0.0f};
    };
    struct ImageTarget {
        std::string name;
        glm::vec2 size{0.3f, 0.2f};
        glm::vec3 position{0.0f};
        glm::vec3 rotationDegrees{0.0f};
        std::vector<PoseStep> timeline;
    };
    struct Floor {
        double foundAt = 0.0;
        float height = 0.0f;
        glm::vec2 center{0.0f}; // x, z
        glm::vec2 size{6.0f, 5.0f};
    };
    struct Room {
        glm::vec3 size{6.0f, 5.0f, 2.6f}; // width (x), depth (z), height
        glm::vec3 floorColor{0.42f, 0.30f, 0.20f};
        glm::vec3 wallColor{0.80f, 0.78f, 0.72f};
        float windowLight = 3.0f;
    };

    std::string name;
    std::string file; // where it was read from, for messages

    int fusion = ArFusion::VisionOnly | ArFusion::PlatformSensorFusion;
    bool deviceTracker = true;
    bool terrainTracker = true;
    bool camera = true;
    bool cameraPermission = true;
    bool lightEstimation = true;
    double initializeSeconds = 0.0;
    ArVideoModeInfo videoModes[3] = {{640, 480, 60.0f}, {1280, 720, 30.0f}, {1920, 1080, 30.0f}};

    std::vector<PoseStep> timeline;
    std::optional<Floor> floor;
    std::vector<ImageTarget> imageTargets;
    std::vector<LightStep> illumination;
    std::vector<CameraPoint> cameraPath;
    float fieldOfView = 60.0f;
    Room room;

    // The step in force at t (seconds since the engine started); none before the first.
    static const PoseStep* stepAt(const std::vector<PoseStep>& steps, double t);
    const LightStep* lightAt(double t) const;
    // The camera's position and look-at point at t.
    CameraPoint cameraAt(double t) const;
};

struct ArScenarioResult {
    std::optional<ArScenario> scenario;
    std::string error; // "<file>: <JSON path>: <what is wrong>" when there is no scenario
};

// Reads a scenario file. A fault gives no scenario and one logged error naming the file and the
// JSON path of the fault ("$.timeline[2].status").
ArScenarioResult loadArScenario(std::string_view path);
// The same from a text; `file` names it in messages.
ArScenarioResult parseArScenario(std::string_view text, std::string_view file);

// The shipped scenario of a name: "living-room" is <dataFolder>/ar/living-room.json. None (logged)
// for a name that is empty, longer than 64 characters or holds anything but letters, digits, '-'
// and '_': a name from a command line or a page address never reaches another file.
std::optional<std::string> shippedArScenarioPath(std::string_view dataFolder,
                                                 std::string_view name);

} // namespace engine
