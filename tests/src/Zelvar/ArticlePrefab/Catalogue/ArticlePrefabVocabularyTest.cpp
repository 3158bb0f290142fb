#include "BUtilities/Types/EnumHelper.h"
#include "Zelvar/ArticlePrefab/Catalogue/ArticlePrefabHelper.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefab.h"
#include "Zelvar/ArticlePrefab/Spawning/EArticlePrefabLoadState.h"
#include "Zelvar/ArticlePrefab/Spawning/EArticleQueueAddRequestMode.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Brenvik::Zelvar::ArticlePrefab;
using Brenvik::Zelvar::ArticleConfigurationGroup;
using Source = EArticlePrefabSource;

TEST(EArticle, HasUnsetAndElevenArticlesWithPlainIdentifierNames) {
    const auto& entries = engine::enumEntries<EArticle>();
    ASSERT_EQ(entries.size(), 12u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(static_cast<int>(entries[i].value), static_cast<int>(i));
        const std::string name(entries[i].name);
        ASSERT_FALSE(name.empty());
        for (const char c : name) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)))
                << name << " is used as a file name";
        }
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 12u);
    EXPECT_EQ(engine::enumName(EArticle::Unset), "Unset");
    EXPECT_EQ(engine::enumName(static_cast<EArticle>(11)), "LampGrindvar");
    EXPECT_EQ(engine::enumFromName<EArticle>("SofaTavnesby"), EArticle::SofaTavnesby);
}

TEST(EArticlePrefabSource, LogsFlagSetsByName) {
    using Brenvik::BUtilities::Types::DotNetExtended::EnumHelper;
    EXPECT_EQ(EnumHelper::EnumFlagsToString(static_cast<Source>(1 | 4 | 16)),
              "[Reference, LocalCache, Online]");
    EXPECT_EQ(EnumHelper::EnumFlagsToString(Source::Unset), "[]");
    EXPECT_EQ(engine::enumName(Source::ExternalWebData), "ExternalWebData");
    EXPECT_EQ(engine::enumName(EArticlePrefabLoadState::LoadError), "LoadError");
    EXPECT_EQ(static_cast<int>(EArticleQueueAddRequestMode::AlwaysAdd), 2);
}

TEST(ArticlePrefabHelper, MinimumSourceIsTheStalestPart) {
    struct Case {
        std::vector<Source> sources;
        Source minimum;
    };
    const Case cases[] = {
        {{Source::Online, Source::LocalCache, Source::Reference}, Source::Reference},
        {{}, Source::Online},
        {{Source::Unset, Source::Online}, Source::Unset},
        {{Source::ExternalWebData, Source::Local}, Source::Local},
        {{Source::Online}, Source::Online},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArticlePrefabHelper::GetMinimumSource(c.sources), c.minimum);
    }
}

TEST(ArticlePrefab, CarriesWhatTheLoaderAssembled) {
    engine::World world;
    engine::SceneObject& model = world.createObject("model", &world.templateScene());
    engine::SceneObject& data = world.createObject("data", &world.templateScene());
    const auto group = std::make_shared<ArticleConfigurationGroup>();

    const ArticlePrefab prefab(EArticle::ShelfOstravik, &model, &data, group);
    EXPECT_EQ(prefab.Article(), EArticle::ShelfOstravik);
    EXPECT_EQ(prefab.ArticlePrefabObject().get(), &model);
    EXPECT_EQ(prefab.ArticlePrefabDataObject().get(), &data);
    EXPECT_EQ(prefab.ArticleConfigurationGroup(), group);

    world.destroyImmediate(model);
    EXPECT_EQ(prefab.ArticlePrefabObject().get(), nullptr) << "a destroyed template reads as empty";
}

} // namespace
