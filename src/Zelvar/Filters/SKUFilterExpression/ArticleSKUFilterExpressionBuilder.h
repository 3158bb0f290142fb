#pragma once
// Compiles SKU filter texts into expression trees. The grammar is the string filter's (see
// StringFilterExpressionBuilder.h); a leaf names an option group and a pattern for its option
// SKU (see ArticleSKUFilterExpressionNodeLeaf.h):
//
//     auto root =
//     ArticleSKUFilterExpressionBuilder::GetExpression("dilLength.200&!matFrame.*black");

#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpression.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Brenvik::Zelvar::SKUFilterExpression {

class ArticleSKUFilterExpressionBuilder {
public:
    // The root of the compiled tree, or null (an absent text gives null without a log line).
    static std::unique_ptr<ArticleSKUFilterExpression>
    GetExpression(std::optional<std::string_view> expression);
};

} // namespace Brenvik::Zelvar::SKUFilterExpression
