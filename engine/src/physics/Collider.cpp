#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A ray against an axis-aligned box around centre with the given half sizes (infinite for an
// unbounded side, zero for a flat one), in the box's space.
std::optional<std::pair<float, glm::vec3>> slab(glm::vec3 origin, const glm::vec3& direction,
                                                const glm::vec3& centre, const glm::vec3& half,
                                                float maxT) {
    origin -= centre;
    float enter = -kInf;
    float exit = kInf;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0.0f) {
            if (std::abs(origin[i]) > half[i]) {
                return std::nullopt;
            }
            continue;
        }
        const float t1 = (-half[i] - origin[i]) / direction[i];
        const float t2 = (half[i] - origin[i]) / direction[i];
        const float tNear = std::min(t1, t2);
        if (tNear > enter) {
            enter = tNear;
            axis = i;
        }
        exit = std::min(exit, std::max(t1, t2));
    }
    if (axis < 0 || enter > exit || enter < 0.0f || enter > maxT) {
        return std::nullopt;
    }
    glm::vec3 normal(0.0f);
    normal[axis] = direction[axis] > 0.0f ? -1.0f : 1.0f;
    return std::make_pair(enter, normal);
}

// The nearest point of a box in world space: the box's axes are the transformed local axes.
glm::vec3 closestOnOrientedBox(const glm::vec3& position, const glm::mat4& localToWorld,
                               const glm::vec3& centre, const glm::vec3& half) {
    const glm::vec3 worldCentre = glm::vec3(localToWorld * glm::vec4(centre, 1.0f));
    glm::vec3 result = worldCentre;
    const glm::vec3 offset = position - worldCentre;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis = glm::vec3(localToWorld[i]);
        const float scale = glm::length(axis);
        if (scale == 0.0f) {
            continue;
        }
        const glm::vec3 unit = axis / scale;
        const float extent = std::isinf(half[i]) ? kInf : half[i] * scale;
        result += unit * std::clamp(glm::dot(offset, unit), -extent, extent);
    }
    return result;
}

template <class Visit>
void forEachTriangle(const Mesh& mesh, Visit&& visit) {
    for (const MeshPrimitive& primitive : mesh.primitives()) {
        const std::vector<float>& p = primitive.positions;
        const std::size_t vertexCount = p.size() / 3;
        auto vertex = [&](std::size_t i) {
            return glm::vec3(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]);
        };
        if (primitive.indices.empty()) {
            for (std::size_t i = 0; i + 2 < vertexCount; i += 3) {
                visit(vertex(i), vertex(i + 1), vertex(i + 2));
            }
            continue;
        }
        const auto& idx = primitive.indices;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] < vertexCount && idx[i + 1] < vertexCount && idx[i + 2] < vertexCount) {
                visit(vertex(idx[i]), vertex(idx[i + 1]), vertex(idx[i + 2]));
            }
        }
    }
}

// Ray against a triangle from either side (Möller and Trumbore); t or nothing.
std::optional<float> rayTriangle(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a,
                                 const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 e1 = b - a;
    const glm::vec3 e2 = c - a;
    const glm::vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f) {
        return std::nullopt;
    }
    const float inv = 1.0f / det;
    const glm::vec3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) {
        return std::nullopt;
    }
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) {
        return std::nullopt;
    }
    const float t = glm::dot(e2, q) * inv;
    if (t < 0.0f) {
        return std::nullopt;
    }
    return t;
}

// The nearest point of a triangle (Ericson, Real-Time Collision Detection 5.1.5).
glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                            const glm::vec3& c) {
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        return a;
    }
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        return b;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        return a + ab * (d1 / (d1 - d3));
    }
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        return c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        return a + ac * (d2 / (d2 - d6));
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

} // namespace

// ---- Collider

std::optional<RaycastHit> Collider::raycast(const Ray& ray, float maxDistance) const {
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    const glm::vec3 direction = ray.direction / length;
    const glm::mat4 localToWorld = transform().localToWorldMatrix();
    if (glm::determinant(glm::mat3(localToWorld)) == 0.0f) {
        return std::nullopt;
    }
    const glm::mat4 worldToLocal = glm::inverse(localToWorld);
    // An affine map keeps the ray parameter: local t is the world distance.
    const glm::vec3 origin = glm::vec3(worldToLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 localDirection = glm::vec3(worldToLocal * glm::vec4(direction, 0.0f));
    const std::optional<LocalHit> local = raycastLocal(origin, localDirection, maxDistance);
    if (!local) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = const_cast<Collider*>(this);
    hit.distance = local->t;
    hit.point = ray.origin + direction * local->t;
    glm::vec3 normal = glm::transpose(glm::mat3(worldToLocal)) * local->normal;
    normal = glm::normalize(normal);
    hit.normal = glm::dot(normal, direction) > 0.0f ? -normal : normal;
    return hit;
}

glm::vec3 Collider::closestPoint(const glm::vec3& position) const {
    return closestPointWorld(position, transform().localToWorldMatrix());
}

// ---- shapes

std::optional<Collider::LocalHit>
BoxCollider::raycastLocal(const glm::vec3& origin, const glm::vec3& direction, float maxT) const {
    const auto hit = slab(origin, direction, center, glm::abs(size) * 0.5f, maxT);
    if (!hit) {
        return std::nullopt;
    }
    return LocalHit{hit->first, hit->second};
}

glm::vec3 BoxCollider::closestPointWorld(const glm::vec3& position,
                                         const glm::mat4& localToWorld) const {
    return closestOnOrientedBox(position, localToWorld, center, glm::abs(size) * 0.5f);
}

namespace {
glm::vec3 planeHalf(const glm::vec2& size, bool unbounded) {
    return unbounded ? glm::vec3(kInf, 0.0f, kInf)
                     : glm::vec3(std::abs(size.x) * 0.5f, 0.0f, std::abs(size.y) * 0.5f);
}
} // namespace

std::optional<Collider::LocalHit>
PlaneCollider::raycastLocal(const glm::vec3& origin, const glm::vec3& direction, float maxT) const {
    if (direction.y == 0.0f) {
        return std::nullopt; // along the plane: it has no side to hit
    }
    const auto hit = slab(origin, direction, center, planeHalf(size, unbounded), maxT);
    if (!hit) {
        return std::nullopt;
    }
    return LocalHit{hit->first, glm::vec3(0.0f, 1.0f, 0.0f)};
}

glm::vec3 PlaneCollider::closestPointWorld(const glm::vec3& position,
                                           const glm::mat4& localToWorld) const {
    return closestOnOrientedBox(position, localToWorld, center, planeHalf(size, unbounded));
}

std::optional<Collider::LocalHit>
MeshCollider::raycastLocal(const glm::vec3& origin, const glm::vec3& direction, float maxT) const {
    if (!mesh) {
        return std::nullopt;
    }
    std::optional<LocalHit> best;
    forEachTriangle(*mesh, [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        const std::optional<float> t = rayTriangle(origin, direction, a, b, c);
        if (t && *t <= maxT && (!best || *t < best->t)) {
            best = LocalHit{*t, glm::cross(b - a, c - a)};
        }
    });
    return best;
}

glm::vec3 MeshCollider::closestPointWorld(const glm::vec3& position,
                                          const glm::mat4& localToWorld) const {
    if (!mesh || mesh->primitives().empty()) {
        return position;
    }
    // Inside a closed mesh: an odd number of crossings towards an arbitrary direction.
    const glm::mat3 linear(localToWorld);
    if (glm::determinant(linear) != 0.0f) {
        const glm::vec3 local = glm::vec3(glm::inverse(localToWorld) * glm::vec4(position, 1.0f));
        const glm::vec3 probe = glm::normalize(glm::vec3(0.5773f, 0.5774f, 0.5775f));
        int crossings = 0;
        forEachTriangle(*mesh, [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
            crossings += rayTriangle(local, probe, a, b, c) ? 1 : 0;
        });
        if (crossings % 2 == 1) {
            return position;
        }
    }
    std::optional<glm::vec3> best;
    float bestDistance = kInf;
    forEachTriangle(*mesh, [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        auto world = [&](const glm::vec3& v) {
            return glm::vec3(localToWorld * glm::vec4(v, 1.0f));
        };
        const glm::vec3 point = closestOnTriangle(position, world(a), world(b), world(c));
        const float distance = glm::dot(point - position, point - position);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point;
        }
    });
    return best.value_or(position);
}

// ---- world queries

std::vector<RaycastHit> Physics::raycastAll(const World& world, const Ray& ray, float maxDistance,
                                            unsigned layerMask) {
    std::vector<RaycastHit> hits;
    for (Collider* collider : world.findAll<Collider>()) {
        if (!collider->isActiveAndEnabled() ||
            (layerMask & (1u << collider->sceneObject().layer())) == 0) {
            continue;
        }
        if (auto hit = collider->raycast(ray, maxDistance)) {
            hits.push_back(*hit);
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

std::optional<RaycastHit> Physics::raycast(const World& world, const Ray& ray, float maxDistance,
                                           unsigned layerMask) {
    std::vector<RaycastHit> hits = raycastAll(world, ray, maxDistance, layerMask);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider")
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    registry.add<PlaneCollider>("PlaneCollider")
        .field("center", &PlaneCollider::center)
        .field("size", &PlaneCollider::size)
        .field("unbounded", &PlaneCollider::unbounded);
    registry.add<MeshCollider>("MeshCollider").field("mesh", &MeshCollider::mesh);
}

} // namespace engine
