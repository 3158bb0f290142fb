#include "Zelvar/Instance/ArticleInstanceWrapperCustomized.h"

#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Brenvik::Zelvar {

namespace {

using OptionType = ArticleConfigurationOptionGroup::EArticleConfigurationOptionType;

bool IsDimension(OptionType type) {
    return type == OptionType::DimensionLength || type == OptionType::DimensionWidth ||
           type == OptionType::DimensionHeight;
}

// A merged option group of a bundle and the options collected for it so far, with their IDs.
struct MergedGroup {
    std::shared_ptr<ArticleConfigurationOptionGroup> group;
    std::vector<std::shared_ptr<ArticleConfigurationOption>> options;
    std::unordered_set<int> optionIDs;
};

} // namespace

ArticleInstanceWrapperCustomized::ArticleInstanceWrapperCustomized(
    ArticleInstance* data, const ArticleCustomization* customization)
    : ArticleInstanceWrapper(data) {
    if (customization) {
        _customization = *customization;
    }
    if (UseCustomConfigs()) {
        BuildCustomConfigs();
        _initialized = true;
    }
}

bool ArticleInstanceWrapperCustomized::UseCustomConfigs() const {
    return _customization && _customization->UseConfigurationStructure;
}

void ArticleInstanceWrapperCustomized::BuildCustomConfigs() {
    const auto& structure = _customization->ConfigurationStructure;
    const std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> original =
        ArticleInstanceWrapper::ArticleConfigurationGroup();
    _customizedGroup = std::make_shared<Brenvik::Zelvar::ArticleConfigurationGroup>();
    _customConfigs.assign(structure.configurationBundles.size(), nullptr);

    for (std::size_t k = 0; k < structure.configurationBundles.size(); ++k) {
        const auto& bundle = structure.configurationBundles[k];
        const std::string prefix = bundle.title + "_";
        const std::unordered_set<std::string> wanted(bundle.configurationSKUs.begin(),
                                                     bundle.configurationSKUs.end());
        std::unordered_set<std::string> merged;
        std::vector<MergedGroup> groups;
        // The merged group of each ID (absent IDs form one group too).
        std::unordered_map<std::string, std::size_t> groupByID;
        std::optional<std::size_t> groupWithoutID;
        std::vector<ConfigurationPtr> united;

        const auto& configurations =
            original ? original->ArticleConfigurations()
                     : Brenvik::Zelvar::ArticleConfigurationGroup::ConfigurationList{};
        for (const ConfigurationPtr& configuration : configurations) {
            const auto& sku = configuration->SKUConfiguration();
            if (!sku || !wanted.contains(*sku) || !merged.insert(*sku).second) {
                continue;
            }
            united.push_back(configuration);
            for (const auto& optionGroup : configuration->ArticelConfigurationOptionGroups()) {
                const std::optional<std::string>& groupID = optionGroup->IDName();
                const bool selectsConfiguration = groupID == structure.configspecificOptionGroupID;
                std::optional<std::size_t>* known = &groupWithoutID;
                std::optional<std::size_t> found;
                if (groupID) {
                    if (const auto it = groupByID.find(*groupID); it != groupByID.end()) {
                        found = it->second;
                    }
                    known = &found;
                }
                if (!*known) {
                    auto group = std::make_shared<ArticleConfigurationOptionGroup>(groupID);
                    group->SetTitle(optionGroup->Title());
                    groups.push_back({std::move(group), {}, {}});
                    *known = groups.size() - 1;
                    if (groupID) {
                        groupByID.emplace(*groupID, groups.size() - 1);
                    }
                }
                MergedGroup* entry = &groups[**known];
                const bool dimension = IsDimension(optionGroup->Type());
                for (const auto& option : optionGroup->ArticleConfigurationOptionsInGroup()) {
                    const std::string optionID = GetOptionID(*option);
                    if (dimension && _sortedOptions.contains(optionID)) {
                        continue;
                    }
                    if (entry->optionIDs.insert(option->ID()).second) {
                        entry->options.push_back(option);
                    }
                    if (selectsConfiguration) {
                        _alwaysAvailableOptionsToSelectOriginalConfig.push_back(optionID);
                        // Two real configurations offering the same SKU here: the first keeps it.
                        _optionToOrigConfigMap.emplace(prefix + groupID.value_or("") +
                                                           option->SKU().value_or(""),
                                                       configuration);
                    }
                    if (dimension) {
                        _sortedOptions.insert(optionID);
                    }
                }
            }
        }

        ArticleConfiguration::OptionGroupList collected;
        collected.reserve(groups.size());
        for (MergedGroup& entry : groups) {
            entry.group->SetOptionCollectionsDefault(
                std::make_shared<ArticleConfigurationOptionCollection>(
                    entry.group, std::move(entry.options), 0, "default"));
            collected.push_back(entry.group);
        }
        auto bundleConfiguration = std::make_shared<ArticleConfiguration>(
            _customizedGroup, std::move(collected), prefix, bundle.title, bundle.id, 0.0f,
            std::string(), std::vector<std::string>{});
        _customizedGroup->AppendArticleConfiguration(bundleConfiguration);
        _customConfigs[k] = bundleConfiguration;
        _configBundles.emplace_back(std::move(bundleConfiguration), std::move(united));
    }
}

std::shared_ptr<ArticleConfigurationGroup>
ArticleInstanceWrapperCustomized::ArticleConfigurationGroup() const {
    return UseCustomConfigs() ? _customizedGroup
                              : ArticleInstanceWrapper::ArticleConfigurationGroup();
}

bool ArticleInstanceWrapperCustomized::IsSelectedConfiguration(
    const ArticleConfiguration* config) const {
    if (!UseCustomConfigs()) {
        return ArticleInstanceWrapper::IsSelectedConfiguration(config);
    }
    const auto current = ArticleConfigurationCurrent();
    for (const auto& [bundle, united] : _configBundles) {
        if (bundle.get() == config) {
            return current && std::find(united.begin(), united.end(), current) != united.end();
        }
    }
    return false;
}

ArticleInstanceWrapper::IDList ArticleInstanceWrapperCustomized::GetAvailableOptionIDs() const {
    IDList ids = ArticleInstanceWrapper::GetAvailableOptionIDs();
    ids.insert(ids.end(), _alwaysAvailableOptionsToSelectOriginalConfig.begin(),
               _alwaysAvailableOptionsToSelectOriginalConfig.end());
    return ids;
}

ArticleInstanceWrapper::IDList ArticleInstanceWrapperCustomized::GetUnavailableOptionIDs() const {
    // Each always-available ID takes away its first remaining occurrence: counted per ID, then
    // the list is walked once, in order.
    IDList ids = ArticleInstanceWrapper::GetUnavailableOptionIDs();
    std::unordered_map<std::string_view, std::size_t> always;
    for (const std::string& id : _alwaysAvailableOptionsToSelectOriginalConfig) {
        ++always[id];
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (const auto found = always.find(ids[k]); found != always.end() && found->second > 0) {
            --found->second;
            continue;
        }
        if (kept != k) {
            ids[kept] = std::move(ids[k]);
        }
        ++kept;
    }
    ids.resize(kept);
    return ids;
}

bool ArticleInstanceWrapperCustomized::SetConfigurationSKU(const std::optional<std::string>& sku) {
    if (!UseCustomConfigs()) {
        return ArticleInstanceWrapper::SetConfigurationSKU(sku);
    }
    for (const auto& [bundle, united] : _configBundles) {
        if (bundle->SKUConfiguration() != sku) {
            continue;
        }
        if (united.empty()) {
            engine::log::warning(
                "WARNING: Ther is no original config behind the custimzed config with the sku " +
                sku.value_or("") + "!");
            continue;
        }
        std::optional<std::string> target = united.front()->SKUConfiguration();
        if (auto last = _lastOrigConfigTOCostomConfig.find(sku.value_or(""));
            last != _lastOrigConfigTOCostomConfig.end()) {
            target = last->second;
        }
        return ArticleInstanceWrapper::SetConfigurationSKU(target);
    }
    engine::log::warning(
        "WARNING: The current Article Wrapper can't find a customized config with sku " +
        sku.value_or("") + " to set!");
    return false;
}

bool ArticleInstanceWrapperCustomized::SetOptionSKU(const std::optional<std::string>& configSKU,
                                                    const std::optional<std::string>& optionGroupID,
                                                    const std::optional<std::string>& optionSKU) {
    const auto current = ArticleConfigurationCurrent();
    std::optional<std::string> target = current ? current->SKUConfiguration() : std::nullopt;
    const std::string key =
        configSKU.value_or("") + optionGroupID.value_or("") + optionSKU.value_or("");
    if (auto found = _optionToOrigConfigMap.find(key);
        found != _optionToOrigConfigMap.end() && found->second != current) {
        target = found->second->SKUConfiguration();
        ArticleInstanceWrapper::SetConfigurationSKU(target);
        _lastOrigConfigTOCostomConfig[configSKU.value_or("")] = target.value_or("");
    }
    return ArticleInstanceWrapper::SetOptionSKU(target, optionGroupID, optionSKU);
}

} // namespace Brenvik::Zelvar
