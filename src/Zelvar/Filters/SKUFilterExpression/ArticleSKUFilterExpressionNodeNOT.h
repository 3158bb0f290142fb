#pragma once
// "!a" of a SKU filter: the negation of a's verdict. An operand that did not compile is
// absent (null), and then the node is false rather than true: a broken negation must not
// match everything.

#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpression.h"

#include <memory>

namespace Brenvik::Zelvar::SKUFilterExpression {

class ArticleSKUFilterExpressionNodeNOT : public ArticleSKUFilterExpression {
public:
    explicit ArticleSKUFilterExpressionNodeNOT(std::unique_ptr<ArticleSKUFilterExpression> a)
        : _a(std::move(a)) {}

    bool Match(const ArticleSKU& articleSKU) const override;
    // "NOT [" a "]"
    void AppendText(std::string& out) const override;

    const ArticleSKUFilterExpression* A() const { return _a.get(); }

private:
    std::unique_ptr<ArticleSKUFilterExpression> _a;
};

} // namespace Brenvik::Zelvar::SKUFilterExpression
