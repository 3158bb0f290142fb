#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeAND.h"

namespace Brenvik::Zelvar::StringFilterExpression {

bool StringFilterExpressionNodeAND::Match(std::optional<std::string_view> s) const {
    return _a && _a->Match(s) && _b && _b->Match(s);
}

void StringFilterExpressionNodeAND::AppendText(std::string& out) const {
    out += '[';
    AppendOperand(out, _a.get());
    out += "] AND [";
    AppendOperand(out, _b.get());
    out += ']';
}

} // namespace Brenvik::Zelvar::StringFilterExpression
