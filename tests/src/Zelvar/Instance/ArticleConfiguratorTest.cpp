// The configurator core on its own, without a world: its notifications in order, a listener that
// destroys the core, and the working options of a core that no instance hosts.

#include "Zelvar/Instance/ArticleConfigurator.h"

#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

using namespace Brenvik::Zelvar;

using namespace instancetest;
using ::testing::ElementsAre;

namespace {

// Notes each notification as the instance journal does; "~" marks one during a change. A
// notification named in destroyOn deletes the core and answers that it is gone.
struct RecordingListener final : ArticleConfiguratorListener {
    std::unique_ptr<ArticleConfigurator> core;
    std::vector<std::string> lines;
    std::string destroyOn;

    explicit RecordingListener(const std::vector<std::string>& trackedGroups)
        : core(std::make_unique<ArticleConfigurator>()) {
        std::vector<ArticleInstanceOption> options;
        for (const std::string& id : trackedGroups) {
            options.emplace_back(id);
        }
        core->SetArticleInstanceOptionsInit(std::move(options));
        core->SetListener(this);
    }

    bool Note(const std::string& what, const std::string& text) {
        const std::string line = what + " " + text + (core->ChangeInProgress() ? " ~" : "");
        lines.push_back(line);
        if (line.starts_with(destroyOn) && !destroyOn.empty()) {
            core.reset();
            return false;
        }
        return true;
    }
    std::string Configuration() const {
        const auto& current = core->ArticleConfigurationCurrent();
        return current ? current->SKUConfiguration().value_or("?") : "null";
    }
    static std::string Option(const ArticleInstanceOption& option) {
        return option.ID() + "=" + option.SKU().value_or("null");
    }

    bool ConfigurationChanged() override { return Note("configuration", Configuration()); }
    bool ConfigurationChangedPost() override { return Note("configurationPost", Configuration()); }
    bool OptionSKUChanged(const ArticleInstanceOption& option) override {
        return Note("sku", Option(option));
    }
    bool AvailableOptionsChanged(const ArticleInstanceOption& option) override {
        return Note("available", Option(option));
    }
};

struct TwoConfigurations {
    engine::CapturingLogSink log;
    ArticleData data;
    RecordingListener listener{{"matFrame", "dilLength", "geoLegs"}};

    TwoConfigurations() {
        data.Configuration(
            "S1", 100.0f,
            {data.Group("matFrame", {"CHR", "BLK"}), data.Group("dilLength", {"L100", "L200"})});
        data.Configuration(
            "S2", 150.0f,
            {data.Group("matFrame", {"CHR", "BLK"}), data.Group("geoLegs", {"G1", "G2"})});
    }
};

TEST(ArticleConfigurator, TellsItsListenerInTheOrderTheInstanceRaisesItsEvents) {
    TwoConfigurations f;
    f.listener.core->SetArticleConfigurationGroup(f.data.group);
    f.listener.lines.clear();

    EXPECT_TRUE(f.listener.core->SetConfigurationSKU("S2"));
    EXPECT_THAT(f.listener.lines,
                ElementsAre("configuration S2 ~", "sku matFrame=CHR ~", "available matFrame=CHR ~",
                            "sku dilLength=null ~", "available dilLength=null ~",
                            "sku geoLegs=G1 ~", "available geoLegs=G1 ~", "configurationPost S2",
                            "available matFrame=CHR", "sku matFrame=CHR",
                            "available dilLength=null", "sku dilLength=null",
                            "available geoLegs=G1", "sku geoLegs=G1"));
    EXPECT_EQ(f.listener.core->ArticleSKU().SKU(), "S2-CHR-G1");
    EXPECT_FLOAT_EQ(f.listener.core->Price(), 150.0f);
}

TEST(ArticleConfigurator, StopsAtOnceWhenAListenerDestroysIt) {
    // Each notification kind, during the initialisation: nothing is heard after it.
    for (const std::string destroyOn :
         {"configuration S1 ~", "sku dilLength=L100 ~", "available matFrame=CHR ~",
          "configurationPost S1", "sku geoLegs=null"}) {
        TwoConfigurations f;
        f.listener.destroyOn = destroyOn;
        f.listener.core->SetArticleConfigurationGroup(f.data.group);
        ASSERT_EQ(f.listener.core, nullptr) << destroyOn;
        EXPECT_TRUE(f.listener.lines.back().starts_with(destroyOn)) << destroyOn;
    }
}

TEST(ArticleConfigurator, WorkingOptionsOfACoreOfItsOwnNameTheCoreAndNoInstance) {
    TwoConfigurations f;
    ArticleConfigurator& core = *f.listener.core;
    core.SetArticleConfigurationGroup(f.data.group);
    ArticleInstanceOption& frame = *core.GetArticleInstanceOption("matFrame");
    EXPECT_EQ(frame.Configurator(), &core);
    EXPECT_EQ(frame.ArticleInstance(), nullptr);
    EXPECT_EQ(&frame.OnSKUChanged(), &core.ArticleInstanceOptionsInit().front().OnSKUChanged());

    std::string cached;
    frame.OnSKUChanged().addListener(
        [&](const ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
            cached = args.ArticleSKUCached().SKU();
        });
    frame.InvokeOnSKUChanged();
    EXPECT_EQ(cached, "S1-CHR-L100") << "the core's SKU";
}

} // namespace
