#pragma once
// One selectable option of an option group, such as a fabric or a length.
//
// Options are built once when an article's configuration data is converted and shared by
// reference afterwards: every consumer holds the same objects, and options compare by identity.
// An option belongs to exactly one collection; when several collections of a group offer the
// same choice, each has its own option object with the same SKU, title, price, ID and shop URL.
//
// The parent collection is a weak link: the configuration group owns its options, and an option
// that outlives its group reads as having no collection instead of dangling.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfigurationOptionCollection;
class ArticleConfigurationOptionGroup;

} // namespace Brenvik::Zelvar

namespace Brenvik::Zelvar::ArticlePrefab {
class ArticlePrefabMaterialDataItem;
}

namespace Brenvik::Zelvar {

class ArticleConfigurationOption {
public:
    using MaterialDataItem = Brenvik::Zelvar::ArticlePrefab::ArticlePrefabMaterialDataItem;

    ArticleConfigurationOption(
        std::optional<std::string> sku, std::optional<std::string> title, float price, int id,
        std::optional<std::string> OptionShopURL,
        const std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationOptionCollection>&
            articleConfigurationOptionCollection);

    // The code by which the option is named in SKU texts and filter leaves.
    const std::optional<std::string>& SKU() const { return _sSKU; }
    // Display title; "_" separates the parts of a compound title (GetConcreteTitle).
    const std::optional<std::string>& Title() const { return _sTitle; }
    // Numeric option ID; its decimal text is the option ID menus and the web bridge use.
    int ID() const { return _iID; }
    // Surcharge on the configuration's base price.
    float Price() const { return _fPrice; }
    // Web-shop address; a leading "$" marks a suffix.
    const std::optional<std::string>& ShopURL() const { return _OptionShopURL; }

    // The owning collection, or null once the configuration data has been released.
    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationOptionCollection>
    ArticleConfigurationOptionCollection() const;
    // The owning collection's group, or null.
    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationOptionGroup>
    ArticleConfigurationOptionGroup() const;

    // The parent collection's options, this one included; empty without a collection.
    std::vector<std::shared_ptr<ArticleConfigurationOption>> AlternativeOptionsInCollection() const;
    // Every option of the group (ArticleConfigurationOptionsInGroup); empty without a group.
    std::vector<std::shared_ptr<ArticleConfigurationOption>> AlternativeOptionsInGroup() const;

    // The article's material data for this option's SKU; attached after loading.
    const std::shared_ptr<MaterialDataItem>& MaterialData() const {
        return _soArticlePrefabMaterialData;
    }
    void SetMaterialData(std::shared_ptr<MaterialDataItem> materialData) {
        _soArticlePrefabMaterialData = std::move(materialData);
    }

    // "SKU [ID] @ collection name [collection ID]".
    std::string ToString() const;

private:
    std::optional<std::string> _sSKU;
    float _fPrice = 0.0f;
    std::optional<std::string> _sTitle;
    int _iID = 0;
    std::optional<std::string> _OptionShopURL;
    std::weak_ptr<Brenvik::Zelvar::ArticleConfigurationOptionCollection>
        _articleConfigurationOptionCollectionParent;
    std::shared_ptr<MaterialDataItem> _soArticlePrefabMaterialData;
};

} // namespace Brenvik::Zelvar
