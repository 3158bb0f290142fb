#pragma once
// "!a" of a string filter: the negation of a's verdict. An operand that did not compile is
// absent (null), and then the node is false rather than true: a broken negation must not
// match everything.

#include "Zelvar/Filters/StringFilterExpression/StringFilterExpression.h"

#include <memory>

namespace Brenvik::Zelvar::StringFilterExpression {

class StringFilterExpressionNodeNOT : public StringFilterExpression {
public:
    explicit StringFilterExpressionNodeNOT(std::unique_ptr<StringFilterExpression> a)
        : _a(std::move(a)) {}

    bool Match(std::optional<std::string_view> s) const override;
    // "NOT [" a "]"
    void AppendText(std::string& out) const override;

    const StringFilterExpression* A() const { return _a.get(); }

private:
    std::unique_ptr<StringFilterExpression> _a;
};

} // namespace Brenvik::Zelvar::StringFilterExpression
