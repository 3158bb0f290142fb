#pragma once
// A wrapper that shows an article's configurations regrouped into designer-defined bundles:
// one bundle configuration per ConfigurationBundle, whose option groups merge those of the real
// configurations it unites. Menus see the bundles; every write still lands on a real
// configuration of the instance.
//
//     bundle "Oval" unites TA-160 and TA-200, configspecificOptionGroupID "dilLength":
//       the bundle configuration "Oval_" offers dilLength 160 and 200;
//       SetOptionSKU("Oval_", "dilLength", "200") switches the instance to TA-200 first,
//       then sets the length there; SetConfigurationSKU("Oval_") later returns to TA-200.
//
// A dimension option (length, width, height) is offered only by the first bundle that meets it.
// Without a customisation in use the wrapper behaves like the plain one.

#include "Zelvar/Instance/ArticleInstanceWrapper.h"
#include "Zelvar/Model/ArticleCustomization.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleInstanceWrapperCustomized : public ArticleInstanceWrapper {
public:
    using ArticleCustomization = Brenvik::Zelvar::ArticleCustomization;
    using ConfigurationPtr = std::shared_ptr<ArticleConfiguration>;

    // Keeps a copy of the customisation (null: none) and builds the bundles when it is in use.
    ArticleInstanceWrapperCustomized(ArticleInstance* data,
                                     const ArticleCustomization* customization);

    // A customisation is present and UseConfigurationStructure is set.
    bool UseCustomConfigs() const;

    // The bundle group when customisation is in use, otherwise the instance's.
    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup>
    ArticleConfigurationGroup() const override;
    // config is a bundle configuration one of whose real configurations is current.
    bool IsSelectedConfiguration(const ArticleConfiguration* config) const override;
    // The instance's, followed by the options of the configuration-selecting group, which are
    // offered although the current real configuration may lack them.
    IDList GetAvailableOptionIDs() const override;
    // The instance's, less one occurrence of each of those always-offered IDs.
    IDList GetUnavailableOptionIDs() const override;
    // Selects a bundle: its real configuration last chosen through it, or else its first.
    bool SetConfigurationSKU(const std::optional<std::string>& sku) override;
    // An option of the configuration-selecting group first switches to the real configuration
    // it stands for (remembered for the bundle); the option is then set in the current real
    // configuration.
    bool SetOptionSKU(const std::optional<std::string>& configSKU,
                      const std::optional<std::string>& optionGroupID,
                      const std::optional<std::string>& optionSKU) override;

    const std::vector<ConfigurationPtr>& CustomConfigs() const { return _customConfigs; }
    // Bundle configuration -> the real configurations it unites, in bundle order.
    const std::vector<std::pair<ConfigurationPtr, std::vector<ConfigurationPtr>>>&
    ConfigBundles() const {
        return _configBundles;
    }
    bool Initialized() const { return _initialized; }

private:
    void BuildCustomConfigs();

    std::optional<ArticleCustomization> _customization;
    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> _customizedGroup;
    std::vector<ConfigurationPtr> _customConfigs;
    std::vector<std::string> _alwaysAvailableOptionsToSelectOriginalConfig;
    std::vector<std::pair<ConfigurationPtr, std::vector<ConfigurationPtr>>> _configBundles;
    // bundle SKU + group ID + option SKU -> the real configuration that option selects.
    std::map<std::string, ConfigurationPtr, std::less<>> _optionToOrigConfigMap;
    // The option IDs of dimension groups merged so far: a later configuration's same option
    // is not merged again.
    std::unordered_set<std::string> _sortedOptions;
    // bundle SKU -> SKU of the real configuration last selected through it.
    std::map<std::string, std::string, std::less<>> _lastOrigConfigTOCostomConfig;
    bool _initialized = false;
};

} // namespace Brenvik::Zelvar
