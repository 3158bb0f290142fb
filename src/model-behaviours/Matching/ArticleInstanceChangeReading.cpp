#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"

namespace Brenvik::ModelBehaviours {

std::optional<std::string>
ArticleInstanceChangeReading::OptionSKU(const OptionChangedArgument& args) {
    const auto current = args.ArticleConfigurationOption();
    return current ? current->SKU() : std::nullopt;
}

std::optional<Zelvar::ArticleSKU>
ArticleInstanceChangeReading::SKUAfresh(const Zelvar::ArticleInstance* instance) {
    if (!instance) {
        return std::nullopt;
    }
    return instance->ArticleSKU();
}

} // namespace Brenvik::ModelBehaviours
