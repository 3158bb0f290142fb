#include "Zelvar/Instance/ArticleInstanceWrapper.h"

#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"

namespace Brenvik::Zelvar {

using Brenvik::Zelvar::ArticleInstanceExtensions;

ArticleInstanceWrapper::ArticleInstanceWrapper(ArticleInstance* data) : _data(data) {}

std::shared_ptr<ArticleConfigurationGroup>
ArticleInstanceWrapper::ArticleConfigurationGroup() const {
    const ArticleInstance* instance = Data();
    return instance ? instance->ArticleConfigurationGroup() : nullptr;
}

bool ArticleInstanceWrapper::IsSelectedConfiguration(const ArticleConfiguration* config) const {
    return ArticleInstanceExtensions::IsSelectedConfiguration(Data(), config);
}

ArticleInstanceWrapper::IDList ArticleInstanceWrapper::GetUnavailableOptionIDs() const {
    return ArticleInstanceExtensions::GetUnavailableOptionIDs(Data());
}

ArticleInstanceWrapper::IDList ArticleInstanceWrapper::GetAvailableOptionIDs() const {
    return ArticleInstanceExtensions::GetAvailableOptionIDs(Data());
}

bool ArticleInstanceWrapper::SetConfigurationSKU(const std::optional<std::string>& sku) {
    ArticleInstance* instance = Data();
    return instance && instance->SetConfigurationSKU(sku);
}

bool ArticleInstanceWrapper::SetOptionSKU(const std::optional<std::string>& configSKU,
                                          const std::optional<std::string>& optionGroupID,
                                          const std::optional<std::string>& optionSKU) {
    ArticleInstance* instance = Data();
    return instance && instance->SetOptionSKU(configSKU, optionGroupID, optionSKU);
}

ArticleInstanceWrapper::EArticle ArticleInstanceWrapper::Article() const {
    const ArticleInstance* instance = Data();
    return instance ? instance->Article : EArticle::Unset;
}

std::shared_ptr<ArticleConfiguration> ArticleInstanceWrapper::ArticleConfigurationCurrent() const {
    const ArticleInstance* instance = Data();
    return instance ? instance->ArticleConfigurationCurrent() : nullptr;
}

const ArticleInstance::OptionList& ArticleInstanceWrapper::ArticleInstanceOptions() const {
    static const ArticleInstance::OptionList none;
    const ArticleInstance* instance = Data();
    return instance ? instance->ArticleInstanceOptions() : none;
}

float ArticleInstanceWrapper::Price() const {
    const ArticleInstance* instance = Data();
    return instance ? instance->Price() : 0.0f;
}

std::string ArticleInstanceWrapper::GetOptionID(const ArticleConfigurationOption& option) const {
    return ArticleInstanceExtensions::GetOptionID(Data(), option);
}

std::optional<std::string>
ArticleInstanceWrapper::GetConfigID(const ArticleConfiguration* config) const {
    return ArticleInstanceExtensions::GetConfigID(Data(), config);
}

bool ArticleInstanceWrapper::IsSelectedOption(std::string_view optionID) const {
    return ArticleInstanceExtensions::IsSelectedOption(Data(), optionID);
}

ArticleInstanceWrapper::IDList ArticleInstanceWrapper::GetSelectedOptionIDs() const {
    return ArticleInstanceExtensions::GetSelectedOptionIDs(Data());
}

std::shared_ptr<ArticleConfigurationOption>
ArticleInstanceWrapper::GetSelectedOption(const std::optional<std::string>& OptionID) const {
    for (const auto& option : ArticleInstanceOptions()) {
        const auto& current = option->ConfigurationOptionCurrent();
        if (!current) {
            continue;
        }
        const auto group = current->ArticleConfigurationOptionGroup();
        if (group && group->IDName() == OptionID) {
            return current;
        }
    }
    return nullptr;
}

int ArticleInstanceWrapper::GetInstanceID() const {
    const ArticleInstance* instance = Data();
    return instance ? instance->instanceId() : 0;
}

} // namespace Brenvik::Zelvar
