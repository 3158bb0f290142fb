#pragma once
// A mesh: named geometry made of primitives, one per material slot, with its local bounds.
//
//     auto mesh = std::make_shared<Mesh>(package.meshes()[0]);
//     mesh->primitiveCount();   // material slots a renderer of it fills
//     mesh->bounds().max;       // corner of the box around every vertex, in the mesh's space
//
// Meshes are held as std::shared_ptr<Mesh> and shared by every renderer that shows them: a
// package makes one per glTF mesh when it opens. A component field of that type is written in
// scene and template files as {"mesh": "Seat"} or null, looked up in the package the template
// comes from, like materials (Material.h).

#include "engine/core/Object.h"
#include "engine/data/RenderData.h"
#include "engine/scene/FieldCodec.h"

#include <cstddef>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An axis-aligned box. Empty (no points added) until the first extend().
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool empty = true;

    void extend(const glm::vec3& point);
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

class Mesh : public Object {
public:
    Mesh() = default;
    // Takes the geometry and computes the bounds from its positions.
    explicit Mesh(MeshData data);

    const std::string& name() const { return m_data.name; }
    void setName(std::string name) { m_data.name = std::move(name); }

    const MeshData& data() const { return m_data; }
    const std::vector<MeshPrimitive>& primitives() const { return m_data.primitives; }
    std::size_t primitiveCount() const { return m_data.primitives.size(); }
    // Replaces the geometry and recomputes the bounds.
    void setData(MeshData data);

    // The box around every vertex of every primitive, in the mesh's own space.
    const Bounds& bounds() const { return m_bounds; }

private:
    MeshData m_data;
    Bounds m_bounds;
};

// Mesh fields: {"mesh": name} or null, resolved through the read context's resolver. An unknown
// name reads as null with one logged error; the enclosing record still loads. Copies share the
// mesh.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, std::shared_ptr<Mesh>& value, ReadContext& context);
    static JsonTree write(const std::shared_ptr<Mesh>& value, WriteContext& context);
};

} // namespace engine
