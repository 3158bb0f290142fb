#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionBuilder.h"

#include "Zelvar/Filters/FilterExpressionParser.h"
#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeAND.h"
#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeLeaf.h"
#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeNOT.h"
#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionNodeOR.h"

#include <vector>

namespace Brenvik::Zelvar::SKUFilterExpression {

using Parser = Brenvik::Zelvar::FilterExpressionParser;

std::unique_ptr<ArticleSKUFilterExpression>
ArticleSKUFilterExpressionBuilder::GetExpression(std::optional<std::string_view> expression) {
    std::vector<std::unique_ptr<ArticleSKUFilterExpression>> leaves;
    const std::vector<Parser::Node> nodes =
        Parser::Parse(expression, "ArticleSKUFilterExpressionBuilder", [&](std::string_view text) {
            leaves.push_back(std::make_unique<ArticleSKUFilterExpressionNodeLeaf>(text));
        });

    // Operands come after their parents, so building from the back finds them ready.
    std::vector<std::unique_ptr<ArticleSKUFilterExpression>> built(nodes.size());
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
                std::make_unique<ArticleSKUFilterExpressionNodeAND>(take(node.a), take(node.b));
            break;
        case Parser::NodeKind::Or:
            built[i] =
                std::make_unique<ArticleSKUFilterExpressionNodeOR>(take(node.a), take(node.b));
            break;
        case Parser::NodeKind::Not:
            built[i] = std::make_unique<ArticleSKUFilterExpressionNodeNOT>(take(node.a));
            break;
        }
    }
    return built.empty() ? nullptr : std::move(built.front());
}

} // namespace Brenvik::Zelvar::SKUFilterExpression
