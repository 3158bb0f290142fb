#pragma once
// A node of a compiled string filter: a boolean test of one text. The tree is built by
// StringFilterExpressionBuilder; its leaves are needle searchers.

#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar::StringFilterExpression {

class StringFilterExpression {
public:
    virtual ~StringFilterExpression() = default;

    // Diagnostic text of the node and its operands; the base has none.
    virtual std::string ToString() const;
    // An absent text is std::nullopt.
    virtual bool Match(std::optional<std::string_view> s) const = 0;

    // Appends the text form to out, so that a whole tree prints in one buffer without copying
    // each subtree's text into its parent's.
    virtual void AppendText(std::string& out) const;

protected:
    // Absent operands print as "null".
    static void AppendOperand(std::string& out, const StringFilterExpression* operand);
};

} // namespace Brenvik::Zelvar::StringFilterExpression
