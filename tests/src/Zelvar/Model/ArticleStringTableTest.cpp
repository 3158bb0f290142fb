#include "Zelvar/Model/ArticleStringTable.h"

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/Model/ArticleStringTableBundle.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Brenvik::Zelvar::ArticleStringTable;
using Brenvik::Zelvar::ArticleStringTableBundle;
using Brenvik::Zelvar::ArticlePrefab::EArticle;

// (article, language) of every table, in bundle order.
std::vector<std::pair<EArticle, std::string>> Tables(const ArticleStringTableBundle& bundle) {
    std::vector<std::pair<EArticle, std::string>> tables;
    for (const auto& table : bundle.ArticleStringTables()) {
        tables.emplace_back(table->Article(), table->LanguageID());
    }
    return tables;
}

TEST(ArticleStringTable, UpdateEntryChangesTheFirstPairOrAppendsOnRequest) {
    ArticleStringTable table(EArticle::SofaTavnesby, "en");
    table.UpdateEntry("#k", "one", false);
    EXPECT_TRUE(table.Translations().empty());

    table.UpdateEntry("#k", "one", true);
    table.UpdateEntry("#j", "two", true);
    table.UpdateEntry("#k", "three", true);
    ASSERT_EQ(table.Translations().size(), 2u);
    EXPECT_EQ(table.Translations()[0].Key(), "#k");
    EXPECT_EQ(table.Translations()[0].Value(), "three");
    EXPECT_EQ(table.Translations()[1].Key(), "#j");
    ASSERT_NE(table.GetEntry("#j"), nullptr);
    EXPECT_EQ(*table.GetEntry("#j"), "two");
    EXPECT_EQ(table.GetEntry("#K"), nullptr);
}

TEST(ArticleStringTableBundle, AddArticleCreatesOneTablePerLanguageOnce) {
    engine::CapturingLogSink log;
    ArticleStringTableBundle bundle;
    EXPECT_EQ(bundle.AllPossibleLanguageIDS(), (std::vector<std::string>{"en", "de"}));

    bundle.AddArticle(EArticle::LampSvelmo);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "ADD ARTICLE TYPE: LampSvelmo  en"))
        << log.dump();
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "ADD ARTICLE TYPE: LampSvelmo  de"))
        << log.dump();

    bundle.AddLanguage("en");
    bundle.AddLanguage("fr");
    bundle.AddLanguage("fr");
    EXPECT_EQ(bundle.AllPossibleLanguageIDS(), (std::vector<std::string>{"en", "de", "fr"}));

    bundle.AddArticle(EArticle::ChairKestrup);
    bundle.AddArticle(EArticle::LampSvelmo);
    using T = std::pair<EArticle, std::string>;
    EXPECT_EQ(Tables(bundle), (std::vector<T>{{EArticle::LampSvelmo, "en"},
                                              {EArticle::LampSvelmo, "de"},
                                              {EArticle::LampSvelmo, "fr"},
                                              {EArticle::ChairKestrup, "en"},
                                              {EArticle::ChairKestrup, "de"},
                                              {EArticle::ChairKestrup, "fr"}}));

    const auto dict = bundle.ArticleStringTablesDict();
    ASSERT_EQ(dict.Count(), 2u);
    EXPECT_EQ(dict.begin()->first, EArticle::LampSvelmo);
    EXPECT_EQ(dict.Find(EArticle::ChairKestrup)->size(), 3u);
    EXPECT_EQ(dict.Find(EArticle::LampSvelmo)->front(), bundle.ArticleStringTables().front())
        << "the map hands out the bundle's own tables";
}

TEST(ArticleStringTableBundle, AddArticleLeavesAPartlyAuthoredArticleToUpdateLanguages) {
    ArticleStringTableBundle bundle;
    bundle.AddArticleStringTable(std::make_shared<ArticleStringTable>(EArticle::LampHeddrup, "de"));
    bundle.AddArticle(EArticle::LampHeddrup);
    using T = std::pair<EArticle, std::string>;
    EXPECT_EQ(Tables(bundle), (std::vector<T>{{EArticle::LampHeddrup, "de"}}));

    bundle.UpdateLanguages();
    EXPECT_EQ(Tables(bundle),
              (std::vector<T>{{EArticle::LampHeddrup, "de"}, {EArticle::LampHeddrup, "en"}}));
}

TEST(ArticleStringTableBundle, SetToDefaultFillsOnlyEnglishAndGermanTables) {
    ArticleStringTableBundle bundle;
    bundle.AddLanguage("fr");
    bundle.AddArticle(EArticle::TableArvelund);
    const auto& tables = bundle.ArticleStringTables();
    ASSERT_EQ(tables.size(), 3u);
    ArticleStringTable& english = *tables[0];
    ArticleStringTable& german = *tables[1];
    ArticleStringTable& french = *tables[2];

    german.UpdateEntry("#Article_Header_Dimension", "Maße", true);
    german.UpdateEntry("#Custom", "bleibt", true);
    ArticleStringTableBundle::SetToDefault(english);
    ArticleStringTableBundle::SetToDefault(german);
    ArticleStringTableBundle::SetToDefault(french);

    EXPECT_TRUE(french.Translations().empty());
    ASSERT_EQ(english.Translations().size(), 10u);
    EXPECT_EQ(english.Translations()[0].Key(), "#Article_Name");
    EXPECT_EQ(english.Translations()[9].Key(), "#Article_Header_Group_Other");
    EXPECT_EQ(*english.GetEntry("#Article_Header_Material_2b"), "colour");
    ASSERT_EQ(german.Translations().size(), 11u);
    EXPECT_EQ(german.Translations()[0].Key(), "#Article_Header_Dimension") << "keeps its place";
    EXPECT_EQ(*german.GetEntry("#Article_Header_Dimension"), "Größe") << "overwritten";
    EXPECT_EQ(*german.GetEntry("#Custom"), "bleibt");
    EXPECT_EQ(*german.GetEntry("#Article_Header_Material_2a"), "Oberfläche");

    EXPECT_EQ(bundle.Translate(EArticle::TableArvelund, "de", "#Article_Header_Category"), "Möbel");
    EXPECT_EQ(bundle.Translate(EArticle::TableArvelund, "de", "#Article_Name"), "#Article_Name");
    EXPECT_EQ(bundle.Translate(EArticle::TableArvelund, "fr", "#Article_Header_Category"),
              "#Article_Header_Category");
    EXPECT_EQ(bundle.Translate(EArticle::LampHeddrup, "en", "#Article_Header_Version"),
              "#Article_Header_Version");
}

} // namespace
