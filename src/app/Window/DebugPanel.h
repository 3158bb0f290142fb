#pragma once
// The in-app log and its debug panel toggle in a world, for the window and the web page alike.
//
//     AddDebugPanel(world, false);   // hidden until back-quote or the four-finger gesture
//
// A scene that brings its own UILog or ToggleDebugPanel keeps it; only what is missing is added.
// The log is drawn by whatever ImGuiLayer the application renders with (engine/gpu/ImGuiLayer.h).

namespace engine {
class World;
}

namespace Brenvik::App {

// Adds the missing parts; shownAtStart opens the panel and the log when the toggle starts.
void AddDebugPanel(engine::World& world, bool shownAtStart);

} // namespace Brenvik::App
