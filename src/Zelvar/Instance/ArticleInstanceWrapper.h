#pragma once
// What the configurator menus talk to instead of an article instance. This plain wrapper
// forwards to the instance; ArticleInstanceWrapperCustomized regroups the configurations into
// bundles behind the same interface.
//
// The wrapper holds the instance weakly: once the instance is destroyed, reads give empty
// values (no group, no options, price 0) and writes change nothing (false).

#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceExtensions.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar {

class ArticleConfiguration;
class ArticleConfigurationGroup;
class ArticleConfigurationOption;

class ArticleInstanceWrapper {
public:
    using EArticle = ArticleInstance::EArticle;
    using IDList = Brenvik::Zelvar::ArticleInstanceExtensions::IDList;

    explicit ArticleInstanceWrapper(ArticleInstance* data);
    virtual ~ArticleInstanceWrapper() = default;
    ArticleInstanceWrapper(const ArticleInstanceWrapper&) = delete;
    ArticleInstanceWrapper& operator=(const ArticleInstanceWrapper&) = delete;

    // ---- what the customised wrapper presents differently
    virtual std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup>
    ArticleConfigurationGroup() const;
    virtual bool IsSelectedConfiguration(const ArticleConfiguration* config) const;
    virtual IDList GetUnavailableOptionIDs() const;
    virtual IDList GetAvailableOptionIDs() const;
    virtual bool SetConfigurationSKU(const std::optional<std::string>& sku);
    virtual bool SetOptionSKU(const std::optional<std::string>& configSKU,
                              const std::optional<std::string>& optionGroupID,
                              const std::optional<std::string>& optionSKU);

    // ---- the instance's own values
    ArticleInstance* Data() const { return _data.get(); }
    EArticle Article() const;
    std::shared_ptr<ArticleConfiguration> ArticleConfigurationCurrent() const;
    const ArticleInstance::OptionList& ArticleInstanceOptions() const;
    float Price() const;

    std::string GetOptionID(const ArticleConfigurationOption& option) const;
    std::optional<std::string> GetConfigID(const ArticleConfiguration* config) const;
    bool IsSelectedOption(std::string_view optionID) const;
    IDList GetSelectedOptionIDs() const;
    // The current option of the first working option whose current option belongs to the
    // option group with this ID (the name says option, the value is a group ID); null if none.
    std::shared_ptr<ArticleConfigurationOption>
    GetSelectedOption(const std::optional<std::string>& OptionID) const;
    // The wrapped instance's identity number (0 once it is gone); menus are cached by it.
    int GetInstanceID() const;

protected:
    engine::Ref<ArticleInstance> _data;
};

} // namespace Brenvik::Zelvar
