#pragma once
// A panel of colour swatches, one per colour item of a menu; the selected swatch's name above
// them. Swatches are made by swatchTemplate under swatchContainer; each carries a multi-state
// button (state 1 = selected) and a UIColorFrame whose outline marks light colours.
//
//     auto& panel = object.addComponent<UIColorPanel>();
//     panel.swatchContainer = &grid;          // with a UIToggleMultiStateButtons: one selected
//     panel.swatchTemplate = [&](engine::Transform& parent) -> engine::SceneObject& { ... };
//     panel.txtColorName = &nameText;
//     panel.GeneratePanel(items);
//     panel._onChangedElement.addListener([](const std::string& itemID) { ... });
//
// A swatch that turns selected (by a click or by SelectItem) and is not the current one becomes
// current, its name is shown and its item id is reported once.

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
class Text;
}
namespace Brenvik::BUI {
class UIMultiStateButton;
}

namespace Brenvik::UI {

// Colours whose grey value (0.299 r + 0.587 g + 0.114 b) is above this get an outline.
inline constexpr float kLightSwatchGrey = 0.8f;
float GreyValue(glm::vec4 colour);

class UIColorPanel : public UIConfigurationPanelItem {
public:
    using SwatchTemplate = std::function<engine::SceneObject&(engine::Transform& parent)>;

    engine::Ref<engine::SceneObject> swatchContainer; // the panel itself when unset
    SwatchTemplate swatchTemplate;
    engine::Ref<engine::ui::Text> txtColorName;
    bool useLowerCase = false;

    void GeneratePanel(const std::vector<Zelvar::UIColorItem>& colorItems);

    void SelectItem(const std::string& itemID, bool doSelect) override;
    void ClickItem(const std::string& itemID) override;
    void ActivateItem(const std::string& itemID, bool setActive) override;

    // The swatch objects in item order, and the current item's id (empty when none).
    std::vector<engine::SceneObject*> Swatches() const;
    engine::SceneObject* Swatch(const std::string& itemID) const;
    const std::string& CurrentItem() const;

    const char* typeName() const override { return "UIColorPanel"; }

protected:
    void onDestroy() override;

private:
    struct Entry {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<BUI::UIMultiStateButton> button;
        engine::ListenerId listener = 0;
        std::string id;
        std::string title;
    };
    void StateChanged(std::size_t index, int state);
    void MakeCurrent(std::size_t index);

    std::vector<Entry> _entries;
    std::size_t _current = SIZE_MAX;
};

} // namespace Brenvik::UI
