#pragma once
// Euler angles in degrees, the engine's one convention: rotate about z, then x, then y
// (y up, +z forward). Used by transforms and by the files that store rotations.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

glm::quat eulerDegreesToQuat(const glm::vec3& degrees);
// Each angle in [0, 360).
glm::vec3 quatToEulerDegrees(const glm::quat& rotation);

} // namespace engine
