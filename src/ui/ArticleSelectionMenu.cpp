#include "ui/ArticleSelectionMenu.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/NumberText.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UIElements.h"

#include <algorithm>
#include <cmath>

namespace Brenvik::UI {

namespace {

using engine::SceneObject;
using Localisation = BUtilities::Localisation::LocalisationManager;
namespace ui = engine::ui;

// The look: a light sheet with white cards, one accent colour for the selection.
constexpr glm::vec4 kSheet{0.965f, 0.965f, 0.955f, 0.98f};
constexpr glm::vec4 kPickerCard{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kPictureBack{0.945f, 0.945f, 0.935f, 1.0f};
constexpr glm::vec4 kPickerInk{0.12f, 0.12f, 0.14f, 1.0f};
constexpr glm::vec4 kPickerMuted{0.42f, 0.42f, 0.46f, 1.0f};
constexpr glm::vec4 kPickerAccent{0.05f, 0.35f, 0.85f, 1.0f};
constexpr glm::vec4 kPickerNeedsNetwork{0.62f, 0.27f, 0.05f, 1.0f};
constexpr glm::vec4 kFocus{0.05f, 0.35f, 0.85f, 0.45f};
constexpr glm::vec4 kPickerShadow{0.0f, 0.0f, 0.0f, 0.07f};

constexpr float kHeaderHeight = 76.0f;
constexpr float kPadding = 32.0f;
constexpr glm::vec2 kCell{212.0f, 296.0f};
constexpr float kSpacing = 20.0f;
constexpr float kInset = 10.0f;    // the picture's margin inside the card
constexpr float kRadius = 14.0f;   // the card's corners
constexpr float kRingWidth = 3.0f; // the selection ring, outside the card
constexpr float kRingGap = 2.0f;

// A rounded rectangle (filled, or a ring of the given width) as a nine-slice sprite of white
// with antialiased edges, to be tinted by the image's colour.
std::shared_ptr<ui::Sprite> RoundedSprite(const std::string& name, float radius,
                                          float ringWidth = 0.0f) {
    const int edge = static_cast<int>(std::ceil(radius));
    const int size = edge * 2 + 2;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded outline (negative inside), at the pixel's centre.
            const float px =
                std::max(std::abs(x + 0.5f - size * 0.5f) - (size * 0.5f - radius), 0.0f);
            const float py =
                std::max(std::abs(y + 0.5f - size * 0.5f) - (size * 0.5f - radius), 0.0f);
            const float outside = std::hypot(px, py) - radius;
            float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            if (ringWidth > 0.0f) {
                coverage *= std::clamp(0.5f + outside + ringWidth, 0.0f, 1.0f);
            }
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    auto sprite = ui::Sprite::fromRgba(name, size, size, std::move(rgba));
    const float border = static_cast<float>(edge);
    sprite->border = {border, border, border, border};
    // One sprite pixel per canvas unit, so the corners keep their radius at every card size.
    sprite->pixelsPerUnit = 100.0f;
    return sprite;
}

struct Sprites {
    std::shared_ptr<ui::Sprite> card = RoundedSprite("ArticleCard", kRadius);
    std::shared_ptr<ui::Sprite> picture = RoundedSprite("ArticleCardPicture", kRadius - kInset / 2);
    std::shared_ptr<ui::Sprite> ring =
        RoundedSprite("ArticleCardRing", kRadius + kRingGap + kRingWidth, kRingWidth);
    std::shared_ptr<ui::Sprite> shadow = RoundedSprite("ArticleCardShadow", kRadius + 2);
    std::shared_ptr<ui::Sprite> placeholder = MakePlaceholder();
    std::shared_ptr<ui::Sprite> fade = MakeFade();

    // White, clear at the top and opaque at the bottom.
    static std::shared_ptr<ui::Sprite> MakeFade() {
        constexpr int rows = 16;
        std::vector<std::uint8_t> rgba(rows * 4, 255);
        for (int y = 0; y < rows; ++y) {
            const float t = (y + 0.5f) / rows;
            rgba[static_cast<std::size_t>(y * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(255.0f * t * t));
        }
        return ui::Sprite::fromRgba("ArticleSelectionFade", 1, rows, std::move(rgba));
    }

    // A neutral stand-in for a missing picture: a light square with a soft grey silhouette of a
    // lamp on a table, so the card still reads as an article.
    static std::shared_ptr<ui::Sprite> MakePlaceholder() {
        constexpr int size = 64;
        std::vector<std::uint8_t> rgba(size * size * 4, 0);
        auto fill = [&](float x0, float y0, float x1, float y1) {
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const float cx = (x + 0.5f) / size, cy = (y + 0.5f) / size;
                    if (cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1) {
                        std::uint8_t* p = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
                        p[0] = p[1] = p[2] = 200;
                        p[3] = 255;
                    }
                }
            }
        };
        fill(0.18f, 0.62f, 0.82f, 0.68f); // table top
        fill(0.24f, 0.68f, 0.30f, 0.86f); // legs
        fill(0.70f, 0.68f, 0.76f, 0.86f);
        fill(0.47f, 0.36f, 0.53f, 0.62f); // lamp stem
        fill(0.36f, 0.22f, 0.64f, 0.36f); // shade
        return ui::Sprite::fromRgba("ArticlePlaceholder", size, size, std::move(rgba));
    }
};

const Sprites& SharedSprites() {
    static const Sprites sprites;
    return sprites;
}

ui::Image& AddImage(SceneObject& object, glm::vec4 colour, std::shared_ptr<ui::Sprite> sprite,
                    bool raycast) {
    auto& image = object.addComponent<ui::Image>();
    image.color = colour;
    image.sprite = std::move(sprite);
    image.type = ui::ImageType::Sliced;
    image.raycastTarget = raycast;
    return image;
}

ui::Text& AddText(SceneObject& object, float size, glm::vec4 colour, bool bold,
                  engine::VerticalAlign vertical = engine::VerticalAlign::Middle) {
    auto& text = object.addComponent<ui::Text>();
    text.fontSize = size;
    text.color = colour;
    text.bold = bold;
    text.wrap = false;
    text.richText = false; // article names are data, not markup
    text.horizontal = engine::HorizontalAlign::Left;
    text.vertical = vertical;
    text.raycastTarget = false;
    return text;
}

std::string Replace(std::string pattern, std::string_view token, const std::string& value) {
    if (const auto at = pattern.find(token); at != std::string::npos) {
        pattern.replace(at, token.size(), value);
        return pattern;
    }
    return pattern + " " + value;
}

} // namespace

ArticleSelectionMenu& ArticleSelectionMenu::Create(engine::World& world, SceneObject& parent) {
    SceneObject& root = Element(world, parent, "ArticleSelectionMenu", {0, 0}, {1, 1}, {0.5f, 0.5f},
                                {0, 0}, {0, 0});
    auto& menu = root.addComponent<ArticleSelectionMenu>();
    menu.Build();
    return menu;
}

void ArticleSelectionMenu::Build() {
    engine::World& world = this->world();
    SceneObject& root = sceneObject();
    // The sheet takes the pointer, so nothing behind the menu reacts to it.
    AddImage(root, kSheet, nullptr, true);

    SceneObject& title = Element(world, root, "Title", {0, 1}, {1, 1}, {0, 1}, {kPadding, 0},
                                 {-2 * kPadding, kHeaderHeight});
    _title = &AddText(title, 26, kPickerInk, true);
    _title->setText("Choose an article");

    // The scroll view below the header: a masked viewport over a grid that grows downwards.
    SceneObject& view = Element(world, root, "Cards", {0, 0}, {1, 1}, {0.5f, 1},
                                {0, -kHeaderHeight}, {0, -kHeaderHeight});
    // Transparent, but it takes the wheel and drags between the cards.
    AddImage(view, {1, 1, 1, 0}, nullptr, true);
    view.addComponent<ui::RectMask>();
    _viewport = view.getComponent<ui::RectTransform>();
    SceneObject& content = Element(world, view, "Grid", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& grid = content.addComponent<ui::GridLayoutGroup>();
    grid.cellSize = kCell;
    grid.spacing = {kSpacing, kSpacing};
    // Room above and below for the selection ring and the shadow.
    grid.padding = {kPadding, kPadding, 8, kPadding};
    grid.childAlignment = ui::Alignment::UpperCenter;
    content.addComponent<ui::ContentSizeFitter>().verticalFit = ui::FitMode::PreferredSize;
    _content = content.getComponent<ui::RectTransform>();

    // The grid fades into the sheet at the bottom edge, a hint that it scrolls.
    SceneObject& fade =
        Element(world, root, "BottomFade", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 28});
    AddImage(fade, kSheet, SharedSprites().fade, false).type = ui::ImageType::Simple;

    auto& scroll = view.addComponent<ui::ScrollRect>();
    scroll.content = _content.get();
    scroll.viewport = _viewport.get();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.movementType = ui::MovementType::Elastic;
    scroll.scrollSensitivity = 48.0f;
    _scroll = &scroll;
}

void ArticleSelectionMenu::onStart() {
    if (Localisation* manager = Localisation::Instance()) {
        _manager = manager;
        _listener = manager->_onLanguageChanged.addListener(
            [this](Localisation&, const BUtilities::Localisation::LocalisationChangeArguments&) {
                HandleLanguage();
            });
    }
    HandleLanguage(); // the texts of the manager's language (or English), the cards if not yet
    FocusSelected();
}

void ArticleSelectionMenu::onEnable() {
    if (_built) {
        Fill(false); // what needs the network may have changed while the menu was closed
    }
}

void ArticleSelectionMenu::onDestroy() {
    if (Localisation* manager = _manager.get()) {
        manager->_onLanguageChanged.removeListener(_listener);
    }
    _manager = nullptr;
}

std::string ArticleSelectionMenu::LanguageID() const {
    if (Localisation* manager = _manager.get()) {
        if (auto current = manager->GetLocalisationChangeArgumentsForCurrentLanguage()) {
            return current->LanguageID();
        }
    }
    return Localisation::FallbackLanguageID;
}

void ArticleSelectionMenu::HandleLanguage() {
    std::string title = "Choose an article";
    _fromPattern = "from {0}";
    _needsNetworkText = "Current model needs the network";
    if (Localisation* manager = _manager.get()) {
        if (auto current = manager->GetLocalisationChangeArgumentsForCurrentLanguage()) {
            title = current->GetText("ArticleSelectionTitle").value_or(title);
            _fromPattern = current->GetText("ArticleSelectionFromPrice").value_or(_fromPattern);
            _needsNetworkText =
                current->GetText("ArticleSelectionNeedsNetwork").value_or(_needsNetworkText);
        }
    }
    if (_title) {
        _title->setText(title);
    }
    Fill(!_built);
}

std::string ArticleSelectionMenu::PriceLine(double price) const {
    const std::string amount =
        formatPrice
            ? formatPrice(price)
            : engine::numbertext::formatDouble(price, 2, engine::numbertext::FloatStyle::Fixed);
    return Replace(_fromPattern, "{0}", amount);
}

void ArticleSelectionMenu::Refresh() {
    Fill(true);
}

void ArticleSelectionMenu::Fill(bool rebuild) {
    const std::string language = LanguageID();
    std::vector<ArticleCard> entries = cards ? cards(language) : std::vector<ArticleCard>{};
    const bool sameArticles =
        !rebuild && _built && entries.size() == _cards.size() &&
        std::equal(entries.begin(), entries.end(), _cards.begin(),
                   [](const ArticleCard& a, const CardParts& b) { return a.article == b.article; });
    if (!sameArticles) {
        // New cards for a new set of articles or on request; a language change keeps them (and
        // the focus on one), changing only their texts.
        for (CardParts& card : _cards) {
            if (SceneObject* object = card.object.get()) {
                world().destroyImmediate(*object);
            }
        }
        _cards.clear();
        _placeholders = 0;
        BuildCards(entries);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CardParts& card = _cards[i];
        card.name->setText(entries[i].name);
        if (entries[i].needsNetwork) {
            card.price->setText(_needsNetworkText);
            card.price->color = kPickerNeedsNetwork;
        } else {
            card.price->setText(entries[i].fromPrice ? PriceLine(*entries[i].fromPrice) : "");
            card.price->color = kPickerMuted;
        }
    }
    _language = language;
    _built = true;
    for (const CardParts& card : _cards) {
        ShowRing(card);
    }
}

void ArticleSelectionMenu::BuildCards(const std::vector<ArticleCard>& entries) {
    engine::World& world = this->world();
    const Sprites& sprites = SharedSprites();
    for (const ArticleCard& entry : entries) {
        CardParts card;
        card.article = entry.article;
        const std::string name = std::string(engine::enumName(entry.article));
        SceneObject& object = Element(world, _content->sceneObject(), "Card" + name, {0, 1}, {0, 1},
                                      {0, 1}, {0, 0}, kCell);
        card.object = &object;

        // A soft shadow under the card, then the card itself (the button's graphic).
        SceneObject& shadow =
            Element(world, object, "Shadow", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -2}, {4, 4});
        AddImage(shadow, kPickerShadow, sprites.shadow, false);
        SceneObject& face =
            Element(world, object, "Face", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        ui::Image& background = AddImage(face, kPickerCard, sprites.card, true);

        auto& button = object.addComponent<ui::Button>();
        button.targetGraphic = &background;
        button.colors.normalColor = {1, 1, 1, 1};
        button.colors.highlightedColor = {0.955f, 0.965f, 0.99f, 1};
        button.colors.pressedColor = {0.90f, 0.925f, 0.975f, 1};
        button.colors.selectedColor = {1, 1, 1, 1}; // the focus shows as a ring (ShowRing)
        button.colors.fadeDuration = 0.08f;
        const EArticle article = entry.article;
        button.onClick.addListener([this, article] { Choose(article); });
        card.button = &button;

        // The picture, square, on a light ground at the top of the card.
        const float side = kCell.x - 2 * kInset;
        SceneObject& ground = Element(world, object, "PictureGround", {0.5f, 1}, {0.5f, 1},
                                      {0.5f, 1}, {0, -kInset}, {side, side});
        AddImage(ground, kPictureBack, sprites.picture, false);
        SceneObject& pictureObject =
            Element(world, ground, "Picture", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8});
        ui::Image& picture = pictureObject.addComponent<ui::Image>();
        picture.raycastTarget = false;
        std::string why;
        std::shared_ptr<ui::Sprite> sprite = loadPicture ? loadPicture(article, &why) : nullptr;
        if (!sprite) {
            engine::log::warning(
                "[ArticleSelectionMenu] No picture of " + name +
                ", showing a placeholder: " + (why.empty() ? std::string("none given") : why));
            sprite = sprites.placeholder;
            ++_placeholders;
        }
        picture.sprite = std::move(sprite);
        card.picture = &picture;

        // Name and price under the picture.
        const float textTop = kInset + side + 10;
        // Names get two lines (a longer one ends in "…").
        SceneObject& nameObject =
            Element(world, object, "Name", {0, 1}, {1, 1}, {0, 1}, {14, -textTop}, {-28, 42});
        card.name = &AddText(nameObject, 15, kPickerInk, true, engine::VerticalAlign::Top);
        card.name->wrap = true;
        SceneObject& priceObject =
            Element(world, object, "Price", {0, 1}, {1, 1}, {0, 1}, {14, -textTop - 46}, {-28, 20});
        card.price = &AddText(priceObject, 13, kPickerMuted, false);

        // The ring around the selected (or focused) card, drawn over its edge.
        const float grow = 2 * (kRingGap + kRingWidth);
        SceneObject& ringObject =
            Element(world, object, "Ring", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {grow, grow});
        card.ring = &AddImage(ringObject, kPickerAccent, sprites.ring, false);
        ringObject.setActive(false);

        _cards.push_back(std::move(card));
    }
    if (_content) {
        ui::forceRebuildLayout(*_content);
    }
}

void ArticleSelectionMenu::ShowRing(const CardParts& card) {
    ui::Image* ring = card.ring.get();
    if (!ring) {
        return;
    }
    const bool chosen = card.article == _selected && _selected != EArticle::Unset;
    ring->color = chosen ? kPickerAccent : kFocus;
    ring->sceneObject().setActive(chosen || card.focusRing);
}

void ArticleSelectionMenu::SetSelectedArticle(EArticle article) {
    _selected = article;
    for (const CardParts& card : _cards) {
        ShowRing(card);
    }
}

void ArticleSelectionMenu::Choose(EArticle article) {
    SetSelectedArticle(article);
    onArticleChosen.invoke(article);
}

engine::SceneObject* ArticleSelectionMenu::Card(EArticle article) const {
    for (const CardParts& card : _cards) {
        if (card.article == article) {
            return card.object.get();
        }
    }
    return nullptr;
}

void ArticleSelectionMenu::FocusSelected() {
    ui::EventSystem* events = ui::EventSystem::current();
    if (!events || _cards.empty()) {
        return;
    }
    SceneObject* target = Card(_selected);
    if (!target) {
        target = _cards.front().object.get();
    }
    // A focus the menu gives itself shows no ring until the keyboard moves it.
    _quietFocus = target;
    events->setSelected(target);
}

void ArticleSelectionMenu::onLateUpdate() {
    // Follow the keyboard focus: its card gets the focus ring and is scrolled into view.
    ui::EventSystem* events = ui::EventSystem::current();
    SceneObject* focus = events ? events->selected() : nullptr;
    if (focus == _lastFocus.get()) {
        return;
    }
    _lastFocus = focus;
    for (CardParts& card : _cards) {
        const bool focused = focus && card.object.get() == focus;
        // The ring marks a focus the keyboard moved, not one a press or the menu itself gave.
        card.focusRing =
            focused && focus != _quietFocus.get() && card.button && !card.button->isPointerDown();
        ShowRing(card);
        if (focused) {
            ScrollIntoView(*focus->getComponent<ui::RectTransform>());
        }
    }
    _quietFocus = nullptr;
}

void ArticleSelectionMenu::ScrollIntoView(const ui::RectTransform& card) {
    ui::RectTransform* viewport = _viewport.get();
    ui::RectTransform* content = _content.get();
    if (!viewport || !content) {
        return;
    }
    const ui::Rect view = viewport->canvasRect();
    const ui::Rect box = card.canvasRect();
    const float margin = kSpacing;
    float shift = 0.0f; // content moves up by this much
    if (box.y - margin < view.y) {
        shift = view.y - (box.y - margin);
    } else if (box.y + box.height + margin > view.y + view.height) {
        shift = (view.y + view.height) - (box.y + box.height + margin);
    }
    if (shift == 0.0f) {
        return;
    }
    // Within the range the content can move: from the top to its bottom at the viewport's.
    const float most = std::max(0.0f, content->height() - view.height);
    content->anchoredPosition.y = std::clamp(content->anchoredPosition.y + shift, 0.0f, most);
    if (ui::ScrollRect* scroll = _scroll.get()) {
        scroll->stopMovement();
    }
}

} // namespace Brenvik::UI
