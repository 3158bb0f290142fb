#include "Zelvar/Model/ArticleStringTableFile.h"

#include "AppEnvironment.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "engine/core/Enum.h"
#include "engine/platform/Resources.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Brenvik::Zelvar::ReadArticleStringTables;
using Brenvik::Zelvar::ArticlePrefab::EArticle;
using engine::LogLevel;

TEST(ArticleStringTableFile, TextsReplaceTheDefaultsPerArticleAndLanguage) {
    std::vector<std::string> problems;
    const auto bundle = ReadArticleStringTables(R"({"additionalLanguages": ["fr"],
        "articles": {"SofaTavnesby": {"en": {"#Article_Name": "Tavnesby"},
                                      "de": {"#Article_Header_Category": "Sofa"}}}})",
                                                "strings.json", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(bundle->Translate(EArticle::SofaTavnesby, "en", "#Article_Name"), "Tavnesby");
    // Keys the file leaves out keep the language's default header text.
    EXPECT_EQ(bundle->Translate(EArticle::SofaTavnesby, "en", "#Article_Header_Dimension"), "size");
    EXPECT_EQ(bundle->Translate(EArticle::SofaTavnesby, "de", "#Article_Header_Category"), "Sofa");
    EXPECT_EQ(bundle->Translate(EArticle::SofaTavnesby, "de", "#Article_Header_Dimension"),
              "Größe");
    EXPECT_EQ(bundle->Translate(EArticle::ChairKestrup, "en", "#Article_Name"), "#Article_Name");
    EXPECT_EQ(bundle->AdditionalLanguages(), std::vector<std::string>{"fr"});
}

TEST(ArticleStringTableFile, EachFaultNamesTheFileAndPathAndTheRestCounts) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"{", "strings.json: not JSON"},
        {"[]", "strings.json: $: expected an object"},
        {R"({"articles": {"NoSuchArticle": {}, "LampSvelmo": {"en": {"#Article_Name": "S"}}}})",
         R"(strings.json: $["articles"]["NoSuchArticle"]: no such article)"},
        {R"({"articles": {"LampSvelmo": {"en": {"#Article_Name": 3, "k": "S"}}}})",
         R"(strings.json: $["articles"]["LampSvelmo"]["en"]["#Article_Name"]: expected a text)"},
        {R"({"articles": {"LampSvelmo": {"en": [], "de": {"k": "S"}}}})",
         R"(strings.json: $["articles"]["LampSvelmo"]["en"]: expected an object of texts)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const auto bundle = ReadArticleStringTables(c.text, "strings.json", problems);
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
        EXPECT_NE(bundle, nullptr);
    }
    std::vector<std::string> problems;
    const auto bundle =
        ReadArticleStringTables(R"({"articles": {"Nope": {}, "LampSvelmo": {"de": {"k": "S"}}}})",
                                "strings.json", problems);
    EXPECT_EQ(bundle->Translate(EArticle::LampSvelmo, "de", "k"), "S");
}

TEST(ArticleStringTableFile, ShippedTablesCoverEveryArticleInEnglishAndGerman) {
    AppEnvironment env;
    engine::resources::clearSearchFolders();
    engine::resources::addSearchFolder(std::string(ZELVAR_TEST_DATA_DIR) + "/resources");
    const auto bundle = Brenvik::Zelvar::LoadShippedArticleStringTables();
    EXPECT_EQ(env.log.count(LogLevel::Error), 0) << env.log.dump();
    for (const auto& entry : engine::enumEntries<EArticle>()) {
        if (entry.value == EArticle::Unset) {
            continue;
        }
        const EArticle article = entry.value;
        const std::string name(entry.name);
        for (const char* language : {"en", "de"}) {
            EXPECT_NE(bundle->Translate(article, language, "#Article_Name"), "#Article_Name")
                << name << " " << language;
            EXPECT_NE(bundle->Translate(article, language, name), name) << language;
        }
    }
}

} // namespace
