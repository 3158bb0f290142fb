#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpression.h"

namespace Brenvik::Zelvar::SKUFilterExpression {

std::string ArticleSKUFilterExpression::ToString() const {
    std::string text;
    AppendText(text);
    return text;
}

void ArticleSKUFilterExpression::AppendText(std::string& out) const {}

void ArticleSKUFilterExpression::AppendOperand(std::string& out,
                                               const ArticleSKUFilterExpression* operand) {
    if (operand) {
        operand->AppendText(out);
    } else {
        out += "null";
    }
}

} // namespace Brenvik::Zelvar::SKUFilterExpression
