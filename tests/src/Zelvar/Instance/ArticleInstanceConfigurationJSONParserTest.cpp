// The instance configuration reader: the SKU with its sort order from the document, the article
// from the case-insensitive fragment table, and what is kept of incomplete or broken texts.

#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"

#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

using namespace Brenvik::Zelvar;

using ::testing::ElementsAre;
using EArticle = Brenvik::Zelvar::ArticlePrefab::EArticle;

namespace {

struct ParserFixture {
    engine::CapturingLogSink log;
    engine::World world;
    ArticleInstanceConfigurationJSONParser* parser = nullptr;
    EArticle article = EArticle::ChairKestrup; // Parse must reset it
    std::shared_ptr<ArticleSKU> sku = std::make_shared<ArticleSKU>();

    ParserFixture() {
        parser =
            &world.createObject("parser").addComponent<ArticleInstanceConfigurationJSONParser>();
        parser->_articleStringToArticle = {{"lamp", EArticle::LampSvelmo},
                                           {"ta", EArticle::TableArvelund}};
    }
    void Parse(const std::optional<std::string>& json) { parser->Parse(json, article, sku); }
};

TEST(ArticleInstanceConfigurationJSONParser, ReadsConfigurationOptionsAndTheirOrder) {
    ParserFixture f;
    f.Parse(R"({"sku": "TA-180", "options": {
                  "matFrame": [{"sku": "CHR", "title": "Chrome"}, {"sku": "ignored"}],
                  "dilLength": [{"sku": "200"}]}})");
    EXPECT_EQ(f.article, EArticle::TableArvelund);
    ASSERT_NE(f.sku, nullptr);
    EXPECT_EQ(f.sku->SKUConfiguration(), "TA-180");
    ASSERT_NE(f.sku->ConfigurationOptionsSKUsSortOrder(), nullptr);
    EXPECT_THAT(*f.sku->ConfigurationOptionsSKUsSortOrder(), ElementsAre("matFrame", "dilLength"));
    EXPECT_EQ(f.sku->SKU(), "TA-180-CHR-200");
}

TEST(ArticleInstanceConfigurationJSONParser, IncompleteDocumentsKeepWhatTheySay) {
    struct Case {
        const char* json;
        EArticle article;
        std::optional<std::string> sku; // the SKU's text form, none for no SKU
    };
    const Case cases[] = {
        {R"({"sku": "TA-180", "options": [{"matFrame": [{"sku": "CHR"}]}]})",
         EArticle::TableArvelund, std::nullopt},
        {R"({"sku": "TA-180"})", EArticle::TableArvelund, std::nullopt},
        // No "sku": no article, yet the options are kept.
        {R"({"options": {"matFrame": [{"sku": "CHR"}]}})", EArticle::Unset, "-CHR"},
        // An option without a usable first element has no SKU.
        {R"({"sku": "TA", "options": {"matFrame": [], "dilLength": 5}})", EArticle::TableArvelund,
         "TA-"},
        {R"([1, 2])", EArticle::Unset, std::nullopt},
        {"", EArticle::Unset, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ParserFixture f;
        f.Parse(std::string(c.json));
        EXPECT_EQ(f.article, c.article);
        EXPECT_EQ(f.sku ? std::optional<std::string>(f.sku->SKU()) : std::nullopt, c.sku);
        EXPECT_EQ(f.log.count(engine::LogLevel::Error), 0);
    }
    ParserFixture absent;
    absent.Parse(std::nullopt);
    EXPECT_EQ(absent.article, EArticle::Unset);
    EXPECT_EQ(absent.sku, nullptr);
}

TEST(ArticleInstanceConfigurationJSONParser, TableMatchesFragmentsIgnoringCaseInRowOrder) {
    ParserFixture f;
    f.parser->_articleStringToArticle = {{"KESTRUP", EArticle::ChairKestrup},
                                         {"lamp", EArticle::LampSvelmo},
                                         {"LampHedd", EArticle::LampHeddrup}};
    EXPECT_EQ(f.parser->GetArticle("ChairKestrup-S"), EArticle::ChairKestrup);
    EXPECT_EQ(f.parser->GetArticle("LAMPHEDDRUP-1"), EArticle::LampSvelmo); // first row wins
    EXPECT_EQ(f.parser->GetArticle("sofa"), EArticle::Unset);
    EXPECT_EQ(f.parser->GetArticle(std::nullopt), EArticle::Unset);
}

TEST(ArticleInstanceConfigurationJSONParser, MalformedTextGivesNothingAndLogsTheError) {
    ParserFixture f;
    f.Parse(std::string(R"({"sku": "TA-180", "options": {)"));
    EXPECT_EQ(f.article, EArticle::Unset);
    EXPECT_EQ(f.sku, nullptr);
    EXPECT_EQ(f.log.count(engine::LogLevel::Error,
                          "[WebGLArticleConfigurationCom.RequestOptionSKUsReply] Can't parse "
                          "article instance configuration json"),
              1);
    EXPECT_TRUE(f.log.contains(engine::LogLevel::Info, "line 1")) << f.log.dump();
}

} // namespace
