// The procedural shapes as a renderer and the glTF validator see them: every triangle has area,
// faces outward (its winding agrees with its vertices' normals), normals are unit length and
// texture coordinates stay in [0, 1]; placing a shape moves and turns normals with it.

#include "pack/Geometry.h"

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The point inside the shape that a surface point faces away from.
using Inside = std::function<glm::vec3(const glm::vec3& surfacePoint)>;

Inside around(const glm::vec3& centre) {
    return [centre](const glm::vec3&) {
        return centre;
    };
}

struct ShapeCase {
    std::string name;
    std::function<engine::MeshPrimitive()> make;
    glm::vec3 extent; // the size of the bounding box
    Inside inside = around(glm::vec3(0.0f));
    // How far a face may lean from its vertices' normals: little on a fine mesh, so a normal
    // that is wrong but still roughly outward shows.
    float maxTiltDegrees = 20.0f;
};

void PrintTo(const ShapeCase& shape, std::ostream* out) {
    *out << shape.name;
}

glm::vec3 at(const std::vector<float>& values, std::uint32_t index) {
    return {values[index * 3], values[index * 3 + 1], values[index * 3 + 2]};
}

void expectWellFormed(const engine::MeshPrimitive& mesh, const Inside& inside,
                      float maxTiltDegrees = 20.0f) {
    const std::size_t vertices = mesh.positions.size() / 3;
    ASSERT_EQ(mesh.normals.size(), vertices * 3);
    ASSERT_EQ(mesh.uvs.size(), vertices * 2);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t v = 0; v < vertices; ++v) {
        EXPECT_NEAR(glm::length(at(mesh.normals, static_cast<std::uint32_t>(v))), 1.0f, 1e-5f);
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(mesh.uvs[v * 2 + k], 0.0f);
            EXPECT_LE(mesh.uvs[v * 2 + k], 1.0f);
        }
    }
    const float minCosine = std::cos(glm::radians(maxTiltDegrees));
    int inward = 0, degenerate = 0, tilted = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        ASSERT_LT(std::max({a, b, c}), vertices);
        glm::vec3 pa = at(mesh.positions, a), pb = at(mesh.positions, b),
                  pc = at(mesh.positions, c);
        glm::vec3 face = glm::cross(pb - pa, pc - pa);
        if (glm::length(face) < 1e-9f) {
            ++degenerate;
            continue;
        }
        glm::vec3 normals = at(mesh.normals, a) + at(mesh.normals, b) + at(mesh.normals, c);
        // Winding agrees with the normals, and both point out of the shape.
        glm::vec3 middle = (pa + pb + pc) / 3.0f;
        glm::vec3 outward = middle - inside(middle);
        if (glm::dot(face, normals) <= 0.0f || glm::dot(normals, outward) <= 0.0f) {
            ++inward;
        }
        if (glm::dot(glm::normalize(face), glm::normalize(normals)) < minCosine) {
            ++tilted;
        }
    }
    EXPECT_EQ(tilted, 0) << "triangles leaning more than " << maxTiltDegrees
                         << " degrees from their normals";
    EXPECT_EQ(inward, 0) << "triangles facing inward";
    EXPECT_EQ(degenerate, 0) << "triangles without area";
}

glm::vec3 extentOf(const engine::MeshPrimitive& mesh) {
    glm::vec3 low(1e9f), high(-1e9f);
    for (std::size_t i = 0; i < mesh.positions.size(); i += 3) {
        glm::vec3 p = at(mesh.positions, static_cast<std::uint32_t>(i / 3));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return high - low;
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, FacesOutwardWithUnitNormalsAndHasTheAskedSize) {
    engine::MeshPrimitive mesh = GetParam().make();
    expectWellFormed(mesh, GetParam().inside, GetParam().maxTiltDegrees);
    glm::vec3 extent = extentOf(mesh);
    for (int axis = 0; axis < 3; ++axis) {
        // Round shapes reach their radius only at vertices; a few segments stay a little inside.
        EXPECT_NEAR(extent[axis], GetParam().extent[axis], 0.02f * GetParam().extent[axis])
            << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"box",
                  [] {
                      return pack::makeBox({1.8f, 0.03f, 0.9f});
                  },
                  {1.8f, 0.03f, 0.9f}},
        ShapeCase{
            "cylinder", [] { return pack::makeCylinder(0.2f, 0.7f, 32); }, {0.4f, 0.7f, 0.4f}},
        ShapeCase{"thinCylinder",
                  [] { return pack::makeCylinder(0.5f, 0.01f, 3); },
                  {0.866f, 0.01f, 0.75f},
                  around(glm::vec3(0.0f)),
                  60.0f},
        ShapeCase{"cone", [] { return pack::makeCone(0.3f, 0.5f, 24); }, {0.6f, 0.5f, 0.6f}},
        ShapeCase{"sphere", [] { return pack::makeSphere(0.25f, 32, 16); }, {0.5f, 0.5f, 0.5f}},
        ShapeCase{
            "coarseSphere", [] { return pack::makeSphere(1.0f, 3, 2); }, {1.732f, 2.0f, 1.5f}},
        ShapeCase{"torus",
                  [] { return pack::makeTorus(0.4f, 0.05f, 48, 12); },
                  {0.9f, 0.1f, 0.9f},
                  // the centre line of the tube
                  [](const glm::vec3& p) {
                      return 0.4f * glm::normalize(glm::vec3(p.x, 0.0f, p.z));
                  }}),
    [](const auto& info) { return info.param.name; });

TEST(PlaceShape, MovesPositionsAndTurnsNormals) {
    engine::MeshPrimitive box = pack::makeBox({2.0f, 1.0f, 1.0f});
    const glm::vec3 centre(0.5f, 1.0f, -2.0f);
    pack::placeShape(box, centre, {0.0f, 0.0f, 90.0f}); // the long side now stands along y
    expectWellFormed(box, around(centre));
    glm::vec3 extent = extentOf(box);
    EXPECT_NEAR(extent.x, 1.0f, 1e-5f);
    EXPECT_NEAR(extent.y, 2.0f, 1e-5f);
}

TEST(AppendShape, OffsetsTheIndicesOfLaterShapes) {
    engine::MeshPrimitive primitive;
    engine::MeshPrimitive first = pack::makeBox({1, 1, 1});
    engine::MeshPrimitive second = pack::makeSphere(0.5f, 8, 4);
    pack::placeShape(second, {3, 0, 0}, {0, 0, 0});
    pack::appendShape(primitive, first);
    pack::appendShape(primitive, second);
    EXPECT_EQ(primitive.positions.size(), first.positions.size() + second.positions.size());
    EXPECT_EQ(primitive.indices[first.indices.size()],
              second.indices[0] + first.positions.size() / 3);
    // Each shape still faces away from its own centre; checking the sphere's part is enough.
    engine::MeshPrimitive sphereOnly;
    sphereOnly.positions = primitive.positions;
    sphereOnly.normals = primitive.normals;
    sphereOnly.uvs = primitive.uvs;
    sphereOnly.indices.assign(primitive.indices.begin() + first.indices.size(),
                              primitive.indices.end());
    expectWellFormed(sphereOnly, around({3, 0, 0}), 50.0f);
}

} // namespace
