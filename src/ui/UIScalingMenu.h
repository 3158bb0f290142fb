#pragma once
// Dimension panels: one stepper (UIScalingItem) per dimension heading, each stepping through the
// heading's available values in natural order (9, 10, 100; "W2" before "W10").
//
//     auto& menu = object.addComponent<UIScalingMenu>();
//     menu.parentContent = &column;
//     menu.itemTemplate = [&](engine::Transform& parent) -> engine::SceneObject& { ... };
//     menu.GeneratePanel("dimensions", {{"Width", widths}, {"Height", heights}});
//     menu._onChangedElement.addListener([](const std::string& valueID) { ... });
//
// A stepper shows the smallest and the largest available value ("80 cm / 240 cm"), the current
// one and previous/next buttons; with a single available value only that value, without
// buttons; with none it is hidden. A step or a selection from code that changes the current
// value reports its id once.

#include "Zelvar/Menu/MenuPanels.h"
#include "engine/core/Event.h"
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

namespace Brenvik::UI {

class UIScalingItem : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txtHeading;
    engine::Ref<engine::ui::Text> txtMinValue;
    engine::Ref<engine::ui::Text> txtSlash;
    engine::Ref<engine::ui::Text> txtMaxValue;
    engine::Ref<engine::ui::Text> txtCurrentValue;
    engine::Ref<engine::ui::Button> btnPrevious;
    engine::Ref<engine::ui::Button> btnNext;
    bool LowerCase = false;
    bool UpperCase = false;
    engine::Event<const std::string&> _onChangedValue; // the value id

    void Heading(const std::string& heading);
    // Stores the values (the first of an id wins) in natural order of their value texts.
    void GeneratePanel(const std::vector<Zelvar::UIScaleValue>& values);
    void SortValuesByTitle();
    void ActivateItem(const std::string& valueID, bool flag);
    void SelectItem(const std::string& valueID, bool doSelect);
    void ClickItem(const std::string& valueID) { SelectItem(valueID, true); }
    void Previous();
    void Next();

    int EnabledCount() const;
    const std::vector<Zelvar::UIScaleValue>& Values() const { return _values; }
    const std::string& CurrentValue() const { return _current; }

    const char* typeName() const override { return "UIScalingItem"; }

protected:
    void onStart() override;

private:
    void Bind();
    void Step(int by);
    void Refresh();
    std::vector<const Zelvar::UIScaleValue*> Enabled() const;

    std::vector<Zelvar::UIScaleValue> _values;
    std::string _current;
    bool _bound = false;
};

class UIScalingMenu : public UIConfigurationPanelItem {
public:
    using ItemTemplate = std::function<engine::SceneObject&(engine::Transform& parent)>;

    engine::Ref<engine::SceneObject> parentContent; // the panel itself when unset
    ItemTemplate itemTemplate;
    bool LowerCase = false;
    bool UpperCase = false;

    void GeneratePanel(const std::string& panelID, const Zelvar::UIScaleGroups& items);

    void SelectItem(const std::string& itemID, bool doSelect) override;
    void ClickItem(const std::string&) override {}
    void ActivateItem(const std::string& itemID, bool setActive) override;

    std::vector<UIScalingItem*> Items() const;

    const char* typeName() const override { return "UIScalingMenu"; }

private:
    void HideEmpty();
    std::vector<engine::Ref<UIScalingItem>> _items;
};

} // namespace Brenvik::UI
