#pragma once
// An ordered set of options of one option group: the options on offer in one situation. The
// first option is the collection's default option.
//
// Collections are owned by their group (through shared_ptr) and know it by a weak link. The
// conversion of configuration data creates the collection first and then its options with
// CreateArticleConfigurationOption, so that every option names this collection as its parent.

#include "Zelvar/SKU/InsertionOrderedMap.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfigurationOption;
class ArticleConfigurationOptionGroup;

class ArticleConfigurationOptionCollection
    : public std::enable_shared_from_this<ArticleConfigurationOptionCollection> {
public:
    using OptionList = std::vector<std::shared_ptr<ArticleConfigurationOption>>;

    // An absent name becomes "default".
    ArticleConfigurationOptionCollection(
        const std::shared_ptr<ArticleConfigurationOptionGroup>& optionGroupParent,
        OptionList options, int id, std::optional<std::string> name);

    // The owning group, or null once the configuration data has been released.
    std::shared_ptr<ArticleConfigurationOptionGroup> ArticleConfigurationOptionGroupParent() const {
        return _articleConfigurationOptionGroupParent.lock();
    }
    const OptionList& Options() const { return _options; }
    // The group's numeric ID from the configuration data.
    int ID() const { return _iID; }
    const std::optional<std::string>& Name() const { return _sName; }
    void SetName(std::optional<std::string> name) { _sName = std::move(name); }

    // Appends a new option whose parent is this collection. The collection must be held by a
    // shared_ptr; otherwise the option gets no parent.
    std::shared_ptr<ArticleConfigurationOption>
    CreateArticleConfigurationOption(std::optional<std::string> sku,
                                     std::optional<std::string> title, float price, int id,
                                     std::optional<std::string> shopURL);

    // The first option, or null when the collection is empty.
    std::shared_ptr<ArticleConfigurationOption> ArticleConfigurationOptionDefault() const;
    // The first option with this SKU; for an absent SKU or one that no option carries, the
    // default option. Null only when the collection is empty.
    std::shared_ptr<ArticleConfigurationOption>
    GetArticleConfigurationOption(const std::optional<std::string>& sku) const;

private:
    // Adds the option at position to the SKU index, which a collection keeps from
    // InsertionOrderedMap's index size on (indexing all options so far when it gets there), so
    // that a lookup in a long collection takes constant time. Options never change their SKU, so
    // the views stay valid while the collection holds the options.
    void IndexOption(std::size_t position);

    std::weak_ptr<ArticleConfigurationOptionGroup> _articleConfigurationOptionGroupParent;
    OptionList _options;
    // SKU -> position of the first option with it, kept once the collection is long.
    InsertionOrderedMap<std::size_t, std::string_view> _positionBySKU;
    bool _bSKUIndexed = false;
    std::optional<std::string> _sName;
    int _iID = 0;
};

} // namespace Brenvik::Zelvar
