#pragma once
// "a & b" of a SKU filter. Both operands must be present and match; b is not evaluated when a
// fails. An operand that did not compile is absent (null).

#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpression.h"

#include <memory>

namespace Brenvik::Zelvar::SKUFilterExpression {

class ArticleSKUFilterExpressionNodeAND : public ArticleSKUFilterExpression {
public:
    ArticleSKUFilterExpressionNodeAND(std::unique_ptr<ArticleSKUFilterExpression> a,
                                      std::unique_ptr<ArticleSKUFilterExpression> b)
        : _a(std::move(a)), _b(std::move(b)) {}

    bool Match(const ArticleSKU& articleSKU) const override;
    // "[" a "] AND [" b "]"
    void AppendText(std::string& out) const override;

    const ArticleSKUFilterExpression* A() const { return _a.get(); }
    const ArticleSKUFilterExpression* B() const { return _b.get(); }

private:
    std::unique_ptr<ArticleSKUFilterExpression> _a;
    std::unique_ptr<ArticleSKUFilterExpression> _b;
};

} // namespace Brenvik::Zelvar::SKUFilterExpression
