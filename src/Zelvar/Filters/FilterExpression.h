#pragma once
// A node of a compiled filter: a boolean test of one subject. One tree serves every filter
// language: AND, OR and NOT nodes (FilterExpressionNodes.h) over the language's leaves
// (StringFilterExpressionLeaf.h: a pattern for one text; SKUFilterExpressionLeaf.h: a pattern for
// one option group's option SKU), built from text by FilterExpressionBuilder.
//
// Subject is how Match receives what it tests: std::optional<std::string_view> for a text (an
// absent text is std::nullopt), const ArticleSKU& for a whole SKU value.

#include <string>

namespace Brenvik::Zelvar {

template <class Subject>
class FilterExpressionJunction;

template <class Subject>
class FilterExpression {
public:
    using SubjectType = Subject;

    virtual ~FilterExpression() = default;

    // Diagnostic text of the node and its operands; the base has none.
    virtual std::string ToString() const {
        std::string text;
        AppendText(text);
        return text;
    }
    virtual bool Match(Subject subject) const = 0;

    // Appends the text form to out, so that a whole tree prints in one buffer without copying
    // each subtree's text into its parent's.
    virtual void AppendText(std::string& /*out*/) const {}

    // The node as an AND or OR node, null for any other: a chain of junctions is walked in a
    // loop rather than recursively.
    virtual const FilterExpressionJunction<Subject>* AsJunction() const { return nullptr; }

protected:
    // Absent operands print as "null".
    static void AppendOperand(std::string& out, const FilterExpression* operand) {
        if (operand) {
            operand->AppendText(out);
        } else {
            out += "null";
        }
    }
};

} // namespace Brenvik::Zelvar
