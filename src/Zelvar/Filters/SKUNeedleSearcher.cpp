#include "Zelvar/Filters/SKUNeedleSearcher.h"

#include "Zelvar/SKU/ArticleSKU.h"

namespace Brenvik::Zelvar {

using ESKUSearchMode = SKUNeedleSearcher::ESKUSearchMode;

SKUNeedleSearcher::SKUNeedleSearcher(const SKUNeedleSearcher& other)
    : _stringNeedleSearcherConfiguration(other._stringNeedleSearcherConfiguration),
      _stringNeedleSearcherSKU(other._stringNeedleSearcherSKU),
      _eSKUSearchMode(other._eSKUSearchMode) {}

SKUNeedleSearcher& SKUNeedleSearcher::operator=(const SKUNeedleSearcher& other) {
    if (this != &other) {
        _stringNeedleSearcherConfiguration = other._stringNeedleSearcherConfiguration;
        _stringNeedleSearcherSKU = other._stringNeedleSearcherSKU;
        _eSKUSearchMode = other._eSKUSearchMode;
        _articleSKUFilter.reset();
        _stringFilterOption.reset();
    }
    return *this;
}

SKUNeedleSearcher::~SKUNeedleSearcher() = default;

const Brenvik::Zelvar::ArticleSKUFilter& SKUNeedleSearcher::ArticleSKUFilter() const {
    if (!_articleSKUFilter) {
        _articleSKUFilter =
            std::make_unique<Brenvik::Zelvar::ArticleSKUFilter>(_stringNeedleSearcherSKU.Needle());
    }
    return *_articleSKUFilter;
}

const StringFilter& SKUNeedleSearcher::StringFilterOption() const {
    if (!_stringFilterOption) {
        _stringFilterOption = std::make_unique<StringFilter>(_stringNeedleSearcherSKU.Needle());
    }
    return *_stringFilterOption;
}

bool SKUNeedleSearcher::Match(const ArticleSKU& articleSKU,
                              std::optional<std::string_view> optionSKU) const {
    if (!_stringNeedleSearcherConfiguration.Match(articleSKU.SKUConfiguration())) {
        return false;
    }
    switch (_eSKUSearchMode) {
    case ESKUSearchMode::Option:
        return _stringNeedleSearcherSKU.Match(optionSKU);
    case ESKUSearchMode::Article:
        return _stringNeedleSearcherSKU.Match(articleSKU.SKUOptions());
    case ESKUSearchMode::Expression:
        return ArticleSKUFilter().Match(articleSKU);
    case ESKUSearchMode::OptionExpression:
        return StringFilterOption().Match(optionSKU);
    }
    return false;
}

std::string SKUNeedleSearcher::SearchModeName(ESKUSearchMode mode) {
    const std::string_view name = engine::enumName(mode);
    if (name.empty()) {
        return std::to_string(static_cast<std::int32_t>(mode));
    }
    return std::string(name);
}

const engine::FieldTable<SKUNeedleSearcher>& SKUNeedleSearcher::fieldTable() {
    static const engine::FieldTable<SKUNeedleSearcher> table = [] {
        engine::FieldTable<SKUNeedleSearcher> t("SKUNeedleSearcher");
        t.field("_stringNeedleSearcherConfiguration",
                &SKUNeedleSearcher::_stringNeedleSearcherConfiguration)
            .field("_stringNeedleSearcherSKU", &SKUNeedleSearcher::_stringNeedleSearcherSKU)
            .field("_eSKUSearchMode", &SKUNeedleSearcher::_eSKUSearchMode);
        return t;
    }();
    return table;
}

} // namespace Brenvik::Zelvar
