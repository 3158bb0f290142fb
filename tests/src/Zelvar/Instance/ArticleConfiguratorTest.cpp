// The configurator core on its own, without a world: its notifications in order, a listener that
// destroys the core, and the working options of a core that no instance hosts.

#include "Zelvar/Instance/ArticleConfigurator.h"

#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Brenvik::Zelvar;

using namespace instancetest;

namespace {

// Notes each notification as the instance journal does; "~" marks one during a change. The
// notification noted as destroyOn deletes the core and answers that it is gone.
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
        if (line == destroyOn) {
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

// S1 offers a frame and legs that follow it (black frame, black legs only); S2 the frame alone.
std::shared_ptr<ArticleConfigurationGroup> FrameAndLegs() {
    ArticleData data;
    const auto legs = data.Group("geoLegs", {"G1", "G2", "G3"});
    data.Filtered(legs, "matFrame.BLK", {"G3"});
    data.Configuration("S1", 100.0f, {data.Group("matFrame", {"CHR", "BLK"}), legs});
    data.Configuration("S2", 150.0f, {data.Group("matFrame", {"CHR", "BLK"})});
    return data.group;
}

struct TwoConfigurations {
    engine::CapturingLogSink log;
    std::shared_ptr<ArticleConfigurationGroup> group = FrameAndLegs();
    RecordingListener listener{{"matFrame", "geoLegs"}};
};

TEST(ArticleConfigurator, TellsItsListenerWhatTheInstanceRaisesInTheSameOrder) {
    TwoConfigurations f;
    InstanceFixture hosted({"matFrame", "geoLegs"});
    Journal journal;
    journal.Watch(*hosted.instance);

    const auto both = [&](const auto& change) {
        change(*f.listener.core);
        change(*hosted.instance);
        EXPECT_EQ(f.listener.core->ArticleSKU().SKU(), hosted.SKU());
    };
    both([&](auto& target) { target.SetArticleConfigurationGroup(f.group); });
    both([](auto& target) { target.SetOptionSKU("S1", "geoLegs", "G2"); });
    both([](auto& target) { target.SetOptionSKU("S1", "matFrame", "BLK"); });
    both([](auto& target) { target.SetConfigurationSKU("S2"); });
    both([](auto& target) { target.SetConfigurationSKU("S1"); });

    EXPECT_EQ(f.listener.lines, journal.lines);
    EXPECT_EQ(f.listener.core->ArticleSKU().SKU(), "S1-BLK-G3");
    EXPECT_FLOAT_EQ(f.listener.core->Price(), 100.0f);
    EXPECT_GT(f.listener.lines.size(), 30u);
}

TEST(ArticleConfigurator, StopsAtOnceWhenAListenerDestroysIt) {
    // Each place that notifies, during the initialisation (the first line so named): nothing
    // is heard after it.
    for (const std::string destroyOn :
         {"configuration S1 ~", "sku geoLegs=G1 ~", "available matFrame=CHR ~",
          "configurationPost S1", "available matFrame=CHR", "sku matFrame=CHR",
          "configuration S1"}) {
        TwoConfigurations f;
        f.listener.destroyOn = destroyOn;
        f.listener.core->SetArticleConfigurationGroup(f.group);
        ASSERT_EQ(f.listener.core, nullptr) << destroyOn;
        EXPECT_EQ(f.listener.lines.back(), destroyOn);
    }
}

TEST(ArticleConfigurator, WorkingOptionsOfACoreOfItsOwnNameTheCoreAndNoInstance) {
    TwoConfigurations f;
    ArticleConfigurator& core = *f.listener.core;
    core.SetArticleConfigurationGroup(f.group);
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
    EXPECT_EQ(cached, "S1-CHR-G1") << "the core's SKU";
}

} // namespace
