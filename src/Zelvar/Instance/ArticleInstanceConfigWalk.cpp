#include "Zelvar/Instance/ArticleInstanceConfigWalk.h"

#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace Brenvik::Zelvar {

namespace {

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > kSaturated - b ? kSaturated : a + b;
}

// Tells whether a validated copy of the working SKU has the working SKU's text form, without
// building it. The text is the present option SKUs in sort order joined by "-", so equal
// sequences give equal texts. The copy keeps the working SKU's entries in place and only appends
// entries for groups the configuration lacks, which hold no option; so the entries that can
// appear in the text sit at the same positions in both and are looked up once. Values that are
// empty or contain "-" could make different sequences print alike; such SKUs, and SKUs without
// sort order, are compared as texts.
class TextComparer {
public:
    explicit TextComparer(const ArticleSKU& working) {
        const ArticleSKU::SortOrder& order = working.ConfigurationOptionsSKUsSortOrder();
        _byText = !order;
        if (_byText) {
            return;
        }
        const auto& entries = working.ConfigurationOptionsSKUs();
        for (const std::string& id : *order) {
            if (const std::size_t index = entries.PositionOf(id); index < entries.Count()) {
                _positions.push_back(index);
            }
        }
    }

    bool SameText(const ArticleSKU& validated, const ArticleSKU& working) {
        if (_byText || !Present(validated, _validated) || !Present(working, _working)) {
            return validated.SKU() == working.SKU();
        }
        if (_validated.size() != _working.size()) {
            return false;
        }
        for (std::size_t i = 0; i < _validated.size(); ++i) {
            if (*_validated[i] != *_working[i]) {
                return false;
            }
        }
        return true;
    }

private:
    // The present values in text order; false when one of them could print ambiguously.
    bool Present(const ArticleSKU& sku, std::vector<const std::string*>& values) const {
        values.clear();
        const auto begin = sku.ConfigurationOptionsSKUs().begin();
        for (const std::size_t position : _positions) {
            const std::optional<std::string>& value =
                (begin + static_cast<std::ptrdiff_t>(position))->second;
            if (value) {
                if (value->empty() || value->find('-') != std::string::npos) {
                    return false;
                }
                values.push_back(&*value);
            }
        }
        return true;
    }

    bool _byText = false;
    std::vector<std::size_t> _positions; // of the sort order's entries in the working SKU
    std::vector<const std::string*> _validated;
    std::vector<const std::string*> _working;
};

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

std::uint64_t ArticleInstanceConfigWalk::CountCombinations(const ArticleConfigurator& core) {
    std::uint64_t total = 0;
    if (const auto& group = core.ArticleConfigurationGroup()) {
        for (const auto& configuration : group->ArticleConfigurations()) {
            if (configuration) {
                total = SaturatingAdd(total, CountCombinations(*configuration));
            }
        }
    }
    return total;
}

std::uint64_t ArticleInstanceConfigWalk::CountCombinations(const ArticleInstance& instance) {
    return CountCombinations(instance.Configurator());
}

bool ArticleInstanceConfigWalk::Walk(ArticleInstance& instance, const Callbacks& callbacks) {
    return Walk(instance.Configurator(), callbacks);
}

bool ArticleInstanceConfigWalk::Walk(ArticleConfigurator& core, const Callbacks& callbacks) {
    const std::shared_ptr<ArticleConfigurationGroup> group = core.ArticleConfigurationGroup();
    if (!group) {
        engine::log::error("[ArticleInstanceConfigWalk] the instance has no configuration group");
        return false;
    }

    Progress progress;
    progress.combinationsTotal = CountCombinations(core);
    const std::uint64_t interval = std::max<std::uint64_t>(callbacks.progressInterval, 1);
    std::unordered_set<std::string> collected;
    std::uint64_t untilProgress = interval;

    for (const auto& configuration : group->ArticleConfigurations()) {
        if (!configuration) {
            continue;
        }
        // Switch the core to the configuration, keeping what choices it can.
        ArticleSKU switchTo = core.ArticleSKUSorted();
        switchTo.SetSKUConfiguration(configuration->SKUConfiguration());
        core.SetArticleSKU(std::move(switchTo));
        if (core.ArticleConfigurationCurrent() != configuration) {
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

        // The working SKU names each group's option; its entries are filled once and then only
        // their values change, which gives the same map as clearing and setting every time.
        ArticleSKU working = core.ArticleSKUSorted();
        const std::vector<GroupOptions> options = GetOptions(*configuration);
        std::vector<std::size_t> digits(options.size(), 0);
        bool done = std::any_of(options.begin(), options.end(),
                                [](const GroupOptions& g) { return g.second.empty(); });
        working.ClearOptionSKUs();
        std::vector<std::optional<std::string>*> slots;
        if (!done) {
            for (const GroupOptions& group : options) {
                working.SetOptionSKU(group.first, group.second.front());
            }
            for (const GroupOptions& group : options) {
                slots.push_back(working.ConfigurationOptionsSKUs().Find(group.first));
            }
        }
        ArticleSKU validated;
        TextComparer comparer(working);
        std::vector<std::string> accepted;

        // Only the digits that counted on need their option written, unless two groups share an
        // entry: then every write goes in group order, so the later group's option stays.
        const bool sharedEntries =
            std::set<const void*>(slots.begin(), slots.end()).size() != slots.size();
        std::size_t changedFrom = 0;
        while (!done) {
            for (std::size_t g = sharedEntries ? 0 : changedFrom; g < options.size(); ++g) {
                *slots[g] = options[g].second[digits[g]];
            }
            // Count on: the last digit fastest; done once the first one carries over.
            done = true;
            for (std::size_t g = digits.size(); g-- > 0;) {
                if (++digits[g] < options[g].second.size()) {
                    done = false;
                    changedFrom = g;
                    break;
                }
                digits[g] = 0;
            }

            validated = working; // a deep copy that reuses the last one's storage
            core.MakeArticleSKUValid(validated);
            ++progress.combinationsDone;
            if (comparer.SameText(validated, working)) {
                ++progress.accepted;
                if (callbacks.onArticleSKUSet) {
                    callbacks.onArticleSKUSet(working);
                }
                std::string text = working.SKU();
                if (collected.insert(text).second) {
                    accepted.push_back(std::move(text));
                }
            }
            if (--untilProgress == 0) {
                untilProgress = interval;
                if (callbacks.onProgress) {
                    callbacks.onProgress(progress);
                }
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

} // namespace Brenvik::Zelvar
