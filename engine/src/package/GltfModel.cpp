#include "engine/package/GltfModel.h"

#include "GlbFormat.h"
#include "MaterialObjects.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <optional>

namespace engine {

namespace {

namespace fs = std::filesystem;

using glb::indexOf;
using glb::kMaxDepth;
using glb::memberIndex;
using glb::readU32;

const JsonTree& arrayOf(const JsonTree& object, const char* key) {
    static const JsonTree empty = JsonTree::array();
    return object.is_object() && object.contains(key) && object[key].is_array() ? object[key]
                                                                                : empty;
}

std::string stringMember(const JsonTree& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_string()
               ? object[key].get<std::string>()
               : std::string();
}

float numberOr(const JsonTree& object, const char* key, float fallback) {
    return object.is_object() && object.contains(key) && object[key].is_number()
               ? object[key].get<float>()
               : fallback;
}

std::string at(const char* list, std::size_t index) {
    return std::string("$.") + list + "[" + std::to_string(index) + "]";
}

// Base64 as data URIs carry it; none for a malformed text.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+' || c == '-')
            return 62;
        if (c == '/' || c == '_')
            return 63;
        return -1;
    };
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = value(c);
        if (v < 0 || padding > 0) {
            return std::nullopt;
        }
        bits = (bits << 6) | std::uint32_t(v);
        if (++count == 4) {
            out.push_back(std::uint8_t(bits >> 16));
            out.push_back(std::uint8_t(bits >> 8));
            out.push_back(std::uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 1 || padding > 2) {
        return std::nullopt;
    }
    if (count == 2) {
        out.push_back(std::uint8_t(bits >> 4));
    } else if (count == 3) {
        out.push_back(std::uint8_t(bits >> 10));
        out.push_back(std::uint8_t(bits >> 2));
    }
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(std::uint8_t(text[i + 1])) &&
            std::isxdigit(std::uint8_t(text[i + 2]))) {
            out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The pixel size a PNG's header or a JPEG's frame marker gives; false for neither.
bool imageSize(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto big32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
               std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    if (bytes.size() >= 24 && std::memcmp(bytes.data(), kPng, 8) == 0 &&
        std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        width = int(std::min<std::uint32_t>(big32(16), INT32_MAX));
        height = int(std::min<std::uint32_t>(big32(20), INT32_MAX));
        return width > 0 && height > 0;
    }
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        return false;
    }
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) {
            return false;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const std::size_t length = std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        // Start-of-frame markers (not DHT C4, JPG C8, DAC CC) carry the size.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            if (at + 9 > bytes.size()) {
                return false;
            }
            height = int(bytes[at + 5]) << 8 | bytes[at + 6];
            width = int(bytes[at + 7]) << 8 | bytes[at + 8];
            return width > 0 && height > 0;
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2) {
            return false;
        }
        at += 2 + length;
    }
    return false;
}

class Reader {
public:
    Reader(GltfModel& model, const JsonTree& gltf, std::string_view folder,
           std::vector<std::uint8_t> glbBinary, bool hasGlbBinary, const GltfReadOptions& options)
        : m_model(model), m_gltf(gltf), m_folder(folder), m_options(options) {
        readBuffers(std::move(glbBinary), hasGlbBinary);
    }

    void read() {
        readTextures();
        readMaterials();
        readMeshes();
        readLights();
        readNodes();
    }

private:
    struct Buffer {
        std::vector<std::uint8_t> bytes;
        std::string fault; // why it cannot be read; empty when it can
    };

    struct View {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::size_t stride = 0;
    };

    void problem(const std::string& text) {
        const std::string message = m_model.name + ": " + text;
        if (m_options.logProblems) {
            log::error("[glTF] " + message);
        }
        m_model.problems.push_back(message);
    }

    // The bytes a URI names: a data URI's, or a file's in the model's folder.
    bool load(const std::string& uri, std::vector<std::uint8_t>& out, std::string& fault) {
        if (uri.rfind("data:", 0) == 0) {
            const std::size_t comma = uri.find(',');
            if (comma == std::string::npos ||
                uri.substr(0, comma).find(";base64") == std::string::npos) {
                fault = "the data URI is not base64";
                return false;
            }
            auto bytes = decodeBase64(std::string_view(uri).substr(comma + 1));
            if (!bytes) {
                fault = "the data URI's base64 is malformed";
                return false;
            }
            out = std::move(*bytes);
            return true;
        }
        const std::string relative = percentDecode(uri);
        if (uri.find("://") != std::string::npos) {
            fault = "'" + log::excerpt(uri, 80) + "' is not a file beside the model";
            return false;
        }
        if (m_folder.empty()) {
            fault = "'" + log::excerpt(uri, 80) + "' is an external file, and this model has none";
            return false;
        }
        const fs::path path = fs::path(relative).lexically_normal();
        if (path.is_absolute() || path.empty() || *path.begin() == "..") {
            fault = "'" + log::excerpt(uri, 80) + "' leaves the model's folder";
            return false;
        }
        std::error_code code;
        const fs::path folder = fs::weakly_canonical(fs::path(m_folder), code);
        const fs::path full = fs::weakly_canonical(folder / path, code);
        const fs::path inside = full.lexically_relative(folder);
        if (code || inside.empty() || *inside.begin() == "..") {
            fault = "'" + log::excerpt(uri, 80) + "' leaves the model's folder";
            return false;
        }
        if (fs::file_size(full, code) > m_options.maxFileBytes && !code) {
            fault = "'" + log::excerpt(uri, 80) + "' is larger than " +
                    std::to_string(m_options.maxFileBytes) + " bytes";
            return false;
        }
        FileResult<std::vector<std::uint8_t>> bytes = files::readBytes(full.string());
        if (!bytes) {
            fault = bytes.error; // names the file and the cause
            return false;
        }
        out = std::move(bytes.value);
        return true;
    }

    void readBuffers(std::vector<std::uint8_t> glbBinary, bool hasGlbBinary) {
        const JsonTree& buffers = arrayOf(m_gltf, "buffers");
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            const JsonTree& entry = buffers[i];
            Buffer buffer;
            const std::optional<std::size_t> length = memberIndex(entry, "byteLength");
            if (!entry.is_object() || !length) {
                buffer.fault = "has no byteLength";
            } else if (!entry.contains("uri")) {
                if (i == 0 && hasGlbBinary) {
                    buffer.bytes = std::move(glbBinary);
                } else {
                    buffer.fault = "has no uri and is not the binary chunk of a .glb";
                }
            } else if (!entry["uri"].is_string()) {
                buffer.fault = "uri is not a text";
            } else {
                load(entry["uri"].get<std::string>(), buffer.bytes, buffer.fault);
            }
            if (buffer.fault.empty() && buffer.bytes.size() < *length) {
                buffer.fault = "holds " + std::to_string(buffer.bytes.size()) +
                               " bytes, fewer than its byteLength " + std::to_string(*length);
            }
            if (!buffer.fault.empty()) {
                problem(at("buffers", i) + ": " + buffer.fault + "; what is in it is left out");
                buffer.bytes.clear();
            }
            m_budget += buffer.bytes.size() * kDecodeFactor;
            m_buffers.push_back(std::move(buffer));
        }
        m_budget += 64u * 1024u * 1024u;
    }

    // A buffer view's bytes; false with the fault (naming the view's path) when they are not
    // there. A view in a buffer that could not be read names the buffer.
    bool view(std::size_t index, View& out, std::string& fault) {
        const JsonTree& views = arrayOf(m_gltf, "bufferViews");
        if (index >= views.size()) {
            fault = "bufferView " + std::to_string(index) + " does not exist";
            return false;
        }
        const JsonTree& entry = views[index];
        const std::string where = at("bufferViews", index);
        const std::optional<std::size_t> buffer = memberIndex(entry, "buffer");
        if (!buffer || *buffer >= m_buffers.size()) {
            fault = where + ": its buffer does not exist";
            return false;
        }
        if (!m_buffers[*buffer].fault.empty()) {
            fault = "its buffer " + at("buffers", *buffer) + " cannot be read";
            return false;
        }
        const std::vector<std::uint8_t>& bytes = m_buffers[*buffer].bytes;
        const std::size_t offset =
            entry.contains("byteOffset") ? memberIndex(entry, "byteOffset").value_or(SIZE_MAX) : 0;
        const std::optional<std::size_t> length = memberIndex(entry, "byteLength");
        if (!length || offset > bytes.size() || *length > bytes.size() - offset) {
            fault = where + ": lies outside " + at("buffers", *buffer);
            return false;
        }
        out.stride =
            entry.contains("byteStride") ? memberIndex(entry, "byteStride").value_or(1) : 0;
        if (entry.contains("byteStride") && (out.stride < 4 || out.stride > 252)) {
            fault = where + ": byteStride is not between 4 and 252";
            return false;
        }
        out.data = bytes.data() + offset;
        out.size = *length;
        return true;
    }

    static std::size_t componentCount(const std::string& type) {
        if (type == "SCALAR")
            return 1;
        if (type == "VEC2")
            return 2;
        if (type == "VEC3")
            return 3;
        if (type == "VEC4")
            return 4;
        if (type == "MAT4")
            return 16;
        return 0;
    }

    static double component(const std::uint8_t* at, std::size_t type, bool normalized) {
        switch (type) {
        case 5120: {
            const double v = double(std::int8_t(*at));
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case glb::kUnsignedByte:
            return normalized ? *at / 255.0 : *at;
        case 5122: {
            std::int16_t v;
            std::memcpy(&v, at, 2);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case glb::kUnsignedShort: {
            std::uint16_t v;
            std::memcpy(&v, at, 2);
            return normalized ? v / 65535.0 : v;
        }
        case glb::kUnsignedInt:
            return readU32(at);
        default: {
            float v;
            std::memcpy(&v, at, 4);
            return v;
        }
        }
    }

    // The elements of an accessor of one of the types accepted; false with the fault (without
    // the accessor's path, which the caller adds).
    template <class T>
    bool accessor(std::size_t index, std::initializer_list<const char*> types,
                  std::initializer_list<int> componentTypes, bool integers, std::vector<T>& out,
                  std::size_t& width, std::string& fault) {
        const JsonTree& accessors = arrayOf(m_gltf, "accessors");
        if (index >= accessors.size()) {
            fault = "does not exist";
            return false;
        }
        const JsonTree& entry = accessors[index];
        const std::string type = stringMember(entry, "type");
        if (std::none_of(types.begin(), types.end(), [&](const char* t) { return type == t; })) {
            fault = "type '" + log::excerpt(type, 20) + "' is not " + *types.begin() + " here";
            return false;
        }
        width = componentCount(type);
        const std::optional<std::size_t> componentType = memberIndex(entry, "componentType");
        if (!componentType || std::find(componentTypes.begin(), componentTypes.end(),
                                        int(*componentType)) == componentTypes.end()) {
            fault = "componentType is not one this attribute takes";
            return false;
        }
        const bool normalized =
            !integers && entry.contains("normalized") && entry["normalized"] == true;
        if (!integers && *componentType != glb::kFloat && !normalized) {
            fault = "integer components that are not normalized";
            return false;
        }
        if (entry.contains("sparse")) {
            fault = "sparse accessors are not supported";
            return false;
        }
        const std::optional<std::size_t> count = memberIndex(entry, "count");
        if (!count || *count == 0) {
            fault = "count is not at least 1";
            return false;
        }
        const std::size_t size = *componentType == 5120 || *componentType == glb::kUnsignedByte ? 1
                                 : *componentType == 5122 || *componentType == glb::kUnsignedShort
                                     ? 2
                                     : 4;
        const std::size_t elementSize = size * width;
        if (*count > m_options.maxFileBytes / elementSize) {
            fault = "count " + std::to_string(*count) + " is too large";
            return false;
        }
        // What accessors decode to is capped at a multiple of the model's buffers, so a small
        // file cannot make the reader fill memory (zero-filled or overlapping accessors).
        const std::size_t bytes = *count * width * sizeof(T);
        if (bytes > m_budget - std::min(m_budget, m_decoded)) {
            fault = "would decode to more than " + std::to_string(kDecodeFactor) +
                    " times the model's buffers with the accessors before it";
            return false;
        }
        m_decoded += bytes;
        out.assign(*count * width, T{});
        if (!entry.contains("bufferView")) {
            return true; // all zeros, as glTF defines it
        }
        const std::optional<std::size_t> viewIndex = memberIndex(entry, "bufferView");
        View view;
        if (!viewIndex) {
            fault = "bufferView is not an index";
            return false;
        }
        if (!this->view(*viewIndex, view, fault)) {
            return false;
        }
        const std::size_t offset =
            entry.contains("byteOffset") ? memberIndex(entry, "byteOffset").value_or(SIZE_MAX) : 0;
        const std::size_t stride = view.stride ? view.stride : elementSize;
        if (offset > view.size || elementSize > view.size - offset ||
            (*count - 1) > (view.size - offset - elementSize) / stride) {
            fault = "reads past the end of " + at("bufferViews", *viewIndex) + " (" +
                    std::to_string(*count) + " elements from byte " + std::to_string(offset) +
                    " of " + std::to_string(view.size) + ")";
            return false;
        }
        for (std::size_t i = 0; i < *count; ++i) {
            const std::uint8_t* element = view.data + offset + i * stride;
            for (std::size_t c = 0; c < width; ++c) {
                out[i * width + c] =
                    static_cast<T>(component(element + c * size, *componentType, normalized));
            }
        }
        for (const T value : out) {
            if constexpr (std::is_floating_point_v<T>) {
                if (!std::isfinite(value)) {
                    fault = "holds a number that is not finite";
                    return false;
                }
            }
        }
        return true;
    }

    // One attribute of a primitive, or a problem naming the accessor and what used it.
    bool attribute(const JsonTree& attributes, const char* name, const std::string& where,
                   std::initializer_list<const char*> types, std::initializer_list<int> components,
                   std::vector<float>& out, std::size_t vertices) {
        const std::string user = where + ".attributes." + name;
        const std::optional<std::size_t> index = memberIndex(attributes, name);
        if (!index) {
            problem(user + ": is not an accessor index; " + where + " is left out");
            return false;
        }
        std::string fault;
        std::size_t width = 0;
        if (!accessor(*index, types, components, false, out, width, fault)) {
            problem(at("accessors", *index) + ": " + fault + " (" + name + " of " + where +
                    ", which is left out)");
            return false;
        }
        if (vertices != 0 && out.size() / width != vertices) {
            problem(at("accessors", *index) + ": has " + std::to_string(out.size() / width) +
                    " elements, POSITION " + std::to_string(vertices) + " (" + name + " of " +
                    where + ", which is left out)");
            return false;
        }
        return true;
    }

    bool primitive(const JsonTree& entry, const std::string& where, MeshPrimitive& out) {
        if (!entry.is_object() || !entry.contains("attributes") ||
            !entry["attributes"].is_object()) {
            problem(where + ": has no attributes; left out");
            return false;
        }
        const std::size_t mode =
            entry.contains("mode") ? memberIndex(entry, "mode").value_or(99) : 4;
        if (mode < 4 || mode > 6) {
            problem(where + ": mode " + std::to_string(mode) +
                    " is not triangles, a strip or a fan; left out");
            return false;
        }
        const JsonTree& attributes = entry["attributes"];
        if (!attributes.contains("POSITION")) {
            problem(where + ": has no POSITION attribute; left out");
            return false;
        }
        const std::initializer_list<int> floats = {glb::kFloat};
        const std::initializer_list<int> texcoords = {glb::kFloat, glb::kUnsignedByte,
                                                      glb::kUnsignedShort};
        if (!attribute(attributes, "POSITION", where, {"VEC3"}, floats, out.positions, 0)) {
            return false;
        }
        const std::size_t vertices = out.positions.size() / 3;
        if ((attributes.contains("NORMAL") &&
             !attribute(attributes, "NORMAL", where, {"VEC3"}, floats, out.normals, vertices)) ||
            (attributes.contains("TEXCOORD_0") &&
             !attribute(attributes, "TEXCOORD_0", where, {"VEC2"}, texcoords, out.uvs, vertices))) {
            return false;
        }
        // Checked so a broken file says so; the renderer has one coordinate set and derives
        // tangents from the surface itself.
        std::vector<float> unused;
        if ((attributes.contains("TEXCOORD_1") &&
             !attribute(attributes, "TEXCOORD_1", where, {"VEC2"}, texcoords, unused, vertices)) ||
            (attributes.contains("TANGENT") &&
             !attribute(attributes, "TANGENT", where, {"VEC4"}, floats, unused, vertices))) {
            return false;
        }
        std::vector<std::uint32_t> indices;
        if (entry.contains("indices")) {
            const std::optional<std::size_t> index = memberIndex(entry, "indices");
            std::string fault;
            std::size_t width = 0;
            if (!index) {
                problem(where + ".indices: is not an accessor index; left out");
                return false;
            }
            if (!accessor(*index, {"SCALAR"},
                          {glb::kUnsignedByte, glb::kUnsignedShort, glb::kUnsignedInt}, true,
                          indices, width, fault)) {
                problem(at("accessors", *index) + ": " + fault + " (indices of " + where +
                        ", which is left out)");
                return false;
            }
            for (const std::uint32_t i : indices) {
                if (i >= vertices) {
                    problem(at("accessors", *index) + ": index " + std::to_string(i) +
                            " is past the last vertex " + std::to_string(vertices - 1) +
                            " (indices of " + where + ", which is left out)");
                    return false;
                }
            }
        }
        out.indices = triangles(mode, std::move(indices), vertices);
        if (entry.contains("material")) {
            const std::optional<std::size_t> material = memberIndex(entry, "material");
            if (!material || *material >= m_model.materials.size()) {
                problem(where + ".material: does not exist; drawn in plain white");
            } else {
                out.material = int(*material);
            }
        }
        return true;
    }

    // Triangle lists of strips and fans; a list stays as it is (empty: not indexed).
    static std::vector<std::uint32_t>
    triangles(std::size_t mode, std::vector<std::uint32_t> indices, std::size_t vertices) {
        if (mode == 4) {
            if (!indices.empty() || vertices % 3 == 0) {
                indices.resize(indices.size() / 3 * 3);
                return indices;
            }
            for (std::uint32_t i = 0; i < vertices / 3 * 3; ++i) {
                indices.push_back(i);
            }
            return indices;
        }
        if (indices.empty()) {
            for (std::uint32_t i = 0; i < vertices; ++i) {
                indices.push_back(i);
            }
        }
        std::vector<std::uint32_t> list;
        for (std::size_t i = 2; i < indices.size(); ++i) {
            if (mode == 5) {
                const bool even = i % 2 == 0;
                list.insert(list.end(), {indices[even ? i - 2 : i - 1],
                                         indices[even ? i - 1 : i - 2], indices[i]});
            } else {
                list.insert(list.end(), {indices[0], indices[i - 1], indices[i]});
            }
        }
        return list;
    }

    void readMeshes() {
        const JsonTree& meshes = arrayOf(m_gltf, "meshes");
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            MeshData mesh;
            mesh.name = stringMember(meshes[m], "name");
            const JsonTree& primitives = arrayOf(meshes[m], "primitives");
            for (std::size_t p = 0; p < primitives.size(); ++p) {
                MeshPrimitive out;
                if (primitive(primitives[p],
                              at("meshes", m) + ".primitives[" + std::to_string(p) + "]", out)) {
                    mesh.primitives.push_back(std::move(out));
                }
            }
            m_model.meshes.push_back(std::move(mesh));
        }
    }

    // An image's encoded bytes, checked to be PNG or JPEG within the size limit.
    bool image(std::size_t index, std::vector<std::uint8_t>& out, std::string& fault) {
        const JsonTree& images = arrayOf(m_gltf, "images");
        if (index >= images.size()) {
            fault = "source " + std::to_string(index) + " does not exist";
            return false;
        }
        const JsonTree& entry = images[index];
        const std::string where = at("images", index);
        if (entry.is_object() && entry.contains("uri") && entry["uri"].is_string()) {
            if (!load(entry["uri"].get<std::string>(), out, fault)) {
                fault = where + ": " + fault;
                return false;
            }
        } else if (const std::optional<std::size_t> viewIndex = memberIndex(entry, "bufferView")) {
            View bytes;
            if (!view(*viewIndex, bytes, fault)) {
                fault = where + ": " + fault;
                return false;
            }
            out.assign(bytes.data, bytes.data + bytes.size);
        } else {
            fault = where + ": has neither a uri nor a bufferView";
            return false;
        }
        int width = 0;
        int height = 0;
        if (!imageSize(out, width, height)) {
            fault = where + ": is not a PNG or JPEG image";
            return false;
        }
        if (m_options.maxTextureSize > 0 &&
            (width > m_options.maxTextureSize || height > m_options.maxTextureSize)) {
            fault = where + ": " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is over the GPU's largest texture (" +
                    std::to_string(m_options.maxTextureSize) + " per side)";
            return false;
        }
        return true;
    }

    void readTextures() {
        const JsonTree& textures = arrayOf(m_gltf, "textures");
        for (std::size_t t = 0; t < textures.size(); ++t) {
            TextureData texture;
            const std::optional<std::size_t> source = memberIndex(textures[t], "source");
            std::string fault;
            if (!source) {
                problem(at("textures", t) + ": has no image source; drawn without it");
            } else if (!image(*source, texture.png, fault)) {
                problem(fault + " (" + at("textures", t) + ", drawn without it)");
                texture.png.clear();
            } else {
                texture.name = stringMember(arrayOf(m_gltf, "images")[*source], "name");
            }
            m_model.textures.push_back(std::move(texture));
        }
    }

    int textureReference(const JsonTree& owner, const char* key, const std::string& where) {
        if (!owner.is_object() || !owner.contains(key)) {
            return -1;
        }
        const std::optional<std::size_t> index = memberIndex(owner[key], "index");
        if (!index || *index >= m_model.textures.size()) {
            problem(where + "." + key + ": the texture does not exist; drawn without it");
            return -1;
        }
        return int(*index);
    }

    void readMaterials() {
        const JsonTree& materials = arrayOf(m_gltf, "materials");
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const JsonTree& entry = materials[i];
            const std::string where = at("materials", i);
            MaterialData material;
            material.name = stringMember(entry, "name");
            if (entry.is_object() && entry.contains("pbrMetallicRoughness")) {
                const JsonTree& pbr = entry["pbrMetallicRoughness"];
                const std::string pbrWhere = where + ".pbrMetallicRoughness";
                if (pbr.is_object() && pbr.contains("baseColorFactor") &&
                    !readFloats(pbr["baseColorFactor"], material.baseColor)) {
                    problem(pbrWhere + ".baseColorFactor: is not four numbers; white is used");
                }
                material.metallic = numberOr(pbr, "metallicFactor", 1.0f);
                material.roughness = numberOr(pbr, "roughnessFactor", 1.0f);
                material.baseColorTexture = textureReference(pbr, "baseColorTexture", pbrWhere);
                material.metallicRoughnessTexture =
                    textureReference(pbr, "metallicRoughnessTexture", pbrWhere);
            }
            material.normalTexture = textureReference(entry, "normalTexture", where);
            if (material.normalTexture >= 0) {
                material.normalScale = numberOr(entry["normalTexture"], "scale", 1.0f);
            }
            material.occlusionTexture = textureReference(entry, "occlusionTexture", where);
            if (material.occlusionTexture >= 0) {
                material.occlusionStrength = numberOr(entry["occlusionTexture"], "strength", 1.0f);
            }
            material.emissiveTexture = textureReference(entry, "emissiveTexture", where);
            if (entry.is_object() && entry.contains("emissiveFactor") &&
                !readFloats(entry["emissiveFactor"], material.emissive)) {
                problem(where + ".emissiveFactor: is not three numbers; black is used");
            }
            const std::string mode = stringMember(entry, "alphaMode");
            material.alphaMode = mode == "MASK"    ? AlphaMode::Mask
                                 : mode == "BLEND" ? AlphaMode::Blend
                                                   : AlphaMode::Opaque;
            material.alphaCutoff = numberOr(entry, "alphaCutoff", 0.5f);
            material.doubleSided =
                entry.is_object() && entry.contains("doubleSided") && entry["doubleSided"] == true;
            m_model.materials.push_back(std::move(material));
        }
    }

    void readLights() {
        const JsonTree& extensions =
            m_gltf.contains("extensions") ? m_gltf["extensions"] : JsonTree::object();
        const JsonTree& lights =
            extensions.is_object() && extensions.contains("KHR_lights_punctual")
                ? arrayOf(extensions["KHR_lights_punctual"], "lights")
                : arrayOf(JsonTree::object(), "lights");
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const JsonTree& entry = lights[i];
            const std::string where =
                "$.extensions.KHR_lights_punctual.lights[" + std::to_string(i) + "]";
            GltfLight light;
            const std::string type = stringMember(entry, "type");
            light.kind = type == "directional" ? GltfLight::Kind::Directional
                         : type == "spot"      ? GltfLight::Kind::Spot
                                               : GltfLight::Kind::Point;
            if (type != "directional" && type != "spot" && type != "point") {
                problem(where + ": type '" + log::excerpt(type, 40) +
                        "' is not directional, point or spot; lit as a point light");
            }
            if (entry.is_object() && entry.contains("color") &&
                !readFloats(entry["color"], std::span<float>(glm::value_ptr(light.color), 3))) {
                problem(where + ".color: is not three numbers; white is used");
                light.color = glm::vec3(1.0f);
            }
            light.intensity = numberOr(entry, "intensity", 1.0f);
            light.range = std::max(numberOr(entry, "range", 0.0f), 0.0f);
            if (entry.is_object() && entry.contains("spot")) {
                light.outerConeRadians = numberOr(entry["spot"], "outerConeAngle", 0.785398f);
            }
            m_model.lights.push_back(light);
        }
    }

    void readNodes() {
        const JsonTree& nodes = arrayOf(m_gltf, "nodes");
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const JsonTree& entry = nodes[i];
            const std::string where = at("nodes", i);
            GltfNode node;
            node.name = stringMember(entry, "name");
            if (entry.is_object() && entry.contains("matrix")) {
                float values[16];
                if (!readFloats(entry["matrix"], values)) {
                    problem(where + ".matrix: is not sixteen numbers; left as no transform");
                } else {
                    decompose(glm::make_mat4(values), node);
                }
            } else {
                if (entry.is_object() && entry.contains("translation") &&
                    !readFloats(entry["translation"],
                                std::span<float>(glm::value_ptr(node.translation), 3))) {
                    problem(where + ".translation: is not three numbers; left at 0");
                    node.translation = glm::vec3(0.0f);
                }
                float rotation[4];
                if (entry.is_object() && entry.contains("rotation")) {
                    if (readFloats(entry["rotation"], rotation) &&
                        (rotation[0] != 0 || rotation[1] != 0 || rotation[2] != 0 ||
                         rotation[3] != 0)) {
                        node.rotation = glm::normalize(
                            glm::quat(rotation[3], rotation[0], rotation[1], rotation[2]));
                    } else {
                        problem(where + ".rotation: is not a quaternion; left unrotated");
                    }
                }
                if (entry.is_object() && entry.contains("scale") &&
                    !readFloats(entry["scale"], std::span<float>(glm::value_ptr(node.scale), 3))) {
                    problem(where + ".scale: is not three numbers; left at 1");
                    node.scale = glm::vec3(1.0f);
                }
            }
            if (entry.is_object() && entry.contains("mesh")) {
                const std::optional<std::size_t> mesh = memberIndex(entry, "mesh");
                if (!mesh || *mesh >= m_model.meshes.size()) {
                    problem(where + ".mesh: does not exist; the node shows nothing");
                } else {
                    node.mesh = int(*mesh);
                }
            }
            if (entry.is_object() && entry.contains("extensions") &&
                entry["extensions"].is_object() &&
                entry["extensions"].contains("KHR_lights_punctual")) {
                const std::optional<std::size_t> light =
                    memberIndex(entry["extensions"]["KHR_lights_punctual"], "light");
                if (!light || *light >= m_model.lights.size()) {
                    problem(where + ".extensions.KHR_lights_punctual.light: does not exist; "
                                    "left out");
                } else {
                    node.light = int(*light);
                }
            }
            m_model.nodes.push_back(std::move(node));
        }
        // Children, each node held by one parent at most and no cycles.
        std::vector<bool> held(nodes.size(), false);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const JsonTree& children = arrayOf(nodes[i], "children");
            for (std::size_t c = 0; c < children.size(); ++c) {
                const std::optional<std::size_t> child = indexOf(children[c]);
                const std::string where = at("nodes", i) + ".children[" + std::to_string(c) + "]";
                if (!child || *child >= nodes.size()) {
                    problem(where + ": node does not exist; left out");
                } else if (held[*child] || *child == i) {
                    problem(where + ": node " + std::to_string(*child) +
                            " already has a parent; left out here");
                } else {
                    held[*child] = true;
                    m_model.nodes[i].children.push_back(*child);
                }
            }
        }
        std::vector<std::size_t> roots;
        const JsonTree& scenes = arrayOf(m_gltf, "scenes");
        std::size_t shown = memberIndex(m_gltf, "scene").value_or(0);
        if (shown >= scenes.size() && m_gltf.contains("scene")) {
            problem("$.scene: scene " + std::to_string(shown) +
                    " does not exist; the first is shown");
            shown = 0;
        }
        if (!scenes.empty()) {
            const JsonTree& list = arrayOf(scenes[shown], "nodes");
            for (std::size_t n = 0; n < list.size(); ++n) {
                const std::optional<std::size_t> node = indexOf(list[n]);
                if (!node || *node >= nodes.size()) {
                    problem(at("scenes", shown) + ".nodes[" + std::to_string(n) +
                            "]: node does not exist; left out");
                } else {
                    roots.push_back(*node);
                }
            }
        } else {
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                if (!held[i]) {
                    roots.push_back(i);
                }
            }
        }
        // Each node is shown once: a cycle or a node listed twice is cut where it repeats.
        std::vector<bool> visited(nodes.size(), false);
        for (const std::size_t root : roots) {
            if (!visited[root] && cut(root, visited, 0)) {
                m_model.roots.push_back(root);
            }
        }
    }

    bool cut(std::size_t index, std::vector<bool>& visited, std::size_t depth) {
        if (visited[index] || depth > kMaxDepth) {
            problem(at("nodes", index) +
                    (visited[index] ? ": is reached twice (a cycle?)" : ": lies too deep") +
                    "; shown once");
            return false;
        }
        visited[index] = true;
        std::vector<std::size_t>& children = m_model.nodes[index].children;
        std::vector<std::size_t> kept;
        for (const std::size_t child : children) {
            if (cut(child, visited, depth + 1)) {
                kept.push_back(child);
            }
        }
        children = std::move(kept);
        return true;
    }

    static void decompose(const glm::mat4& m, GltfNode& node) {
        node.translation = glm::vec3(m[3]);
        glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
        node.scale = {glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])};
        if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0.0f) {
            node.scale.x = -node.scale.x;
        }
        for (int i = 0; i < 3; ++i) {
            if (node.scale[i] != 0.0f) {
                axes[i] /= node.scale[i];
            }
        }
        node.rotation = glm::normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2])));
    }

    static constexpr std::size_t kDecodeFactor = 8;

    GltfModel& m_model;
    const JsonTree& m_gltf;
    std::string m_folder;
    const GltfReadOptions& m_options;
    std::vector<Buffer> m_buffers;
    std::size_t m_budget = 0;
    std::size_t m_decoded = 0;
};

GltfReadResult failure(const GltfReadOptions& options, const std::string& name,
                       const std::string& cause) {
    GltfReadResult result;
    result.error = name + ": " + cause;
    if (options.logProblems) {
        log::error("[glTF] " + result.error);
    }
    return result;
}

} // namespace

GltfReadResult readGltf(std::span<const std::uint8_t> bytes, std::string name,
                        std::string_view folder, const GltfReadOptions& options) {
    std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<std::uint8_t> binary;
    bool hasBinary = false;
    if (bytes.size() >= 4 && readU32(bytes.data()) == glb::kMagic) {
        if (bytes.size() < glb::kHeaderSize + glb::kChunkHeaderSize) {
            return failure(options, name, "truncated: shorter than a .glb header");
        }
        if (readU32(bytes.data() + 4) != glb::kVersion) {
            return failure(options, name,
                           ".glb version " + std::to_string(readU32(bytes.data() + 4)) +
                               " is not supported (2 is)");
        }
        const std::size_t length = std::min<std::size_t>(readU32(bytes.data() + 8), bytes.size());
        std::size_t offset = glb::kHeaderSize;
        bool first = true;
        while (length - offset >= glb::kChunkHeaderSize) {
            const std::size_t size = readU32(bytes.data() + offset);
            const std::uint32_t type = readU32(bytes.data() + offset + 4);
            offset += glb::kChunkHeaderSize;
            if (size > length - offset) {
                return failure(options, name,
                               "truncated: a chunk of " + std::to_string(size) +
                                   " bytes runs past the end of the file");
            }
            if (first && type != glb::kJsonChunk) {
                return failure(options, name, "the first chunk of the .glb is not JSON");
            }
            if (first) {
                json = std::string_view(reinterpret_cast<const char*>(bytes.data() + offset), size);
            } else if (type == glb::kBinChunk && !hasBinary) {
                binary.assign(bytes.begin() + std::ptrdiff_t(offset),
                              bytes.begin() + std::ptrdiff_t(offset + size));
                hasBinary = true;
            }
            first = false;
            offset += size;
        }
        if (first) {
            return failure(options, name, "truncated: the .glb has no JSON chunk");
        }
    }
    JsonParseResult parsed = parseJson(json);
    if (!parsed.ok()) {
        return failure(options, name, "is neither glTF JSON nor a .glb: " + parsed.error->message);
    }
    const JsonTree& gltf = parsed.tree;
    if (!gltf.is_object() || !gltf.contains("asset") ||
        stringMember(gltf["asset"], "version").rfind("2.", 0) != 0) {
        return failure(options, name, "$.asset.version: is not glTF 2");
    }
    GltfReadResult result;
    result.model = std::make_unique<GltfModel>();
    result.model->name = name;
    for (const JsonTree& required : arrayOf(gltf, "extensionsRequired")) {
        const std::string extension = required.is_string() ? required.get<std::string>() : "";
        if (extension != "KHR_lights_punctual") {
            const std::string message = name + ": $.extensionsRequired: '" +
                                        log::excerpt(extension, 60) +
                                        "' is not supported; the model may look wrong";
            if (options.logProblems) {
                log::error("[glTF] " + message);
            }
            result.model->problems.push_back(message);
        }
    }
    Reader reader(*result.model, gltf, folder, std::move(binary), hasBinary, options);
    reader.read();
    return result;
}

GltfReadResult readGltfFile(std::string_view path, const GltfReadOptions& options) {
    const fs::path file{std::string(path)};
    const std::string name = file.filename().string();
    std::error_code code;
    const auto size = fs::file_size(file, code);
    if (!code && size > options.maxFileBytes) {
        return failure(options, name,
                       "is larger than " + std::to_string(options.maxFileBytes) + " bytes");
    }
    FileResult<std::vector<std::uint8_t>> bytes = files::readBytes(path);
    if (!bytes) {
        return failure(options, name, bytes.error);
    }
    std::string folder = file.parent_path().string();
    if (folder.empty()) {
        folder = ".";
    }
    return readGltf(bytes.value, name, folder, options);
}

namespace {

void makeNode(World& world, Transform& parent, const GltfModel& model, std::size_t index,
              const std::vector<std::shared_ptr<Mesh>>& meshes,
              const std::vector<std::shared_ptr<Material>>& materials,
              const std::shared_ptr<Material>& plain) {
    const GltfNode& node = model.nodes[index];
    SceneObject& object =
        world.createObject(node.name.empty() ? "Node " + std::to_string(index) : node.name, parent);
    Transform& transform = object.transform();
    transform.setLocalPosition(node.translation);
    transform.setLocalRotation(node.rotation);
    transform.setLocalScale(node.scale);
    if (node.mesh >= 0 && !model.meshes[node.mesh].primitives.empty()) {
        auto& renderer = object.addComponent<MeshRenderer>();
        renderer.setMesh(meshes[node.mesh]);
        std::vector<std::shared_ptr<Material>> slots;
        for (const MeshPrimitive& primitive : model.meshes[node.mesh].primitives) {
            slots.push_back(primitive.material >= 0 ? materials[primitive.material] : plain);
        }
        renderer.setSharedMaterials(std::move(slots));
    }
    if (node.light >= 0) {
        const GltfLight& data = model.lights[node.light];
        // glTF lights shine down their node's -z; the engine's lights along +z.
        SceneObject& holder =
            data.kind == GltfLight::Kind::Point ? object : world.createObject("Light", transform);
        if (&holder != &object) {
            holder.transform().setLocalRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)));
        }
        auto& light = holder.addComponent<Light>();
        light.type = data.kind == GltfLight::Kind::Directional ? LightType::Directional
                     : data.kind == GltfLight::Kind::Spot      ? LightType::Spot
                                                               : LightType::Point;
        light.color = glm::vec4(data.color, 1.0f);
        light.intensity = data.intensity;
        light.range = data.range > 0.0f ? data.range : 1.0e4f;
        light.spotAngle = data.outerConeRadians * 2.0f * 180.0f / 3.14159265f;
    }
    for (const std::size_t child : node.children) {
        makeNode(world, transform, model, child, meshes, materials, plain);
    }
}

} // namespace

SceneObject& instantiateGltf(World& world, const GltfModel& model) {
    std::vector<std::shared_ptr<Texture>> textures;
    for (const TextureData& texture : model.textures) {
        textures.push_back(std::make_shared<Texture>(texture.name, texture.png));
    }
    std::vector<std::shared_ptr<Material>> materials;
    for (const MaterialData& material : model.materials) {
        materials.push_back(detail::makeMaterial(material, model.textures, textures));
    }
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (const MeshData& mesh : model.meshes) {
        meshes.push_back(std::make_shared<Mesh>(mesh));
    }
    const std::shared_ptr<Material> plain = detail::makeMaterial(MaterialData{}, {}, {});
    SceneObject& root = world.createObject(model.name);
    for (const std::size_t index : model.roots) {
        makeNode(world, root.transform(), model, index, meshes, materials, plain);
    }
    return root;
}

} // namespace engine
