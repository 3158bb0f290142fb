#pragma once
// Builds the configurator's menu tree for one article instance from its configurations and
// option groups, through the instance's wrapper. DefaultMenuBuilder decides the tree's shape;
// this base makes the option menus, which are the same for every shape.
//
//     DefaultMenuBuilder builder(&host, wrapper, /*separateSize*/ true);
//     MenuBuilder::MenuList menus = builder.Build();   // top-level menus, owned by the caller
//
// Ids record the whole path from the top menu, so an id is unique within one tree; an option
// item whose id was already produced by this builder is left out (an option offered by two
// collections of its group appears once). Item clicks hold the wrapper (shared) and the host,
// so a tree keeps working after its builder is gone, as long as the host lives.

#include "Zelvar/Menu/ConfiguratorMenuController.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfigurationOption;
class ArticleInstanceWrapper;
class ConfiguratorMenuHost;

class MenuBuilder {
public:
    using MenuList = std::vector<std::unique_ptr<ConfiguratorMenuController>>;
    using OptionList = std::vector<std::shared_ptr<ArticleConfigurationOption>>;
    // Filter key -> its options, keys in the order first met.
    using FilteredOptions = std::vector<std::pair<std::string, OptionList>>;
    using EArticleConfigurationOptionType =
        ArticleConfigurationOptionGroup::EArticleConfigurationOptionType;

    // The configuration SKU of an option item whose configuration is not known.
    static constexpr const char* UndefinedConfigSKU = "_Undefined_Config_SKU";

    // Option group type -> the title key of its menu; None has no entry.
    static const std::map<EArticleConfigurationOptionType, std::string>&
    OPTION_GROUP_TYPE_TO_ID_MAP();

    MenuBuilder(ConfiguratorMenuHost* configurator, std::shared_ptr<ArticleInstanceWrapper> data);
    virtual ~MenuBuilder();
    MenuBuilder(const MenuBuilder&) = delete;
    MenuBuilder& operator=(const MenuBuilder&) = delete;

    // Builds the tree and hands over the top-level menus.
    MenuList Build();

    // An option menu whose items all set options in the configuration configSKU; item titles
    // are the options' whole titles ("Oak_Natural" shows as "Oak, Natural").
    std::unique_ptr<SubConfiguratorMenuController>
    GetOptionMenu(const std::string& menuID, const std::string& menuTitle,
                  const std::string& optionGroupID, const OptionList& options,
                  const std::string& configSKU, bool filterOptions);
    // An option menu: flat, or (filterOptions, and the titles' prefixes give more than one key)
    // a menu of filter groups, each opening a flat menu of its options with their short titles.
    // configSKUs[k] is the configuration the k-th option is set in.
    std::unique_ptr<SubConfiguratorMenuController>
    GetOptionMenu(const std::string& id, const std::string& title, const std::string& optionGroupID,
                  const OptionList& options, const std::vector<std::string>& configSKUs,
                  bool filterOptions, bool extendedOptionTitle);

    // Groups options by the part of their title before the first "_" ("Wood_Oak" -> "Wood");
    // titles without one go to "#Article_Header_Group_Other". Options without a title are left
    // out.
    static FilteredOptions FilteredOptionGroup(const OptionList& options);

    // Ids of the option items produced so far (never cleared).
    const std::unordered_set<std::string>& MenuIDs() const { return menuIDs; }

protected:
    virtual void ConcreteBuild() = 0;

    ConfiguratorMenuHost* configurator;
    std::shared_ptr<ArticleInstanceWrapper> data;
    MenuList result;
    std::unordered_set<std::string> menuIDs;

private:
    std::unique_ptr<MenuItem> MakeOptionItem(const ConfiguratorMenuController& menu,
                                             const ArticleConfigurationOption& option,
                                             bool extendedOptionTitle);
};

} // namespace Brenvik::Zelvar
