#pragma once
// Reads an instance configuration handed in from outside (the host page, the spawn info) into
// an article and a SKU value:
//
//     {"sku": "TA-180", "options": {"matFrame": [{"sku": "CHR"}], "dilLength": [{"sku": "200"}]}}
//
// gives the SKU "TA-180" with matFrame -> CHR and dilLength -> 200, sorted in that order, and
// the article whose table key the configuration SKU contains (ignoring case). Of each option
// array only the first element's "sku" counts.
//
// Nothing is lost quietly: a text that is not JSON gives no article and no SKU, with a logged
// error; a document without an "options" object gives the article and no SKU.

#include "BUtilities/Types/Pair.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "engine/core/Component.h"
#include "engine/scene/FieldTable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleSKU;

class ArticleInstanceConfigurationJSONParser : public engine::Component {
public:
    using EArticle = Brenvik::Zelvar::ArticlePrefab::EArticle;

    // (fragment of a configuration SKU, the article it stands for)
    class PairStringEArticle
        : public Brenvik::BUtilities::Types::DotNetExtended::Pair<std::string, EArticle> {
    public:
        using Pair::Pair;
        static const engine::FieldTable<PairStringEArticle>& fieldTable();
    };

    const char* typeName() const override { return "ArticleInstanceConfigurationJSONParser"; }

    // article = Unset and articleSKU = null unless the text says otherwise (see above).
    void Parse(const std::optional<std::string>& json, EArticle& article,
               std::shared_ptr<ArticleSKU>& articleSKU) const;

    // The article of the first table row whose key, lower-cased, is part of the lower-cased
    // value; Unset when no row matches or the value is absent.
    EArticle GetArticle(const std::optional<std::string>& value) const;

    // Set in the scene: article-name fragments, tried in order.
    std::vector<PairStringEArticle> _articleStringToArticle;
};

} // namespace Brenvik::Zelvar
