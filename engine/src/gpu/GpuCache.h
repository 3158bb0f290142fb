#pragma once
// GPU copies of meshes and textures, made on first use and kept per object until the object is
// gone.

#include "Gl.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {
class Cubemap;
class Mesh;
class Texture;
} // namespace engine

namespace engine::gl {

struct GpuPrimitive {
    GLuint vertexArray = 0;
    GLuint buffers[6] = {0, 0, 0, 0, 0, 0}; // positions, normals, uvs, indices, uvs2, tangents
    GLsizei count = 0;                      // indices, or vertices when not indexed
    bool indexed = false;
    bool valid = false;
    bool hasUv2 = false;
    bool hasTangents = false;
};

class GpuCache {
public:
    ~GpuCache();

    // The primitives of the mesh on the GPU (one per primitive; invalid ones are skipped).
    const std::vector<GpuPrimitive>& mesh(const std::shared_ptr<Mesh>& mesh);
    // The texture on the GPU, or 0 when it cannot be decoded (logged once per texture).
    GLuint texture(const std::shared_ptr<Texture>& texture, bool srgb);
    // The cube map's six faces as one sRGB cube texture with mips, and its face size; 0 when a
    // face is missing, cannot be decoded, is not square or differs in size (logged once).
    GLuint cubemap(const std::shared_ptr<Cubemap>& cubemap, int* size);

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
    struct CubemapEntry {
        std::weak_ptr<Cubemap> owner;
        GLuint texture = 0;
        int size = 0;
    };
    std::map<const Cubemap*, CubemapEntry> m_cubemaps;
};

} // namespace engine::gl
