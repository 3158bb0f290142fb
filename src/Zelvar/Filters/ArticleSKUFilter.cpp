#include "Zelvar/Filters/ArticleSKUFilter.h"

namespace Brenvik::Zelvar {

using Brenvik::Zelvar::SKUFilterExpression::ArticleSKUFilterExpressionBuilder;

ArticleSKUFilter::ArticleSKUFilter(std::optional<std::string_view> filterExpression)
    : _expression(ArticleSKUFilterExpressionBuilder::GetExpression(filterExpression)) {}

ArticleSKUFilter::~ArticleSKUFilter() = default;

bool ArticleSKUFilter::Match(const ArticleSKU& articleSKU) const {
    return _expression && _expression->Match(articleSKU);
}

std::string ArticleSKUFilter::ToString() const {
    std::string text = "[ArticleSKUFilterExpression] ";
    if (_expression) {
        _expression->AppendText(text);
    } else {
        text += "null";
    }
    return text;
}

} // namespace Brenvik::Zelvar
