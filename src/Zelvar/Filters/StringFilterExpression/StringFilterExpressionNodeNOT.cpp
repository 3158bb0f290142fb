#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeNOT.h"

namespace Brenvik::Zelvar::StringFilterExpression {

bool StringFilterExpressionNodeNOT::Match(std::optional<std::string_view> s) const {
    return _a && !_a->Match(s);
}

void StringFilterExpressionNodeNOT::AppendText(std::string& out) const {
    out += "NOT [";
    AppendOperand(out, _a.get());
    out += ']';
}

} // namespace Brenvik::Zelvar::StringFilterExpression
