#pragma once
// The in-app log and its debug panel toggle in a world, for the window and the web page alike.
//
//     AddDebugPanel(world, false);   // hidden until back-quote or the four-finger gesture
//
// A scene that brings its own UILog or ToggleDebugPanel keeps it; only what is missing is added.
// The log is drawn by whatever ImGuiLayer the application renders with (engine/gpu/ImGuiLayer.h).

#include "BInput/InputBlocking.h"

#include <string>
#include <string_view>

namespace engine {
class ImGuiLayer;
class World;
} // namespace engine

namespace Brenvik::App {

// Adds the missing parts; shownAtStart opens the panel and the log when the toggle starts.
void AddDebugPanel(engine::World& world, bool shownAtStart);

// The typed text for the debug panels: without the back-quote, which toggles the in-app log and
// would otherwise be typed into the log's field as it opens.
std::string TextForDebugPanels(std::string_view typed);

// While it lives, drags and scrolls on a debug panel (the in-app log) stay off the 3D view;
// elsewhere the blocker installed before it, if any, decides.
class DebugPanelBlocker final : public BInput::InputBlocker {
public:
    explicit DebugPanelBlocker(const engine::ImGuiLayer* layer);
    ~DebugPanelBlocker() override;
    DebugPanelBlocker(const DebugPanelBlocker&) = delete;
    DebugPanelBlocker& operator=(const DebugPanelBlocker&) = delete;

    void SetLayer(const engine::ImGuiLayer* layer) { _layer = layer; }
    bool BlockDrag(glm::vec2 position) override;
    bool BlockScroll(glm::vec2 position) override;

private:
    const engine::ImGuiLayer* _layer;
    BInput::InputBlocker* _previous;
};

} // namespace Brenvik::App
