#pragma once
// The info menu: the current configuration's short description, description, designer and
// design year in a panel opened by a multi-state toggle (state 1 shown).
//
//     info.GenerateContent(description, shortDescription, "Mette Laurin", "1956");
//
// GenerateContent shows the toggle and the rows that have text and hides the rest; with no
// description, short description or designer there is nothing to read and the toggle itself
// is hidden (a design year alone is not worth a button). The phone layout (_useAsIPhone) shows
// "designer, year" in the designer row; the web layout (_useAsWeb) leaves the rows' visibility
// to the page's design. Each row is shown or hidden through the text's parent object (its
// headline and text together). The close button behaves like the main panel's list close:
// ignored while the opening click is still in flight, otherwise it closes two frame ends later.
// Disabling the component closes the panel and scrolls it back to the top.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class SceneObject;
namespace ui {
class Button;
class ScrollRect;
class Text;
} // namespace ui
} // namespace engine

namespace Brenvik::BUI {
class UIMultiStateButton;
}

namespace Brenvik::UI {

class UIInfoMenu : public engine::Component {
public:
    engine::Ref<engine::SceneObject> infoMenuPanel;
    engine::Ref<BUI::UIMultiStateButton> btnInfoOpenClose;
    engine::Ref<engine::ui::Button> btnClose;
    engine::Ref<engine::ui::Text> infoItemDesigner;
    engine::Ref<engine::ui::Text> infoItemDesignYear;
    engine::Ref<engine::ui::Text> infoItemDescription;
    engine::Ref<engine::ui::Text> infoItemShortDescription;
    bool HeadlineLowerCase = false;
    bool HeadlineUpperCase = false;
    bool TextLowerCase = false;
    bool TextUpperCase = false;
    engine::Ref<engine::ui::ScrollRect> _scrollRect;
    bool _useAsIPhone = false;
    bool _useAsWeb = false;

    bool justClicked = false;

    // The first text goes to the short description row, the second to the description row
    // (the configurator hands the configuration's description first).
    void GenerateContent(const std::string& shortDescription, const std::string& description,
                         const std::string& designer, const std::string& designYear);

    void HandleInfoState(int state);
    void HandleClose();

    const char* typeName() const override { return "UIInfoMenu"; }

protected:
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    engine::Routine<> clearJustClicked();
    engine::Routine<> closePanel();

    engine::Ref<BUI::UIMultiStateButton> _boundToggle;
    engine::Ref<engine::ui::Button> _boundClose;
    engine::ListenerId _toggleListener = 0;
    engine::ListenerId _closeListener = 0;
};

} // namespace Brenvik::UI
