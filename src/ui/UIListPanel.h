#pragma once
// Text list panels. UIListPanel shows one entry (UIListItem, multi-state button: state 1 =
// selected) per text item, created by entryTemplate under the panel itself. UIListIPanel_Web
// shows a single value with previous and next buttons (the compact web layout).
//
//     auto& list = object.addComponent<UIListPanel>();
//     list.entryTemplate = [&](engine::Transform& parent) -> engine::SceneObject& { ... };
//     list.GeneratePanel(items);
//     list.ActivateItem("glass", false);        // greyed and not selectable
//     list.ItemHasDependencies("legs", true);   // the entry opens a further panel
//
// An entry that turns selected (by a click or by SelectItem) and is not the current one becomes
// current and its item id is reported once. ActivateItem changes the list of selectable entries:
// an entry that is not selectable is drawn greyed and takes no clicks; a UIListArrayAlign on
// the panel (a panel in an open/close frame) shows only the selectable ones.

#include "Zelvar/Menu/MenuPanels.h"
#include "engine/core/Object.h"
#include "ui/UIConfigurationPanelItem.h"

#include <functional>
#include <vector>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine
namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui
namespace Brenvik::BUI {
class UIMultiStateButton;
}

namespace Brenvik::UI {

class UIListItem;

class UIListPanel : public UIConfigurationPanelItem {
public:
    using EntryTemplate = std::function<engine::SceneObject&(engine::Transform& parent)>;

    EntryTemplate entryTemplate;
    bool LowerCase = false;
    bool UpperCase = false;
    // How much an entry that cannot be chosen is faded.
    float unavailableAlpha = 0.4f;

    virtual void GeneratePanel(const std::vector<Zelvar::UITextItem>& listItems);

    void SelectItem(const std::string& itemID, bool doSelect) override;
    void ClickItem(const std::string& itemID) override;
    void ActivateItem(const std::string& itemID, bool setActive) override;
    virtual void ItemHasDependencies(const std::string& itemID, bool flag);

    // The entry objects that can be chosen now, in the order they became selectable.
    const std::vector<engine::Ref<engine::SceneObject>>& SelectableEntries() const {
        return _selectable;
    }
    // The current entry's object, or null.
    engine::SceneObject* CurrentEntry() const;
    engine::SceneObject* Entry(const std::string& itemID) const;
    const std::string& CurrentItem() const;

    const char* typeName() const override { return "UIListPanel"; }

protected:
    void onDestroy() override;

    struct ListEntry {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<BUI::UIMultiStateButton> button;
        engine::Ref<UIListItem> item;
        engine::ListenerId listener = 0;
        std::string id;
        std::string title;
    };
    std::vector<ListEntry> _entries;
    std::size_t _current = SIZE_MAX;
    std::vector<engine::Ref<engine::SceneObject>> _selectable;

private:
    void StateChanged(std::size_t index, int state);
    void SetSelectable(ListEntry& entry, bool selectable);
};

class UIListIPanel_Web : public UIListPanel {
public:
    engine::Ref<engine::ui::Text> _txtValue;
    engine::Ref<engine::ui::Button> btnPrevious;
    engine::Ref<engine::ui::Button> btnNext;

    void GeneratePanel(const std::vector<Zelvar::UITextItem>& listItems) override;
    void SelectItem(const std::string& itemID, bool doSelect) override;
    void ClickItem(const std::string&) override {}
    void ActivateItem(const std::string& itemID, bool setActive) override;
    void ItemHasDependencies(const std::string&, bool) override {}

    void Previous();
    void Next();
    const std::string& CurrentValue() const;
    // The enabled item ids, in item order.
    std::vector<std::string> EnabledItems() const;

    const char* typeName() const override { return "UIListIPanel_Web"; }

protected:
    void onStart() override;

private:
    struct Value {
        std::string id;
        std::string title;
        bool enabled = true;
    };
    void Step(int by);
    void SetCurrent(std::size_t index, bool report);
    void Show();

    std::vector<Value> _values;
    std::size_t _valueCurrent = SIZE_MAX;
    bool _bound = false;
};

} // namespace Brenvik::UI
