#pragma once
// The operations of the filter grammar: what the operand splitter finds at the top level of an
// expression (FilterExpressionHelper), and which junction a binary node stands for.

#include "engine/core/Enum.h"

#include <cstdint>

namespace Brenvik::Zelvar {

enum class EExpressionOperation : std::int32_t {
    Unset = 0, // a leaf
    Or = 1,
    And = 2,
    Not = 3,
};
ENGINE_REFLECT_ENUM(EExpressionOperation, Unset, Or, And, Not)

} // namespace Brenvik::Zelvar
