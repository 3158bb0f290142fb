// The article instance in template data: option entries with events bound to the model's
// components, copied per instantiated model, and shared between an entry and its working option.

#include "app/Registration/ZelvarComponents.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTemplate.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Brenvik::Zelvar;

using namespace instancetest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Stands for an option-change component of a model: handlers bound in template data.
class OptionProbe : public engine::Component {
public:
    std::vector<std::string> heard;
    void HandleArticleInstanceOptionSKUChanged(const ArticleInstance::OptionChangedArgument& args) {
        heard.push_back("sku " + Journal::OptionText(args));
    }
    void HandleAvailable(const ArticleInstance::OptionChangedArgument& args) {
        heard.push_back("available " + Journal::OptionText(args));
    }
    void HandleArticleInstanceConfigurationChanged(
        const ArticleInstanceConfigurationChangedArgument& args) {
        heard.push_back("configurationPost " + Journal::ConfigurationSKU(args) + " " +
                        args.ArticleSKUCached().SKU());
    }
};

constexpr const char* kModel = R"({
    "name": "Lamp",
    "components": [
        {"type": "ArticleInstance", "fields": {
            "Article": "LampSvelmo",
            "PlacementMode": "Positioned",
            "OriginalY": 0.5,
            "_articleInstanceOptionsInit": [
                {"_sID": "matFrame",
                 "_onSKUChanged": [{"target": {"ref": "probe"},
                                    "method": "HandleArticleInstanceOptionSKUChanged"}],
                 "_onAvailableOptionsChanged": [{"target": {"ref": "probe"},
                                                 "method": "HandleAvailable"}]},
                {"_sID": "dilLength"}],
            "_onConfigurationChangedPost": [{"target": {"ref": "probe"},
                                             "method": "HandleArticleInstanceConfigurationChanged"}]
        }},
        {"type": "OptionProbe", "id": "probe"}
    ]
})";

TEST(ArticleInstanceTemplate, BoundHandlersReachTheirOwnModelCopyOnly) {
    engine::CapturingLogSink log;
    engine::ComponentRegistry registry;
    Brenvik::Zelvar::RegisterZelvarComponents(registry);
    registry.add<OptionProbe>("OptionProbe")
        .method("HandleArticleInstanceOptionSKUChanged",
                &OptionProbe::HandleArticleInstanceOptionSKUChanged)
        .method("HandleAvailable", &OptionProbe::HandleAvailable)
        .method("HandleArticleInstanceConfigurationChanged",
                &OptionProbe::HandleArticleInstanceConfigurationChanged);
    engine::World world;
    const auto model = engine::ObjectTemplate::fromText(world, kModel, "Lamp", registry);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(log.count(engine::LogLevel::Error), 0) << log.dump();

    engine::SceneObject* first = engine::instantiate(*model, nullptr, registry);
    engine::SceneObject* second = engine::instantiate(*model, nullptr, registry);
    ASSERT_TRUE(first && second);
    auto& instance = *first->getComponent<ArticleInstance>();
    EXPECT_EQ(instance.Article, ArticleInstance::EArticle::LampSvelmo);
    EXPECT_EQ(instance.PlacementMode, PlacementMode::Positioned);
    EXPECT_FLOAT_EQ(instance.OriginalY, 0.5f);

    ArticleData data;
    data.Configuration("S1", 0.0f,
                       {data.Group("matFrame", {"CHR", "BLK"}), data.Group("dilLength", {"L1"})});
    instance.SetArticleConfigurationGroup(data.group);
    instance.SetOptionSKU("S1", "matFrame", "BLK");

    EXPECT_THAT(first->getComponent<OptionProbe>()->heard,
                ElementsAre(
                    // in progress, then the comparison, then the full announcement
                    "sku matFrame=CHR", "available matFrame=CHR", "configurationPost S1 S1-CHR-L1",
                    "available matFrame=CHR", "sku matFrame=CHR", "configurationPost S1 S1-CHR-L1",
                    "sku matFrame=CHR", "available matFrame=CHR",
                    // the change to BLK
                    "sku matFrame=BLK", "sku matFrame=BLK"));
    EXPECT_THAT(second->getComponent<OptionProbe>()->heard, IsEmpty());
    EXPECT_THAT(model->root()->getComponent<OptionProbe>()->heard, IsEmpty());
}

TEST(ArticleInstanceTemplate, WorkingOptionSharesTheEventsOfItsEntry) {
    InstanceFixture f({"matFrame"});
    ArticleInstanceOption& working = f.Option("matFrame");
    const ArticleInstanceOption& entry = f.instance->_articleInstanceOptionsInit.front();
    EXPECT_EQ(&working.OnSKUChanged(), &entry.OnSKUChanged());
    EXPECT_EQ(&working.OnAvailableOptionsChanged(), &entry.OnAvailableOptionsChanged());
    EXPECT_EQ(working.ArticleInstance(), f.instance);
    EXPECT_EQ(entry.ArticleInstance(), nullptr);

    int heard = 0;
    working.OnSKUChanged().addListener([&](const ArticleInstance::OptionChangedArgument& args) {
        ++heard;
        EXPECT_EQ(args.ArticleInstance(), nullptr) << "raised for the entry";
        EXPECT_EQ(args.ArticleSKUCached().SKU(), "-");
    });
    entry.InvokeOnSKUChanged();
    EXPECT_EQ(heard, 1);
}

} // namespace
