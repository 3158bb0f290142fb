#pragma once
// Option and configuration IDs of an article instance, as menus, wrappers and the web bridge
// use them. An option ID is the decimal text of an option's numeric ID. A null instance gives
// empty lists and false.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {
class ArticleConfiguration;
}
namespace Brenvik::Zelvar {
class ArticleConfigurationOption;
}
namespace Brenvik::Zelvar {
class ArticleInstance;
}

namespace Brenvik::Zelvar {

class ArticleInstanceExtensions {
public:
    using IDList = std::vector<std::string>;

    static std::string GetOptionID(const ArticleInstance* instance,
                                   const ArticleConfigurationOption& option);
    // The option IDs of the current options of the available working options, in order.
    static IDList GetSelectedOptionIDs(const ArticleInstance* instance);
    // Per available working option, the IDs of all the options it offers now, concatenated.
    static IDList GetAvailableOptionIDs(const ArticleInstance* instance);
    // Per working option, the IDs of its unavailable options, concatenated. An ID can be listed
    // here and among the available ones when two collections of a group hold copies of one
    // option.
    static IDList GetUnavailableOptionIDs(const ArticleInstance* instance);
    // optionID is not empty and is among the selected option IDs.
    static bool IsSelectedOption(const ArticleInstance* instance, std::string_view optionID);

    // The configuration's SKU; absent for a null configuration.
    static std::optional<std::string> GetConfigID(const ArticleInstance* instance,
                                                  const ArticleConfiguration* config);
    // config is the current configuration object (null is never selected).
    static bool IsSelectedConfiguration(const ArticleInstance* instance,
                                        const ArticleConfiguration* config);
    static bool IsSelectedConfiguration(const ArticleInstance* instance,
                                        const std::shared_ptr<ArticleConfiguration>& config) {
        return IsSelectedConfiguration(instance, config.get());
    }
};

} // namespace Brenvik::Zelvar
