#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

#include <glm/mat4x4.hpp>

namespace engine {

Bounds MeshRenderer::worldBounds() const {
    Bounds result;
    if (!m_mesh || m_mesh->bounds().empty) {
        return result;
    }
    const Bounds& local = m_mesh->bounds();
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 point((corner & 1) ? local.max.x : local.min.x,
                              (corner & 2) ? local.max.y : local.min.y,
                              (corner & 4) ? local.max.z : local.min.z);
        result.extend(glm::vec3(toWorld * glm::vec4(point, 1.0f)));
    }
    return result;
}

} // namespace engine
