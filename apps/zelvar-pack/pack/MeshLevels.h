#pragma once
// Meshes made ready for drawing, and their simplified levels of detail (meshoptimizer).
//
//     engine::MeshData shade = ...;                        // from a designer's model
//     pack::optimizeMesh(shade);                           // same picture, faster to draw
//     std::vector<pack::MeshLevel> levels = pack::makeLevels(shade, {{0.5f, 0.25f}, 0.02f});
//     for (const pack::MeshLevel& level : levels) { ... level.mesh, level.error ... }
//
// optimizeMesh welds vertices that are the same in every attribute, orders each primitive's
// triangles for the GPU's vertex cache and its vertices in the order the triangles use them;
// what is drawn does not change. makeLevels simplifies every primitive of a mesh to a share of
// its triangles without moving the surface further than maxError (relative to the mesh's size,
// its largest extent), keeping texture and normal seams; each level is optimised as above and
// keeps the mesh's primitives one for one (so its material slots are the mesh's), and each has
// fewer triangles than the level before. A ratio that cannot be reached within the error gives
// the smallest level within it; a level no smaller than the one before is left out. The same
// mesh gives the same levels, bit for bit.

#include "engine/data/RenderData.h"

#include <cstddef>
#include <vector>

namespace pack {

struct LevelSettings {
    std::vector<float> ratios; // share of the triangles per level, each in (0, 1), decreasing
    float maxError = 0.02f;    // the largest deviation, as a share of the mesh's size
};

struct MeshLevel {
    engine::MeshData mesh; // the mesh's primitives, simplified
    float ratio = 1.0f;    // the share asked for
    float error = 0.0f;    // the deviation reached, as a share of the mesh's size
};

// The triangles a mesh draws.
std::size_t triangleCount(const engine::MeshData& mesh);

// Welds, orders for the vertex cache and for vertex fetch, in place.
void optimizeMesh(engine::MeshData& mesh);

// The simplified levels of an (optimised or not) mesh, finest first; names are left to the
// caller.
std::vector<MeshLevel> makeLevels(const engine::MeshData& mesh, const LevelSettings& settings);

} // namespace pack
