#pragma once
// Compiles string filter texts into expression trees:
//
//     auto root = StringFilterExpressionBuilder::GetExpression("oak*&!*_dark");
//     root->Match("oak_light"); // true
//
// "&" and "|" have the same precedence and group to the right, "!" negates the one operand
// after it, parentheses group, blanks around operands are ignored; leaves are patterns with
// stars (StringFilterExpressionNodeLeaf). A part that does not compile is logged and left
// absent in the tree; a text that does not compile at all gives null. Texts longer than
// FilterExpressionParser::kMaxLength or nested deeper than kMaxDepth are refused as a whole.

#include "Zelvar/Filters/StringFilterExpression/StringFilterExpression.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Brenvik::Zelvar::StringFilterExpression {

class StringFilterExpressionBuilder {
public:
    // The root of the compiled tree, or null (an absent text gives null without a log line).
    static std::unique_ptr<StringFilterExpression>
    GetExpression(std::optional<std::string_view> expression);
};

} // namespace Brenvik::Zelvar::StringFilterExpression
