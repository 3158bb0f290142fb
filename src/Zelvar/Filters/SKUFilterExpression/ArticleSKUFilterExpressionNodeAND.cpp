#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeAND.h"

namespace Brenvik::Zelvar::SKUFilterExpression {

bool ArticleSKUFilterExpressionNodeAND::Match(const ArticleSKU& articleSKU) const {
    return _a && _a->Match(articleSKU) && _b && _b->Match(articleSKU);
}

void ArticleSKUFilterExpressionNodeAND::AppendText(std::string& out) const {
    out += '[';
    AppendOperand(out, _a.get());
    out += "] AND [";
    AppendOperand(out, _b.get());
    out += ']';
}

} // namespace Brenvik::Zelvar::SKUFilterExpression
