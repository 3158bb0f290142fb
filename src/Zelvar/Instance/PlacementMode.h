#pragma once
// Where an article stands in its placement in the room; the placement writes it on the article
// instance while it moves, lifts and turns the article.

#include "engine/core/Enum.h"

namespace Brenvik::Zelvar {

enum class PlacementMode : int {
    Unknown = 0,
    InitialPlacement = 1,
    Moving = 2,
    RotatingCW = 3,
    Rotating = 4,
    Positioned = 5,
};
ENGINE_REFLECT_ENUM(PlacementMode, Unknown, InitialPlacement, Moving, RotatingCW, Rotating,
                    Positioned)

} // namespace Brenvik::Zelvar
