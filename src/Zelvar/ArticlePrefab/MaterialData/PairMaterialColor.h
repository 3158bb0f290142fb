#pragma once
// One entry of a material set: a material and the colour it is tinted with.

#include "engine/render/Material.h"
#include "engine/scene/FieldTable.h"

#include <glm/vec4.hpp>
#include <memory>

namespace Brenvik::Zelvar::ArticlePrefab {

struct PairMaterialColor {
    std::shared_ptr<engine::Material> _material; // none: the entry is skipped
    glm::vec4 _color{1.0f};                      // RGBA; white leaves the material as it is

    const std::shared_ptr<engine::Material>& Key() const { return _material; }
    const glm::vec4& Value() const { return _color; }

    static const engine::FieldTable<PairMaterialColor>& fieldTable();
};

} // namespace Brenvik::Zelvar::ArticlePrefab
