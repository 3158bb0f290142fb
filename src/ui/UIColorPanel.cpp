/*
 * Builds a swatch per colour item and keeps track of the current one. Button state changes arrive
 * at StateChanged, which turns a new choice into MakeCurrent and one _onChangedElement call.
 * SelectItem and ClickItem set the state from code: the first lets a new choice be reported, the
 * second does not. The methods share _entries and _current, an index into it.
 */
#include "ui/UIColorPanel.h"
#include "ui/UITextTools.h"

#include "BUI/UIMultiStateButton.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/UIColorFrame.h"
#include "ui/UIToggleMultiStateButtons.h"

namespace Brenvik::UI {

// Alpha is ignored. Yellow (1, 1, 0) gives 0.886 and gets an outline, pure green gives 0.587 and
// does not.
float GreyValue(glm::vec4 colour) {
    // In double and rounded once, so that a grey of exactly 0.8 stays 0.8.
    return static_cast<float>(0.299 * colour.x + 0.587 * colour.y + 0.114 * colour.z);
}

void UIColorPanel::GeneratePanel(const std::vector<Zelvar::UIColorItem>& colorItems) {
    panelIdentifier.clear();
    engine::SceneObject& container = swatchContainer ? *swatchContainer.get() : sceneObject();
    if (!swatchTemplate) {
        engine::log::error("[UIColorPanel] No swatch template set on " + name(), this);
        return;
    }
    for (const Zelvar::UIColorItem& item : colorItems) {
        engine::SceneObject& swatch = swatchTemplate(container.transform());
        swatch.setName("Swatch " + item.id);
        auto* frame = swatch.getComponent<UIColorFrame>();
        engine::ui::Image* image = frame ? frame->swatchImage.get() : nullptr;
        if (!image) {
            image = swatch.getComponent<engine::ui::Image>();
        }
        if (image) {
            if (item.sprite) {
                image->sprite = item.sprite;
                // White tint, so that the sprite keeps its own colours.
                image->color = {1, 1, 1, 1};
            } else {
                image->color = item.color;
            }
        }
        if (frame) {
            // Judged by item.color even when a sprite is shown.
            frame->SetOutline(GreyValue(item.color) > kLightSwatchGrey);
        } else {
            engine::log::error("No UIColorItem script found!", this);
        }
        Entry entry;
        entry.object = &swatch;
        entry.button = swatch.getComponent<BUI::UIMultiStateButton>();
        entry.id = item.id;
        entry.title = item.title;
        _entries.push_back(std::move(entry));
    }
    // Done once _entries is filled: push_back may move the entries, so each listener keeps an
    // index instead of an address.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (BUI::UIMultiStateButton* button = _entries[i].button.get()) {
            _entries[i].listener = button->_onStateChanged.addListener(
                [this, i](BUI::UIMultiStateButton&, int state) { StateChanged(i, state); });
        }
    }
    if (auto* group = container.getComponent<UIToggleMultiStateButtons>()) {
        group->BindButtons();
    }
}

void UIColorPanel::StateChanged(std::size_t index, int state) {
    if (state != 1 || _entries[index].id.empty() || index == _current) {
        return;
    }
    // Comes before the event, so that a listener asking CurrentItem gets the new id.
    MakeCurrent(index);
    const std::string id = _entries[index].id; // listeners may rebuild the panel
    _onChangedElement.invoke(id);
}

void UIColorPanel::MakeCurrent(std::size_t index) {
    _current = index;
    // Exactly one of the two case flags passed on is true.
    if (engine::ui::Text* text = txtColorName.get()) {
        text->setText(ApplyCase(_entries[index].title, !useLowerCase, useLowerCase));
    }
}

void UIColorPanel::SelectItem(const std::string& itemID, bool doSelect) {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].id != itemID) {
            continue;
        }
        if (BUI::UIMultiStateButton* button = _entries[i].button.get()) {
            button->SetState(doSelect ? 1 : 0); // a change to 1 reports the item
        }
        // StateChanged has done this already if the button reported a new choice; it is still
        // needed when the button was in state 1 before or is null.
        if (doSelect) {
            MakeCurrent(i);
        } else if (_current == i) {
            // Deselected from outside: a later click on it is a new choice again.
            _current = SIZE_MAX;
        }
    }
}

void UIColorPanel::ClickItem(const std::string& itemID) {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].id == itemID) {
            // Must come before StateForce: StateChanged then finds the index already current and
            // does not invoke _onChangedElement.
            MakeCurrent(i);
            if (BUI::UIMultiStateButton* button = _entries[i].button.get()) {
                button->StateForce(1);
            }
        }
    }
}

// Changes the swatch object only and leaves _current alone, so a hidden swatch can still be the
// current item.
void UIColorPanel::ActivateItem(const std::string& itemID, bool setActive) {
    for (const Entry& entry : _entries) {
        if (entry.id == itemID && entry.object) {
            entry.object->setActive(setActive);
        }
    }
}

std::vector<engine::SceneObject*> UIColorPanel::Swatches() const {
    std::vector<engine::SceneObject*> out;
    for (const Entry& entry : _entries) {
        out.push_back(entry.object.get());
    }
    return out;
}

engine::SceneObject* UIColorPanel::Swatch(const std::string& itemID) const {
    for (const Entry& entry : _entries) {
        if (entry.id == itemID) {
            return entry.object.get();
        }
    }
    return nullptr;
}

// Returns a reference, so the empty id has to be static. SIZE_MAX, the mark for no choice, fails
// the size test and leads to it.
const std::string& UIColorPanel::CurrentItem() const {
    static const std::string none;
    return _current < _entries.size() ? _entries[_current].id : none;
}

// The listeners capture this and must not outlive the panel.
void UIColorPanel::onDestroy() {
    for (const Entry& entry : _entries) {
        if (BUI::UIMultiStateButton* button = entry.button.get()) {
            button->_onStateChanged.removeListener(entry.listener);
        }
    }
}

} // namespace Brenvik::UI
