#pragma once
// Small articles built in code for the article instance tests, and a journal of the instance's
// notifications.

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

namespace instancetest {

struct OptionSpec {
    std::string sku;
    float price = 0.0f;
    std::optional<std::string> shopURL;
};

// Builds an article the way the configuration data conversion does: the group first, then its
// configurations, each with its own option groups.
struct ArticleData {
    std::shared_ptr<ArticleConfigurationGroup> group =
        std::make_shared<ArticleConfigurationGroup>();
    int nextOptionID = 1;

    // An option group whose default (and all-options) collection offers these SKUs.
    std::shared_ptr<ArticleConfigurationOptionGroup> Group(const std::string& id,
                                                           const std::vector<std::string>& skus) {
        std::vector<OptionSpec> specs;
        for (const std::string& sku : skus) {
            specs.push_back({sku, 0.0f, std::nullopt});
        }
        return GroupWith(id, specs);
    }
    std::shared_ptr<ArticleConfigurationOptionGroup>
    GroupWith(const std::string& id, const std::vector<OptionSpec>& options) {
        auto optionGroup = std::make_shared<ArticleConfigurationOptionGroup>(id);
        optionGroup->SetTitle(id);
        auto all = std::make_shared<ArticleConfigurationOptionCollection>(
            optionGroup, ArticleConfigurationOptionCollection::OptionList{}, 1, std::nullopt);
        for (const OptionSpec& spec : options) {
            all->CreateArticleConfigurationOption(spec.sku, spec.sku, spec.price, nextOptionID++,
                                                  spec.shopURL);
        }
        optionGroup->SetOptionCollectionsDefault(all);
        optionGroup->SetOptionCollectionAllOptions(all);
        return optionGroup;
    }
    // A collection offered when the filter matches: new option objects with these SKUs. An
    // option ID can be repeated to make a copy of an option of another collection.
    std::shared_ptr<ArticleConfigurationOptionCollection>
    Filtered(const std::shared_ptr<ArticleConfigurationOptionGroup>& optionGroup,
             const std::string& filter, const std::vector<std::string>& skus,
             std::vector<int> ids = {}) {
        auto collection = std::make_shared<ArticleConfigurationOptionCollection>(
            optionGroup, ArticleConfigurationOptionCollection::OptionList{}, 1, filter);
        for (std::size_t i = 0; i < skus.size(); ++i) {
            const int id = i < ids.size() ? ids[i] : nextOptionID++;
            collection->CreateArticleConfigurationOption(skus[i], skus[i], 0.0f, id, std::nullopt);
        }
        optionGroup->AddArticleConfigurationOptionCollection(
            std::make_shared<ArticleSKUFilter>(filter), collection);
        return collection;
    }
    std::shared_ptr<ArticleConfiguration>
    Configuration(const std::string& sku, float price,
                  ArticleConfiguration::OptionGroupList optionGroups,
                  std::vector<std::string> order = {}) {
        auto configuration = std::make_shared<ArticleConfiguration>(
            group, std::move(optionGroups), sku, sku, 1, price, "", std::move(order));
        group->AppendArticleConfiguration(configuration);
        return configuration;
    }
};

// An instance on an object of its own world, tracking the given option groups.
struct InstanceFixture {
    engine::CapturingLogSink log; // first: keeps the change dumps off the console
    engine::World world;
    ArticleInstance* instance = nullptr;

    explicit InstanceFixture(const std::vector<std::string>& trackedGroups) {
        instance = &world.createObject("article").addComponent<ArticleInstance>();
        std::vector<ArticleInstanceOption> options;
        for (const std::string& id : trackedGroups) {
            options.emplace_back(id);
        }
        instance->SetArticleInstanceOptionsInit(std::move(options));
    }
    ArticleInstanceOption& Option(const std::string& id) const {
        return *instance->GetArticleInstanceOption(id);
    }
    std::string SKU() const { return instance->ArticleSKU().SKU(); }
};

// The instance's notifications in order: "configuration S1", "configurationPost S1",
// "sku g=X", "available g=X"; " ~" marks a notification that arrived while the change was in
// progress.
struct Journal {
    std::vector<std::string> lines;

    void Watch(ArticleInstance& instance) {
        instance._onConfigurationChanged.addListener(
            [this](const ArticleInstanceConfigurationChangedArgument& args) {
                Note("configuration", *args.ArticleInstance(), ConfigurationSKU(args));
            });
        instance._onConfigurationChangedPost.addListener(
            [this](const ArticleInstanceConfigurationChangedArgument& args) {
                Note("configurationPost", *args.ArticleInstance(), ConfigurationSKU(args));
            });
        for (const auto& option : instance.ArticleInstanceOptions()) {
            option->OnSKUChanged().addListener(
                [this](const ArticleInstance::OptionChangedArgument& args) {
                    Note("sku", *args.ArticleInstance(), OptionText(args));
                });
            option->OnAvailableOptionsChanged().addListener(
                [this](const ArticleInstance::OptionChangedArgument& args) {
                    Note("available", *args.ArticleInstance(), OptionText(args));
                });
        }
    }

    static std::string ConfigurationSKU(const ArticleInstanceConfigurationChangedArgument& args) {
        return args.ArticleConfiguration()
                   ? args.ArticleConfiguration()->SKUConfiguration().value_or("?")
                   : "null";
    }
    static std::string OptionText(const ArticleInstance::OptionChangedArgument& args) {
        const auto current = args.ArticleConfigurationOption();
        return args.ArticleInstanceOption()->ID() + "=" +
               (current ? current->SKU().value_or("?") : "null");
    }
    void Note(const std::string& what, const ArticleInstance& instance, const std::string& text) {
        lines.push_back(what + " " + text + (instance.ChangeInProgress() ? " ~" : ""));
    }
};

} // namespace instancetest
