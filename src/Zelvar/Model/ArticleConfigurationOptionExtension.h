#pragma once
// Display helpers for options.

#include <memory>
#include <optional>
#include <string>

namespace Brenvik::Zelvar {
class ArticleConfigurationOption;
}

namespace Brenvik::Zelvar {

class ArticleConfigurationOptionExtension {
public:
    // Titles are written "category_concrete". Short labels show the part after the last "_"
    // (the whole title when it has none); extended labels show every part, joined by ", ".
    // Absent for an absent option or title.
    static std::optional<std::string> GetConcreteTitle(const ArticleConfigurationOption* option,
                                                       bool extended);
    static std::optional<std::string>
    GetConcreteTitle(const std::shared_ptr<ArticleConfigurationOption>& option, bool extended) {
        return GetConcreteTitle(option.get(), extended);
    }
};

} // namespace Brenvik::Zelvar
