#include "Zelvar/Model/ArticleConfigurationOptionExtension.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"

namespace Brenvik::Zelvar {

std::optional<std::string>
ArticleConfigurationOptionExtension::GetConcreteTitle(const ArticleConfigurationOption* option,
                                                      bool extended) {
    if (!option || !option->Title()) {
        return std::nullopt;
    }
    const std::string& title = *option->Title();
    if (!extended) {
        const std::size_t last = title.rfind('_');
        return last == std::string::npos ? title : title.substr(last + 1);
    }
    std::string text;
    text.reserve(title.size() + 8);
    for (const char c : title) {
        if (c == '_') {
            text += ", ";
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace Brenvik::Zelvar
