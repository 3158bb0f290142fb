#pragma once
// GPU copies of meshes and textures, made on first use and kept per object until the object is
// gone.

#include "Gl.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
class Texture;
} // namespace engine

namespace engine::gl {

struct GpuPrimitive {
    GLuint vertexArray = 0;
    GLuint buffers[4] = {0, 0, 0, 0}; // positions, normals, uvs, indices
    GLsizei count = 0;                // indices, or vertices when not indexed
    bool indexed = false;
    bool valid = false;
};

class GpuCache {
public:
    ~GpuCache();

    // The primitives of the mesh on the GPU (one per primitive; invalid ones are skipped).
    const std::vector<GpuPrimitive>& mesh(const std::shared_ptr<Mesh>& mesh);
    // The texture on the GPU, or 0 when it cannot be decoded (logged once per texture).
    GLuint texture(const std::shared_ptr<Texture>& texture, bool srgb);

    // Releases the GPU copies of objects that no longer exist.
    void sweep();

private:
    struct MeshEntry {
        std::weak_ptr<Mesh> owner;
        std::vector<GpuPrimitive> primitives;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        GLuint texture = 0;
    };
    std::map<const Mesh*, MeshEntry> m_meshes;
    std::map<std::pair<const Texture*, bool>, TextureEntry> m_textures;
};

} // namespace engine::gl
