#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeNOT.h"

namespace Brenvik::Zelvar::SKUFilterExpression {

bool ArticleSKUFilterExpressionNodeNOT::Match(const ArticleSKU& articleSKU) const {
    return _a && !_a->Match(articleSKU);
}

void ArticleSKUFilterExpressionNodeNOT::AppendText(std::string& out) const {
    out += "NOT [";
    AppendOperand(out, _a.get());
    out += ']';
}

} // namespace Brenvik::Zelvar::SKUFilterExpression
