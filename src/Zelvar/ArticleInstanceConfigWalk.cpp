#include "Zelvar/ArticleInstanceConfigWalk.h"

#include "Zelvar/ArticleConfiguration.h"
#include "Zelvar/ArticleConfigurationGroup.h"
#include "Zelvar/ArticleConfigurationOption.h"
#include "Zelvar/ArticleConfigurationOptionCollection.h"
#include "Zelvar/ArticleConfigurationOptionGroup.h"
#include "Zelvar/ArticleInstance.h"
#include "Zelvar/ArticleSKU.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > kSaturated - b ? kSaturated : a + b;
}

} // namespace

std::vector<ArticleInstanceConfigWalk::GroupOptions>
ArticleInstanceConfigWalk::GetOptions(const ArticleConfiguration& configuration) {
    std::vector<GroupOptions> options;
    for (const auto& optionGroup : configuration.ArticelConfigurationOptionGroups()) {
        if (!optionGroup) {
            continue;
        }
        GroupOptions group{optionGroup->IDName().value_or(""), {}};
        for (const auto& option : optionGroup->OptionCollectionAllOptions()->Options()) {
            group.second.push_back(option ? option->SKU().value_or("") : "");
        }
        options.push_back(std::move(group));
    }
    return options;
}

std::uint64_t ArticleInstanceConfigWalk::CountCombinations(const ArticleConfiguration& c) {
    std::uint64_t count = 1;
    for (const auto& optionGroup : c.ArticelConfigurationOptionGroups()) {
        if (!optionGroup) {
            continue;
        }
        const std::uint64_t size = optionGroup->OptionCollectionAllOptions()->Options().size();
        if (size == 0) {
            return 0; // a group without options admits no combination
        }
        count = count > kSaturated / size ? kSaturated : count * size;
    }
    return count;
}

std::uint64_t ArticleInstanceConfigWalk::CountCombinations(const ArticleInstance& instance) {
    std::uint64_t total = 0;
    if (const auto& group = instance.ArticleConfigurationGroup()) {
        for (const auto& configuration : group->ArticleConfigurations()) {
            if (configuration) {
                total = SaturatingAdd(total, CountCombinations(*configuration));
            }
        }
    }
    return total;
}

bool ArticleInstanceConfigWalk::Walk(ArticleInstance& instance, const Callbacks& callbacks) {
    const std::shared_ptr<ArticleConfigurationGroup> group = instance.ArticleConfigurationGroup();
    if (!group) {
        engine::log::error("[ArticleInstanceConfigWalk] the instance has no configuration group");
        return false;
    }

    Progress progress;
    progress.combinationsTotal = CountCombinations(instance);
    const std::uint64_t interval = std::max<std::uint64_t>(callbacks.progressInterval, 1);
    std::unordered_set<std::string> collected;

    for (const auto& configuration : group->ArticleConfigurations()) {
        if (!configuration) {
            continue;
        }
        // Switch the instance to the configuration, keeping what choices it can.
        ArticleSKU switchTo = instance.ArticleSKUSorted();
        switchTo.SetSKUConfiguration(configuration->SKUConfiguration());
        instance.SetArticleSKU(std::move(switchTo));
        if (instance.ArticleConfigurationCurrent() != configuration) {
            // Another configuration with the same SKU comes first: this one cannot be chosen.
            engine::log::warning(
                "[ArticleInstanceConfigWalk] configuration " +
                configuration->SKUConfiguration().value_or("null") +
                " skipped: the instance does not switch to it (an earlier configuration has the "
                "same SKU)");
            progress.combinationsDone =
                SaturatingAdd(progress.combinationsDone, CountCombinations(*configuration));
            continue;
        }

        ArticleSKU working = instance.ArticleSKUSorted();
        const std::vector<GroupOptions> options = GetOptions(*configuration);
        std::vector<std::size_t> digits(options.size(), 0);
        bool done = std::any_of(options.begin(), options.end(),
                                [](const GroupOptions& g) { return g.second.empty(); });
        std::vector<std::string> accepted;

        while (!done) {
            working.ClearOptionSKUs();
            for (std::size_t g = 0; g < options.size(); ++g) {
                working.SetOptionSKU(options[g].first, options[g].second[digits[g]]);
            }
            // Count on: the last digit fastest; done once the first one carries over.
            done = true;
            for (std::size_t g = digits.size(); g-- > 0;) {
                if (++digits[g] < options[g].second.size()) {
                    done = false;
                    break;
                }
                digits[g] = 0;
            }

            ArticleSKU validated = working.DeepCopy();
            instance.GetValidInstanceConfigurationState(validated);
            ++progress.combinationsDone;
            std::string text = working.SKU();
            if (validated.SKU() == text) {
                ++progress.accepted;
                if (callbacks.onArticleSKUSet) {
                    callbacks.onArticleSKUSet(working);
                }
                if (collected.insert(text).second) {
                    accepted.push_back(std::move(text));
                }
            }
            if (callbacks.onProgress && progress.combinationsDone % interval == 0) {
                callbacks.onProgress(progress);
            }
        }

        std::sort(accepted.begin(), accepted.end());
        if (callbacks.onConfigurationDone) {
            callbacks.onConfigurationDone(*configuration, std::move(accepted));
        }
    }
    if (callbacks.onProgress) {
        callbacks.onProgress(progress);
    }
    return true;
}
