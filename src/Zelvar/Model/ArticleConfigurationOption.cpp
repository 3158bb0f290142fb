#include "Zelvar/Model/ArticleConfigurationOption.h"

#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"

namespace Brenvik::Zelvar {

ArticleConfigurationOption::ArticleConfigurationOption(
    std::optional<std::string> sku, std::optional<std::string> title, float price, int id,
    std::optional<std::string> OptionShopURL,
    const std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationOptionCollection>&
        articleConfigurationOptionCollection)
    : _sSKU(std::move(sku)), _fPrice(price), _sTitle(std::move(title)), _iID(id),
      _OptionShopURL(std::move(OptionShopURL)),
      _articleConfigurationOptionCollectionParent(articleConfigurationOptionCollection) {}

std::shared_ptr<ArticleConfigurationOptionCollection>
ArticleConfigurationOption::ArticleConfigurationOptionCollection() const {
    return _articleConfigurationOptionCollectionParent.lock();
}

std::shared_ptr<ArticleConfigurationOptionGroup>
ArticleConfigurationOption::ArticleConfigurationOptionGroup() const {
    const auto collection = ArticleConfigurationOptionCollection();
    return collection ? collection->ArticleConfigurationOptionGroupParent() : nullptr;
}

std::vector<std::shared_ptr<ArticleConfigurationOption>>
ArticleConfigurationOption::AlternativeOptionsInCollection() const {
    const auto collection = ArticleConfigurationOptionCollection();
    return collection ? collection->Options()
                      : std::vector<std::shared_ptr<ArticleConfigurationOption>>{};
}

std::vector<std::shared_ptr<ArticleConfigurationOption>>
ArticleConfigurationOption::AlternativeOptionsInGroup() const {
    const auto group = ArticleConfigurationOptionGroup();
    return group ? group->ArticleConfigurationOptionsInGroup()
                 : std::vector<std::shared_ptr<ArticleConfigurationOption>>{};
}

std::string ArticleConfigurationOption::ToString() const {
    // Appended in place: instance dumps write this for every option after every change.
    std::string text;
    text.reserve(64);
    if (_sSKU) {
        text.append(*_sSKU);
    }
    text.append(" [").append(std::to_string(_iID)).append("] @ ");
    if (const auto collection = ArticleConfigurationOptionCollection()) {
        if (collection->Name()) {
            text.append(*collection->Name());
        }
        text.append(" [").append(std::to_string(collection->ID())).append("]");
    } else {
        text.append("null");
    }
    return text;
}

} // namespace Brenvik::Zelvar
