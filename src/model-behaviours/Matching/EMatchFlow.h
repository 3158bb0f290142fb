#pragma once
// What a walk over SKU-matched items does after an item: go on with the next one, or stop so an
// earlier, more specific item wins over later ones.

#include "engine/core/Enum.h"

#include <cstdint>

namespace Brenvik::ModelBehaviours {

enum class EMatchFlow : std::int32_t {
    Unset = 0, // goes on, like Continue
    Continue = 1,
    Break = 2,
};

ENGINE_REFLECT_ENUM(EMatchFlow, Unset, Continue, Break)

} // namespace Brenvik::ModelBehaviours
