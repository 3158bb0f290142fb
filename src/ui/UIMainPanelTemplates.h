#pragma once
// The main panel, its drawer, the option summary and the info menu built in code on a canvas:
// what the configurator's screen shows around the option panels, wired together.
//
//     SceneObject& canvas = ...;                            // a Canvas with a GraphicRaycaster
//     UI::MainPanelParts parts = UI::BuildMainPanel(world, canvas);
//     parts.content->SetArticleName("Sofa Tavnesby");       // the Zelvar::MainPanelLayer side
//     parts.info->GenerateContent(description, shortDescription, designer, year);
//     // option panels go under parts.panelArea, shown while the drawer is open
//
// Look: a white card at the bottom left (a bottom sheet on narrow screens) with the article's
// name large and the price prominent; under them the option panels, of which the closed card
// shows the top (two rows of colours). A "Summary" button opens the chosen options as rows of
// name and value beside the card, an "i" button the info card on the right, and the
// "Configure" button slides the card up to show the option panels whole. Texts are
// in the default UI font (the shipped Noto Sans). The row template is inactive under the
// canvas; rows are its copies (registered components only: RegisterZelvarComponents).

#include <glm/vec2.hpp>

namespace engine {
class SceneObject;
class World;
} // namespace engine

namespace Brenvik::BUI {
class UIMultiStateButton;
}

namespace Brenvik::UI {

class UIInfoMenu;
class UIMainPanelContent;
class UIOpenClosePropertyPanel;
class UIOverlayFullText;

struct MainPanelParts {
    engine::SceneObject* root = nullptr; // UIMainPanelContent and the drawer live here
    engine::SceneObject* card = nullptr; // the sliding card
    engine::SceneObject* panelArea = nullptr;
    engine::SceneObject* optionList = nullptr;
    engine::SceneObject* infoPanel = nullptr;
    UIMainPanelContent* content = nullptr;
    UIOpenClosePropertyPanel* drawer = nullptr;
    UIInfoMenu* info = nullptr;
    UIOverlayFullText* overlay = nullptr;
    BUI::UIMultiStateButton* sizeToggle = nullptr;
    BUI::UIMultiStateButton* listToggle = nullptr;
    BUI::UIMultiStateButton* infoToggle = nullptr;
};

struct MainPanelLayout {
    float cardWidth = 380.0f;
    float cardHeight = 500.0f;
    float headerHeight = 168.0f; // a name of two lines, the price and the buttons
    float closedHeight = 302.0f; // what shows of the card while closed: header and two rows
    float margin = 16.0f;
    float topInset = 0.0f; // what the screen shows above the card (a bar): the open card stays
                           // below it; the card narrows and shortens to fit smaller screens
    bool phone = false;    // the info menu's designer row reads "designer, year"
};

MainPanelParts BuildMainPanel(engine::World& world, engine::SceneObject& canvas,
                              const MainPanelLayout& layout = {});

} // namespace Brenvik::UI
