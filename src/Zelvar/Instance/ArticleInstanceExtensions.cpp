#include "Zelvar/Instance/ArticleInstanceExtensions.h"

#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Instance/ArticleInstance.h"

#include <algorithm>

namespace Brenvik::Zelvar {

std::string ArticleInstanceExtensions::GetOptionID(const ArticleInstance*,
                                                   const ArticleConfigurationOption& option) {
    return std::to_string(option.ID());
}

ArticleInstanceExtensions::IDList
ArticleInstanceExtensions::GetSelectedOptionIDs(const ArticleInstance* instance) {
    IDList ids;
    if (!instance) {
        return ids;
    }
    for (const auto& option : instance->ArticleInstanceOptions()) {
        if (const auto& current = option->ConfigurationOptionCurrent()) {
            ids.push_back(GetOptionID(instance, *current));
        }
    }
    return ids;
}

ArticleInstanceExtensions::IDList
ArticleInstanceExtensions::GetAvailableOptionIDs(const ArticleInstance* instance) {
    IDList ids;
    if (!instance) {
        return ids;
    }
    for (const auto& option : instance->ArticleInstanceOptions()) {
        if (!option->Available()) {
            continue;
        }
        for (const auto& available : option->ConfigurationOptionsAvailable()) {
            if (available) {
                ids.push_back(GetOptionID(instance, *available));
            }
        }
    }
    return ids;
}

ArticleInstanceExtensions::IDList
ArticleInstanceExtensions::GetUnavailableOptionIDs(const ArticleInstance* instance) {
    IDList ids;
    if (!instance) {
        return ids;
    }
    for (const auto& option : instance->ArticleInstanceOptions()) {
        for (const auto& unavailable : option->ConfigurationOptionsUnavailable()) {
            if (unavailable) {
                ids.push_back(GetOptionID(instance, *unavailable));
            }
        }
    }
    return ids;
}

bool ArticleInstanceExtensions::IsSelectedOption(const ArticleInstance* instance,
                                                 std::string_view optionID) {
    if (optionID.empty()) {
        return false;
    }
    const IDList selected = GetSelectedOptionIDs(instance);
    return std::find(selected.begin(), selected.end(), optionID) != selected.end();
}

std::optional<std::string>
ArticleInstanceExtensions::GetConfigID(const ArticleInstance*, const ArticleConfiguration* config) {
    return config ? config->SKUConfiguration() : std::nullopt;
}

bool ArticleInstanceExtensions::IsSelectedConfiguration(const ArticleInstance* instance,
                                                        const ArticleConfiguration* config) {
    return instance && config && instance->ArticleConfigurationCurrent().get() == config;
}

} // namespace Brenvik::Zelvar
