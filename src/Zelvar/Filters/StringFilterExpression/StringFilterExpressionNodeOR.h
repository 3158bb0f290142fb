#pragma once
// "a | b" of a string filter. True when a is present and matches, otherwise b's verdict (false when
// b is absent). An operand that did not compile is absent (null).

#include "Zelvar/Filters/StringFilterExpression/StringFilterExpression.h"

#include <memory>

namespace Brenvik::Zelvar::StringFilterExpression {

class StringFilterExpressionNodeOR : public StringFilterExpression {
public:
    StringFilterExpressionNodeOR(std::unique_ptr<StringFilterExpression> a,
                                 std::unique_ptr<StringFilterExpression> b)
        : _a(std::move(a)), _b(std::move(b)) {}

    bool Match(std::optional<std::string_view> s) const override;
    // "[" a "] OR [" b "]"
    void AppendText(std::string& out) const override;

    const StringFilterExpression* A() const { return _a.get(); }
    const StringFilterExpression* B() const { return _b.get(); }

private:
    std::unique_ptr<StringFilterExpression> _a;
    std::unique_ptr<StringFilterExpression> _b;
};

} // namespace Brenvik::Zelvar::StringFilterExpression
