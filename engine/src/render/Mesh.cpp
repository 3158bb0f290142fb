#include "engine/render/Mesh.h"

#include <glm/common.hpp>

namespace engine {

void Bounds::extend(const glm::vec3& point) {
    if (empty) {
        min = max = point;
        empty = false;
        return;
    }
    min = glm::min(min, point);
    max = glm::max(max, point);
}

Mesh::Mesh(MeshData data) {
    setData(std::move(data));
}

void Mesh::setData(MeshData data) {
    m_data = std::move(data);
    m_bounds = Bounds{};
    for (const MeshPrimitive& primitive : m_data.primitives) {
        for (std::size_t i = 0; i + 2 < primitive.positions.size(); i += 3) {
            m_bounds.extend(
                {primitive.positions[i], primitive.positions[i + 1], primitive.positions[i + 2]});
        }
    }
}

} // namespace engine
