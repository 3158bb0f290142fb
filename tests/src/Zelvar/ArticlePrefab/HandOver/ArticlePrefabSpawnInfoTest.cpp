// The spawn info reads a handed-over instance configuration into article and SKU; clearing the
// pending text keeps the choice.

#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"

#include "Zelvar/SKU/ArticleSKUInspector.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace Brenvik::Zelvar;

using namespace Brenvik::Zelvar::ArticlePrefab;

namespace {

TEST(ArticlePrefabSpawnInfo, HandedOverConfigurationSetsArticleAndSKU) {
    engine::CapturingLogSink log;
    engine::World world;
    engine::SceneObject& object = world.createObject("SpawnInfo");
    auto& info = object.addComponent<ArticlePrefabSpawnInfo>();

    // Without a parser the text is kept unread, and that is logged.
    info.SetArticleInstanceConfiguration(R"({"sku": "SVL"})");
    EXPECT_EQ(info.Article(), EArticle::Unset);
    EXPECT_EQ(info.ArticleInstanceConfiguration(), R"({"sku": "SVL"})");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "_articleInstanceConfigurationParser"));

    auto& parser = object.addComponent<ArticleInstanceConfigurationJSONParser>();
    parser._articleStringToArticle = {{"svl", EArticle::LampSvelmo}};
    info._articleInstanceConfigurationParser = &parser;
    info.SetArticleInstanceConfiguration(
        R"({"sku": "SVL", "options": {"Base": [{"sku": "BRS"}]}})");
    EXPECT_EQ(info.Article(), EArticle::LampSvelmo);
    ASSERT_TRUE(info.HasArticleSKU());
    EXPECT_EQ(info.GetArticleSKU()->SKU(), "SVL-BRS");

    info.Reset(); // pending texts go, the choice stays
    EXPECT_EQ(info.ArticleInstanceConfiguration(), std::nullopt);
    EXPECT_EQ(info.Article(), EArticle::LampSvelmo);
    EXPECT_TRUE(info.HasArticleSKU());

    info.SetArticleInstanceConfiguration("not json");
    EXPECT_EQ(info.Article(), EArticle::Unset);
    EXPECT_FALSE(info.HasArticleSKU());

    ArticleSKUInspector inspector;
    inspector._sSKUConfiguration = "SVL";
    inspector._skusOptions = {{"matBase", "MAR"}};
    info.SetConfiguration(inspector);
    EXPECT_EQ(info.Article(), EArticle::LampSvelmo);
    ASSERT_TRUE(info.HasArticleSKU());
    EXPECT_EQ(info.GetArticleSKU()->SKU(), "SVL-MAR");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             "[ArticlePrefabSpawnInfo.Set] _article: LampSvelmo _articleSKU: "));
}

} // namespace
