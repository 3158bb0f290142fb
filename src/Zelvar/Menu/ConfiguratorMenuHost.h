#pragma once
// What the menu tree needs from the controller that shows it: the text lookup for everything
// displayed, and the action of a filter entry (choosing an option inside the filter group).
// The controller implements it; a menu tree built for a host must not outlive that host.
//
//     struct Host : ConfiguratorMenuHost {
//         std::string Translate(const std::string& key) const override { return key; }
//         void HandleFilterMenuClick(ConfiguratorMenuController&, ArticleInstanceWrapper&) override
//         {}
//     };

#include <string>

namespace Brenvik::Zelvar {

class ArticleInstanceWrapper;
class ConfiguratorMenuController;

class ConfiguratorMenuHost {
public:
    virtual ~ConfiguratorMenuHost() = default;
    // The display text for a key or literal title; the input itself when there is none.
    virtual std::string Translate(const std::string& from) const = 0;
    // A filter entry was clicked: filterMenu holds the options of that filter group.
    virtual void HandleFilterMenuClick(ConfiguratorMenuController& filterMenu,
                                       ArticleInstanceWrapper& data) = 0;
};

} // namespace Brenvik::Zelvar
