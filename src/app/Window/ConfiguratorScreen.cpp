/*
 * Builds the configurator's panels in code and wires them to one controller and one shared
 * selection. The constructor adds the main card with its scrolling option column, then the table
 * panel, then the catalogue overlay that has to cover both. Show puts an instance into the
 * selection and then starts the controller, which takes the article from there. A choice in the
 * catalogue goes the other way, out through onChooseArticle, and the owner decides what to show.
 * Once FollowCamera has been called, the camera's lens shift is worked out anew each frame from
 * where the open panel lies on screen.
 */
#include "app/Window/ConfiguratorScreen.h"

#include "Zelvar/Configurator/FurnitureConfigurator.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleStringTableFile.h"
#include "app/Headless/ArticleApply.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Window/ScreenUi.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Enum.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "ui/ArticleSelectionMenu.h"
#include "ui/ConfigurationPanelTemplates.h"
#include "ui/UIConfigMenuTable.h"
#include "ui/UIConfigMenuTableTemplates.h"
#include "ui/UIConfigurationMenu.h"
#include "ui/UIMainPanelContent.h"
#include "ui/UIMainPanelTemplates.h"

#include <functional>

namespace Brenvik::App {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {

// A child filling its parent.
SceneObject& Filling(engine::World& world, SceneObject& parent, const char* name) {
    // The anchors span the parent and sizeDelta adds nothing, so the child has its parent's size
    // and follows its changes. Callers shrink it afterwards with a negative sizeDelta: {-48, -32}
    // on the catalogue's sheet takes 48 units off the width and 32 off the height.
    SceneObject& object = world.createObject(name, parent.transform());
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    return object;
}

// Calls back every frame.
class EveryFrame final : public engine::Component {
public:
    const char* typeName() const override { return "ConfiguratorCameraFollow"; }
    std::function<void()> onFrame;

protected:
    void onUpdate() override {
        // Does nothing until FollowCamera has set the callback.
        if (onFrame) {
            onFrame();
        }
    }
};

} // namespace

ConfiguratorScreen::ConfiguratorScreen(engine::World& world, ScreenUi& screenUi)
    : _world(world), _screenRoot(&screenUi.Root()), _screenBar(&screenUi.Bar()),
      _parts(std::make_unique<UI::MainPanelParts>()) {
    UI::MainPanelLayout layout;
    layout.topInset = ScreenUi::kBarHeight; // the open card stays below the bar
    *_parts = UI::BuildMainPanel(world, screenUi.Root(), layout);

    // The option panels scroll inside the card's panel area: the column grows with its panels.
    SceneObject& area = *_parts->panelArea;
    SceneObject& viewport = Filling(world, area, "Viewport");
    // The column inside may become taller than the card; the mask cuts off what reaches beyond the
    // viewport.
    viewport.addComponent<ui::RectMask>();
    SceneObject& column = world.createObject("PanelColumn", viewport.transform());
    auto& columnRect = column.addComponent<ui::RectTransform>();
    // Anchors and pivot both lie on the viewport's top edge, so the column grows downwards when
    // the fitter changes its height, and its first panel stays at the top. The width follows the
    // viewport.
    columnRect.anchorMin = {0, 1};
    columnRect.anchorMax = {1, 1};
    columnRect.pivot = {0.5f, 1};
    columnRect.sizeDelta = {0, 0};
    UI::PreparePanelColumn(column);
    column.addComponent<ui::ContentSizeFitter>().verticalFit = ui::FitMode::PreferredSize;
    auto& scroll = area.addComponent<ui::ScrollRect>();
    scroll.viewport = viewport.getComponent<ui::RectTransform>();
    scroll.content = &columnRect;
    scroll.horizontal = false;

    _panels = &column.addComponent<UI::UIConfigurationMenu>();
    _panels->parentContent = &column;
    _panels->templates = UI::DefaultPanelTemplates();

    // A selection already in the world is taken over, so that its other users and these menus work
    // on the same article. The controller and the table panel both get this component.
    _selection = world.findFirst<AR::GetSceneObject>();
    if (!_selection) {
        _selection = &world.createObject("Selection").addComponent<AR::GetSceneObject>();
    }
    _configurator =
        &world.createObject("FurnitureConfigurator").addComponent<Zelvar::FurnitureConfigurator>();
    _configurator->_selectionScript = _selection;
    _configurator->_articleStringTableBundle = Zelvar::LoadShippedArticleStringTables();
    _configurator->SetUIConfigMenu(_panels);
    _configurator->SetUIMainConfigPanel(_parts->content);
    _configurator->SetPriceFormatter([](std::int32_t price) {
        return ZelvarAppSettings::AppSettings().FormatPrice(static_cast<double>(price));
    });

    // The table panel, for the articles that have one (Show): under the catalogue's veil.
    SceneObject& tableArea = Filling(world, screenUi.Root(), "TableArea");
    // With the pivot at the bottom, taking off the bar's height leaves the lower edge in place and
    // lowers the upper one, so the area ends just below the bar. The catalogue overlay is cut the
    // same way.
    tableArea.getComponent<ui::RectTransform>()->sizeDelta = {0, -ScreenUi::kBarHeight};
    tableArea.getComponent<ui::RectTransform>()->pivot = {0.5f, 0};
    UI::TablePanelBinding table;
    table.configurations = {{"ARV-F", "Fixed"}, {"ARV-X", "Extendable"}};
    _table = std::make_unique<UI::TablePanelParts>(
        UI::BuildTablePanel(world, tableArea, table, _selection));
    _table->table->formatPrice = [](std::int32_t price) {
        return ZelvarAppSettings::AppSettings().FormatPrice(static_cast<double>(price));
    };

    // The article selection: over everything but the bar, on a veil that keeps presses off the
    // view and closes it when pressed beside the menu.
    _catalogue = &Filling(world, screenUi.Root(), "Catalogue");
    _catalogue->getComponent<ui::RectTransform>()->sizeDelta = {0, -ScreenUi::kBarHeight};
    _catalogue->getComponent<ui::RectTransform>()->pivot = {0.5f, 0};
    auto& veil = _catalogue->addComponent<ui::Image>();
    veil.color = {0.10f, 0.11f, 0.13f, 0.35f};
    auto& veilButton = _catalogue->addComponent<ui::Button>();
    veilButton.targetGraphic = &veil;
    // The veil is a button just to take the press; without a transition it keeps its colour while
    // pressed.
    veilButton.transition = ui::Transition::None;
    veilButton.onClick.addListener([this] { OpenCatalogue(false); });
    SceneObject& sheet = Filling(world, *_catalogue, "Sheet");
    sheet.getComponent<ui::RectTransform>()->sizeDelta = {-48, -32};
    _picker = &UI::ArticleSelectionMenu::Create(world, sheet);
    _picker->formatPrice = [](double price) {
        return ZelvarAppSettings::AppSettings().FormatPrice(price);
    };
    // The menu reports an enum value while onChooseArticle expects a position in ArticleNames(),
    // so the two are matched by name. The overlay closes first, even when no callback is set or
    // the name is not in the list.
    _picker->onArticleChosen.addListener([this](Zelvar::ArticlePrefab::EArticle article) {
        OpenCatalogue(false);
        const std::vector<std::string_view> names = Zelvar::ArticleNames();
        const std::string_view name = engine::enumName(article);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name && onChooseArticle) {
                onChooseArticle(i);
            }
        }
    });
    // The overlay starts closed. Its own active flag is the open state that CatalogueOpen reads,
    // so there is no second flag to keep in step.
    _catalogue->setActive(false);
    screenUi.CatalogueButton().onClick.addListener([this] { OpenCatalogue(!CatalogueOpen()); });
}

void ConfiguratorScreen::OpenCatalogue(bool open) {
    _catalogue->setActive(open);
    if (open) {
        _picker->FocusSelected();
    }
}

void ConfiguratorScreen::FollowCamera(engine::Camera* camera) {
    _camera = camera;
    // An existing follower is used again and its callback replaced, so repeated calls do not leave
    // two callbacks writing the lens shift.
    auto* follow = _world.findFirst<EveryFrame>();
    if (!follow) {
        follow = &_world.createObject("CameraFollow").addComponent<EveryFrame>();
    }
    follow->onFrame = [this] {
        // The camera is read from the member on each frame, so calling FollowCamera with null ends
        // the shifting.
        if (!_camera) {
            return;
        }
        // The table panel is asked first, then the generic card. With neither visible, or with the
        // catalogue open, the shift stays zero and the picture is centred on the whole screen.
        engine::SceneObject* card = _table->root->activeInHierarchy()   ? _table->root
                                    : _parts->card->activeInHierarchy() ? _parts->card
                                                                        : nullptr;
        const auto* screenRect = _screenRoot->getComponent<ui::RectTransform>();
        glm::vec2 shift{0.0f, 0.0f};
        if (card && screenRect && !CatalogueOpen()) {
            const ui::Rect screen = screenRect->screenRect();
            const ui::Rect area = card->getComponent<ui::RectTransform>()->screenRect();
            // Edges measured from the screen's lower left corner, with y upwards: the card's right
            // side, its top, and the lower edge of the bar.
            const float right = area.x + area.width - screen.x;
            const float top = area.y + area.height - screen.y;
            const float freeTop = _screenBar->getComponent<ui::RectTransform>()->screenRect().y -
                                  screen.y; // under the bar
            // Example for the side case: a card reaching to 400 on a screen 1600 wide leaves a
            // free part centred at 1000, which is 200 right of the middle; 200 of the half width
            // 800 is 0.25, the same as 400 / 1600. Example for the bottom case: height 800, card
            // top 400 and bar edge 740 put the free centre at 570, so the shift is 170 / 400 =
            // 0.425. A card that fits neither case leaves the picture centred.
            if (screen.width > 0 && right > 0 && right < 0.5f * screen.width) {
                // A card at the left of a wide screen: the picture's centre moves to the middle
                // of what is right of it (half the card's reach, as a fraction of the half
                // width).
                shift.x = right / screen.width;
            } else if (screen.height > 0 && area.width > 0.6f * screen.width && top > 0 &&
                       top < 0.8f * freeTop) {
                // A card across the bottom (a phone): the middle of what is above it.
                shift.y = ((top + freeTop) * 0.5f - screen.height * 0.5f) / (screen.height * 0.5f);
            }
        }
        _camera->lensShift = shift;
    };
}

std::string ConfiguratorScreen::ArticleTitle(const std::string& fallback) const {
    const std::string key = "#Article_Name";
    // An empty result and the key handed back unchanged both count as no translation, so shoppers
    // do not see the raw key.
    const std::string title = _configurator->Translate(key);
    return title.empty() || title == key ? fallback : title;
}

bool ConfiguratorScreen::CatalogueOpen() const {
    return _catalogue->activeSelf();
}

ConfiguratorScreen::~ConfiguratorScreen() {
    // The controller belongs to a world object and can outlive this screen, so it is made to let
    // go of the menus here.
    if (_configurator) {
        _configurator->SetUIConfigMenu(nullptr);
        _configurator->SetUIMainConfigPanel(nullptr);
    }
}

// The order matters: the selection must hold the new instance before StartConfiguration, which
// takes no argument, and the table panel opens last, when the selection is up to date. With null
// the selection is cleared, the generic card's root is the active one, and the catalogue keeps its
// previous mark.
void ConfiguratorScreen::Show(Zelvar::ArticleInstance* instance) {
    if (instance) {
        _picker->SetSelectedArticle(instance->Article);
    }
    // A table is configured on its own panel; closing it first makes it take the new article.
    const bool table =
        instance && instance->Article == Zelvar::ArticlePrefab::EArticle::TableArvelund;
    _table->root->setActive(false);
    _parts->root->setActive(!table);
    _selection->SetArticleInstanceSelected(instance);
    _configurator->StartConfiguration();
    _table->root->setActive(table);
}

} // namespace Brenvik::App
