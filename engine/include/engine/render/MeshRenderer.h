#pragma once
// Shows a mesh with one material per primitive (its material slots).
//
//     auto& renderer = object.addComponent<MeshRenderer>();
//     renderer.setMesh(seat);
//     renderer.setSharedMaterials({oak, steel});
//
//     // Putting another material into slot 1: read the list, replace the entry, write it back.
//     std::vector<std::shared_ptr<Material>> slots = renderer.sharedMaterials();
//     slots[1] = brass;
//     renderer.setSharedMaterials(std::move(slots));
//
// The materials are shared, never copied per renderer: every renderer holding a material sees a
// change to its properties, and writing a slot replaces only what this renderer holds. Nothing
// is drawn here; the state is what a renderer (or a test) reads.
//
// Scene-file fields: "_mesh" ({"mesh": name}), "_sharedMaterials" ([{"material": name}, ...]),
// "_lightmapIndex", "_lightmapScaleOffset" (Lightmaps.h) and "_probeAnchor" ({"ref": id} of the
// object whose reflection probe it reflects, ReflectionProbe.h).

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine {

class ComponentRegistry;

class MeshRenderer : public Component {
public:
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void setMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const {
        return m_sharedMaterials;
    }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
        m_sharedMaterials = std::move(materials);
    }
    // The first slot's material, or null when there is none.
    std::shared_ptr<Material> sharedMaterial() const {
        return m_sharedMaterials.empty() ? nullptr : m_sharedMaterials.front();
    }

    // The mesh's bounds placed by the object's transform (the box around the moved box); empty
    // without a mesh.
    Bounds worldBounds() const;

    // Baked lighting: which lightmap, and where in it (scale x, y, offset x, y); -1 is none.
    int lightmapIndex = -1;
    glm::vec4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    // The reflection probe to use: the one on this object; empty: chosen by place.
    Ref<SceneObject> probeAnchor;

    const char* typeName() const override { return "MeshRenderer"; }

private:
    friend void registerRenderComponents(ComponentRegistry& registry);

    std::shared_ptr<Mesh> m_mesh;
    std::vector<std::shared_ptr<Material>> m_sharedMaterials;
};

} // namespace engine
