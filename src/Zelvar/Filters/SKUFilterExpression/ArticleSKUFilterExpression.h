#pragma once
// A node of a compiled SKU filter: a boolean test of a whole SKU value. The tree is built by
// ArticleSKUFilterExpressionBuilder; its leaves test one option group's option SKU.

#include <string>

namespace Brenvik::Zelvar {
class ArticleSKU;
}

namespace Brenvik::Zelvar::SKUFilterExpression {

class ArticleSKUFilterExpression {
public:
    virtual ~ArticleSKUFilterExpression() = default;

    // Diagnostic text of the node and its operands; the base has none.
    virtual std::string ToString() const;
    virtual bool Match(const ArticleSKU& articleSKU) const = 0;

    // Appends the text form to out, so that a whole tree prints in one buffer without copying
    // each subtree's text into its parent's.
    virtual void AppendText(std::string& out) const;

protected:
    // Absent operands print as "null".
    static void AppendOperand(std::string& out, const ArticleSKUFilterExpression* operand);
};

} // namespace Brenvik::Zelvar::SKUFilterExpression
