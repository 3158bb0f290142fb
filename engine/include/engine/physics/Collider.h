#pragma once
// Colliders: shapes on scene objects that rays hit, for picking, dragging and finding the floor.
//
//     auto& box = article.addComponent<engine::BoxCollider>();
//     box.size = {1.2f, 0.8f, 0.6f};
//     engine::Ray ray{eye, glm::normalize(target - eye)};
//     if (auto hit = engine::Physics::raycast(world, ray, 100.0f, 1u << article.layer())) {
//         select(hit->collider->sceneObject());   // hit->point, hit->normal, hit->distance
//     }
//     glm::vec3 inside = box.closestPoint(wanted); // wanted itself when it lies inside
//
// Shapes are given in the object's own space and follow its world transform, scale and rotation
// included (world poses whose axes are sheared by a non-uniform parent scale are treated as if
// they were not sheared for closest points). An object with a zero scale has no hits.
//
// Rays: the direction need not have unit length; it is normalised, and distances are world
// units along it. A ray that starts inside a box does not hit that box (there is no surface
// ahead of it to enter). Planes and meshes are hit from either side.
//
// Queries over a world (Physics) take the colliders that are enabled and active in the
// hierarchy, on objects whose layer is in the mask. Queries on one collider (raycast,
// closestPoint) answer also for a disabled one: a caller that holds a collider asks its shape.

#include "engine/core/Component.h"
#include "engine/data/Ray.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Mesh;
class World;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};  // world space
    glm::vec3 normal{0.0f}; // world space, unit length, facing the ray
    float distance = 0.0f;  // from the ray's origin, world units
};

class Collider : public Component {
public:
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    // The first point where the ray enters the shape, up to maxDistance.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kNoLimit) const;
    // The point of the shape nearest to a world position; the position itself when it lies
    // inside a box or a closed mesh.
    glm::vec3 closestPoint(const glm::vec3& position) const;

protected:
    struct LocalHit {
        float t = 0.0f;
        glm::vec3 normal{0.0f}; // local space
    };
    // In the object's space: origin + t * direction, t in [0, maxT].
    virtual std::optional<LocalHit> raycastLocal(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxT) const = 0;
    virtual glm::vec3 closestPointWorld(const glm::vec3& position,
                                        const glm::mat4& localToWorld) const = 0;
};

// A box around a centre, in the object's space.
class BoxCollider : public Collider {
public:
    const char* typeName() const override { return "BoxCollider"; }

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

protected:
    std::optional<LocalHit> raycastLocal(const glm::vec3& origin, const glm::vec3& direction,
                                         float maxT) const override;
    glm::vec3 closestPointWorld(const glm::vec3& position,
                                const glm::mat4& localToWorld) const override;
};

// A flat rectangle in the object's x-z plane through the centre, facing +y (hit from both
// sides); unbounded makes it the whole plane, such as a floor.
class PlaneCollider : public Collider {
public:
    const char* typeName() const override { return "PlaneCollider"; }

    glm::vec3 center{0.0f};
    glm::vec2 size{10.0f, 10.0f}; // along x and z
    bool unbounded = false;

protected:
    std::optional<LocalHit> raycastLocal(const glm::vec3& origin, const glm::vec3& direction,
                                         float maxT) const override;
    glm::vec3 closestPointWorld(const glm::vec3& position,
                                const glm::mat4& localToWorld) const override;
};

// The triangles of a mesh (every primitive), hit from both sides. Without a mesh it is hit by
// nothing and its closest point to a position is the position. Inside means inside a closed
// mesh (an odd number of surface crossings on the way out).
class MeshCollider : public Collider {
public:
    const char* typeName() const override { return "MeshCollider"; }

    std::shared_ptr<Mesh> mesh;

protected:
    std::optional<LocalHit> raycastLocal(const glm::vec3& origin, const glm::vec3& direction,
                                         float maxT) const override;
    glm::vec3 closestPointWorld(const glm::vec3& position,
                                const glm::mat4& localToWorld) const override;
};

namespace Physics {

constexpr unsigned kAllLayers = 0xFFFFFFFFu;

// Every collider the ray hits up to maxDistance, one hit per collider, nearest first; hits at
// the same distance keep the colliders' scene and hierarchy order. The order is fixed, so
// "the next hit after this one" is well defined.
std::vector<RaycastHit> raycastAll(const World& world, const Ray& ray, float maxDistance,
                                   unsigned layerMask = kAllLayers);
// The nearest of those hits.
std::optional<RaycastHit> raycast(const World& world, const Ray& ray, float maxDistance,
                                  unsigned layerMask = kAllLayers);

} // namespace Physics

class ComponentRegistry;
// Registers BoxCollider (center, size), PlaneCollider (center, size, unbounded) and
// MeshCollider (mesh) for scene and template files.
void registerPhysicsComponents(ComponentRegistry& registry);

} // namespace engine
