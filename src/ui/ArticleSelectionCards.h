#pragma once
// What the article selection menu shows per catalogue article: its name in the shown language,
// the lowest price it is sold for, and its picture, read from the shipped data.
//
//     std::vector<ArticleCard> cards = ShippedArticleCards("de"); // every article, in order
//     std::string why;
//     auto picture = LoadShippedThumbnail(EArticle::LampSvelmo, &why); // null: why says
//
// Names and prices come from the article documents shipped as the text resources
// "articles/<Article>_<language>" (English where the language has none; the article's identifier
// and no price where neither exists). The pictures are "Thumbnails/<Article>.png" below the
// shipped resources, which the build renders from the model packages (zelvar-cli thumbnails).

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class JsonNode;
}
namespace engine::ui {
class Sprite;
}

namespace Brenvik::UI {

struct ArticleCard {
    Zelvar::ArticlePrefab::EArticle article = Zelvar::ArticlePrefab::EArticle::Unset;
    std::string name;                // in the shown language
    std::optional<double> fromPrice; // the lowest price; none: the card shows no price
};

// A card per catalogue article (Unset left out), in catalogue order.
std::vector<ArticleCard> ShippedArticleCards(std::string_view languageID);

// The lowest price an article document offers: over its configurations, the configuration's
// price plus the cheapest option of each of its option lists (options may cost less than the
// base, so a list's cheapest can be negative). None when no configuration has a price.
std::optional<double> LowestPrice(const engine::JsonNode& document);

// The article's shipped picture as a sprite; null, with the reason in *why, when it is missing
// or is no image.
std::shared_ptr<engine::ui::Sprite> LoadShippedThumbnail(Zelvar::ArticlePrefab::EArticle article,
                                                         std::string* why);

} // namespace Brenvik::UI
