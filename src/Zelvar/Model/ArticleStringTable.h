#pragma once
// One language's texts for one article: the configurator's menu headers and article texts,
// as (key, text) pairs.

#include "BUtilities/Types/Pair.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"

#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleStringTable {
public:
    using Translation = BUtilities::Types::DotNetExtended::PairStringString;

    ArticleStringTable() = default;
    ArticleStringTable(ArticlePrefab::EArticle article, std::string languageID)
        : _article(article), _languageID(std::move(languageID)) {}

    ArticlePrefab::EArticle Article() const { return _article; }
    const std::string& LanguageID() const { return _languageID; }
    const std::vector<Translation>& Translations() const { return _translations; }

    // The text of the first pair with this key, or null.
    const std::string* GetEntry(const std::string& key) const;
    // Gives the first pair with this key the text; appends a new pair when there is none and
    // addIfUndefined is set, otherwise changes nothing.
    void UpdateEntry(const std::string& key, const std::string& value, bool addIfUndefined);

private:
    ArticlePrefab::EArticle _article = ArticlePrefab::EArticle::Unset;
    std::vector<Translation> _translations;
    std::string _languageID;
};

} // namespace Brenvik::Zelvar
