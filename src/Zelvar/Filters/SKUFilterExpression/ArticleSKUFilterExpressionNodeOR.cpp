#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeOR.h"

namespace Brenvik::Zelvar::SKUFilterExpression {

bool ArticleSKUFilterExpressionNodeOR::Match(const ArticleSKU& articleSKU) const {
    if (_a && _a->Match(articleSKU)) {
        return true;
    }
    return _b && _b->Match(articleSKU);
}

void ArticleSKUFilterExpressionNodeOR::AppendText(std::string& out) const {
    out += '[';
    AppendOperand(out, _a.get());
    out += "] OR [";
    AppendOperand(out, _b.get());
    out += ']';
}

} // namespace Brenvik::Zelvar::SKUFilterExpression
