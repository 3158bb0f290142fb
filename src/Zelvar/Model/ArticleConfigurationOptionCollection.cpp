#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"

namespace Brenvik::Zelvar {

ArticleConfigurationOptionCollection::ArticleConfigurationOptionCollection(
    const std::shared_ptr<ArticleConfigurationOptionGroup>& optionGroupParent, OptionList options,
    int id, std::optional<std::string> name)
    : _articleConfigurationOptionGroupParent(optionGroupParent), _options(std::move(options)),
      _sName(name ? std::move(name) : std::optional<std::string>("default")), _iID(id) {}

std::shared_ptr<ArticleConfigurationOption>
ArticleConfigurationOptionCollection::CreateArticleConfigurationOption(
    std::optional<std::string> sku, std::optional<std::string> title, float price, int id,
    std::optional<std::string> shopURL) {
    auto option = std::make_shared<ArticleConfigurationOption>(
        std::move(sku), std::move(title), price, id, std::move(shopURL), weak_from_this().lock());
    _options.push_back(option);
    return option;
}

std::shared_ptr<ArticleConfigurationOption>
ArticleConfigurationOptionCollection::ArticleConfigurationOptionDefault() const {
    return _options.empty() ? nullptr : _options.front();
}

std::shared_ptr<ArticleConfigurationOption>
ArticleConfigurationOptionCollection::GetArticleConfigurationOption(
    const std::optional<std::string>& sku) const {
    if (sku) {
        for (const auto& option : _options) {
            if (option && option->SKU() == sku) {
                return option;
            }
        }
    }
    return ArticleConfigurationOptionDefault();
}

} // namespace Brenvik::Zelvar
