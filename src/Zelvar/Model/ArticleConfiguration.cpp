#include "Zelvar/Model/ArticleConfiguration.h"

#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"

namespace Brenvik::Zelvar {

ArticleConfiguration::ArticleConfiguration(
    const std::shared_ptr<ArticleConfigurationGroup>& configurationGroup,
    OptionGroupList optionGroups, std::optional<std::string> sku, std::optional<std::string> title,
    int id, float price, std::optional<std::string> shareURL,
    std::vector<std::string> optionsSKUOrder)
    : ArticleConfiguration(configurationGroup, std::move(optionGroups), std::move(sku),
                           std::move(title), id, price, std::move(shareURL), std::nullopt,
                           std::move(optionsSKUOrder)) {}

ArticleConfiguration::ArticleConfiguration(
    const std::shared_ptr<ArticleConfigurationGroup>& configurationGroup,
    OptionGroupList optionGroups, std::optional<std::string> sku, std::optional<std::string> title,
    int id, float price, std::optional<std::string> shareURL, std::optional<std::string> shopURL,
    std::vector<std::string> optionsSKUOrder)
    : _articleConfigurationGroupParent(configurationGroup), _sSKU(std::move(sku)),
      _sTitle(std::move(title)), _iID(id), _fPriceBase(price), _sShareURL(std::move(shareURL)),
      _sShopURL(std::move(shopURL)), _articelConfigurationOptionGroups(std::move(optionGroups)),
      _articelConfigurationOptionsSKUOrder(std::move(optionsSKUOrder)) {}

bool ArticleConfiguration::SetArticelConfigurationOptionsSKUOrderEntry(std::size_t index,
                                                                       std::string optionGroupID) {
    if (index >= _articelConfigurationOptionsSKUOrder.size()) {
        return false;
    }
    _articelConfigurationOptionsSKUOrder[index] = std::move(optionGroupID);
    return true;
}

std::shared_ptr<ArticleConfigurationOptionGroup>
ArticleConfiguration::GetArticleConfigurationOptionGroup(
    const std::optional<std::string>& optionGroupID) const {
    for (const auto& group : _articelConfigurationOptionGroups) {
        if (group && group->IDName() == optionGroupID) {
            return group;
        }
    }
    return nullptr;
}

} // namespace Brenvik::Zelvar
