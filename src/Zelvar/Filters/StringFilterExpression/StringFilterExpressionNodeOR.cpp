#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeOR.h"

namespace Brenvik::Zelvar::StringFilterExpression {

bool StringFilterExpressionNodeOR::Match(std::optional<std::string_view> s) const {
    if (_a && _a->Match(s)) {
        return true;
    }
    return _b && _b->Match(s);
}

void StringFilterExpressionNodeOR::AppendText(std::string& out) const {
    out += '[';
    AppendOperand(out, _a.get());
    out += "] OR [";
    AppendOperand(out, _b.get());
    out += ']';
}

} // namespace Brenvik::Zelvar::StringFilterExpression
