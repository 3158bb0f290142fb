#include "ui/ArticleSelectionCards.h"

#include "engine/core/Enum.h"
#include "engine/gpu/Image.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace Brenvik::UI {

using Zelvar::ArticlePrefab::EArticle;

std::optional<double> LowestPrice(const engine::JsonNode& document) {
    std::optional<double> lowest;
    for (std::size_t c = 0; c < document["configurations"].count(); ++c) {
        const engine::JsonNode configuration = document["configurations"][c];
        std::optional<double> price = configuration["price"].number();
        if (!price) {
            continue;
        }
        for (const engine::JsonMember list : configuration["options"].members()) {
            std::optional<double> cheapest;
            for (std::size_t o = 0; o < list.value.count(); ++o) {
                const double option = list.value[o]["price"].numberOr(0.0);
                cheapest = cheapest ? std::min(*cheapest, option) : option;
            }
            *price += cheapest.value_or(0.0);
        }
        lowest = lowest ? std::min(*lowest, *price) : *price;
    }
    return lowest;
}

std::vector<ArticleCard> ShippedArticleCards(std::string_view languageID) {
    std::vector<ArticleCard> cards;
    for (const auto& entry : engine::enumEntries<EArticle>()) {
        if (entry.value == EArticle::Unset) {
            continue;
        }
        ArticleCard card;
        card.article = entry.value;
        card.name = std::string(entry.name);
        const std::string stem = "articles/" + std::string(entry.name) + "_";
        std::optional<std::string> text =
            engine::resources::loadText(stem + std::string(languageID));
        if (!text && languageID != "en") {
            text = engine::resources::loadText(stem + "en");
        }
        if (text) {
            const engine::JsonParseResult document = engine::parseJson(*text);
            if (document.ok()) {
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
