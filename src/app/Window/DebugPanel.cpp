/*
 * Puts the in-app log and its toggle into a world, and lets the panel layer claim drags and
 * scrolls before the view gets them. Log and toggle are looked up first, so a second call adds
 * neither again. The blocker stands in front of the earlier one for as long as it lives.
 */
#include "app/Window/DebugPanel.h"

#include "BUtilities/Logging/ToggleDebugPanel.h"
#include "BUtilities/Logging/UILog.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/ImGuiLayer.h"

namespace Brenvik::App {

void AddDebugPanel(engine::World& world, bool shownAtStart) {
    using BUtilities::Logging::ToggleDebugPanel;
    using BUtilities::Logging::UILog;
    UILog* log = world.findFirst<UILog>();
    if (!log) {
        engine::SceneObject& object = world.createObject("InAppLog");
        world.dontDestroyOnLoad(object); // the log of the start screens goes on in the main scene
        log = &object.addComponent<UILog>();
    }
    if (shownAtStart) {
        log->ShowLog(true); // at once, for a view that draws before its world steps
    }
    if (!world.findFirst<ToggleDebugPanel>()) {
        engine::SceneObject& panel = world.createObject("DebugPanel");
        engine::SceneObject& toggleObject = world.createObject("DebugPanelToggle");
        world.dontDestroyOnLoad(panel);
        world.dontDestroyOnLoad(toggleObject);
        auto& toggle = toggleObject.addComponent<ToggleDebugPanel>();
        // The toggle refers to the panel object, so both are kept across scene loads.
        toggle._goDebugPanel = engine::Ref<engine::SceneObject>(&panel);
        toggle._bActiveAtStart = shownAtStart;
    }
}

std::string TextForDebugPanels(std::string_view typed) {
    std::string text;
    for (char c : typed) {
        if (c != '`') {
            text += c;
        }
    }
    return text;
}

// The earlier blocker is read before this one takes its place and is put back on destruction, so
// blockers must be destroyed in reverse order of creation.
DebugPanelBlocker::DebugPanelBlocker(const engine::ImGuiLayer* layer)
    : _layer(layer), _previous(BInput::InputBlocking::Blocker()) {
    BInput::InputBlocking::SetBlocker(this);
}

DebugPanelBlocker::~DebugPanelBlocker() {
    BInput::InputBlocking::SetBlocker(_previous);
}

bool DebugPanelBlocker::BlockDrag(glm::vec2 position) {
    // A null layer blocks nothing itself; the earlier blocker is asked only when the layer does
    // not block.
    return (_layer && (_layer->wantsPointer() || _layer->coversPoint(position))) ||
           (_previous && _previous->BlockDrag(position));
}

bool DebugPanelBlocker::BlockScroll(glm::vec2 position) {
    return (_layer && (_layer->wantsPointer() || _layer->coversPoint(position))) ||
           (_previous && _previous->BlockScroll(position));
}

} // namespace Brenvik::App
