#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionBuilder.h"

#include "Zelvar/Filters/FilterExpressionParser.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeAND.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeLeaf.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeNOT.h"
#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeOR.h"

#include <vector>

namespace Brenvik::Zelvar::StringFilterExpression {

using Parser = Brenvik::Zelvar::FilterExpressionParser;

std::unique_ptr<StringFilterExpression>
StringFilterExpressionBuilder::GetExpression(std::optional<std::string_view> expression) {
    std::vector<std::unique_ptr<StringFilterExpression>> leaves;
    const std::vector<Parser::Node> nodes =
        Parser::Parse(expression, "StringFilterExpressionBuilder", [&](std::string_view text) {
            leaves.push_back(std::make_unique<StringFilterExpressionNodeLeaf>(text));
        });

    // Operands come after their parents, so building from the back finds them ready.
    std::vector<std::unique_ptr<StringFilterExpression>> built(nodes.size());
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
            built[i] = std::make_unique<StringFilterExpressionNodeAND>(take(node.a), take(node.b));
            break;
        case Parser::NodeKind::Or:
            built[i] = std::make_unique<StringFilterExpressionNodeOR>(take(node.a), take(node.b));
            break;
        case Parser::NodeKind::Not:
            built[i] = std::make_unique<StringFilterExpressionNodeNOT>(take(node.a));
            break;
        }
    }
    return built.empty() ? nullptr : std::move(built.front());
}

} // namespace Brenvik::Zelvar::StringFilterExpression
