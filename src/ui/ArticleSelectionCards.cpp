/*
 * Joins three sources into one card per catalogue article: the enum gives the set and its order,
 * the page's answer the network flag, and the article's JSON document the title and lowest price.
 * A source that fails costs only its own part of the card, so the menu still gets every article.
 * Pictures are loaded separately, one article at a time, and a failure there comes back as null
 * with a reason.
 */
#include "ui/ArticleSelectionCards.h"

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/gpu/Image.h"
#include "engine/platform/HostPage.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cctype>

namespace Brenvik::UI {

using Zelvar::ArticlePrefab::EArticle;

// A configuration at 100 with option prices {-10, 0, 20} and {5, 15} comes to 100 - 10 + 5 = 95;
// beside a second one at 120 without options, the result is 95.
std::optional<double> LowestPrice(const engine::JsonNode& document) {
    std::optional<double> lowest;
    for (std::size_t c = 0; c < document["configurations"].count(); ++c) {
        const engine::JsonNode configuration = document["configurations"][c];
        std::optional<double> price = configuration["price"].number();
        // Counting a missing price as 0 would let this configuration win the minimum.
        if (!price) {
            continue;
        }
        for (const engine::JsonMember list : configuration["options"].members()) {
            // Starts empty rather than at 0, so a list of {15, 20} adds 15, while an empty list
            // adds nothing.
            std::optional<double> cheapest;
            for (std::size_t o = 0; o < list.value.count(); ++o) {
                // An option without a price counts as no surcharge.
                const double option = list.value[o]["price"].numberOr(0.0);
                cheapest = cheapest ? std::min(*cheapest, option) : option;
            }
            *price += cheapest.value_or(0.0);
        }
        lowest = lowest ? std::min(*lowest, *price) : *price;
    }
    return lowest;
}

std::vector<std::string> PackagesNeedingNetwork() {
    std::vector<std::string> names;
    const std::optional<std::string> answer =
        engine::hostPage().ask("zelvarPackagesNeedingNetwork", {});
    // No answer is the normal case without a page, so it is not logged.
    if (!answer) {
        return names;
    }
    const engine::JsonParseResult list = engine::parseJson(*answer);
    if (!list.ok() || !list.root().isArray()) {
        engine::log::warning("[ArticleSelection] The page's list of packages needing the network "
                             "is no JSON array; the cards say nothing of it");
        return names;
    }
    for (std::size_t i = 0; i < list.root().count(); ++i) {
        // Entries that are not text are skipped and the others still count.
        if (auto name = list.root()[i].text()) {
            names.push_back(std::move(*name));
        }
    }
    return names;
}

std::vector<ArticleCard> ShippedArticleCards(std::string_view languageID) {
    const std::vector<std::string> missing = PackagesNeedingNetwork();
    std::vector<ArticleCard> cards;
    for (const auto& entry : engine::enumEntries<EArticle>()) {
        if (entry.value == EArticle::Unset) {
            continue;
        }
        ArticleCard card;
        card.article = entry.value;
        card.name = std::string(entry.name);
        // card.name must still be the identifier here, since the title replaces it further down:
        // LampSvelmo gives "lampsvelmo.glb".
        std::string package = card.name + ".glb";
        std::transform(package.begin(), package.end(), package.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        card.needsNetwork = std::find(missing.begin(), missing.end(), package) != missing.end();
        const std::string stem = "articles/" + std::string(entry.name) + "_";
        std::optional<std::string> text =
            engine::resources::loadText(stem + std::string(languageID));
        // English steps in only for a missing text; one that is there but does not parse leaves
        // the identifier and no price.
        if (!text && languageID != "en") {
            text = engine::resources::loadText(stem + "en");
        }
        if (text) {
            const engine::JsonParseResult document = engine::parseJson(*text);
            if (document.ok()) {
                // The first configuration's title names the whole article, while the price is
                // taken over all configurations.
                if (auto title = document.root()["configurations"][0]["title"].text();
                    title && !title->empty()) {
                    card.name = std::move(*title);
                }
                card.fromPrice = LowestPrice(document.root());
            }
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

// The reason is written only on failure, and callers may pass null for it.
std::shared_ptr<engine::ui::Sprite> LoadShippedThumbnail(EArticle article, std::string* why) {
    const std::string file = "Thumbnails/" + std::string(engine::enumName(article)) + ".png";
    const auto bytes = engine::resources::loadBytes(file);
    if (!bytes) {
        if (why) {
            *why = "no " + file + " in the shipped resources";
        }
        return nullptr;
    }
    std::string problem;
    std::optional<engine::Image> image = engine::decodeImage(*bytes, &problem);
    if (!image || image->empty()) {
        if (why) {
            *why = file + " is no picture: " + problem;
        }
        return nullptr;
    }
    return engine::ui::Sprite::fromRgba(file, image->width, image->height, std::move(image->rgba));
}

} // namespace Brenvik::UI
