/*
 * Steps through the available values of one dimension and groups such steppers into a panel. A
 * UIScalingItem keeps its values sorted, and each change of the values, their availability or the
 * current id ends in Refresh, which rewrites texts and buttons from that state. The menu makes one
 * stepper per heading from its template and forwards their changes through _onChangedElement.
 * Selections and availability go to all steppers, because an id alone does not tell which one owns
 * it.
 */
#include "ui/UIScalingMenu.h"
#include "ui/UITextTools.h"

#include "BUtilities/AlphanumComparatorFast.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace Brenvik::UI {

namespace {

void SetShown(const engine::Ref<engine::ui::Text>& text, bool shown) {
    if (engine::ui::Text* t = text.get()) {
        t->sceneObject().setActive(shown);
    }
}

void SetShown(const engine::Ref<engine::ui::Button>& button, bool shown) {
    if (engine::ui::Button* b = button.get()) {
        b->sceneObject().setActive(shown);
    }
}

} // namespace

// ---- UIScalingItem

void UIScalingItem::onStart() {
    Bind();
}

// Runs from onStart and from GeneratePanel, whichever comes first; _bound keeps the second call
// from adding the listeners again, which would make one click step twice. The button references
// must be set before the first of the two calls.
void UIScalingItem::Bind() {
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

void UIScalingItem::Heading(const std::string& heading) {
    if (engine::ui::Text* text = txtHeading.get()) {
        text->setText(ApplyCase(heading, UpperCase, LowerCase));
    }
}

void UIScalingItem::GeneratePanel(const std::vector<Zelvar::UIScaleValue>& values) {
    Bind();
    _values.clear();
    for (const Zelvar::UIScaleValue& value : values) {
        // Linear search per value, so the first entry of an id stays and later ones are dropped.
        const bool known = std::any_of(_values.begin(), _values.end(),
                                       [&](const auto& v) { return v.id == value.id; });
        if (!known) {
            _values.push_back(value);
        }
    }
    // Sorts by the value text, not the title. The order decides what counts as minimum, maximum,
    // previous and next.
    std::stable_sort(_values.begin(), _values.end(), [](const auto& a, const auto& b) {
        return BUtilities::AlphanumComparatorFast::Compare(a.value, b.value) < 0;
    });
    Refresh();
}

// Replaces the value order by title order until the next GeneratePanel, so the ends of the range
// and the stepping direction follow the titles from here on.
void UIScalingItem::SortValuesByTitle() {
    std::stable_sort(_values.begin(), _values.end(), [](const auto& a, const auto& b) {
        return BUtilities::AlphanumComparatorFast::Compare(a.title, b.title) < 0;
    });
    Refresh();
}

// The pointers lead into _values and hold only until that vector is refilled or sorted again.
std::vector<const Zelvar::UIScaleValue*> UIScalingItem::Enabled() const {
    std::vector<const Zelvar::UIScaleValue*> out;
    for (const auto& value : _values) {
        if (value.isActive) {
            out.push_back(&value);
        }
    }
    return out;
}

int UIScalingItem::EnabledCount() const {
    return static_cast<int>(Enabled().size());
}

// Changes availability only: the current id stays, even when its own value is switched off, and no
// change is reported.
void UIScalingItem::ActivateItem(const std::string& valueID, bool flag) {
    for (auto& value : _values) {
        if (value.id == valueID) {
            value.isActive = flag;
        }
    }
    Refresh();
}

void UIScalingItem::SelectItem(const std::string& valueID, bool doSelect) {
    // Deselecting does nothing, because a stepper's current value is only ever replaced by another
    // one.
    if (!doSelect) {
        return;
    }
    const auto at = std::find_if(_values.begin(), _values.end(),
                                 [&](const auto& v) { return v.id == valueID; });
    if (at == _values.end()) {
        return; // a value of another dimension
    }
    // Compared before _current is overwritten. Listeners run last, so they already find the new
    // value and the refreshed texts.
    const bool changed = _current != valueID;
    _current = valueID;
    Refresh();
    if (changed) {
        _onChangedValue.invoke(valueID);
    }
}

void UIScalingItem::Previous() {
    Step(-1);
}

void UIScalingItem::Next() {
    Step(1);
}

void UIScalingItem::Step(int by) {
    const auto enabled = Enabled();
    if (enabled.empty()) {
        return;
    }
    int position = 0;
    for (std::size_t k = 0; k < enabled.size(); ++k) {
        if (enabled[k]->id == _current) {
            position = static_cast<int>(k);
        }
    }
    // The ends hold instead of wrapping round: with three values and position 2, a step of 1 gives
    // 3, clamped to 2. The id is then unchanged and nothing is reported.
    const int target = std::clamp(position + by, 0, static_cast<int>(enabled.size()) - 1);
    // A copy, since the pointer into _values could go stale if a listener refills the stepper
    // during invoke.
    const std::string id = enabled[static_cast<std::size_t>(target)]->id;
    if (id != _current) {
        _current = id;
        Refresh();
        _onChangedValue.invoke(id);
    }
}

void UIScalingItem::Refresh() {
    const auto enabled = Enabled();
    const auto show = [&](const engine::Ref<engine::ui::Text>& text, const std::string& title) {
        if (engine::ui::Text* t = text.get()) {
            t->setText(ApplyCase(title, UpperCase, LowerCase));
        }
    };
    // A single available value needs no slash, maximum or buttons; it appears in txtMinValue
    // alone.
    const bool range = enabled.size() >= 2;
    // front() and back() need at least one element. With none, the old texts stay.
    if (!enabled.empty()) {
        show(txtMinValue, enabled.front()->title);
        show(txtMaxValue, enabled.back()->title);
    }
    SetShown(txtSlash, range);
    SetShown(txtMaxValue, range);
    SetShown(btnPrevious, range);
    SetShown(btnNext, range);
    const Zelvar::UIScaleValue* current = nullptr;
    // Searches all values, so a current value that is not available still shows its title.
    for (const auto& value : _values) {
        if (value.id == _current) {
            current = &value;
        }
    }
    show(txtCurrentValue, current ? current->title : std::string());
    // The arrows stop at the ends of the available values.
    int position = -1;
    // Position counts available values only. With three of them, position 0 turns the previous
    // button off and position 2 the next button. A current value that is not among them leaves -1,
    // and both buttons stay usable.
    for (std::size_t k = 0; k < enabled.size(); ++k) {
        if (enabled[k]->id == _current) {
            position = static_cast<int>(k);
        }
    }
    if (engine::ui::Button* previous = btnPrevious.get()) {
        previous->setInteractable(position != 0);
    }
    if (engine::ui::Button* next = btnNext.get()) {
        next->setInteractable(position != static_cast<int>(enabled.size()) - 1);
    }
}

// ---- UIScalingMenu

void UIScalingMenu::GeneratePanel(const std::string& panelID, const Zelvar::UIScaleGroups& items) {
    panelIdentifier = panelID;
    // Calling an empty std::function would throw, so a missing template is logged and no stepper
    // is made.
    if (!itemTemplate) {
        engine::log::error("[UIScalingMenu] No stepper template set on " + name(), this);
        return;
    }
    engine::SceneObject& content = parentContent ? *parentContent.get() : sceneObject();
    for (const auto& [heading, values] : items) {
        engine::SceneObject& object = itemTemplate(content.transform());
        object.setName("Stepper " + heading);
        auto* item = object.getComponent<UIScalingItem>();
        if (!item) {
            engine::log::error("[UIScalingMenu] The stepper template has no UIScalingItem", this);
            world().destroy(object);
            object.setActive(false);
            continue;
        }
        // The flags must be copied before Heading and GeneratePanel, which both read them while
        // writing their texts. Changing the menu's flags later does not reach steppers already
        // made.
        item->LowerCase = LowerCase;
        item->UpperCase = UpperCase;
        item->Heading(heading);
        item->GeneratePanel(values);
        engine::log::debug("UIScalingMenu - itemTitle" + heading, this);
        item->_onChangedValue.addListener([this](const std::string& valueID) {
            const std::string id = valueID;
            _onChangedElement.invoke(id);
        });
        _items.emplace_back(item);
    }
    HideEmpty();
}

// Works on references kept in _items, so a hidden stepper still receives ActivateItem and comes
// back once one of its values is available again.
void UIScalingMenu::HideEmpty() {
    for (const auto& ref : _items) {
        if (UIScalingItem* item = ref.get()) {
            item->sceneObject().setActive(item->EnabledCount() > 0);
        }
    }
}

void UIScalingMenu::SelectItem(const std::string& itemID, bool doSelect) {
    for (const auto& ref : _items) {
        if (UIScalingItem* item = ref.get()) {
            item->SelectItem(itemID, doSelect);
        }
    }
}

void UIScalingMenu::ActivateItem(const std::string& itemID, bool setActive) {
    for (const auto& ref : _items) {
        if (UIScalingItem* item = ref.get()) {
            item->ActivateItem(itemID, setActive);
        }
    }
    HideEmpty();
}

std::vector<UIScalingItem*> UIScalingMenu::Items() const {
    std::vector<UIScalingItem*> out;
    for (const auto& ref : _items) {
        if (UIScalingItem* item = ref.get()) {
            out.push_back(item);
        }
    }
    return out;
}

} // namespace Brenvik::UI
