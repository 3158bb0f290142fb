/*
 * Each late update collects the selectable children and compares them, and the panel's current
 * entry, with what the last pass kept. A difference or a mode switch sets _dirty, and Apply then
 * switches the entry objects on or off. Refresh finds the panel that Apply relies on, so Apply is
 * reached only through it.
 */
#include "ui/UIListArrayAlign.h"

#include "engine/core/SceneObject.h"
#include "ui/UIListItem.h"
#include "ui/UIListPanel.h"

#include <algorithm>

namespace Brenvik::UI {

// With 6 entries and room for 4, selection 1 gives b = 1 and {0, 3}, selection 5 gives b = 3 and
// {2, 5}. A limit of zero or less means no limit.
std::pair<int, int> UIListArrayAlign::Window(int count, int selected, int maxItems) {
    if (count <= maxItems || maxItems <= 0) {
        return {0, count - 1};
    }
    const int s = std::clamp(selected, 0, count - 1);
    const int b = std::min(maxItems - 1, s);
    return {s - b, s - b + maxItems - 1};
}

void UIListArrayAlign::SetShowAll(bool showAll) {
    if (showAll != _showAll) {
        _showAll = showAll;
        _dirty = true;
        Refresh();
    }
}

void UIListArrayAlign::onLateUpdate() {
    Refresh();
}

void UIListArrayAlign::Refresh() {
    if (!_listPanel) {
        _listPanel = sceneObject().getComponent<UIListPanel>();
    }
    UIListPanel* panel = _listPanel.get();
    if (!panel) {
        return;
    }
    // The selectable entries in child order.
    std::vector<engine::Ref<engine::SceneObject>> now;
    // Walked in child order because the panel appends an entry to its selectable list when it is
    // enabled again, so that list can differ from the order on screen.
    for (engine::Transform* child : panel->sceneObject().transform().children()) {
        engine::SceneObject* object = &child->sceneObject();
        for (const auto& ref : panel->SelectableEntries()) {
            if (ref.get() == object) {
                now.emplace_back(object);
                break;
            }
        }
    }
    engine::SceneObject* selected = panel->CurrentEntry();
    if (now != _copy) {
        _copy = std::move(now);
        _dirty = true;
    }
    if (selected != _selected) {
        _selected = selected;
        _dirty = true;
    }
    if (_dirty) {
        _dirty = false;
        Apply();
    }
}

void UIListArrayAlign::Apply() {
    UIListPanel* panel = _listPanel.get();
    const int count = static_cast<int>(_copy.size());
    if (engine::SceneObject* size = _sizeButton.get()) {
        size->setActive(count > _maxItems);
    }
    int selected = -1;
    for (int i = 0; i < count; ++i) {
        if (_copy[static_cast<std::size_t>(i)].get() == _selected) {
            selected = i;
        }
    }
    // Without a selected entry the window starts at index 0.
    const auto [first, last] =
        _showAll ? std::pair{0, count - 1} : Window(count, std::max(selected, 0), _maxItems);
    // Every child entry of the panel that is not in the window is hidden.
    for (engine::Transform* child : panel->sceneObject().transform().children()) {
        engine::SceneObject& object = child->sceneObject();
        // Children that are not list entries keep their active state.
        if (!object.getComponent<UIListItem>()) {
            continue;
        }
        const auto at = std::find_if(_copy.begin(), _copy.end(),
                                     [&](const auto& ref) { return ref.get() == &object; });
        const int index = at == _copy.end() ? -1 : static_cast<int>(at - _copy.begin());
        object.setActive(index >= first && index <= last && index >= 0);
    }
}

} // namespace Brenvik::UI
