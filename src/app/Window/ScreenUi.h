#pragma once
// The configurator's on-screen UI, the same in the desktop window and on the web page: a top
// bar with the catalogue button, the shown article's name and price and a language switch, drawn
// over the 3D view.
// The platform feeds the frame's input, draws it with the UI renderer after the scene and the
// outline (before the debug panels) and hands the typed text to it.
//
//     ScreenUi ui(world, input);                    // event system, font, texts, language menu
//     ui.ShowArticle("ChairKestrup", 499.0);        // whenever the view shows another article
//                                                   // (the price in the app settings' currency)
//     // each frame, after world.step():
//     ui.HandleTyping(input);                       // typed characters to the focused field
//     const bool keysFree = !ui.WantsKeyboard();    // a field being edited keeps the keys
//     uiRenderer->render(world, *frame, dpi);       // after the scene and the outline
//
// Texts follow the application's language (UILocalisedText); the language button shows the
// current language's name and opens the list of loaded languages; choosing one switches every
// text at once and sets the app settings' website language. When the world has no localisation
// manager, one with the built-in language files is added. The shipped font becomes the default
// font of UI texts when none is set. While the UI lives, presses that start on it do not reach
// the 3D view (its InputBlocker, chained to the one installed before).

#include "BInput/InputBlocking.h"

#include <string>

namespace engine {
class Input;
class SceneObject;
class World;
namespace ui {
class Button;
class EventSystem;
class Text;
} // namespace ui
} // namespace engine

namespace Brenvik::BUtilities::Localisation {
class LanguageSelectionMenu;
} // namespace Brenvik::BUtilities::Localisation

namespace Brenvik::App {

class ScreenUi final : public BInput::InputBlocker {
public:
    // Bar height in canvas units (one unit is one pixel of a 96 dpi screen).
    static constexpr float kBarHeight = 48.0f;

    ScreenUi(engine::World& world, engine::Input& input);
    ~ScreenUi() override;
    ScreenUi(const ScreenUi&) = delete;
    ScreenUi& operator=(const ScreenUi&) = delete;

    // The shipped font as the UI texts' default, when none is set (for screens drawn before
    // this UI exists: the start screens).
    static void UseShippedFont();

    void ShowArticle(const std::string& name, double price);
    // Hands the frame's typed text to the focused text field, if any.
    void HandleTyping(const engine::Input& input) const;
    // A text field has the keyboard: the view's keys stay off.
    bool WantsKeyboard() const;

    bool BlockDrag(glm::vec2 position) override;
    bool BlockScroll(glm::vec2 position) override;

    // The parts, for tests and for the platform.
    engine::SceneObject& Root() const { return *_root; }
    engine::SceneObject& Bar() const { return *_bar; }
    engine::ui::Text& ArticleText() const { return *_article; }
    engine::ui::Text& PriceLabel() const { return *_priceLabel; }
    engine::ui::Text& PriceText() const { return *_price; }
    engine::ui::Button& LanguageButton() const { return *_languageButton; }
    // Opens the article selection (ConfiguratorScreen binds it).
    engine::ui::Button& CatalogueButton() const { return *_catalogueButton; }
    BUtilities::Localisation::LanguageSelectionMenu& LanguageMenu() const { return *_menu; }
    engine::ui::EventSystem& Events() const { return *_events; }

private:
    engine::World& _world;
    engine::ui::EventSystem* _events = nullptr;
    engine::SceneObject* _root = nullptr;
    engine::SceneObject* _bar = nullptr;
    engine::ui::Text* _article = nullptr;
    engine::ui::Text* _priceLabel = nullptr;
    engine::ui::Text* _price = nullptr;
    engine::ui::Button* _languageButton = nullptr;
    engine::ui::Button* _catalogueButton = nullptr;
    BUtilities::Localisation::LanguageSelectionMenu* _menu = nullptr;
    BInput::InputBlocker* _previous = nullptr;
};

} // namespace Brenvik::App
