// The selection tracker: full re-runs on reselection, following the selected article's
// destruction, silence on none -> none, and selection through any part of an article.

#include "ar/Selection/GetSceneObject.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Brenvik::AR;
using namespace Brenvik::Zelvar;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Two articles, each with a hidden selection indicator and a part below it, and a tracker
// whose notifications are written down by name ("none" for null).
struct SelectionFixture {
    engine::CapturingLogSink log;
    engine::World world;
    GetSceneObject* tracker = nullptr;
    std::vector<std::string> heard;

    SelectionFixture() {
        tracker = &world.createObject("tracker").addComponent<GetSceneObject>();
        tracker->_onSelectionChanged.addListener([this](GetSceneObject&, engine::SceneObject* go) {
            heard.push_back(go ? go->name() : "none");
        });
    }
    ArticleInstance& Article(const std::string& name) {
        engine::SceneObject& root = world.createObject(name);
        auto& instance = root.addComponent<ArticleInstance>();
        engine::SceneObject& indicator = world.createObject(name + "-indicator", root.transform());
        indicator.setActive(false);
        instance.SelectionIndicator = &indicator;
        world.createObject(name + "-leg", root.transform());
        return instance;
    }
    static bool IndicatorShown(const ArticleInstance& instance) {
        return instance.SelectionIndicator->activeSelf();
    }
};

TEST(GetSceneObject, EverySelectionRunsInFullAndMovesTheIndicator) {
    SelectionFixture f;
    ArticleInstance& table = f.Article("table");
    ArticleInstance& chair = f.Article("chair");

    f.tracker->SetArticleInstanceSelected(&table);
    EXPECT_TRUE(SelectionFixture::IndicatorShown(table));
    // The placement hides the indicator while moving and selects the same article again.
    table.SelectionIndicator->setActive(false);
    f.tracker->SetArticleInstanceSelected(&table);
    EXPECT_TRUE(SelectionFixture::IndicatorShown(table));

    f.tracker->SetArticleInstanceSelected(&chair);
    EXPECT_FALSE(SelectionFixture::IndicatorShown(table));
    EXPECT_TRUE(SelectionFixture::IndicatorShown(chair));
    EXPECT_EQ(f.tracker->SceneObjectSelected(), &chair.sceneObject());

    f.tracker->SetArticleInstanceSelected(nullptr);
    EXPECT_FALSE(SelectionFixture::IndicatorShown(chair));
    EXPECT_THAT(f.heard, ElementsAre("table", "table", "chair", "none"));

    // None while nothing is selected: nothing happens at all.
    f.tracker->SetArticleInstanceSelected(nullptr);
    f.tracker->SetSceneObjectSelected(nullptr);
    EXPECT_EQ(f.heard.size(), 4u);
}

TEST(GetSceneObject, SelectingAnObjectSelectsTheArticleItBelongsTo) {
    SelectionFixture f;
    ArticleInstance& table = f.Article("table");
    engine::SceneObject& loose = f.world.createObject("loose");

    f.tracker->SetSceneObjectSelected(f.world.findByName("table-leg"));
    EXPECT_EQ(f.tracker->ArticleInstanceSelected(), &table);
    f.tracker->SetSceneObjectSelected(&loose);
    EXPECT_EQ(f.tracker->ArticleInstanceSelected(), nullptr);
    EXPECT_THAT(f.heard, ElementsAre("table", "none"));
}

TEST(GetSceneObject, SelectionFollowsTheDestructionOfArticles) {
    SelectionFixture f;
    ArticleInstance& table = f.Article("table");
    ArticleInstance& chair = f.Article("chair");
    f.tracker->SetArticleInstanceSelected(&chair);
    f.tracker->SetArticleInstanceSelected(&table);

    // An article that was selected before no longer matters.
    f.world.destroyImmediate(chair.sceneObject());
    EXPECT_EQ(f.tracker->ArticleInstanceSelected(), &table);

    f.world.destroy(table.sceneObject());
    f.world.step(0.02f);
    EXPECT_EQ(f.tracker->ArticleInstanceSelected(), nullptr);
    EXPECT_EQ(f.tracker->SceneObjectSelected(), nullptr);
    EXPECT_THAT(f.heard, ElementsAre("chair", "table", "none"));
}

TEST(GetSceneObject, DestroyingTheTrackerClearsTheSelectionAndLetsGoOfTheArticle) {
    SelectionFixture f;
    ArticleInstance& table = f.Article("table");
    f.tracker->SetArticleInstanceSelected(&table);

    f.world.destroyImmediate(f.tracker->sceneObject());
    EXPECT_THAT(f.heard, ElementsAre("table", "none"));
    EXPECT_FALSE(SelectionFixture::IndicatorShown(table));
    EXPECT_EQ(table.OnDestroyArticle.listenerCount(), 0u);
    f.world.destroyImmediate(table.sceneObject()); // no call into the tracker that is gone
}

} // namespace
