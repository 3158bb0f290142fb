/*
 * Two ways to choose one item from a list, both reporting the chosen id through _onChangedElement.
 * The first panel builds an object per item and lets the buttons drive it: a state change reaches
 * StateChanged, which moves _current and reports. The second builds no objects; it keeps the
 * values in memory, and its arrows and selection calls pass through SetCurrent, which redraws
 * before it reports. In both, an index of SIZE_MAX stands for no current item, since it fails
 * every bounds check.
 */
#include "ui/UIListPanel.h"
#include "ui/UITextTools.h"

#include "BUI/UIMultiStateButton.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UIListItem.h"
#include "ui/UIToggleMultiStateButtons.h"

#include <algorithm>

namespace Brenvik::UI {

void UIListPanel::GeneratePanel(const std::vector<Zelvar::UITextItem>& listItems) {
    panelIdentifier.clear();
    if (!entryTemplate) {
        engine::log::error("[UIListPanel] No entry template set on " + name(), this);
        return;
    }
    for (const Zelvar::UITextItem& item : listItems) {
        engine::SceneObject& object = entryTemplate(sceneObject().transform());
        object.setName("Entry " + item.id);
        ListEntry entry;
        entry.object = &object;
        entry.button = object.getComponent<BUI::UIMultiStateButton>();
        entry.item = object.getComponent<UIListItem>();
        entry.id = item.id;
        entry.title = item.title;
        if (UIListItem* listItem = entry.item.get()) {
            // The case flags have to be in place first, because ItemName reads them when it writes
            // the texts.
            listItem->LowerCase = LowerCase;
            listItem->UpperCase = UpperCase;
            listItem->ItemName(item.title);
            listItem->ActivateNextSymbol(false);
        }
        _entries.push_back(std::move(entry));
        _selectable.push_back(&object);
    }
    // The listener captures the index and not the record's address, since push_back can move the
    // records. Positions in _entries must therefore stay fixed while the listeners are attached.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (BUI::UIMultiStateButton* button = _entries[i].button.get()) {
            _entries[i].listener = button->_onStateChanged.addListener(
                [this, i](BUI::UIMultiStateButton&, int state) { StateChanged(i, state); });
        }
    }
    // Bound last, when the buttons of all entries exist.
    if (auto* group = sceneObject().getComponent<UIToggleMultiStateButtons>()) {
        group->BindButtons();
    }
}

// Only a change to state 1 on another entry with an id counts. With entry 0 current, entry 1
// turning to 1 sets _current to 1 and reports its id; entry 0 then falling back to 0 stops at the
// first test.
void UIListPanel::StateChanged(std::size_t index, int state) {
    if (state != 1 || _entries[index].id.empty() || index == _current) {
        return;
    }
    _current = index;
    const std::string id = _entries[index].id; // listeners may rebuild the panel
    _onChangedElement.invoke(id);
}

// The button is set before _current. In the other order StateChanged would find the index already
// current and the selection would go unreported.
void UIListPanel::SelectItem(const std::string& itemID, bool doSelect) {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].id != itemID) {
            continue;
        }
        if (BUI::UIMultiStateButton* button = _entries[i].button.get()) {
            button->SetState(doSelect ? 1 : 0);
        }
        if (doSelect) {
            _current = i;
        } else if (_current == i) {
            // Deselecting an entry that is not current leaves the current one alone.
            _current = SIZE_MAX;
        }
    }
}

// Here _current is set before the button, the reverse of SelectItem, so a state 1 event from the
// button ends at the index test in StateChanged and is not reported from there.
void UIListPanel::ClickItem(const std::string& itemID) {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].id == itemID) {
            _current = i;
            if (BUI::UIMultiStateButton* button = _entries[i].button.get()) {
                button->StateForce(1);
            }
        }
    }
}

void UIListPanel::ActivateItem(const std::string& itemID, bool setActive) {
    for (ListEntry& entry : _entries) {
        if (entry.id == itemID) {
            SetSelectable(entry, setActive);
        }
    }
}

// Looks the object up first, so repeated calls neither duplicate nor lose an entry. Disabling A in
// A, B, C leaves B, C; enabling it again gives B, C, A. The current entry and the button state are
// not changed.
void UIListPanel::SetSelectable(ListEntry& entry, bool selectable) {
    engine::SceneObject* object = entry.object.get();
    if (!object) {
        return;
    }
    const auto at = std::find(_selectable.begin(), _selectable.end(), object);
    if (selectable && at == _selectable.end()) {
        _selectable.push_back(object);
    } else if (!selectable && at != _selectable.end()) {
        _selectable.erase(at);
    }
    // Drawn greyed and deaf to the pointer while it cannot be chosen.
    auto* group = object->getComponent<engine::ui::CanvasGroup>();
    // The group is added on the first call for an entry and reused afterwards.
    if (!group) {
        group = &object->addComponent<engine::ui::CanvasGroup>();
    }
    group->alpha = selectable ? 1.0f : unavailableAlpha;
    group->interactable = selectable;
}

void UIListPanel::ItemHasDependencies(const std::string& itemID, bool flag) {
    for (const ListEntry& entry : _entries) {
        if (entry.id == itemID) {
            if (UIListItem* item = entry.item.get()) {
                item->ActivateNextSymbol(flag);
            }
        }
    }
}

engine::SceneObject* UIListPanel::CurrentEntry() const {
    return _current < _entries.size() ? _entries[_current].object.get() : nullptr;
}

engine::SceneObject* UIListPanel::Entry(const std::string& itemID) const {
    for (const ListEntry& entry : _entries) {
        if (entry.id == itemID) {
            return entry.object.get();
        }
    }
    return nullptr;
}

const std::string& UIListPanel::CurrentItem() const {
    // A static string, so that the returned reference stays valid when nothing is current.
    static const std::string none;
    return _current < _entries.size() ? _entries[_current].id : none;
}

// The listeners capture this panel, so they must be gone before it is. A button that was destroyed
// earlier yields null and is skipped.
void UIListPanel::onDestroy() {
    for (const ListEntry& entry : _entries) {
        if (BUI::UIMultiStateButton* button = entry.button.get()) {
            button->_onStateChanged.removeListener(entry.listener);
        }
    }
}

// ---- UIListIPanel_Web

void UIListIPanel_Web::onStart() {
    // GeneratePanel calls this early and the engine may call it again; a second binding would make
    // one click step twice.
    if (_bound) {
        return;
    }
    _bound = true;
    if (engine::ui::Button* previous = btnPrevious.get()) {
        previous->onClick.addListener([this] { Previous(); });
    }
    if (engine::ui::Button* next = btnNext.get()) {
        next->onClick.addListener([this] { Next(); });
    }
}

void UIListIPanel_Web::GeneratePanel(const std::vector<Zelvar::UITextItem>& listItems) {
    panelIdentifier.clear();
    onStart(); // the arrows work from the first frame on
    _values.clear();
    for (const Zelvar::UITextItem& item : listItems) {
        _values.push_back({item.id, item.title, true});
    }
    _valueCurrent = SIZE_MAX;
    if (!_values.empty()) {
        // The first value is shown without a report, as nobody chose it.
        SetCurrent(0, false);
    }
    // Needed for an empty list, where SetCurrent does not run and the old text and arrows would
    // remain.
    Show();
}

std::vector<std::string> UIListIPanel_Web::EnabledItems() const {
    std::vector<std::string> out;
    for (const Value& value : _values) {
        if (value.enabled) {
            out.push_back(value.id);
        }
    }
    return out;
}

const std::string& UIListIPanel_Web::CurrentValue() const {
    static const std::string none;
    return _valueCurrent < _values.size() ? _values[_valueCurrent].id : none;
}

// The index must be within _values when a report is wanted. The display is updated before the
// listeners run, and the id is copied because they may replace the values.
void UIListIPanel_Web::SetCurrent(std::size_t index, bool report) {
    const bool changed = index != _valueCurrent;
    _valueCurrent = index;
    Show();
    if (changed && report) {
        const std::string id = _values[index].id;
        _onChangedElement.invoke(id);
    }
}

void UIListIPanel_Web::Show() {
    if (engine::ui::Text* text = _txtValue.get()) {
        text->setText(_valueCurrent < _values.size()
                          ? ApplyCase(_values[_valueCurrent].title, UpperCase, LowerCase)
                          : std::string());
    }
    // Positions among the enabled values: the arrows stop at both ends.
    std::vector<std::size_t> enabled;
    for (std::size_t i = 0; i < _values.size(); ++i) {
        if (_values[i].enabled) {
            enabled.push_back(i);
        }
    }
    // With value 0 of four disabled, the enabled positions are 1, 2, 3: at 1 the previous arrow is
    // off, at 3 the next one. With no enabled value both are off.
    const bool atFirst = enabled.empty() || _valueCurrent <= enabled.front();
    const bool atLast = enabled.empty() || _valueCurrent >= enabled.back();
    if (engine::ui::Button* previous = btnPrevious.get()) {
        previous->setInteractable(!atFirst);
    }
    if (engine::ui::Button* next = btnNext.get()) {
        next->setInteractable(!atLast);
    }
}

// Moves among enabled values only. With 0, 2, 3 enabled and 0 current, a step of 1 goes from
// position 0 to 1, which is value 2. At an end the clamp returns the same value, and SetCurrent
// then reports nothing.
void UIListIPanel_Web::Step(int by) {
    std::vector<std::size_t> enabled;
    for (std::size_t i = 0; i < _values.size(); ++i) {
        if (_values[i].enabled) {
            enabled.push_back(i);
        }
    }
    if (enabled.empty()) {
        return;
    }
    int position = 0;
    for (std::size_t k = 0; k < enabled.size(); ++k) {
        if (enabled[k] == _valueCurrent) {
            position = static_cast<int>(k);
        }
    }
    position = std::clamp(position + by, 0, static_cast<int>(enabled.size()) - 1);
    SetCurrent(enabled[static_cast<std::size_t>(position)], true);
}

void UIListIPanel_Web::Previous() {
    Step(-1);
}

void UIListIPanel_Web::Next() {
    Step(1);
}

// A deselect is ignored, because this layout has no unselected display. The first matching id
// wins.
void UIListIPanel_Web::SelectItem(const std::string& itemID, bool doSelect) {
    if (!doSelect) {
        return;
    }
    for (std::size_t i = 0; i < _values.size(); ++i) {
        if (_values[i].id == itemID) {
            SetCurrent(i, true);
            return;
        }
    }
}

void UIListIPanel_Web::ActivateItem(const std::string& itemID, bool setActive) {
    for (Value& value : _values) {
        if (value.id == itemID) {
            value.enabled = setActive;
        }
    }
    // Disabling the current value moves on to the first enabled one in item order and reports it.
    // If none is left, the value stays on display with both arrows off.
    if (_valueCurrent < _values.size() && !_values[_valueCurrent].enabled) {
        for (std::size_t i = 0; i < _values.size(); ++i) {
            if (_values[i].enabled) {
                SetCurrent(i, true);
                return;
            }
        }
    }
    // The current value is unchanged, but the first or last enabled position may have moved, so
    // the arrows are worked out again.
    Show();
}

} // namespace Brenvik::UI
