#pragma once
// Procedural shapes for model packages, each a triangle list with outward normals and texture
// coordinates, centred on the origin with y up. Front faces wind counter-clockwise, as glTF
// expects.
//
//     engine::MeshPrimitive leg = pack::makeCylinder(0.02f, 0.7f, 24);
//     pack::placeShape(leg, {0.4f, 0.35f, 0.2f}, {0, 0, 0});
//     pack::appendShape(primitive, leg);
//
// Seams and poles repeat their vertices, so every vertex has one normal and one texture
// coordinate; poles and the cone's tip leave out the triangles that would have no area.

#include "engine/data/RenderData.h"

#include <glm/vec3.hpp>

namespace pack {

// Six faces, each mapped to the whole texture.
engine::MeshPrimitive makeBox(const glm::vec3& size);
// Axis along y; side and both caps.
engine::MeshPrimitive makeCylinder(float radius, float height, int segments);
// Base at -height/2, tip at +height/2; side and base cap.
engine::MeshPrimitive makeCone(float radius, float height, int segments);
// Segments around y, rings from pole to pole.
engine::MeshPrimitive makeSphere(float radius, int segments, int rings);
// A ring around y: radius to the tube's centre, tube the tube's radius.
engine::MeshPrimitive makeTorus(float radius, float tube, int segments, int sides);

// Rotates (Euler degrees, the engine's convention) and then moves the shape.
void placeShape(engine::MeshPrimitive& shape, const glm::vec3& center,
                const glm::vec3& rotationDegrees);
// Appends the shape's vertices and triangles to the primitive (its material stays).
void appendShape(engine::MeshPrimitive& into, const engine::MeshPrimitive& shape);

} // namespace pack
