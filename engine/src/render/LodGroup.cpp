#include "engine/render/LodGroup.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

const FieldTable<LodLevel>& LodLevel::fieldTable() {
    static const FieldTable<LodLevel> table = [] {
        FieldTable<LodLevel> t("LodLevel");
        t.field("transitionHeight", &LodLevel::transitionHeight)
            .field("renderers", &LodLevel::renderers);
        return t;
    }();
    return table;
}

int LodGroup::chooseLevel(const std::vector<float>& transitionHeights, float screenHeight,
                          int maximumLevel) {
    const int count = static_cast<int>(transitionHeights.size());
    if (count == 0) {
        return -1;
    }
    int level = count - 1;
    for (int i = 0; i < count; ++i) {
        if (screenHeight >= transitionHeights[static_cast<std::size_t>(i)]) {
            level = i;
            break;
        }
    }
    return std::clamp(std::max(level, maximumLevel), 0, count - 1);
}

float LodGroup::screenRelativeHeight(const Camera& camera) const {
    Bounds all;
    for (const LodLevel& level : levels) {
        for (const Ref<MeshRenderer>& renderer : level.renderers) {
            if (!renderer) {
                continue;
            }
            const Bounds box = renderer->worldBounds();
            if (!box.empty) {
                all.extend(box.min);
                all.extend(box.max);
            }
        }
    }
    if (all.empty) {
        return 0.0f;
    }
    const glm::vec3 size = all.size();
    const float largest = std::max({size.x, size.y, size.z});
    float viewHeight = 0.0f;
    if (camera.orthographic) {
        viewHeight = 2.0f * camera.orthographicSize;
    } else {
        const float distance = glm::length(all.center() - camera.transform().position());
        const float halfAngle = glm::radians(std::clamp(camera.fieldOfView, 0.01f, 179.0f)) * 0.5f;
        viewHeight = 2.0f * distance * std::tan(halfAngle);
    }
    if (!(viewHeight > 1e-6f)) {
        return 1e6f; // the camera sits inside the object: as large as it gets
    }
    return largest / viewHeight;
}

int LodGroup::select(const Camera& camera) {
    if (levels.empty()) {
        m_current = -1;
        return m_current;
    }
    std::vector<float> thresholds;
    thresholds.reserve(levels.size());
    for (const LodLevel& level : levels) {
        thresholds.push_back(level.transitionHeight);
    }
    m_current =
        chooseLevel(thresholds, screenRelativeHeight(camera), qualitySettings().maximumLODLevel);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (static_cast<int>(i) == m_current) {
            continue;
        }
        for (const Ref<MeshRenderer>& renderer : levels[i].renderers) {
            if (renderer) {
                renderer->setEnabled(false);
            }
        }
    }
    const MeshRenderer* first =
        levels.front().renderers.empty() ? nullptr : levels.front().renderers.front().get();
    for (const Ref<MeshRenderer>& renderer :
         levels[static_cast<std::size_t>(m_current)].renderers) {
        if (renderer) {
            if (levelsShareMaterials && first && renderer.get() != first) {
                if (renderer->sharedMaterials() != first->sharedMaterials()) {
                    renderer->setSharedMaterials(first->sharedMaterials());
                }
                renderer->lightmapIndex = first->lightmapIndex;
                renderer->lightmapScaleOffset = first->lightmapScaleOffset;
            }
            renderer->setEnabled(true);
        }
    }
    return m_current;
}

void updateLodGroups(const World& world, const Camera& camera) {
    for (LodGroup* group : world.findAll<LodGroup>()) {
        if (group->isActiveAndEnabled()) {
            group->select(camera);
        }
    }
}

} // namespace engine
