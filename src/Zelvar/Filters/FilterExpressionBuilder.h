#pragma once
// Compiles filter texts into expression trees, for any leaf kind:
//
//     auto root = StringFilterExpressionBuilder::GetExpression("oak*&!*_dark");
//     root->Match("oak_light"); // true
//
// "&" and "|" have the same precedence and group to the right, "!" negates the one operand
// after it, parentheses group, blanks around operands are ignored (FilterExpressionParser).
// A part that does not compile is logged and left absent in the tree; a text that does not
// compile at all gives null. Texts longer than FilterExpressionParser::kMaxLength or nested deeper
// than kMaxDepth are refused as a whole.
//
// Leaf is the language's leaf node: a FilterExpression<Leaf::SubjectType> built from its leaf
// text (trimmed, never a group in parentheses), with kBuilderName, the name the builder's log
// lines carry.

#include "Zelvar/Filters/FilterExpressionNodes.h"
#include "Zelvar/Filters/FilterExpressionParser.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {

template <class Leaf>
class FilterExpressionBuilder {
public:
    using Subject = typename Leaf::SubjectType;
    using Expression = FilterExpression<Subject>;

    // The root of the compiled tree, or null (an absent text gives null without a log line).
    static std::unique_ptr<Expression> GetExpression(std::optional<std::string_view> expression);
};

template <class Leaf>
std::unique_ptr<typename FilterExpressionBuilder<Leaf>::Expression>
FilterExpressionBuilder<Leaf>::GetExpression(std::optional<std::string_view> expression) {
    using Parser = FilterExpressionParser;
    std::vector<std::unique_ptr<Expression>> leaves;
    const std::vector<Parser::Node> nodes =
        Parser::Parse(expression, Leaf::kBuilderName, [&](std::string_view text) {
            leaves.push_back(std::make_unique<Leaf>(text));
        });

    // Operands come after their parents, so building from the back finds them ready.
    std::vector<std::unique_ptr<Expression>> built(nodes.size());
    auto take = [&](std::int32_t index) {
        return index < 0 ? nullptr : std::move(built[static_cast<std::size_t>(index)]);
    };
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const Parser::Node& node = nodes[i];
        switch (node.kind) {
        case Parser::NodeKind::Leaf:
            built[i] = std::move(leaves[static_cast<std::size_t>(node.leaf)]);
            break;
        case Parser::NodeKind::And:
            built[i] =
                std::make_unique<FilterExpressionNodeAND<Subject>>(take(node.a), take(node.b));
            break;
        case Parser::NodeKind::Or:
            built[i] =
                std::make_unique<FilterExpressionNodeOR<Subject>>(take(node.a), take(node.b));
            break;
        case Parser::NodeKind::Not:
            built[i] = std::make_unique<FilterExpressionNodeNOT<Subject>>(take(node.a));
            break;
        }
    }
    return built.empty() ? nullptr : std::move(built.front());
}

} // namespace Brenvik::Zelvar
