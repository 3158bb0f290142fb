#pragma once
// One basic variant of an article (a model size, a version) with its base price, texts, option
// groups and SKU order. The options chosen within it complete a sellable product.
//
// Configurations are created by the conversion of configuration data and read-only afterwards,
// except for the four descriptive texts and the SKU order entries that the custom group mapping
// writes. Each configuration has its own option-group objects.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfigurationGroup;
class ArticleConfigurationOptionGroup;

class ArticleConfiguration {
public:
    using OptionGroupList = std::vector<std::shared_ptr<ArticleConfigurationOptionGroup>>;

    // Leaves the shop address absent.
    ArticleConfiguration(const std::shared_ptr<ArticleConfigurationGroup>& configurationGroup,
                         OptionGroupList optionGroups, std::optional<std::string> sku,
                         std::optional<std::string> title, int id, float price,
                         std::optional<std::string> shareURL,
                         std::vector<std::string> optionsSKUOrder);
    ArticleConfiguration(const std::shared_ptr<ArticleConfigurationGroup>& configurationGroup,
                         OptionGroupList optionGroups, std::optional<std::string> sku,
                         std::optional<std::string> title, int id, float price,
                         std::optional<std::string> shareURL, std::optional<std::string> shopURL,
                         std::vector<std::string> optionsSKUOrder);

    // The owning group, or null once it has been released.
    std::shared_ptr<ArticleConfigurationGroup> ArticleConfigurationGroupParent() const {
        return _articleConfigurationGroupParent.lock();
    }

    // The first part of every SKU text, and the key by which the configuration is found.
    const std::optional<std::string>& SKUConfiguration() const { return _sSKU; }
    const std::optional<std::string>& Title() const { return _sTitle; }
    int ID() const { return _iID; }
    // Base price; the chosen options' surcharges are added to it.
    float Price() const { return _fPriceBase; }
    const std::optional<std::string>& ShareURL() const { return _sShareURL; }
    const std::optional<std::string>& ShopURL() const { return _sShopURL; }
    const OptionGroupList& ArticelConfigurationOptionGroups() const {
        return _articelConfigurationOptionGroups;
    }
    // Option-group IDs in the order in which option SKUs are written into the SKU text.
    const std::vector<std::string>& ArticelConfigurationOptionsSKUOrder() const {
        return _articelConfigurationOptionsSKUOrder;
    }
    // Overwrites one entry of the SKU order (the custom group mapping does this); false when
    // the index is outside the order, which then stays unchanged.
    bool SetArticelConfigurationOptionsSKUOrderEntry(std::size_t index, std::string optionGroupID);

    const std::optional<std::string>& Description() const { return _sDescription; }
    void SetDescription(std::optional<std::string> text) { _sDescription = std::move(text); }
    const std::optional<std::string>& ShortDesription() const { return _sShortDesription; }
    void SetShortDesription(std::optional<std::string> text) {
        _sShortDesription = std::move(text);
    }
    const std::optional<std::string>& Designer() const { return _sDesigner; }
    void SetDesigner(std::optional<std::string> text) { _sDesigner = std::move(text); }
    const std::optional<std::string>& DesignYear() const { return _sDeignYear; }
    void SetDesignYear(std::optional<std::string> text) { _sDeignYear = std::move(text); }

    // The first option group whose IDName equals the ID, or null.
    std::shared_ptr<ArticleConfigurationOptionGroup>
    GetArticleConfigurationOptionGroup(const std::optional<std::string>& optionGroupID) const;

private:
    std::weak_ptr<ArticleConfigurationGroup> _articleConfigurationGroupParent;
    std::optional<std::string> _sSKU;
    std::optional<std::string> _sTitle;
    int _iID = 0;
    float _fPriceBase = 0.0f;
    std::optional<std::string> _sShareURL;
    std::optional<std::string> _sShopURL;
    std::optional<std::string> _sDescription;
    std::optional<std::string> _sShortDesription;
    std::optional<std::string> _sDesigner;
    std::optional<std::string> _sDeignYear;
    OptionGroupList _articelConfigurationOptionGroups;
    std::vector<std::string> _articelConfigurationOptionsSKUOrder;
};

} // namespace Brenvik::Zelvar
