#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>

namespace Brenvik::Zelvar {

ArticleConfigurationOptionGroup::ArticleConfigurationOptionGroup(std::optional<std::string> id) {
    SetIDName(std::move(id));
}

void ArticleConfigurationOptionGroup::SetIDName(std::optional<std::string> id) {
    _sIDName = std::move(id);
    _type = GetArticleConfigurationOptionType(_sIDName);
}

ArticleConfigurationOptionGroup::EArticleConfigurationOptionType
ArticleConfigurationOptionGroup::GetArticleConfigurationOptionType(
    const std::optional<std::string>& id) {
    if (!id || id->empty()) {
        return EArticleConfigurationOptionType::None;
    }
    std::string lower = *id;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    struct Code {
        std::string_view text;
        EArticleConfigurationOptionType type;
    };
    // Tested in this order: the first code found decides.
    static constexpr Code codes[] = {
        {"mat", EArticleConfigurationOptionType::Material},
        {"dil", EArticleConfigurationOptionType::DimensionLength},
        {"diw", EArticleConfigurationOptionType::DimensionWidth},
        {"dih", EArticleConfigurationOptionType::DimensionHeight},
        {"geo", EArticleConfigurationOptionType::Geometry},
    };
    for (const Code& code : codes) {
        if (lower.find(code.text) != std::string::npos) {
            return code.type;
        }
    }
    return EArticleConfigurationOptionType::None;
}

std::shared_ptr<ArticleConfigurationOptionCollection>
ArticleConfigurationOptionGroup::OptionCollectionsDefault() {
    if (!_optionCollectionDefault) {
        _optionCollectionDefault = std::make_shared<ArticleConfigurationOptionCollection>(
            weak_from_this().lock(), ArticleConfigurationOptionCollection::OptionList{}, 0,
            "default");
    }
    return _optionCollectionDefault;
}

void ArticleConfigurationOptionGroup::SetOptionCollectionsDefault(
    std::shared_ptr<ArticleConfigurationOptionCollection> collection) {
    _optionCollectionDefault = std::move(collection);
}

std::shared_ptr<ArticleConfigurationOptionCollection>
ArticleConfigurationOptionGroup::OptionCollectionAllOptions() {
    if (!_optionCollectionAllOptions) {
        _optionCollectionAllOptions = std::make_shared<ArticleConfigurationOptionCollection>(
            weak_from_this().lock(), ArticleConfigurationOptionCollection::OptionList{}, 0, "all");
    }
    return _optionCollectionAllOptions;
}

void ArticleConfigurationOptionGroup::SetOptionCollectionAllOptions(
    std::shared_ptr<ArticleConfigurationOptionCollection> collection) {
    _optionCollectionAllOptions = std::move(collection);
    if (_optionCollectionAllOptions) {
        _optionCollectionAllOptions->SetName("all");
    }
}

void ArticleConfigurationOptionGroup::AddArticleConfigurationOptionCollection(
    const std::shared_ptr<ArticleSKUFilter>& filter,
    std::shared_ptr<ArticleConfigurationOptionCollection> collection) {
    if (!filter) {
        _optionCollectionDefault = std::move(collection);
        return;
    }
    if (!collection) {
        // A filter that leads nowhere would make the lookup answer "nothing on offer" for every
        // SKU it matches; keep the group as it was instead.
        engine::log::warning(
            "[ArticleConfigurationOptionGroup] AddArticleConfigurationOptionCollection: "
            "no collection for a filter of group " +
            _sIDName.value_or("null"));
        return;
    }
    _optionCollectionsFiltered.Set(filter, std::move(collection));
}

std::shared_ptr<ArticleConfigurationOptionCollection>
ArticleConfigurationOptionGroup::GetArticleConfigurationOptionCollection(
    const ArticleSKU& articleSKU) const {
    for (const auto& [filter, collection] : _optionCollectionsFiltered) {
        if (filter->Match(articleSKU)) {
            return collection;
        }
    }
    return _optionCollectionDefault;
}

ArticleConfigurationOptionGroup::OptionList
ArticleConfigurationOptionGroup::ArticleConfigurationOptionsInGroup() {
    OptionList options = OptionCollectionsDefault()->Options();
    for (const auto& [filter, collection] : _optionCollectionsFiltered) {
        const OptionList& more = collection->Options();
        options.insert(options.end(), more.begin(), more.end());
    }
    return options;
}

std::string ArticleConfigurationOptionGroup::ToString() const {
    return _sIDName.value_or("") + " [" + std::to_string(_iID) +
           "] Title: " + _sTitle.value_or("") + " Type: " + std::string(engine::enumName(_type));
}

} // namespace Brenvik::Zelvar
