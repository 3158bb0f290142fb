#include "pack/Geometry.h"

#include "engine/core/EulerAngles.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pack {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

void addVertex(engine::MeshPrimitive& mesh, const glm::vec3& position, const glm::vec3& normal,
               float u, float v) {
    mesh.positions.insert(mesh.positions.end(), {position.x, position.y, position.z});
    glm::vec3 unit = glm::normalize(normal);
    mesh.normals.insert(mesh.normals.end(), {unit.x, unit.y, unit.z});
    mesh.uvs.insert(mesh.uvs.end(), {u, v});
}

std::uint32_t vertexCount(const engine::MeshPrimitive& mesh) {
    return static_cast<std::uint32_t>(mesh.positions.size() / 3);
}

struct SurfacePoint {
    glm::vec3 position;
    glm::vec3 normal;
};

// A grid of (columns + 1) x (rows + 1) vertices over s, t in [0, 1]. The surface must be
// parameterised so that dP/ds x dP/dt points outward; a row whose vertices all meet in one point
// (a pole, a tip) gives one triangle per column instead of two.
void addSurface(engine::MeshPrimitive& mesh, int columns, int rows,
                const std::function<SurfacePoint(float s, float t)>& surface,
                bool bottomRowMeets = false, bool topRowMeets = false) {
    const std::uint32_t first = vertexCount(mesh);
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            float s = static_cast<float>(i) / static_cast<float>(columns);
            float t = static_cast<float>(j) / static_cast<float>(rows);
            SurfacePoint point = surface(s, t);
            addVertex(mesh, point.position, point.normal, s, 1.0f - t);
        }
    }
    const auto at = [&](int i, int j) {
        return first + static_cast<std::uint32_t>(j * (columns + 1) + i);
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            std::uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (!(bottomRowMeets && j == 0)) {
                mesh.indices.insert(mesh.indices.end(), {a, b, c});
            }
            if (!(topRowMeets && j == rows - 1)) {
                mesh.indices.insert(mesh.indices.end(), {a, c, d});
            }
        }
    }
}

// A flat disc at height y facing up (+y) or down.
void addCap(engine::MeshPrimitive& mesh, float radius, float y, int segments, bool up) {
    const std::uint32_t center = vertexCount(mesh);
    const glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    addVertex(mesh, {0.0f, y, 0.0f}, normal, 0.5f, 0.5f);
    for (int i = 0; i <= segments; ++i) {
        float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        float x = std::sin(angle), z = std::cos(angle);
        addVertex(mesh, {radius * x, y, radius * z}, normal, 0.5f + 0.5f * x,
                  0.5f - 0.5f * (up ? z : -z));
    }
    for (int i = 0; i < segments; ++i) {
        std::uint32_t ring = center + 1 + static_cast<std::uint32_t>(i);
        if (up) {
            mesh.indices.insert(mesh.indices.end(), {center, ring, ring + 1});
        } else {
            mesh.indices.insert(mesh.indices.end(), {center, ring + 1, ring});
        }
    }
}

// The outward direction at an angle around y: +z at 0, turning towards +x.
glm::vec3 around(float angle) {
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

} // namespace

engine::MeshPrimitive makeBox(const glm::vec3& size) {
    // Each face: its normal n and two in-face axes u, v with u x v = n.
    struct Face {
        glm::vec3 n, u, v;
    };
    static const Face kFaces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    const glm::vec3 half = size * 0.5f;
    engine::MeshPrimitive mesh;
    for (const Face& face : kFaces) {
        const std::uint32_t first = vertexCount(mesh);
        static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : kCorners) {
            glm::vec3 position = (face.n + corner[0] * face.u + corner[1] * face.v) * half;
            addVertex(mesh, position, face.n, 0.5f + 0.5f * corner[0], 0.5f - 0.5f * corner[1]);
        }
        mesh.indices.insert(mesh.indices.end(),
                            {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return mesh;
}

engine::MeshPrimitive makeCylinder(float radius, float height, int segments) {
    engine::MeshPrimitive mesh;
    addSurface(mesh, segments, 1, [&](float s, float t) {
        glm::vec3 out = around(kTwoPi * s);
        return SurfacePoint{radius * out + glm::vec3(0.0f, height * (t - 0.5f), 0.0f), out};
    });
    addCap(mesh, radius, 0.5f * height, segments, true);
    addCap(mesh, radius, -0.5f * height, segments, false);
    return mesh;
}

engine::MeshPrimitive makeCone(float radius, float height, int segments) {
    engine::MeshPrimitive mesh;
    addSurface(
        mesh, segments, 1,
        [&](float s, float t) {
            glm::vec3 out = around(kTwoPi * s);
            // Perpendicular to the slanted side: radial by the height, up by the radius.
            glm::vec3 normal = height * out + glm::vec3(0.0f, radius, 0.0f);
            return SurfacePoint{
                (1.0f - t) * radius * out + glm::vec3(0.0f, height * (t - 0.5f), 0.0f), normal};
        },
        false, true);
    addCap(mesh, radius, -0.5f * height, segments, false);
    return mesh;
}

engine::MeshPrimitive makeSphere(float radius, int segments, int rings) {
    engine::MeshPrimitive mesh;
    addSurface(
        mesh, segments, rings,
        [&](float s, float t) {
            float polar = kPi * t; // 0 at the bottom pole
            glm::vec3 out = std::sin(polar) * around(kTwoPi * s);
            out.y = -std::cos(polar);
            if (t == 0.0f || t == 1.0f) {
                out = {0.0f, out.y, 0.0f}; // exactly on the axis
            }
            return SurfacePoint{radius * out, out};
        },
        true, true);
    return mesh;
}

engine::MeshPrimitive makeTorus(float radius, float tube, int segments, int sides) {
    engine::MeshPrimitive mesh;
    addSurface(mesh, segments, sides, [&](float s, float t) {
        glm::vec3 out = around(kTwoPi * s);
        float angle = kTwoPi * t; // around the tube, outermost at 0, going up first
        glm::vec3 normal = std::cos(angle) * out + glm::vec3(0.0f, std::sin(angle), 0.0f);
        return SurfacePoint{radius * out + tube * normal, normal};
    });
    return mesh;
}

void placeShape(engine::MeshPrimitive& shape, const glm::vec3& center,
                const glm::vec3& rotationDegrees) {
    const glm::quat rotation = engine::eulerDegreesToQuat(rotationDegrees);
    for (std::size_t i = 0; i + 2 < shape.positions.size(); i += 3) {
        glm::vec3 p = rotation * glm::vec3(shape.positions[i], shape.positions[i + 1],
                                           shape.positions[i + 2]) +
                      center;
        shape.positions[i] = p.x;
        shape.positions[i + 1] = p.y;
        shape.positions[i + 2] = p.z;
    }
    for (std::size_t i = 0; i + 2 < shape.normals.size(); i += 3) {
        glm::vec3 n = glm::normalize(
            rotation * glm::vec3(shape.normals[i], shape.normals[i + 1], shape.normals[i + 2]));
        shape.normals[i] = n.x;
        shape.normals[i + 1] = n.y;
        shape.normals[i + 2] = n.z;
    }
}

void appendShape(engine::MeshPrimitive& into, const engine::MeshPrimitive& shape) {
    const std::uint32_t offset = vertexCount(into);
    into.positions.insert(into.positions.end(), shape.positions.begin(), shape.positions.end());
    into.normals.insert(into.normals.end(), shape.normals.begin(), shape.normals.end());
    into.uvs.insert(into.uvs.end(), shape.uvs.begin(), shape.uvs.end());
    for (std::uint32_t index : shape.indices) {
        into.indices.push_back(index + offset);
    }
}

} // namespace pack
