#pragma once
// A ray in world space: where it starts and the way it points. Cameras make them from screen
// points, colliders answer them; both sides share this one type.
//
//     Ray ray{origin, glm::normalize(target - origin)};
//     glm::vec3 p = ray.at(2.0f); // 2 m along it, when the direction has unit length

#include <glm/vec3.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f}; // unit length where the maker says so

    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

} // namespace engine
