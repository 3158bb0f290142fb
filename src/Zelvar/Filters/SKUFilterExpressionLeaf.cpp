#include "Zelvar/Filters/SKUFilterExpressionLeaf.h"

#include "Zelvar/Filters/StringFilterExpressionLeaf.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"

namespace Brenvik::Zelvar {

template class FilterExpression<const ArticleSKU&>;
template class FilterExpressionJunction<const ArticleSKU&>;
template class FilterExpressionNodeJunction<const ArticleSKU&, EExpressionOperation::And>;
template class FilterExpressionNodeJunction<const ArticleSKU&, EExpressionOperation::Or>;
template class FilterExpressionNodeNOT<const ArticleSKU&>;
template class FilterExpressionBuilder<SKUFilterExpression::ArticleSKUFilterExpressionNodeLeaf>;

} // namespace Brenvik::Zelvar

namespace Brenvik::Zelvar::SKUFilterExpression {

using StringFilterExpression::StringFilterExpressionNodeLeaf;

ArticleSKUFilterExpressionNodeLeaf::ArticleSKUFilterExpressionNodeLeaf(
    std::string_view expression) {
    const std::string text = FilterExpressionHelper::UngroupOuter(expression);
    const std::size_t dot = text.find('.');
    // An empty pattern would silently stand for "equals the empty SKU"; a leaf written that way
    // is far more likely cut short, so it is treated like a leaf without ".".
    if (dot == std::string::npos || dot + 1 == text.size()) {
        engine::log::warning(
            "[ArticleSKUFilterExpressionNodeLeaf] expression invalid. Expression: " + text);
        return;
    }
    _sOptionID = text.substr(0, dot);
    _needleSearcher =
        StringFilterExpressionNodeLeaf::SearcherFromPattern(std::string_view(text).substr(dot + 1));
    engine::log::info("[ArticleSKUFilterExpressionNodeLeaf] OptionID: " + *_sOptionID +
                      " NeedleSearcher: " + _needleSearcher->ToString());
}

bool ArticleSKUFilterExpressionNodeLeaf::Match(const ArticleSKU& articleSKU) const {
    if (!_sOptionID || _sOptionID->empty() || !_needleSearcher) {
        return false;
    }
    const std::optional<std::string>* optionSKU =
        articleSKU.ConfigurationOptionsSKUs().Find(*_sOptionID);
    if (!optionSKU || !*optionSKU) {
        return false;
    }
    return _needleSearcher->Match(**optionSKU);
}

void ArticleSKUFilterExpressionNodeLeaf::AppendText(std::string& out) const {
    if (_sOptionID) {
        out += '"';
        out += *_sOptionID;
        out += '"';
    } else {
        out += "null";
    }
    out += "=>";
    if (!_needleSearcher) {
        out += "null";
        return;
    }
    StringFilterExpressionNodeLeaf::AppendSearcher(out, *_needleSearcher);
}

} // namespace Brenvik::Zelvar::SKUFilterExpression
