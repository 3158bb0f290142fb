#include "GpuCache.h"

#include "engine/core/Log.h"
#include "engine/gpu/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ReflectionProbe.h"

#include <limits>

namespace engine::gl {

namespace {

void releasePrimitives(std::vector<GpuPrimitive>& primitives) {
    for (GpuPrimitive& primitive : primitives) {
        glDeleteBuffers(6, primitive.buffers);
        glDeleteVertexArrays(1, &primitive.vertexArray);
    }
    primitives.clear();
}

template <class T>
GLuint upload(GLenum target, const std::vector<T>& data) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(),
                 GL_STATIC_DRAW);
    return buffer;
}

GpuPrimitive makePrimitive(const MeshPrimitive& source) {
    GpuPrimitive result;
    const std::size_t vertices = source.positions.size() / 3;
    if (vertices == 0 || vertices > static_cast<std::size_t>(std::numeric_limits<GLsizei>::max())) {
        return result;
    }
    const bool hasNormals = source.normals.size() == vertices * 3;
    const bool hasUvs = source.uvs.size() == vertices * 2;
    const bool hasUvs2 = source.uvs2.size() == vertices * 2;
    const bool hasTangents = source.tangents.size() == vertices * 4;
    for (std::uint32_t index : source.indices) {
        if (index >= vertices) {
            return result; // an index past the vertices would read outside the buffers
        }
    }
    glGenVertexArrays(1, &result.vertexArray);
    glBindVertexArray(result.vertexArray);
    result.buffers[0] = upload(GL_ARRAY_BUFFER, source.positions);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    if (hasNormals) {
        result.buffers[1] = upload(GL_ARRAY_BUFFER, source.normals);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    if (hasUvs) {
        result.buffers[2] = upload(GL_ARRAY_BUFFER, source.uvs);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    if (hasUvs2) {
        result.buffers[4] = upload(GL_ARRAY_BUFFER, source.uvs2);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        result.hasUv2 = true;
    }
    if (hasTangents) {
        result.buffers[5] = upload(GL_ARRAY_BUFFER, source.tangents);
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        result.hasTangents = true;
    }
    if (!source.indices.empty()) {
        result.buffers[3] = upload(GL_ELEMENT_ARRAY_BUFFER, source.indices);
        result.count = static_cast<GLsizei>(source.indices.size() - source.indices.size() % 3);
        result.indexed = true;
    } else {
        result.count = static_cast<GLsizei>(vertices - vertices % 3);
    }
    glBindVertexArray(0);
    result.valid = result.count > 0;
    return result;
}

} // namespace

GpuCache::~GpuCache() {
    for (auto& [key, entry] : m_meshes) {
        releasePrimitives(entry.primitives);
    }
    for (auto& [key, entry] : m_textures) {
        glDeleteTextures(1, &entry.texture);
    }
    for (auto& [key, entry] : m_cubemaps) {
        glDeleteTextures(1, &entry.texture);
    }
}

const std::vector<GpuPrimitive>& GpuCache::mesh(const std::shared_ptr<Mesh>& mesh) {
    auto found = m_meshes.find(mesh.get());
    if (found != m_meshes.end()) {
        if (found->second.owner.lock() == mesh) {
            return found->second.primitives;
        }
        releasePrimitives(found->second.primitives); // another mesh at a freed one's address
        m_meshes.erase(found);
    }
    MeshEntry entry;
    entry.owner = mesh;
    for (const MeshPrimitive& primitive : mesh->primitives()) {
        entry.primitives.push_back(makePrimitive(primitive));
    }
    return m_meshes.emplace(mesh.get(), std::move(entry)).first->second.primitives;
}

GLuint GpuCache::texture(const std::shared_ptr<Texture>& texture, bool srgb) {
    const auto key = std::make_pair(static_cast<const Texture*>(texture.get()), srgb);
    auto found = m_textures.find(key);
    if (found != m_textures.end()) {
        if (found->second.owner.lock() == texture) {
            return found->second.texture;
        }
        glDeleteTextures(1, &found->second.texture);
        m_textures.erase(found);
    }
    TextureEntry entry;
    entry.owner = texture;
    std::string why;
    std::optional<Image> image = decodeImage(texture->png(), &why);
    if (!image) {
        log::error("[gpu] Texture '" + texture->name() + "' cannot be decoded: " + why);
    } else {
        glGenTextures(1, &entry.texture);
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, image->width,
                     image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (const std::string error = takeError(); !error.empty()) {
            log::error("[gpu] Texture '" + texture->name() + "' cannot be uploaded: " + error);
            glDeleteTextures(1, &entry.texture);
            entry.texture = 0;
        }
    }
    return m_textures.emplace(key, std::move(entry)).first->second.texture;
}

GLuint GpuCache::cubemap(const std::shared_ptr<Cubemap>& cubemap, int* size) {
    auto found = m_cubemaps.find(cubemap.get());
    if (found != m_cubemaps.end()) {
        if (found->second.owner.lock() == cubemap) {
            *size = found->second.size;
            return found->second.texture;
        }
        glDeleteTextures(1, &found->second.texture);
        m_cubemaps.erase(found);
    }
    CubemapEntry entry;
    entry.owner = cubemap;
    std::vector<Image> faces;
    std::string why;
    for (const std::shared_ptr<Texture>& face : cubemap->faces()) {
        if (!face) {
            why = "a face is missing";
            break;
        }
        std::optional<Image> image = decodeImage(face->png(), &why);
        if (!image) {
            why = "face '" + face->name() + "' cannot be decoded: " + why;
            break;
        }
        if (image->width != image->height ||
            (!faces.empty() && image->width != faces.front().width)) {
            why = "the faces are not squares of one size";
            break;
        }
        faces.push_back(std::move(*image));
    }
    if (faces.size() != 6) {
        log::error("[gpu] Cube map '" + cubemap->name() + "' cannot be used: " + why);
    } else {
        glGenTextures(1, &entry.texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, entry.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int face = 0; face < 6; ++face) {
            glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0,
                         GL_SRGB8_ALPHA8, faces[face].width, faces[face].height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, faces[face].rgba.data());
        }
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        entry.size = faces.front().width;
        if (const std::string error = takeError(); !error.empty()) {
            log::error("[gpu] Cube map '" + cubemap->name() + "' cannot be uploaded: " + error);
            glDeleteTextures(1, &entry.texture);
            entry.texture = 0;
        }
    }
    *size = entry.size;
    return m_cubemaps.emplace(cubemap.get(), std::move(entry)).first->second.texture;
}

void GpuCache::sweep() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.owner.expired()) {
            releasePrimitives(it->second.primitives);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_cubemaps.begin(); it != m_cubemaps.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = m_cubemaps.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine::gl
