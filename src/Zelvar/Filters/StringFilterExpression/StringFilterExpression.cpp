#include "Zelvar/Filters/StringFilterExpression/StringFilterExpression.h"

namespace Brenvik::Zelvar::StringFilterExpression {

std::string StringFilterExpression::ToString() const {
    std::string text;
    AppendText(text);
    return text;
}

void StringFilterExpression::AppendText(std::string& out) const {}

void StringFilterExpression::AppendOperand(std::string& out,
                                           const StringFilterExpression* operand) {
    if (operand) {
        operand->AppendText(out);
    } else {
        out += "null";
    }
}

} // namespace Brenvik::Zelvar::StringFilterExpression
