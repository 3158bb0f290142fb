#pragma once
// The article selection menu: every catalogue article as a card (its picture, its name in the
// current language and its "from" price) in a grid that scrolls when it does not fit, built in
// code on the engine's widgets into a rectangle the caller gives.
//
//     auto& menu = ArticleSelectionMenu::Create(world, panelObject); // fills panelObject's rect
//     menu.formatPrice = [](double p) { return settings.FormatPrice(p); };
//     menu.onArticleChosen.addListener([&](EArticle a) { spawn(a); close(); });
//     menu.SetSelectedArticle(EArticle::TableArvelund); // highlighted, no event
//
// A click on a card, or Enter or Space on the card that has the keyboard focus, chooses its
// article: the card becomes the selected one (an accent ring) and onArticleChosen is raised once.
// Tab and Shift+Tab step the focus through the cards, the arrow keys move it to the card beside
// it (the event system's focus, see engine/ui/EventSystem.h); the grid scrolls to keep the
// focused card in view, and a card the keyboard focused shows a lighter ring. When the menu
// starts it gives the focus to the selected card (the first when none is), without a ring. The
// pointer wheel and drags scroll the grid.
//
// Texts follow the localisation manager when there is one: the title ("ArticleSelectionTitle"),
// the price line ("ArticleSelectionFromPrice", "{0}" standing for the price) and the cards'
// names and prices, re-read through `cards` for the new language. Without a manager the menu
// shows the English ones. A card whose current model needs the network says so in place of its
// price ("ArticleSelectionNeedsNetwork"), re-read each time the menu is enabled. A card whose
// picture cannot be loaded shows a neutral placeholder and the menu logs one warning line for it.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "ui/ArticleSelectionCards.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class World;
} // namespace engine
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
} // namespace engine::ui

namespace Brenvik::BUtilities::Localisation {
class LocalisationManager;
}

namespace Brenvik::UI {

class ArticleSelectionMenu : public engine::Component {
public:
    using EArticle = Zelvar::ArticlePrefab::EArticle;

    // Builds the menu on a new child of parent (which must have a RectTransform below a canvas),
    // stretched over the parent's rectangle, with a card per entry of cards(language).
    static ArticleSelectionMenu& Create(engine::World& world, engine::SceneObject& parent);

    // --- Set before the first frame (or call Refresh) ---
    // The cards for a language id; by default the shipped articles (ShippedArticleCards).
    std::function<std::vector<ArticleCard>(std::string_view languageID)> cards =
        ShippedArticleCards;
    // An article's picture; null with the reason for a placeholder. By default the shipped
    // thumbnail (LoadShippedThumbnail).
    std::function<std::shared_ptr<engine::ui::Sprite>(EArticle, std::string* why)> loadPicture =
        LoadShippedThumbnail;
    // A price as the shop writes it; by default with two decimals.
    std::function<std::string(double)> formatPrice;

    // Raised once per choice, with the chosen article.
    engine::Event<EArticle> onArticleChosen;

    // Marks the article's card as the selected one without raising onArticleChosen; Unset (or an
    // article without a card) marks none.
    void SetSelectedArticle(EArticle article);
    EArticle SelectedArticle() const { return _selected; }
    // Gives the keyboard focus to the selected card (the first card when none is selected).
    void FocusSelected();
    // Builds the cards anew for the current language (after changing cards, loadPicture or
    // formatPrice once the menu has started).
    void Refresh();

    // The card of an article, null when it has none (for tests and for placing a tooltip).
    engine::SceneObject* Card(EArticle article) const;
    // How many cards show the placeholder for a missing picture.
    int PlaceholderCount() const { return _placeholders; }

    const char* typeName() const override { return "ArticleSelectionMenu"; }

protected:
    void onStart() override;
    void onEnable() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    struct CardParts {
        EArticle article = EArticle::Unset;
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::ui::Button> button;
        engine::Ref<engine::ui::Image> ring;
        engine::Ref<engine::ui::Image> picture;
        engine::Ref<engine::ui::Text> name;
        engine::Ref<engine::ui::Text> price;
        bool focusRing = false; // the keyboard focus is on it
    };

    void Build();
    void BuildCards(const std::vector<ArticleCard>& entries);
    void Choose(EArticle article);
    void ShowRing(const CardParts& card);
    void ScrollIntoView(const engine::ui::RectTransform& card);
    std::string PriceLine(double price) const;
    std::string LanguageID() const;
    void HandleLanguage();
    // The cards' texts for the current language; the cards themselves anew when rebuild is set
    // or the articles changed.
    void Fill(bool rebuild);

    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::ScrollRect> _scroll;
    engine::Ref<engine::ui::RectTransform> _viewport;
    engine::Ref<engine::ui::RectTransform> _content;
    std::vector<CardParts> _cards;
    EArticle _selected = EArticle::Unset;
    std::string _fromPattern = "from {0}";
    std::string _needsNetworkText = "Current model needs the network";
    std::string _language;
    engine::Ref<engine::SceneObject> _lastFocus;
    engine::Ref<engine::SceneObject> _quietFocus;
    engine::Ref<BUtilities::Localisation::LocalisationManager> _manager;
    engine::ListenerId _listener = 0;
    int _placeholders = 0;
    bool _built = false;
};

} // namespace Brenvik::UI
