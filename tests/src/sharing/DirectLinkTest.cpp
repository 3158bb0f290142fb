#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/Instance/ArticleInstanceConfigWalk.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Enum.h"
#include "sharing/GetDirectLink.h"
#include "sharing/URLFunctions.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"
#include "src/sharing/SharingFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace Brenvik::Sharing;
using namespace Brenvik::Zelvar;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnInfo;
using Brenvik::Zelvar::ArticlePrefab::EArticle;

namespace {

// A small article with prefixed group names: MAT_Frame (oak, "a+b&c d#%") and GEO_Leg (3, 4).
struct PrefixedArticle {
    instancetest::ArticleData data;
    instancetest::InstanceFixture fixture{{"MAT_Frame", "GEO_Leg"}};
    PrefixedArticle(const std::string& configuration = "P") {
        data.Configuration(
            configuration, 100.0f,
            {data.Group("MAT_Frame", {"oak", "a+b&c d#%"}), data.Group("GEO_Leg", {"3", "4"})});
        fixture.instance->SetArticleConfigurationGroup(data.group);
    }
};

TEST(URLFunctions, ShortensConfigurationAndGroupNamesAndKeepsOptions) {
    PrefixedArticle article;
    const auto query = URLFunctions::LongQuery(*article.fixture.instance);
    ASSERT_TRUE(query);
    EXPECT_EQ(*query, "?P+MAT_Frame+oak+GEO_Leg+3");
    EXPECT_EQ(URLFunctions::ShortenURL(*query, "B"), "B?P+MFrame+oak+GLeg+3");

    const URLShortCodeTable table = {{"XY", "Q"}, {"P", "PC"}, {"P", "never"}};
    struct Case {
        const char* sku;
        const char* shortened;
    };
    const Case cases[] = {
        {"P+MAT_Frame+oak", "PC+MFrame+oak"},         // the first matching row
        {"P-180+DIL_Len+200", "PC+DLen+200"},         // a prefix replaces the whole part
        {"ZZ+MAT_MAT_x+MAT_y", "ZZ+MMAT_x+MAT_y"},    // no row; only the leading prefix
        {"ZZ+GEO_a+GEO_b+DIL_c+", "ZZ+Ga+GEO_b+Dc+"}, // options stay; an empty option part
        {"ZZ+matTop+OAK", "ZZ+matTop+OAK"},           // prefixes are case-sensitive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(URLFunctions::ShortenSKU(c.sku, table), c.shortened) << c.sku;
    }
}

TEST(URLFunctions, EveryPartIsEncodedAndAGroupWithoutOptionKeepsItsPlace) {
    PrefixedArticle article;
    ASSERT_TRUE(article.fixture.instance->SetOptionSKU("P", "MAT_Frame", "a+b&c d#%"));
    std::string link = BuildDirectLink(*article.fixture.instance, "https://l.invalid/");
    EXPECT_EQ(link, "https://l.invalid/?P+MFrame+a%2Bb%26c%20d%23%25+GLeg+3");

    const auto parsed = URLFunctions::ParseLink(link);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->skuConfiguration, "P");
    ASSERT_EQ(parsed->options.size(), 2u);
    EXPECT_EQ(parsed->options[0].first, "MAT_Frame");
    EXPECT_EQ(parsed->options[0].second, "a+b&c d#%");
    EXPECT_EQ(parsed->options[1].second, "3");

    // A group with no option: its name, then an empty option, so the next group stays a group.
    ArticleSKU sku = article.fixture.instance->ArticleSKU();
    sku.ConfigurationOptionsSKUs().Clear();
    sku.SetOptionSKU("GEO_Leg", "4");
    const auto parts =
        URLFunctions::LinkParts(*article.fixture.instance->ArticleConfigurationCurrent(), sku);
    EXPECT_EQ(URLFunctions::ShortenURL(URLFunctions::LongQuery(parts), ""), "?P+MFrame++GLeg+4");
    const auto partial = URLFunctions::ParseLink("?P+MFrame++GLeg+4");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->options[0].second, std::nullopt);
    EXPECT_EQ(partial->options[1],
              std::make_pair(std::string("GEO_Leg"), std::optional<std::string>("4")));
    EXPECT_EQ(URLFunctions::InstanceConfigurationJSON(*partial),
              R"({"sku":"P","options":{"GEO_Leg":[{"sku":"4"}]}})");
}

TEST(URLFunctions, LinksThatCannotBeReadGiveTheirCause) {
    for (const char* link : {"https://l.invalid/?", "https://l.invalid/c",
                             "https://l.invalid/?+MFrame+oak", "?P+M%2", "?P+MFrame+%zz"}) {
        std::string why;
        EXPECT_FALSE(URLFunctions::ParseLink(link, URLFunctions::ShortCodes(), nullptr, &why))
            << link;
        EXPECT_FALSE(why.empty()) << link;
    }
}

TEST(URLFunctions, ShortGroupNamesResolveAgainstTheArticleWhenItIsKnown) {
    instancetest::ArticleData data;
    data.Configuration("P", 1.0f,
                       {data.Group("Mirror", {"round"}), data.Group("MAT_Glass", {"clear"})});
    const auto parsed =
        URLFunctions::ParseLink("?P+Mirror+round+MGlass+clear", {}, data.group.get());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->options[0].first, "Mirror");
    EXPECT_EQ(parsed->options[1].first, "MAT_Glass");
    // Without the article the inverse rule is all there is.
    EXPECT_EQ(URLFunctions::ParseLink("?P+Mirror+round")->options[0].first, "MAT_irror");
}

// The article table the shipped main scene gives the instance configuration parser.
std::vector<ArticleInstanceConfigurationJSONParser::PairStringEArticle> ShippedArticleTable() {
    const auto text =
        engine::files::readText(std::string(ZELVAR_TEST_DATA_DIR) + "/scenes/Main.scene.json");
    std::vector<ArticleInstanceConfigurationJSONParser::PairStringEArticle> rows;
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& node) {
        if (node.is_object() && node.contains("_articleStringToArticle")) {
            for (const auto& row : node["_articleStringToArticle"]) {
                rows.emplace_back(
                    row["_key"].get<std::string>(),
                    *engine::enumFromName<EArticle>(row["_value"].get<std::string>()));
            }
        }
        if (node.is_structured()) {
            for (const auto& child : node) {
                find(child);
            }
        }
    };
    find(nlohmann::json::parse(text.value));
    return rows;
}

// A link built in one run, opened in another: the article hand-over reads it with the same
// parser as a configuration from the host page, and a new instance takes the same SKU.
TEST(DirectLink, RoundTripsEveryCatalogueArticleThroughTheHandOver) {
    engine::CapturingLogSink log;
    const auto table = ShippedArticleTable();
    ASSERT_GE(table.size(), 11u);
    int articles = 0;
    for (const auto& [article, name] : engine::enumEntries<EArticle>()) {
        if (article == EArticle::Unset) {
            continue;
        }
        ++articles;
        const auto group = sharingtest::LoadArticle(std::string(name));
        ASSERT_TRUE(group) << name;
        sharingtest::Instance first(group);
        std::vector<ArticleSKU> accepted;
        ArticleInstanceConfigWalk::Callbacks callbacks;
        callbacks.onArticleSKUSet = [&](const ArticleSKU& sku) {
            if (accepted.size() < 40 || accepted.size() % 7 == 0) {
                accepted.push_back(sku);
            }
        };
        ASSERT_TRUE(ArticleInstanceConfigWalk::Walk(*first.instance, callbacks));
        ASSERT_FALSE(accepted.empty()) << name;

        for (const ArticleSKU& sku : accepted) {
            ASSERT_TRUE(first.instance->SetArticleSKU(sku.DeepCopy()));
            const std::string link = BuildDirectLink(*first.instance, "https://l.invalid/c");
            const auto parsed = URLFunctions::ParseLink(link);
            ASSERT_TRUE(parsed) << link;

            // The next run.
            engine::World world;
            auto& parser =
                world.createObject("parser").addComponent<ArticleInstanceConfigurationJSONParser>();
            parser._articleStringToArticle = table;
            auto& spawnInfo = world.createObject("spawn").addComponent<ArticlePrefabSpawnInfo>();
            spawnInfo._articleInstanceConfigurationParser = &parser;
            spawnInfo.SetArticleInstanceConfiguration(
                URLFunctions::InstanceConfigurationJSON(*parsed));
            EXPECT_EQ(spawnInfo.Article(), article) << link;
            ASSERT_TRUE(spawnInfo.GetArticleSKU()) << link;

            sharingtest::Instance second(sharingtest::LoadArticle(std::string(name)));
            second.instance->SetArticleSKU(spawnInfo.GetArticleSKU()->DeepCopy());
            EXPECT_EQ(second.instance->ArticleSKU().SKU(), first.instance->ArticleSKU().SKU())
                << link;
            EXPECT_EQ(second.instance->ArticleConfigurationCurrent()->ID(),
                      first.instance->ArticleConfigurationCurrent()->ID());
        }
    }
    EXPECT_EQ(articles, 11);
}

TEST(GetDirectLink, FollowsTheSelectionAndReportsWhenNothingIsSelected) {
    PrefixedArticle article;
    engine::World& world = article.fixture.world;
    auto& selection = world.createObject("selection").addComponent<Brenvik::AR::GetSceneObject>();
    auto& direct = world.createObject("direct").addComponent<GetDirectLink>();
    direct._selectionScript = &selection;
    direct._urlBase = "https://l.invalid/";
    auto& ar = world.createObject("ar").addComponent<GetDirectLinkAR>();
    ar._selectionScript = &selection;
    ar._urlBase = "https://l.invalid/";
    auto& request = world.createObject("request").addComponent<Request3DButtonScript>();
    request._getDirectLinkAR = &ar;
    sharingtest::RecordingOpener opener;
    world.step(0.02f);

    EXPECT_EQ(direct.GetCurrentConfigLinkAsString(), "");
    EXPECT_EQ(ar.currentLink(), "NothingSelected");
    EXPECT_FALSE(ar.ButtonsInteractable());
    EXPECT_FALSE(request.Request3DFiles());
    EXPECT_TRUE(article.fixture.log.contains(engine::LogLevel::Error,
                                             "Request3DButtonScript wasn't able to acquire"));
    EXPECT_TRUE(opener.opened.empty());

    selection.SetArticleInstanceSelected(article.fixture.instance);
    EXPECT_TRUE(ar.ButtonsInteractable());
    world.step(0.02f);
    EXPECT_EQ(direct.currentLink, "https://l.invalid/?P+MFrame+oak+GLeg+3");
    EXPECT_EQ(direct.queryString, "?P+MFrame+oak+GLeg+3");
    article.fixture.instance->SetOptionSKU("P", "GEO_Leg", "4");
    world.step(0.02f);
    EXPECT_EQ(direct.currentLink, "https://l.invalid/?P+MFrame+oak+GLeg+4");

    EXPECT_TRUE(request.Request3DFiles());
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://l.invalid/?P+MFrame+oak+GLeg+4"});
    selection.SetArticleInstanceSelected(nullptr);
    EXPECT_FALSE(ar.ButtonsInteractable());
}

} // namespace
