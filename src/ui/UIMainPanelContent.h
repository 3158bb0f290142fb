#pragma once
// The main panel: the article's name, the configuration's name, the price, and a pop-up list of
// the chosen options (one row per option group: name and value).
//
//     UIMainPanelContent& panel = parts.mainPanel;           // BuildMainPanel, or a scene file
//     panel.SetArticleName("Sofa\\nTavnesby");               // escapes resolved: two lines
//     panel.SetPrice("1.299,00 €");                          // already formatted
//     panel.SetConfigPanel({"Cover", "Legs"}, {"Linen grey", "Oak"});
//
// The list opens and closes with its multi-state toggle (state 1 shown). A press on the close
// button is ignored while the click that opened the list is still being processed (two frame
// ends), so one tap cannot open and close it at once; otherwise the list closes two frame ends
// later. Disabling the component closes the list. Rows are copies of `configItemTemplate`,
// which must carry a UIMainPanelConfigItem; without one the new row is destroyed and an error
// names the missing component.

#include "Zelvar/Menu/MenuPanels.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

namespace Brenvik::BUI {
class UIMultiStateButton;
}

namespace Brenvik::UI {

// One row of the option list.
class UIMainPanelConfigItem : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txtOptionName;
    engine::Ref<engine::ui::Text> txtOptionValue;
    bool HeadlineLowerCase = false;
    bool HeadlineUpperCase = false;
    bool TextLowerCase = false;
    bool TextUpperCase = false;

    // Sets both texts, the case flags applied (headline flags to the name, text flags to the
    // value).
    void SetContent(const std::string& optionName, const std::string& optionValue);

    const char* typeName() const override { return "UIMainPanelConfigItem"; }
};

class UIMainPanelContent : public engine::Component, public Zelvar::MainPanelLayer {
public:
    engine::Ref<engine::ui::Text> txtProductName;
    engine::Ref<engine::ui::Text> txtPrice;
    engine::Ref<engine::ui::Text> txtProductNameConfigPanel; // optional
    engine::Ref<engine::ui::Text> txtConfigNameConfigPanel;
    engine::Ref<BUI::UIMultiStateButton> btnConfigList;
    engine::Ref<engine::SceneObject> goConfigListPanel;
    engine::Ref<engine::SceneObject> parentConfigInfoContent;
    engine::Ref<engine::SceneObject> configItemTemplate;
    engine::Ref<engine::ui::Button> btnCloseConfigInfo;
    bool useUpperCase = false;
    bool useLowerCase = false;

    // State, readable for tools and tests.
    std::vector<engine::Ref<engine::SceneObject>> listConfigItems;
    bool justClicked = false;

    void SetArticleName(const std::string& productName) override;
    void SetConfigurationName(const std::string& configName) override;
    void EnableConfigurationName(bool flag) override;
    void SetPrice(const std::string& price) override;
    void SetConfigPanel(const std::vector<std::string>& optionNames,
                        const std::vector<std::string>& optionValues) override;
    // Destroys the option rows.
    void ResetList();

    // What the list toggle and the close button do (bound when the component starts).
    void HandleConfigListState(int state);
    void HandleCloseConfigInfo();

    const char* typeName() const override { return "UIMainPanelContent"; }

protected:
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    engine::Routine<> clearJustClicked();
    engine::Routine<> closeList();
    void unbind();

    engine::Ref<BUI::UIMultiStateButton> _boundToggle;
    engine::Ref<engine::ui::Button> _boundClose;
    engine::ListenerId _toggleListener = 0;
    engine::ListenerId _closeListener = 0;
};

} // namespace Brenvik::UI
