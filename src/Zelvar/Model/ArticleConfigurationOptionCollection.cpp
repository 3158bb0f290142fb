#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"

namespace Brenvik::Zelvar {

ArticleConfigurationOptionCollection::ArticleConfigurationOptionCollection(
    const std::shared_ptr<ArticleConfigurationOptionGroup>& optionGroupParent, OptionList options,
    int id, std::optional<std::string> name)
    : _articleConfigurationOptionGroupParent(optionGroupParent), _options(std::move(options)),
      _sName(name ? std::move(name) : std::optional<std::string>("default")), _iID(id) {
    if (!_options.empty()) {
        IndexOption(_options.size() - 1);
    }
}

void ArticleConfigurationOptionCollection::IndexOption(std::size_t position) {
    if (!_bSKUIndexed) {
        if (_options.size() < InsertionOrderedMap<std::size_t, std::string_view>::kIndexFrom) {
            return;
        }
        // The collection just became long: index every option so far.
        _bSKUIndexed = true;
        for (std::size_t k = 0; k < _options.size(); ++k) {
            IndexOption(k);
        }
        return;
    }
    const auto& option = _options[position];
    if (option && option->SKU() && !_positionBySKU.Contains(std::string_view(*option->SKU()))) {
        _positionBySKU.Append(*option->SKU(), position);
    }
}

std::shared_ptr<ArticleConfigurationOption>
ArticleConfigurationOptionCollection::CreateArticleConfigurationOption(
    std::optional<std::string> sku, std::optional<std::string> title, float price, int id,
    std::optional<std::string> shopURL) {
    auto option = std::make_shared<ArticleConfigurationOption>(
        std::move(sku), std::move(title), price, id, std::move(shopURL), weak_from_this().lock());
    _options.push_back(option);
    IndexOption(_options.size() - 1);
    return option;
}

std::shared_ptr<ArticleConfigurationOption>
ArticleConfigurationOptionCollection::ArticleConfigurationOptionDefault() const {
    return _options.empty() ? nullptr : _options.front();
}

std::shared_ptr<ArticleConfigurationOption>
ArticleConfigurationOptionCollection::GetArticleConfigurationOption(
    const std::optional<std::string>& sku) const {
    if (sku && _bSKUIndexed) {
        if (const std::size_t* position = _positionBySKU.Find(std::string_view(*sku))) {
            return _options[*position];
        }
    } else if (sku) {
        for (const auto& option : _options) {
            if (option && option->SKU() == sku) {
                return option;
            }
        }
    }
    return ArticleConfigurationOptionDefault();
}

} // namespace Brenvik::Zelvar
