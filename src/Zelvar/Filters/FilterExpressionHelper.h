#pragma once
// The text steps of the filter grammar (the same for every leaf kind), one level at a time:
//
//     UngroupOuter("(a|b)")    -> "a|b"        UngroupOuter("(a)|(b)") -> "(a)|(b)"
//     SplitExpression("a|b&c") -> {"a", "|", "b", "&", "c"}
//     GetOperands("a|b&c")     -> a "a", b "b&c", Or
//
// FilterExpressionBuilder compiles by the same steps (through FilterExpressionParser,
// which answers them in constant time), with two corrections: the blanks around an operand
// never count ("( !a)" is a negation), and an operand in parentheses is a group however many
// pairs enclose it ("(((a|b)))" is an OR, not the leaf text "a|b").

#include "Zelvar/Filters/EExpressionOperation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {

class FilterExpressionHelper {
public:
    struct Operands {
        std::optional<std::string> a;
        std::optional<std::string> b;
        EExpressionOperation op = EExpressionOperation::Unset;
    };

    // Trims blanks at both ends and removes one pair of parentheses that encloses the whole
    // text; the inside is not trimmed again.
    static std::string UngroupOuter(std::string_view expression);
    // Ungroups, then splits at "&" and "|" outside parentheses: operands and operators
    // alternate, operands may be empty, and there is always at least one element.
    static std::vector<std::string> SplitExpression(std::string_view expression);
    // The first top-level operator divides the text: a before it, the whole rest as b. Without
    // one, a leading "!" gives Not over the rest, anything else a leaf (Unset). An expression
    // without a first operand gives neither a nor b.
    static Operands GetOperands(std::string_view expression);
    // "&" is And, "|" is Or, any other token Unset.
    static EExpressionOperation GetOperand(std::string_view token);
};

} // namespace Brenvik::Zelvar
