#pragma once
// All article string tables, authored in the editor: per article one table per language code.
// "en" and "de" are always required; further languages can be added.
//
// Tables are shared objects: the per-article map hands out the same tables the bundle holds, so
// a table changed through the map is changed in the bundle.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/SKU/InsertionOrderedMap.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleStringTable;

class ArticleStringTableBundle {
public:
    using TableList = std::vector<std::shared_ptr<ArticleStringTable>>;
    // Article -> its tables in bundle order; articles in order of first occurrence.
    using TablesByArticle = InsertionOrderedMap<TableList, ArticlePrefab::EArticle>;

    static constexpr std::array<std::string_view, 2> REQUIRED_LANGUAGE_IDS = {"en", "de"};

    const TableList& ArticleStringTables() const { return _articleStringTables; }
    const std::vector<std::string>& AdditionalLanguages() const { return _additionalLanguages; }

    // The required codes, then the additional ones.
    std::vector<std::string> AllPossibleLanguageIDS() const;
    // Built anew on every call.
    TablesByArticle ArticleStringTablesDict() const;

    // The texts of the article's tables of this language, in bundle order: the first table with
    // the key gives the text; the key itself when none has it.
    std::string Translate(ArticlePrefab::EArticle article, const std::string& languageID,
                          const std::string& key) const;

    // Authoring: appends a table as the editor does, without any check.
    void AddArticleStringTable(std::shared_ptr<ArticleStringTable> table) {
        _articleStringTables.push_back(std::move(table));
    }
    // Authoring: one table per possible language for an article that has no table yet.
    void AddArticle(ArticlePrefab::EArticle article);
    // Authoring: adds the missing (article, language) tables of every article present.
    void UpdateLanguages();
    // Authoring: adds a language that is not yet possible and its tables.
    void AddLanguage(const std::string& id);
    // Authoring: fills an "en" or "de" table with the default header texts; other languages
    // are left unchanged.
    static void SetToDefault(ArticleStringTable& table);

private:
    TableList _articleStringTables;
    std::vector<std::string> _additionalLanguages;
};

} // namespace Brenvik::Zelvar
