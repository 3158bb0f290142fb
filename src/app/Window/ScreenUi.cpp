/*
 * Builds the top bar and the language list as scene objects under one canvas root and keeps drags
 * and scrolls that hit them off the 3D view. The constructor first provides a default font, a
 * localisation manager and an event system, then creates the objects, and last puts itself in
 * front of the installed input blocker. From then on ShowArticle fills the name and the price, and
 * each block query asks this UI before the earlier blocker. The destructor undoes only the blocker
 * and leaves the objects in the world.
 */
#include "app/Window/ScreenUi.h"

#include "BUtilities/Localisation/LanguageSelection.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "BUtilities/Localisation/UILocalisedText.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UIElements.h"

namespace Brenvik::App {

namespace {

using BUtilities::Localisation::EUILocalisedTextContent;
using BUtilities::Localisation::LanguageSelectionHandler;
using BUtilities::Localisation::LanguageSelectionMenu;
using BUtilities::Localisation::LocalisationManager;
using BUtilities::Localisation::UILocalisedText;
using engine::SceneObject;
namespace ui = engine::ui;

constexpr glm::vec4 kBarColour{0.98f, 0.98f, 0.97f, 0.92f};
constexpr glm::vec4 kInk{0.12f, 0.12f, 0.14f, 1.0f};
constexpr glm::vec4 kMuted{0.38f, 0.38f, 0.42f, 1.0f};
constexpr glm::vec4 kAccent{0.05f, 0.35f, 0.85f, 1.0f};

// Ties a text to a localisation id through a component on the text's own object, so the pointer it
// keeps stays within that object. Returning the text lets the call wrap UI::AddText, as the price
// label does.
ui::Text& Localised(ui::Text& text, const std::string& id,
                    EUILocalisedTextContent kind = EUILocalisedTextContent::Text) {
    auto& localised = text.sceneObject().addComponent<UILocalisedText>();
    localised._uiText = &text;
    localised._sID = id;
    localised._eContentSet = kind;
    return text;
}

// A button with a plain background and a centred label child filling it.
ui::Button& AddButton(engine::World& world, SceneObject& object, const std::string& label,
                      ui::Text** text) {
    // The text argument is an out parameter and must not be null: it is written without a check,
    // and the callers use it right after to attach the localisation.
    auto& background = object.addComponent<ui::Image>();
    background.color = {1, 1, 1, 1};
    auto& button = object.addComponent<ui::Button>();
    button.targetGraphic = &background;
    button.colors.normalColor = {0.92f, 0.93f, 0.95f, 1};
    button.colors.highlightedColor = {0.85f, 0.88f, 0.94f, 1};
    button.colors.pressedColor = {0.75f, 0.80f, 0.90f, 1};
    // Stretched over the button and 12 units narrower, which leaves 6 on each side: 108 units of
    // text on a 120 wide button.
    SceneObject& labelObject =
        UI::Element(world, object, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-12, 0});
    *text = &UI::AddText(labelObject, label, 15, kAccent, true, engine::HorizontalAlign::Centre);
    return button;
}

// On a narrow screen (a phone held upright) the bar keeps the catalogue button, the price and
// the language switch: the article's name and the price's label give way (the main panel's card
// shows the name), instead of being drawn over one another.
class CompactBar final : public engine::Component {
public:
    static constexpr float kNarrow = 560.0f; // canvas units

    engine::Ref<SceneObject> article;
    engine::Ref<SceneObject> priceLabel;

    const char* typeName() const override { return "CompactBar"; }

protected:
    // Runs on the bar, which stays active itself, so it can switch the two parts back on when the
    // canvas widens. A width of exactly 560 counts as wide. setActive is called only when the
    // state differs, not on each frame.
    void onUpdate() override {
        const auto* canvas = sceneObject().getComponentInParent<ui::Canvas>();
        if (!canvas) {
            return;
        }
        const bool wide = canvas->size().x >= kNarrow;
        for (SceneObject* part : {article.get(), priceLabel.get()}) {
            if (part && part->activeSelf() != wide) {
                part->setActive(wide);
            }
        }
    }
};

} // namespace

// A font that is already set is kept. A failed load is only logged: the UI is still built, and the
// next call tries again because the default is still unset.
void ScreenUi::UseShippedFont() {
    if (!ui::Text::defaultFont()) {
        std::string why;
        if (auto font = engine::Font::loadShipped(&why)) {
            ui::Text::setDefaultFont(std::move(font));
        } else {
            engine::log::error("[zelvar] The UI's texts cannot be drawn: " + why);
        }
    }
}

ScreenUi::ScreenUi(engine::World& world, engine::Input& input) : _world(world) {
    UseShippedFont();
    if (!LocalisationManager::Instance()) {
        // No text server here: the built-in language files.
        world.createObject("LocalisationManager").addComponent<LocalisationManager>();
    }
    // An event system already in the world is reused, but it reads from this input from now on.
    _events = world.findFirst<ui::EventSystem>();
    if (!_events) {
        _events = &world.createObject("EventSystem").addComponent<ui::EventSystem>();
    }
    _events->setInput(&input);

    SceneObject& root = world.createObject("ScreenUi");
    _root = &root;
    root.addComponent<ui::RectTransform>();
    root.addComponent<ui::Canvas>().sortingOrder = 10;
    auto& scaler = root.addComponent<ui::CanvasScaler>();
    scaler.uiScaleMode = ui::ScaleMode::ConstantPhysicalSize; // the same size on every screen
    root.addComponent<ui::GraphicRaycaster>();

    // The bar along the top edge: the article on the left, the price and the language switch on
    // the right.
    _bar = &UI::Element(world, root, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kBarHeight});
    _bar->addComponent<ui::Image>().color = kBarColour;
    SceneObject& catalogueObject = UI::Element(world, *_bar, "CatalogueButton", {0, 0.5f},
                                               {0, 0.5f}, {0, 0.5f}, {10, 0}, {120, 32});
    ui::Text* catalogueLabel = nullptr;
    _catalogueButton = &AddButton(world, catalogueObject, "Catalogue", &catalogueLabel);
    Localised(*catalogueLabel, "ButtonCatalogue");
    // The name starts 16 units after the catalogue button (10 + 120 + 16 = 146) and ends at the
    // middle of the bar, because the width is reduced by the same 146.
    SceneObject& article =
        UI::Element(world, *_bar, "Article", {0, 0}, {0.5f, 1}, {0, 0.5f}, {146, 0}, {-146, 0});
    _article = &UI::AddText(article, "", 20, kInk, true, engine::HorizontalAlign::Left);

    SceneObject& languageObject = UI::Element(world, *_bar, "LanguageButton", {1, 0.5f}, {1, 0.5f},
                                              {1, 0.5f}, {-10, 0}, {120, 32});
    ui::Text* languageLabel = nullptr;
    _languageButton = &AddButton(world, languageObject, "English", &languageLabel);
    // The id stays empty because this label shows the current language's own name instead of a
    // text looked up by id.
    Localised(*languageLabel, "", EUILocalisedTextContent::LanguageName);

    // Measured from the right edge, the language button ends at 130, the price takes 144 to 244
    // and its label 252 to 342. A wider price box therefore means moving the label too.
    SceneObject& price =
        UI::Element(world, *_bar, "Price", {1, 0}, {1, 1}, {1, 0.5f}, {-144, 0}, {100, 0});
    _price = &UI::AddText(price, "", 18, kInk, true, engine::HorizontalAlign::Right);
    SceneObject& priceLabel =
        UI::Element(world, *_bar, "PriceLabel", {1, 0}, {1, 1}, {1, 0.5f}, {-252, 0}, {90, 0});
    _priceLabel = &Localised(
        UI::AddText(priceLabel, "Price", 14, kMuted, false, engine::HorizontalAlign::Right),
        "PanelPriceLabel");
    auto& compact = _bar->addComponent<CompactBar>();
    compact.article = &article;
    compact.priceLabel = &priceLabel;

    // The language list, under the button, hidden until the button opens it.
    auto& handler = languageObject.addComponent<LanguageSelectionHandler>();
    // The handler sits on the button's own object, so the reference held by the listener is to a
    // component beside the button.
    _languageButton->onClick.addListener([&handler] { handler.OpenLanguageSelectionMenu(); });
    // Lines up with the button's right edge and starts 4 units below the bar. The height of 0 is a
    // placeholder: the ContentSizeFitter below sets it from the rows.
    SceneObject& panel = UI::Element(world, root, "LanguageMenu", {1, 1}, {1, 1}, {1, 1},
                                     {-10, -kBarHeight - 4}, {160, 0});
    panel.addComponent<ui::Image>().color = kBarColour;
    auto& column = panel.addComponent<ui::VerticalLayoutGroup>();
    column.padding = {8, 8, 8, 8};
    column.spacing = 6;
    column.childControlWidth = true;
    column.childControlHeight = true;
    column.childForceExpandHeight = false;
    auto& fitter = panel.addComponent<ui::ContentSizeFitter>();
    fitter.verticalFit = ui::FitMode::PreferredSize;
    SceneObject& title =
        UI::Element(world, panel, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 24});
    // The column takes row heights from LayoutElement, so the title and the button template each
    // carry one. With three languages the panel is 8 + 24 + 3 * (6 + 32) + 8 = 154 units high.
    title.addComponent<ui::LayoutElement>().preferredHeight = 24;
    Localised(UI::AddText(title, "Language", 14, kMuted, false, engine::HorizontalAlign::Left),
              "LanguageMenuTitle");

    // The template of the language buttons: inactive, copied once per language.
    SceneObject& templateObject = UI::Element(world, root, "LanguageButtonTemplate", {0, 1}, {1, 1},
                                              {0.5f, 1}, {0, 0}, {144, 32});
    templateObject.addComponent<ui::LayoutElement>().preferredHeight = 32;
    ui::Text* templateLabel = nullptr;
    AddButton(world, templateObject, "", &templateLabel);
    templateObject.addComponent<BUtilities::Localisation::LanguageButton>().languageText =
        templateLabel;
    templateObject.setActive(false);

    _menu = &root.addComponent<LanguageSelectionMenu>();
    _menu->visualContent = &panel;
    _menu->layoutGroup = &panel;
    _menu->buttonTemplate = &templateObject;
    _menu->languageSelectionHandler = &handler;
    // Captures nothing and looks up the manager when a language is chosen, so it depends neither
    // on this object nor on the manager of the moment of construction.
    _menu->onLanguageSelected.addListener([](const std::string& id) {
        // The user's choice is a preferred language from now on: the app settings make their
        // language the manager's preferred one, which would otherwise fall back to English when
        // the start-up allowed only English.
        if (LocalisationManager* manager = LocalisationManager::Instance();
            manager && !manager->HasPreferredLanguage(id)) {
            // The chosen id goes to the end of a copy of the list, so the earlier preferences keep
            // their order. The check above keeps an id from being listed twice.
            std::vector<std::string> preferred = manager->PreferredLanguages();
            preferred.push_back(id);
            manager->SetPreferredLanguages(std::move(preferred));
        }
        // The shop's language follows the display language.
        ZelvarAppSettings::AppSettings().SetWebsiteLanguageID(id);
    });
    panel.setActive(false);

    // The earlier blocker has to be read before this one is installed, or the chain would lead
    // back to this object.
    _previous = BInput::InputBlocking::Blocker();
    BInput::InputBlocking::SetBlocker(this);
}

// Restores the earlier blocker only while this one is still in front; one installed later stays in
// place. Take blockers down in the reverse order of their installation, since a later one may hold
// this one as its predecessor.
ScreenUi::~ScreenUi() {
    if (BInput::InputBlocking::Blocker() == this) {
        BInput::InputBlocking::SetBlocker(_previous);
    }
}

// The name is shown as given, without a lookup by id. The price is formatted once here, so a
// change of the currency shows only after another call.
void ScreenUi::ShowArticle(const std::string& name, double price) {
    _article->setText(name);
    _price->setText(ZelvarAppSettings::AppSettings().FormatPrice(price));
}

// Typed text is dropped when no field has the focus; it is not kept for a field focused later.
void ScreenUi::HandleTyping(const engine::Input& input) const {
    const std::string& typed = input.typedText();
    if (!typed.empty()) {
        if (ui::InputField* field = ui::InputField::focused()) {
            field->typeText(typed);
        }
    }
}

// The focus is asked of InputField as a class, not of this canvas, so a focused field elsewhere
// holds back the view's keys as well.
bool ScreenUi::WantsKeyboard() const {
    return ui::InputField::focused() != nullptr;
}

// The second test keeps a drag blocked after the pointer has left the UI on which it began. The
// earlier blocker is asked only when neither test applies.
bool ScreenUi::BlockDrag(glm::vec2 position) {
    return _events->isPointerOverUi(position) || _events->dragStartedOnUi() ||
           (_previous && _previous->BlockDrag(position));
}

// A scroll has no starting point to remember, so the pointer's present position decides.
bool ScreenUi::BlockScroll(glm::vec2 position) {
    return _events->isPointerOverUi(position) || (_previous && _previous->BlockScroll(position));
}

} // namespace Brenvik::App
