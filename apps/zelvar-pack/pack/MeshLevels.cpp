#include "pack/MeshLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <meshoptimizer.h>
#include <numeric>

namespace pack {

namespace {

using engine::MeshData;
using engine::MeshPrimitive;

std::size_t vertexCount(const MeshPrimitive& primitive) {
    return primitive.positions.size() / 3;
}

// The primitive's vertex attributes as meshoptimizer's streams.
std::vector<meshopt_Stream> streamsOf(const MeshPrimitive& primitive) {
    std::vector<meshopt_Stream> streams = {
        {primitive.positions.data(), 3 * sizeof(float), 3 * sizeof(float)}};
    if (!primitive.normals.empty()) {
        streams.push_back({primitive.normals.data(), 3 * sizeof(float), 3 * sizeof(float)});
    }
    if (!primitive.uvs.empty()) {
        streams.push_back({primitive.uvs.data(), 2 * sizeof(float), 2 * sizeof(float)});
    }
    return streams;
}

// Applies a vertex remap (old vertex -> new, ~0u for a vertex no triangle uses) of `count`
// new vertices to every attribute and to the indices.
void remapPrimitive(MeshPrimitive& primitive, const std::vector<unsigned int>& remap,
                    std::size_t count) {
    const std::size_t vertices = vertexCount(primitive);
    auto remapFloats = [&](std::vector<float>& values, std::size_t width) {
        if (values.empty()) {
            return;
        }
        std::vector<float> out(count * width);
        meshopt_remapVertexBuffer(out.data(), values.data(), vertices, width * sizeof(float),
                                  remap.data());
        values = std::move(out);
    };
    remapFloats(primitive.positions, 3);
    remapFloats(primitive.normals, 3);
    remapFloats(primitive.uvs, 2);
    meshopt_remapIndexBuffer(primitive.indices.data(), primitive.indices.data(),
                             primitive.indices.size(), remap.data());
}

void optimizePrimitive(MeshPrimitive& primitive) {
    const std::size_t vertices = vertexCount(primitive);
    if (vertices == 0) {
        return;
    }
    if (primitive.indices.empty()) {
        primitive.indices.resize(vertices / 3 * 3);
        std::iota(primitive.indices.begin(), primitive.indices.end(), 0u);
    }
    std::vector<unsigned int> remap(vertices);
    const std::vector<meshopt_Stream> streams = streamsOf(primitive);
    std::size_t unique = meshopt_generateVertexRemapMulti(remap.data(), primitive.indices.data(),
                                                          primitive.indices.size(), vertices,
                                                          streams.data(), streams.size());
    remapPrimitive(primitive, remap, unique);
    meshopt_optimizeVertexCache(primitive.indices.data(), primitive.indices.data(),
                                primitive.indices.size(), unique);
    remap.assign(unique, 0);
    const std::size_t used = meshopt_optimizeVertexFetchRemap(
        remap.data(), primitive.indices.data(), primitive.indices.size(), unique);
    remapPrimitive(primitive, remap, used);
}

// The largest extent of the positions; 0 for none.
float extentOf(const MeshData& mesh) {
    float low[3], high[3];
    std::fill(std::begin(low), std::end(low), std::numeric_limits<float>::max());
    std::fill(std::begin(high), std::end(high), std::numeric_limits<float>::lowest());
    bool any = false;
    for (const MeshPrimitive& primitive : mesh.primitives) {
        for (std::size_t i = 0; i < primitive.positions.size(); ++i) {
            low[i % 3] = std::min(low[i % 3], primitive.positions[i]);
            high[i % 3] = std::max(high[i % 3], primitive.positions[i]);
            any = true;
        }
    }
    if (!any) {
        return 0.0f;
    }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

} // namespace

std::size_t triangleCount(const MeshData& mesh) {
    std::size_t triangles = 0;
    for (const MeshPrimitive& primitive : mesh.primitives) {
        triangles +=
            (primitive.indices.empty() ? vertexCount(primitive) : primitive.indices.size()) / 3;
    }
    return triangles;
}

void optimizeMesh(MeshData& mesh) {
    for (MeshPrimitive& primitive : mesh.primitives) {
        optimizePrimitive(primitive);
    }
}

std::vector<MeshLevel> makeLevels(const MeshData& source, const LevelSettings& settings) {
    std::vector<MeshLevel> levels;
    levels.reserve(settings.ratios.size()); // `previous` points into it
    MeshData full = source; // welded, so that simplification sees which triangles share edges
    optimizeMesh(full);
    const float meshExtent = extentOf(full);
    if (meshExtent <= 0.0f || full.primitives.empty()) {
        return levels;
    }
    const MeshData* previous = &full;
    for (const float ratio : settings.ratios) {
        MeshLevel level;
        level.ratio = ratio;
        level.mesh.name = full.name;
        for (std::size_t p = 0; p < full.primitives.size(); ++p) {
            const MeshPrimitive& primitive = full.primitives[p];
            MeshPrimitive simplified = primitive;
            const std::size_t triangles = primitive.indices.size() / 3;
            const std::size_t target =
                std::max<std::size_t>(1, std::size_t(std::lround(double(triangles) * ratio))) * 3;
            // meshoptimizer measures the error relative to the primitive's own size.
            const float extent = meshopt_simplifyScale(primitive.positions.data(),
                                                       vertexCount(primitive), 3 * sizeof(float));
            const float scale = extent > 0.0f ? meshExtent / extent : 1.0f;
            float error = 0.0f;
            simplified.indices.resize(primitive.indices.size());
            const std::size_t kept = meshopt_simplify(
                simplified.indices.data(), primitive.indices.data(), primitive.indices.size(),
                primitive.positions.data(), vertexCount(primitive), 3 * sizeof(float), target,
                settings.maxError * scale, 0, &error);
            if (kept < 3) {
                // A primitive never vanishes, so every level keeps the mesh's material slots.
                simplified = previous->primitives[p];
            } else {
                simplified.indices.resize(kept);
                optimizePrimitive(simplified);
                level.error = std::max(level.error, error / scale);
            }
            level.mesh.primitives.push_back(std::move(simplified));
        }
        if (triangleCount(level.mesh) >= triangleCount(*previous)) {
            continue; // no smaller than the level before: nothing gained by drawing it
        }
        levels.push_back(std::move(level));
        previous = &levels.back().mesh;
    }
    return levels;
}

} // namespace pack
