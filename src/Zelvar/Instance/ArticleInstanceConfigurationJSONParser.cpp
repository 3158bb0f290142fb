#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"

#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"

#include <algorithm>

namespace Brenvik::Zelvar {

namespace {

// ASCII only: article fragments and SKUs are plain codes.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

} // namespace

const engine::FieldTable<ArticleInstanceConfigurationJSONParser::PairStringEArticle>&
ArticleInstanceConfigurationJSONParser::PairStringEArticle::fieldTable() {
    static const engine::FieldTable<PairStringEArticle> table = [] {
        engine::FieldTable<PairStringEArticle> t(
            "ArticleInstanceConfigurationJSONParser.PairStringEArticle");
        t.field("_key", &PairStringEArticle::_key).field("_value", &PairStringEArticle::_value);
        return t;
    }();
    return table;
}

void ArticleInstanceConfigurationJSONParser::Parse(const std::optional<std::string>& json,
                                                   EArticle& article,
                                                   std::shared_ptr<ArticleSKU>& articleSKU) const {
    article = EArticle::Unset;
    articleSKU.reset();
    if (!json || json->empty()) {
        return;
    }
    const engine::JsonParseResult document = engine::parseJson(*json);
    if (!document.ok()) {
        engine::log::error("[WebGLArticleConfigurationCom.RequestOptionSKUsReply] Can't parse "
                           "article instance configuration json",
                           this);
        engine::log::info("[ArticleInstanceConfigurationJSONParser] " + document.error->message,
                          this);
        return;
    }
    const engine::JsonNode root = document.root();
    const std::optional<std::string> skuConfiguration = root["sku"].text();
    article = GetArticle(skuConfiguration);

    const engine::JsonNode options = root["options"];
    if (!options.isObject()) {
        return;
    }
    auto sku = std::make_shared<ArticleSKU>();
    sku->SetSKUConfiguration(skuConfiguration);
    auto order = std::make_shared<std::vector<std::string>>();
    order->reserve(options.count());
    for (const engine::JsonMember member : options.members()) {
        std::string groupID(member.name);
        sku->SetOptionSKU(groupID, member.value[0]["sku"].text());
        order->push_back(std::move(groupID));
    }
    sku->SetConfigurationOptionsSKUsSortOrder(std::move(order));
    articleSKU = std::move(sku);
}

ArticleInstanceConfigurationJSONParser::EArticle
ArticleInstanceConfigurationJSONParser::GetArticle(const std::optional<std::string>& value) const {
    if (!value) {
        return EArticle::Unset;
    }
    const std::string haystack = Lowered(*value);
    for (const PairStringEArticle& row : _articleStringToArticle) {
        if (haystack.find(Lowered(row.Key())) != std::string::npos) {
            return row.Value();
        }
    }
    return EArticle::Unset;
}

} // namespace Brenvik::Zelvar
