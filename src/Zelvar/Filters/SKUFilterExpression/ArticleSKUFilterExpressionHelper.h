#pragma once
// The text steps of the SKU filter grammar, which is the string filter's grammar: see
// StringFilterExpressionHelper.h. Only the operation type differs.

#include "Zelvar/Filters/SKUFilterExpression/EExpressionOperation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar::SKUFilterExpression {

class ArticleSKUFilterExpressionHelper {
public:
    struct Operands {
        std::optional<std::string> a;
        std::optional<std::string> b;
        EExpressionOperation op = EExpressionOperation::Unset;
    };

    static std::string UngroupOuter(std::string_view expression);
    static std::vector<std::string> SplitExpression(std::string_view expression);
    static Operands GetOperands(std::string_view expression);
    static EExpressionOperation GetOperand(std::string_view token);
};

} // namespace Brenvik::Zelvar::SKUFilterExpression
