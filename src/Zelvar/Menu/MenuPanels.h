#pragma once
// What the configurator's menus hand to the screen, and the two screen sides they talk to.
//
// The menu tree (MenuItem, ConfiguratorMenuController) knows nothing of widgets: the controller
// turns each menu into one panel through ConfiguratorPanelLayer, addressed by the menu's id,
// and each entry by its item's id; the article's name, price and option summary go to
// MainPanelLayer. The screen components implement these interfaces; tests may record the calls.
//
//     struct Panels : ConfiguratorPanelLayer { ... };      // or the real UIConfigurationMenu
//     panels.onChangedItem().addListener([&](const std::string& panelID,
//                                            const std::string& itemID) { ... });
//
// Every entry a user picks is reported once through onChangedItem (panel id, item id). Entries
// that the controller selects programmatically are reported the same way; the controller
// ignores those while it refreshes.

#include "engine/core/Event.h"

#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::ui {
class Sprite;
}

namespace Brenvik::Zelvar {

// One swatch of a colour panel.
struct UIColorItem {
    std::string id;
    std::string title; // already translated
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<engine::ui::Sprite> sprite; // shown in place of the colour when set
};

// One entry of a text list panel.
struct UITextItem {
    std::string id;
    std::string title; // already translated
};

// One value of a dimension stepper.
struct UIScaleValue {
    std::string id;
    std::string title;
    std::string value; // the text the stepper orders by (natural order)
    bool isActive = false;
};

// Dimension headings in the order first met, each with its values in item order.
using UIScaleGroups = std::vector<std::pair<std::string, std::vector<UIScaleValue>>>;

// The panels of the configurator's side area.
class ConfiguratorPanelLayer {
public:
    virtual ~ConfiguratorPanelLayer() = default;

    // Destroys every panel and puts the default article label back.
    virtual void ReleaseOldMenu() = 0;
    // A second panel with an id already shown is ignored.
    virtual void CreateColorPanel(const std::string& panelID, const std::string& panelTitle,
                                  const std::vector<UIColorItem>& items) = 0;
    virtual void CreateListPanel(const std::string& panelID, const std::string& panelTitle,
                                 const std::vector<UITextItem>& items) = 0;
    virtual void CreateScalingPanel(const std::string& panelID, const std::string& panelTitle,
                                    const UIScaleGroups& items) = 0;
    // Whether the panel belongs to an option menu (shown with an arrow to its parent).
    virtual void MenupanelIsDependant(const std::string& panelID, bool isDependant) = 0;
    // List panels only: whether the entry opens a further panel ("next" symbol).
    virtual void ItemHasDependencies(const std::string& panelID, const std::string& itemID,
                                     bool hasDependencies) = 0;
    virtual void ActivatePanelItem(const std::string& panelID, const std::string& itemID,
                                   bool isActive) = 0;
    virtual void SelectPanelItem(const std::string& panelID, const std::string& itemID,
                                 bool doSelect) = 0;
    // Shows or hides a whole panel; unknown ids are ignored.
    virtual void ActivateItem(bool isActive, const std::string& panelID) = 0;
    virtual void CreateInfoMenu(const std::string& description, const std::string& shortDescription,
                                const std::string& designer, const std::string& designYear) = 0;
    // Empty: the default label.
    virtual void SetArticleLabel(const std::string& label) = 0;

    // A choice in a panel: (panel id, item id).
    engine::Event<const std::string&, const std::string&>& onChangedItem() {
        return _onChangedItem;
    }

protected:
    engine::Event<const std::string&, const std::string&> _onChangedItem;
};

// The main panel: the article's name, configuration name, price and the chosen options.
class MainPanelLayer {
public:
    virtual ~MainPanelLayer() = default;
    virtual void SetArticleName(const std::string& productName) = 0;
    virtual void SetConfigurationName(const std::string& configName) = 0;
    virtual void EnableConfigurationName(bool flag) = 0;
    // The price as the shopper reads it, already formatted.
    virtual void SetPrice(const std::string& price) = 0;
    // Parallel lists: option group names and the chosen options' names.
    virtual void SetConfigPanel(const std::vector<std::string>& optionNames,
                                const std::vector<std::string>& optionValues) = 0;
};

} // namespace Brenvik::Zelvar
