#include "Zelvar/Instance/ArticleInstanceConfigWalk.h"

#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Instance/ArticleInstanceSummary.h"
#include "engine/platform/Files.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigData;
using instancetest::ArticleData;

namespace {

using Lines = std::vector<std::string>;

// An instance tracking every option group of the article, as the command-line tool makes it.
struct ToolInstance {
    engine::CapturingLogSink log;
    engine::World world;
    ArticleInstance* instance = nullptr;

    explicit ToolInstance(const std::shared_ptr<ArticleConfigurationGroup>& group) {
        instance = &world.createObject("article").addComponent<ArticleInstance>();
        instance->SetArticleInstanceOptionsInit(
            ArticleInstance::ArticleInstanceOptionsForAllGroups(*group));
        instance->SetArticleConfigurationGroup(group);
    }

    // The walk's output: per configuration its sorted SKUs, configurations in order.
    Lines Export(Lines* set = nullptr) {
        Lines lines;
        ArticleInstanceConfigWalk::Callbacks callbacks;
        callbacks.onConfigurationDone = [&](const ArticleConfiguration&, Lines skus) {
            lines.insert(lines.end(), skus.begin(), skus.end());
        };
        if (set) {
            callbacks.onArticleSKUSet = [&](const ArticleSKU& sku) {
                set->push_back(sku.SKU());
            };
        }
        EXPECT_TRUE(ArticleInstanceConfigWalk::Walk(*instance, callbacks));
        return lines;
    }
};

std::shared_ptr<ArticleConfigurationGroup> LoadArticle(const std::string& name) {
    const std::string folder = std::string(ZELVAR_TEST_DATA_DIR) + "/resources/articles/";
    ArticlePrefabConfigData data;
    EXPECT_EQ(data.SetJSONData(engine::files::readText(folder + name + "_en.json").value),
              std::nullopt);
    EXPECT_EQ(data.SetJSONDataCustom(engine::files::readText(folder + name + "_custom.json").value),
              std::nullopt);
    engine::CapturingLogSink quiet;
    return data.ConvertConfigData();
}

TEST(ArticleInstanceConfigWalk, ExportsEveryAcceptedSKUOfTheTable) {
    const auto table = LoadArticle("TableArvelund");
    ASSERT_TRUE(table);
    ToolInstance tool(table);
    EXPECT_EQ(ArticleInstanceConfigWalk::CountCombinations(*tool.instance),
              4u * 3 * 4 * 2 * 2 + 12);

    const Lines lines = tool.Export();
    // Fixed table: 6 length/width pairs (the wide top needs 200 or 240) times 14 top, base and
    // edge choices (walnut and black take steel or brass, the others steel or oak; black only
    // has the straight edge). Extendable table: 3 lengths, oak on steel, walnut on either base.
    ASSERT_EQ(lines.size(), 6u * 14 + 9);
    EXPECT_EQ(lines.front(), "ARV-F-160-90-ASH-BEV-OAK");
    EXPECT_EQ(lines[84], "ARV-X-160-OAK-STL");
    EXPECT_EQ(lines.back(), "ARV-X-200-WAL-STL");
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.begin() + 84));
    EXPECT_TRUE(std::is_sorted(lines.begin() + 84, lines.end()));
    for (const std::string rejected : {"ARV-F-160-100-OAK-STR-STL", "ARV-F-200-90-BLK-BEV-STL",
                                       "ARV-F-200-90-OAK-STR-BRS", "ARV-X-160-OAK-BRS"}) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), rejected), 0) << rejected;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ARV-F-240-100-BLK-STR-BRS"), 1);
    EXPECT_EQ(tool.instance->ArticleConfigurationCurrent()->SKUConfiguration(), "ARV-X")
        << "the instance was switched to each configuration in turn";
}

TEST(ArticleInstanceConfigWalk, ACoreWithoutAWorldExportsWhatTheInstanceExports) {
    const auto sideboard = LoadArticle("SideboardLinmarsk");
    ASSERT_TRUE(sideboard);
    ToolInstance tool(sideboard);
    engine::CapturingLogSink quiet;
    ArticleConfigurator core;
    core.SetArticleInstanceOptionsInit(
        ArticleConfigurator::ArticleInstanceOptionsForAllGroups(*sideboard));
    core.SetArticleConfigurationGroup(sideboard);

    Lines lines;
    ArticleInstanceConfigWalk::Callbacks callbacks;
    callbacks.onConfigurationDone = [&](const ArticleConfiguration&, Lines skus) {
        lines.insert(lines.end(), skus.begin(), skus.end());
    };
    EXPECT_EQ(ArticleInstanceConfigWalk::CountCombinations(core),
              ArticleInstanceConfigWalk::CountCombinations(*tool.instance));
    EXPECT_TRUE(ArticleInstanceConfigWalk::Walk(core, callbacks));
    EXPECT_EQ(lines, tool.Export());
    EXPECT_FALSE(lines.empty());
}

TEST(ArticleInstanceConfigWalk, CountsLikeAMixedRadixNumberAndSkipsWhatValidationChanges) {
    engine::CapturingLogSink quiet;
    ArticleData article;
    const auto a = article.Group("A", {"a1", "a2"});
    const auto b = article.Group("B", {"b1", "b2", "b3"});
    const auto c = article.Group("C", {"c1"});
    article.Filtered(b, "A.a2", {"b1"}); // with a2 only b1 is on offer
    article.Configuration("S", 10, {a, b, c}, {"A", "B", "C"});
    article.Configuration("E", 5, {}); // no groups: one combination without options
    ToolInstance tool(article.group);

    Lines set;
    const Lines lines = tool.Export(&set);
    EXPECT_EQ(set, (Lines{"S-a1-b1-c1", "S-a1-b2-c1", "S-a1-b3-c1", "S-a2-b1-c1", "E-"}))
        << "the last group's option changes fastest; a2 with b2 or b3 is validated to b1";
    EXPECT_EQ(lines, (Lines{"S-a1-b1-c1", "S-a1-b2-c1", "S-a1-b3-c1", "S-a2-b1-c1", "E-"}));
}

TEST(ArticleInstanceConfigWalk, ComparesOptionSKUsWithHyphensByTheirText) {
    engine::CapturingLogSink quiet;
    ArticleData article;
    const auto a = article.Group("A", {"a-b", "a"});
    const auto b = article.Group("B", {"b", "c", ""});
    article.Filtered(b, "A.a-b", {"c"});
    article.Configuration("S", 1, {a, b}, {"A", "B"});
    ToolInstance tool(article.group);
    // a-b takes only c; "S-a-b" (a with b) is written like a-b with the empty SKU would be.
    EXPECT_EQ(tool.Export(), (Lines{"S-a-", "S-a-b", "S-a-b-c", "S-a-c"}));
}

TEST(ArticleInstanceConfigWalk, EmptyGroupsAndUnreachableConfigurations) {
    ArticleData article;
    article.Configuration("S", 1, {article.Group("A", {"a1"}), article.Group("B", {})}, {"A"});
    article.Configuration("T", 1, {article.Group("A", {"a1", "a2"})}, {"A"});
    article.Configuration("T", 2, {article.Group("A", {"x"})}, {"A"}); // hidden by the first T
    ToolInstance tool(article.group);
    EXPECT_EQ(
        ArticleInstanceConfigWalk::CountCombinations(*article.group->ArticleConfigurations()[0]),
        0u)
        << "a group without options admits no combination";

    EXPECT_EQ(tool.Export(), (Lines{"T-a1", "T-a2"}));
    EXPECT_TRUE(tool.log.contains(engine::LogLevel::Warning, "configuration T skipped"))
        << tool.log.dump();
}

TEST(ArticleInstanceSummary, DescribesTheInstanceState) {
    const auto chair = LoadArticle("ChairKestrup");
    ASSERT_TRUE(chair);
    ToolInstance tool(chair);
    tool.instance->SetConfigurationSKU("KST-A");
    tool.instance->SetOptionSKU("KST-A", "matUpholstery", "LCO");
    tool.instance->SetOptionSKU("KST-A", "matArmPad", "LCO");

    const auto summary =
        nlohmann::ordered_json::parse(ArticleInstanceSummary::ToJSON(*tool.instance));
    EXPECT_EQ(summary["configuration"], "KST-A");
    EXPECT_EQ(summary["sku"], "KST-A-OAK-LCO-NON-LCO");
    EXPECT_EQ(summary["skuSorted"], "KST-A-OAK-LCO-NON-LCO");
    EXPECT_EQ(summary["price"], 560 + 170 + 60);
    EXPECT_TRUE(summary["shopURL"].is_null());
    ASSERT_EQ(summary["options"].size(), 4u);
    EXPECT_EQ(summary["options"][1], nlohmann::ordered_json::parse(R"({"group": "matUpholstery",
        "selected": "LCO", "available": ["FSA", "FMO", "LCO", "LBK"], "unavailable": []})"));
    EXPECT_EQ(summary["options"][3]["available"],
              nlohmann::ordered_json::parse(R"(["WOO", "LCO"])"));
    EXPECT_EQ(summary["options"][3]["unavailable"],
              nlohmann::ordered_json::parse(R"(["WOO", "WOO", "LBK"])"))
        << "copies of offered options in other collections count as unavailable";

    // Back to the side chair: the arm-pad group is unavailable there.
    tool.instance->SetConfigurationSKU("KST-S");
    const auto side = nlohmann::ordered_json::parse(ArticleInstanceSummary::ToJSON(*tool.instance));
    EXPECT_EQ(side["sku"], "KST-S-OAK-LCO-NON");
    EXPECT_EQ(side["options"][3], nlohmann::ordered_json::parse(R"({"group": "matArmPad",
        "selected": null, "available": [], "unavailable": []})"));
}

TEST(ArticleInstanceSummary, WritesThePriceWithTheFloatsDigits) {
    ArticleData article;
    article.Configuration("P", 0.1f, {article.GroupWith("A", {{"a", 0.2f, "https://x/"}})}, {"A"});
    ToolInstance tool(article.group);
    const std::string json = ArticleInstanceSummary::ToJSON(*tool.instance);
    EXPECT_NE(json.find(R"("price":0.3,)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("shopURL":"https://x/")"), std::string::npos) << json;
}

} // namespace
