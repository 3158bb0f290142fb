#pragma once
// The configurator's usual menu tree.
//
// With separateSize (the default) there are up to two top-level menus: one for materials,
// geometry and untyped groups (versions -> components -> option groups -> options), and one flat
// menu of every dimension option of every configuration. Without it there is one tree of all
// groups, in which a component's dimension groups are bundled under one "#Article_Header_Dimension"
// entry when there are at least two of them. A single configuration has no version level: its
// component menu is the top.
//
//     DefaultMenuBuilder builder(&host, wrapper, true);
//     auto menus = builder.Build();

#include "Zelvar/Menu/MenuBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfiguration;

class DefaultMenuBuilder : public MenuBuilder {
public:
    using ConfigurationList = std::vector<std::shared_ptr<ArticleConfiguration>>;

    DefaultMenuBuilder(ConfiguratorMenuHost* configurator,
                       std::shared_ptr<ArticleInstanceWrapper> data, bool separateSize = true);

    // The menu of configurations (null: all of the wrapper's), each opening its menu of option
    // groups; groups named in excludedOptionGroups, and groups without options, are left out.
    std::unique_ptr<ConfiguratorMenuController>
    GetMenu(const std::string& menuID, const ConfigurationList* includedConfigurations,
            const std::vector<std::string>& excludedOptionGroups, bool filterOptions);
    // GetMenu without dimension groups.
    std::unique_ptr<ConfiguratorMenuController>
    GetMaterialGeometryAndUntypedMenu(const std::string& menuID,
                                      const ConfigurationList* includedConfigurations,
                                      bool filterOptions);
    // One flat menu of the dimension options of all configurations.
    std::unique_ptr<ConfiguratorMenuController>
    GetSizeMenu(const std::string& menuID, const ConfigurationList* includedConfigurations,
                bool filterOptions);
    // Moves the entries of a menu's two or more sub-menus with size items under one new entry
    // at its end, and does the same below in the other sub-menus.
    void BundleSizeOptionsInMenu(ConfiguratorMenuController& menu);

    bool separateSize = true;

protected:
    void ConcreteBuild() override;

private:
    ConfigurationList AllConfigurations() const;
};

} // namespace Brenvik::Zelvar
