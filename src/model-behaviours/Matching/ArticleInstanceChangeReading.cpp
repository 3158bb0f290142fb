#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"

std::optional<std::string>
ArticleInstanceChangeReading::OptionSKU(const OptionChangedArgument& args) {
    const auto current = args.ArticleConfigurationOption();
    return current ? current->SKU() : std::nullopt;
}

std::optional<ArticleSKU> ArticleInstanceChangeReading::SKUAfresh(const ArticleInstance* instance) {
    if (!instance) {
        return std::nullopt;
    }
    return instance->ArticleSKU();
}
