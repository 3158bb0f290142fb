#pragma once
// The AR view on screen, the same in the desktop window and on the web page: the simulated AR
// engine playing a scenario, the tracking components that bring it up and watch it, and the hint
// texts over the camera picture.
//
//     ArViewScenario loaded = LoadArViewScenario(dataFolder, "living-room", true);
//     if (!loaded.scenario) return;                // one error was logged: file, path, fault
//     ArScreen ar(world, std::move(*loaded.scenario)); // before the start scene's consent flow:
//                                                  // the loading screen waits for the engine
//     ... start screens ...
//     ar.Begin();                                  // the AR view is shown from now on
//     // each frame, after world.step():
//     if (ar.Unavailable()) { ar.ShowProblem(); ... show the 3D view ... }
//     renderArView(renderer, ar.Engine(), world, ar.Camera(), frame);
//     uiRenderer.render(world, frame, dpi);        // the hints over the picture
//
// What the user sees: in floor mode, "hold the device steady" while the device's tracking
// settles (also after tracking was lost), then "floor found"; with only a printed catalogue
// cover to track, the hint to point the camera at it until it is seen, then "cover found";
// mode buttons when the device can do both. Where the device has no camera or the camera was
// refused, the AR part is switched off (DisableArSession) and ShowProblem() puts a message over
// the 3D view for a few seconds. Texts follow the application's language.

#include "engine/ar/ArScenario.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class ArEngine;
class Camera;
class SceneObject;
class SimulatedArEngine;
class World;
namespace ui {
class Button;
}
} // namespace engine

namespace Brenvik::AR {
class ARDeviceTrackerManager;
class ARGUI;
class ArSessionManager;
class TrackingHandler;
class TrackingModeManager;
} // namespace Brenvik::AR

namespace Brenvik::App {

struct ArViewScenario {
    std::optional<engine::ArScenario> scenario;
    std::string error; // "<file>: <JSON path>: <what is wrong>"; logged once
};

// A scenario for the AR view: a shipped name (letters, digits, '-', '_'), or with allowFiles a
// path to a JSON file (a name with '/' or ending in ".json"). Besides the file's own faults, a
// device that tracks the floor (sensor fusion and a terrain tracker) needs a "floor".
ArViewScenario LoadArViewScenario(std::string_view dataFolder, std::string_view nameOrFile,
                                  bool allowFiles);
// The view's check alone; none when the scenario suits the view.
std::optional<std::string> ArViewScenarioProblem(const engine::ArScenario& scenario);

class ArScreen {
public:
    ArScreen(engine::World& world, engine::ArScenario scenario);
    ~ArScreen();
    ArScreen(const ArScreen&) = delete;
    ArScreen& operator=(const ArScreen&) = delete;

    // The AR view is on screen: the scenario's time runs, the hints show, the 3D view's floor is
    // hidden, and the switch-off check (DisableArSession) is armed.
    void Begin();
    bool Begun() const { return _begun; }
    // The AR part was switched off: no camera, or no permission to use it.
    bool Unavailable() const;
    // The message for the user while Unavailable(), in the current language; empty otherwise.
    std::string Problem() const;
    // Shows Problem() over the 3D view, hidden after `seconds`; gives the 3D view's floor back.
    void ShowProblem(float seconds = 8.0f);

    engine::SimulatedArEngine& Engine() const { return *_engine; }
    engine::Camera& Camera() const { return *_camera; }

    // The parts, for tests and for the platform.
    engine::SceneObject& Root() const { return *_root; }
    AR::ArSessionManager& Session() const { return *_session; }
    AR::TrackingModeManager& Modes() const { return *_modes; }
    AR::ARDeviceTrackerManager& Tracker() const { return *_tracker; }
    AR::TrackingHandler& Handler() const { return *_handler; }
    AR::ARGUI& Gui() const { return *_gui; }
    engine::SceneObject& HoldSteadyHint() const { return *_holdSteady; }
    engine::SceneObject& PointAtCoverHint() const { return *_lost; }
    engine::SceneObject& DetectedHint() const { return *_detected; }
    engine::SceneObject& ProblemMessage() const { return *_message; }
    engine::ui::Button& FloorButton() const { return *_floorButton; }
    engine::ui::Button& CoverButton() const { return *_coverButton; }
    engine::ui::Button& CoverOnlyButton() const { return *_coverOnlyButton; }
    // The hint texts now shown, top to bottom (what a user reads on screen).
    std::vector<std::string> ShownHints() const;

private:
    engine::World& _world;
    bool _begun = false;
    engine::SceneObject* _root = nullptr;
    engine::SceneObject* _canvas = nullptr;
    engine::SceneObject* _messageRoot = nullptr;
    engine::SimulatedArEngine* _engine = nullptr;
    engine::Camera* _camera = nullptr;
    AR::ArSessionManager* _session = nullptr;
    AR::TrackingModeManager* _modes = nullptr;
    AR::ARDeviceTrackerManager* _tracker = nullptr;
    AR::TrackingHandler* _handler = nullptr;
    AR::ARGUI* _gui = nullptr;
    engine::SceneObject* _holdSteady = nullptr;
    engine::SceneObject* _lost = nullptr;
    engine::SceneObject* _detected = nullptr;
    engine::SceneObject* _message = nullptr;
    engine::ui::Button* _floorButton = nullptr;
    engine::ui::Button* _coverButton = nullptr;
    engine::ui::Button* _coverOnlyButton = nullptr;
    engine::SceneObject* _hiddenFloor = nullptr; // the 3D view's floor while AR shows
};

} // namespace Brenvik::App
