#pragma once
// The registry of the configurator's option panels: one panel per menu (colour swatches, a text
// list or dimension steppers) inside the configurator's side area, addressed by menu id and item
// id, shown and hidden, coloured by their depth on the open path, with placeholders that keep at
// least minPanelVisible slots filled. Every choice in a panel is reported once as (panel id,
// item id) through onChangedItem(); so are selections made through SelectPanelItem.
//
//     auto& menu = area.addComponent<UIConfigurationMenu>();
//     menu.parentContent = &column;                   // a vertical layout the panels fill
//     menu.templates = DefaultPanelTemplates();       // or templates of one's own
//     menu.onChangedItem().addListener([](const std::string& panel, const std::string& item) {});
//     menu.CreateColorPanel("fabric", "Upholstery", swatches);
//     menu.SelectPanelItem("fabric", "sand", true);
//     menu.ActivateItem(false, "fabric");             // hidden; a placeholder takes its slot
//
// Panels live until ReleaseOldMenu(); in between they are shown and hidden, never destroyed. A
// second panel with an id already registered is ignored. Templates are functions that build the
// widget tree of a frame, a panel or a placeholder under a parent and return its root.

#include "Zelvar/Menu/MenuPanels.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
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

class UIConfigurationPanelItem;

// Builders of the panel objects: each makes its tree under the parent and returns the root.
struct UIConfigurationTemplates {
    using Builder = std::function<engine::SceneObject&(engine::Transform& parent)>;
    Builder frame;        // optional: a UIPropertyPanel that wraps colour and list panels
    Builder colorPanel;   // a UIColorPanel
    Builder listPanel;    // a UIListPanel (or UIListIPanel_Web)
    Builder scalingPanel; // a UIScalingMenu with a UIPropertyPanel for its headline
    Builder placeholder;  // an empty slot
};

class UIConfigurationMenu : public engine::Component, public Zelvar::ConfiguratorPanelLayer {
public:
    using InfoMenu =
        std::function<void(const std::string& description, const std::string& shortDescription,
                           const std::string& designer, const std::string& designYear)>;

    engine::Ref<engine::SceneObject> parentContent; // this object when unset
    UIConfigurationTemplates templates;
    int minPanelVisible = 3;
    engine::Ref<engine::ui::Button> btnCloseConfig;
    InfoMenu infoMenu; // the info menu's CreateInfoMenu
    std::vector<engine::Ref<engine::ui::Text>> _txtArticleLabels;

    // The close button was pressed.
    engine::Event<> _onDeleteElement;

    void ReleaseOldMenu() override;
    void CreateColorPanel(const std::string& panelID, const std::string& panelTitle,
                          const std::vector<Zelvar::UIColorItem>& items) override;
    void CreateListPanel(const std::string& panelID, const std::string& panelTitle,
                         const std::vector<Zelvar::UITextItem>& items) override;
    void CreateScalingPanel(const std::string& panelID, const std::string& panelTitle,
                            const Zelvar::UIScaleGroups& items) override;
    void MenupanelIsDependant(const std::string& panelID, bool isDependant) override;
    void ItemHasDependencies(const std::string& panelID, const std::string& itemID,
                             bool hasDependencies) override;
    void ActivatePanelItem(const std::string& panelID, const std::string& itemID,
                           bool isActive) override;
    void SelectPanelItem(const std::string& panelID, const std::string& itemID,
                         bool doSelect) override;
    void ClickPanelItem(const std::string& panelID, const std::string& itemID);
    void ActivateItem(bool isActive, const std::string& panelID) override;
    void CreateInfoMenu(const std::string& description, const std::string& shortDescription,
                        const std::string& designer, const std::string& designYear) override;
    void SetArticleLabel(const std::string& label) override;

    // Placeholders and depth colours for the panels shown now.
    void MenuCountChanged();

    UIConfigurationPanelItem* Panel(const std::string& panelID) const;
    // The panel's outermost object (its frame when it has one), or null.
    engine::SceneObject* PanelObject(const std::string& panelID) const;
    std::vector<std::string> PanelIDs() const; // in creation order
    const std::vector<engine::Ref<engine::SceneObject>>& Placeholders() const {
        return goFillPanels;
    }
    const std::string& DefaultLabel() const { return _strLabelDefault; }

    const char* typeName() const override { return "UIConfigurationMenu"; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::SceneObject& Content() const;
    void Initialise();
    // The parent for a colour or list panel: a new frame's content area, else the content.
    engine::Transform& FrameFor(const std::string& panelTitle, engine::SceneObject** frame);
    void Register(const std::string& panelID, UIConfigurationPanelItem& panel,
                  engine::SceneObject& object);
    void Discard(engine::SceneObject& object);

    std::map<std::string, engine::Ref<UIConfigurationPanelItem>> dictIDPanel;
    std::vector<std::pair<std::string, engine::Ref<engine::SceneObject>>> dictIDMenuGo;
    std::vector<engine::Ref<engine::SceneObject>> goFillPanels;
    std::string _strLabelDefault;
    bool _initialised = false;
    engine::Ref<engine::ui::Button> _boundClose;
    engine::ListenerId _closeListener = 0;
};

} // namespace Brenvik::UI
