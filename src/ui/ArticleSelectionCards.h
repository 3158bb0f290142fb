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
// On the web page a card also says whether the article's current model needs the network: the
// page answers `zelvarPackagesNeedingNetwork` (web/zelvar-offline.js) with the package file names
// it could not get, and an article's package is its name in lower case with ".glb".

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
    bool needsNetwork = false;       // its current model is not on this device (the web page)
};

// A card per catalogue article (Unset left out), in catalogue order.
std::vector<ArticleCard> ShippedArticleCards(std::string_view languageID);

// The model packages the host page says it could not get now (none without a page, or when its
// answer is no JSON array of names).
std::vector<std::string> PackagesNeedingNetwork();

// The lowest price an article document offers: over its configurations, the configuration's
// price plus the cheapest option of each of its option lists (options may cost less than the
// base, so a list's cheapest can be negative). None when no configuration has a price.
std::optional<double> LowestPrice(const engine::JsonNode& document);

// The article's shipped picture as a sprite; null, with the reason in *why, when it is missing
// or is no image.
std::shared_ptr<engine::ui::Sprite> LoadShippedThumbnail(Zelvar::ArticlePrefab::EArticle article,
                                                         std::string* why);

} // namespace Brenvik::UI
