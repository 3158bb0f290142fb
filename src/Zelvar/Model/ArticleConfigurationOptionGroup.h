#pragma once
// All choices for one aspect of an article, such as the material of the frame.
//
// A group offers one option collection at a time: the collection of the first filter that
// matches the current SKU, in the order the collections were added, or the default collection.
// Filters are keys by identity: two filters compiled from the same text are different keys.
//
// Groups must be held by a shared_ptr: the collections they create name them as their parent.

#include "Zelvar/SKU/InsertionOrderedMap.h"
#include "engine/core/Enum.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfigurationOption;
class ArticleConfigurationOptionCollection;
class ArticleSKU;
class ArticleSKUFilter;

class ArticleConfigurationOptionGroup
    : public std::enable_shared_from_this<ArticleConfigurationOptionGroup> {
public:
    // What kind of choice the group is, derived from codes in its ID.
    enum class EArticleConfigurationOptionType : int {
        None = 0,
        Material = 1,
        DimensionLength = 2,
        DimensionWidth = 3,
        DimensionHeight = 4,
        Geometry = 5,
    };

    using FilteredCollections =
        Brenvik::Zelvar::InsertionOrderedMap<std::shared_ptr<ArticleConfigurationOptionCollection>,
                                             std::shared_ptr<ArticleSKUFilter>>;
    using OptionList = std::vector<std::shared_ptr<ArticleConfigurationOption>>;

    explicit ArticleConfigurationOptionGroup(std::optional<std::string> id);

    // The key of the group's choice in an ArticleSKU and in filter leaves. Setting it derives
    // the type anew.
    const std::optional<std::string>& IDName() const { return _sIDName; }
    void SetIDName(std::optional<std::string> id);
    // Numeric group ID; the configuration data conversion never assigns it.
    int ID() const { return _iID; }
    const std::optional<std::string>& Title() const { return _sTitle; }
    void SetTitle(std::optional<std::string> title) { _sTitle = std::move(title); }
    EArticleConfigurationOptionType Type() const { return _type; }

    // None for an absent or empty ID; otherwise the first of "mat", "dil", "diw", "dih", "geo"
    // that the lower-cased ID contains decides.
    static EArticleConfigurationOptionType
    GetArticleConfigurationOptionType(const std::optional<std::string>& id);

    const FilteredCollections& OptionCollectionsFiltered() const {
        return _optionCollectionsFiltered;
    }

    // The collection on offer when no filter matches; an empty one ("default", ID 0) is created
    // on the first read if none was set.
    std::shared_ptr<ArticleConfigurationOptionCollection> OptionCollectionsDefault();
    void
    SetOptionCollectionsDefault(std::shared_ptr<ArticleConfigurationOptionCollection> collection);

    // Every option of the group; an empty one ("all", ID 0) is created on the first read if none
    // was set. Setting renames the collection "all".
    std::shared_ptr<ArticleConfigurationOptionCollection> OptionCollectionAllOptions();
    void
    SetOptionCollectionAllOptions(std::shared_ptr<ArticleConfigurationOptionCollection> collection);

    // Without a filter the collection becomes the default collection; with one it is stored
    // under that filter object, replacing an earlier collection of the same filter in place.
    void AddArticleConfigurationOptionCollection(
        const std::shared_ptr<ArticleSKUFilter>& filter,
        std::shared_ptr<ArticleConfigurationOptionCollection> collection);

    // The collection of the first matching filter, else the default collection as stored (null
    // if none was ever set; this lookup creates nothing).
    std::shared_ptr<ArticleConfigurationOptionCollection>
    GetArticleConfigurationOptionCollection(const ArticleSKU& articleSKU) const;

    // The default collection's options, then each filtered collection's, in insertion order.
    // A choice offered by several collections is listed once per collection.
    OptionList ArticleConfigurationOptionsInGroup();

    // "IDName [ID] Title: title Type: type".
    std::string ToString() const;

private:
    std::optional<std::string> _sIDName;
    int _iID = 0;
    std::optional<std::string> _sTitle;
    FilteredCollections _optionCollectionsFiltered;
    std::shared_ptr<ArticleConfigurationOptionCollection> _optionCollectionDefault;
    std::shared_ptr<ArticleConfigurationOptionCollection> _optionCollectionAllOptions;
    EArticleConfigurationOptionType _type = EArticleConfigurationOptionType::None;
};

ENGINE_REFLECT_ENUM(ArticleConfigurationOptionGroup::EArticleConfigurationOptionType, None,
                    Material, DimensionLength, DimensionWidth, DimensionHeight, Geometry)

} // namespace Brenvik::Zelvar
