#pragma once
// Visibility of a list panel's entries inside an open/close frame: only selectable entries are
// shown, and while the frame is closed at most _maxItems of them, a window that keeps the
// selected entry in view.
//
//     auto& align = listObject.addComponent<UIListArrayAlign>();   // beside the UIListPanel
//     align._maxItems = 4;
//     align._sizeButton = &frameSizeButton;   // hidden when everything fits
//     align.SetShowAll(true);                 // the frame opened: every selectable entry
//
// Closed, with n > _maxItems selectable entries and the selection at index s among them: with
// b = min(_maxItems − 1, s) the entries s − b … s − b + _maxItems − 1 are shown, so the window
// starts at the first entry until the selection reaches its end and then keeps the selection as
// its last entry. Checked after every frame; it changes the entries only when the selectable
// entries, the selection or the mode changed.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <utility>
#include <vector>

namespace engine {
class SceneObject;
}

namespace Brenvik::UI {

class UIListPanel;

class UIListArrayAlign : public engine::Component {
public:
    engine::Ref<UIListPanel> _listPanel; // on the same object when unset
    int _maxItems = 4;
    engine::Ref<engine::SceneObject> _sizeButton;

    void SetShowAll(bool showAll);
    bool ShowAll() const { return _showAll; }
    // Compares and applies now (what the end of every frame does).
    void Refresh();
    // The first and last visible index of the closed window for n entries and selection s.
    static std::pair<int, int> Window(int count, int selected, int maxItems);

    const char* typeName() const override { return "UIListArrayAlign"; }

protected:
    void onLateUpdate() override;

private:
    void Apply();

    std::vector<engine::Ref<engine::SceneObject>> _copy;
    engine::SceneObject* _selected = nullptr;
    bool _showAll = false;
    bool _dirty = true;
};

} // namespace Brenvik::UI
