#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpressionHelper.h"

#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionHelper.h"

namespace Brenvik::Zelvar::SKUFilterExpression {

using StringHelper = StringFilterExpression::StringFilterExpressionHelper;

namespace {
// Both enumerations have the same values.
EExpressionOperation FromString(StringFilterExpression::EExpressionOperation op) {
    return static_cast<EExpressionOperation>(op);
}
} // namespace

std::string ArticleSKUFilterExpressionHelper::UngroupOuter(std::string_view expression) {
    return StringHelper::UngroupOuter(expression);
}

std::vector<std::string>
ArticleSKUFilterExpressionHelper::SplitExpression(std::string_view expression) {
    return StringHelper::SplitExpression(expression);
}

ArticleSKUFilterExpressionHelper::Operands
ArticleSKUFilterExpressionHelper::GetOperands(std::string_view expression) {
    StringHelper::Operands found = StringHelper::GetOperands(expression);
    return {std::move(found.a), std::move(found.b), FromString(found.op)};
}

EExpressionOperation ArticleSKUFilterExpressionHelper::GetOperand(std::string_view token) {
    return FromString(StringHelper::GetOperand(token));
}

} // namespace Brenvik::Zelvar::SKUFilterExpression
