#include "Zelvar/Model/ArticleStringTableBundle.h"

#include "Zelvar/Model/ArticleStringTable.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Brenvik::Zelvar {

namespace {

struct DefaultText {
    const char* key;
    const char* en;
    const char* de;
};

// The header identifiers the menu builders put on their menus, with their default texts.
constexpr DefaultText DEFAULT_TEXTS[] = {
    {"#Article_Name", "#Article_Name", "#Article_Name"},
    {"#Article_Header_Category", "furniture", "Möbel"},
    {"#Article_Header_Version", "versions", "Versionen"},
    {"#Article_Header_Component", "components", "Komponente"},
    {"#Article_Header_Material_1", "material", "Material"},
    {"#Article_Header_Material_2a", "surface", "Oberfläche"},
    {"#Article_Header_Material_2b", "colour", "Farbe"},
    {"#Article_Header_Geometry", "options", "Option"},
    {"#Article_Header_Dimension", "size", "Größe"},
    {"#Article_Header_Group_Other", "other", "Andere"},
};

bool HasLanguage(const ArticleStringTableBundle::TableList& tables, const std::string& languageID) {
    return std::any_of(tables.begin(), tables.end(), [&](const auto& table) {
        return table && table->LanguageID() == languageID;
    });
}

} // namespace

std::vector<std::string> ArticleStringTableBundle::AllPossibleLanguageIDS() const {
    std::vector<std::string> ids(REQUIRED_LANGUAGE_IDS.begin(), REQUIRED_LANGUAGE_IDS.end());
    ids.insert(ids.end(), _additionalLanguages.begin(), _additionalLanguages.end());
    return ids;
}

ArticleStringTableBundle::TablesByArticle
ArticleStringTableBundle::ArticleStringTablesDict() const {
    TablesByArticle tablesByArticle;
    for (const auto& table : _articleStringTables) {
        if (!table) {
            continue;
        }
        if (TableList* tables = tablesByArticle.Find(table->Article())) {
            tables->push_back(table);
        } else {
            tablesByArticle.Set(table->Article(), TableList{table});
        }
    }
    return tablesByArticle;
}

std::string ArticleStringTableBundle::Translate(ArticlePrefab::EArticle article,
                                                const std::string& languageID,
                                                const std::string& key) const {
    for (const auto& table : _articleStringTables) {
        if (!table || table->Article() != article || table->LanguageID() != languageID) {
            continue;
        }
        if (const std::string* text = table->GetEntry(key)) {
            return *text;
        }
    }
    return key;
}

void ArticleStringTableBundle::AddArticle(ArticlePrefab::EArticle article) {
    if (ArticleStringTablesDict().Contains(article)) {
        return;
    }
    for (const std::string& languageID : AllPossibleLanguageIDS()) {
        _articleStringTables.push_back(std::make_shared<ArticleStringTable>(article, languageID));
        engine::log::info("ADD ARTICLE TYPE: " + std::string(engine::enumName(article)) + "  " +
                          languageID);
    }
    UpdateLanguages();
}

void ArticleStringTableBundle::UpdateLanguages() {
    const TablesByArticle tablesByArticle = ArticleStringTablesDict();
    const std::vector<std::string> languageIDs = AllPossibleLanguageIDS();
    for (const auto& [article, tables] : tablesByArticle) {
        // Tables added here count for the rest of the walk, so a code listed twice adds one.
        TableList present = tables;
        for (const std::string& languageID : languageIDs) {
            if (!HasLanguage(present, languageID)) {
                auto table = std::make_shared<ArticleStringTable>(article, languageID);
                _articleStringTables.push_back(table);
                present.push_back(std::move(table));
            }
        }
    }
}

void ArticleStringTableBundle::AddLanguage(const std::string& id) {
    const std::vector<std::string> languageIDs = AllPossibleLanguageIDS();
    if (std::find(languageIDs.begin(), languageIDs.end(), id) != languageIDs.end()) {
        return;
    }
    _additionalLanguages.push_back(id);
    UpdateLanguages();
}

void ArticleStringTableBundle::SetToDefault(ArticleStringTable& table) {
    const bool english = table.LanguageID() == "en";
    const bool german = table.LanguageID() == "de";
    if (!english && !german) {
        return;
    }
    for (const DefaultText& text : DEFAULT_TEXTS) {
        table.UpdateEntry(text.key, english ? text.en : text.de, true);
    }
}

} // namespace Brenvik::Zelvar
