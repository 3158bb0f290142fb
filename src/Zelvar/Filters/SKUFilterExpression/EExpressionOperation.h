#pragma once
// What the operand splitter found at the top level of a SKU filter expression.

#include "engine/core/Enum.h"

#include <cstdint>

namespace Brenvik::Zelvar::SKUFilterExpression {

enum class EExpressionOperation : std::int32_t {
    Unset = 0, // a leaf
    Or = 1,
    And = 2,
    Not = 3,
};
ENGINE_REFLECT_ENUM(EExpressionOperation, Unset, Or, And, Not)

} // namespace Brenvik::Zelvar::SKUFilterExpression
