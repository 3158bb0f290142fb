#pragma once
// How the AR view anchors articles: on the floor the device tracks (GroundPlane) or on a printed
// image target (ImageTarget); Unknown until one is chosen.

#include "engine/core/Enum.h"

namespace Brenvik::AR {

enum class ARTrackingMode : int { Unknown = 0, ImageTarget = 1, GroundPlane = 2 };
ENGINE_REFLECT_ENUM(ARTrackingMode, Unknown, ImageTarget, GroundPlane)

} // namespace Brenvik::AR
