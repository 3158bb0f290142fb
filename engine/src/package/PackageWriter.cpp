#include "engine/package/PackageWriter.h"

#include "GlbFormat.h"
#include "engine/core/EulerAngles.h"
#include "engine/platform/Json.h"
#include "engine/render/Light.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

static_assert(std::endian::native == std::endian::little, "packages are written little-endian");

namespace {

template <class Numbers>
bool allFinite(const Numbers& values) {
    return std::all_of(std::begin(values), std::end(values),
                       [](float value) { return std::isfinite(value); });
}

// Keys of an object that live on the glTF node itself rather than in its extras.
constexpr const char* kNodeKeys[] = {"position", "rotation", "scale", "children", "mesh"};

class Writer {
public:
    explicit Writer(const PackageContent& content) : m_content(content) {}

    PackageWriteResult run() {
        JsonTree gltf = JsonTree::object();
        gltf["asset"] = {{"version", "2.0"}, {"generator", "Zelvar package writer"}};
        gltf["scene"] = 0;
        m_scenes = JsonTree::array();
        for (const TemplateSource& source : m_content.templates) {
            if (!source.object.is_object()) {
                return fail("template '" + source.name + "': the object tree is not a JSON object");
            }
            std::size_t root = 0;
            if (!addNode(source.object, source.name, root)) {
                return fail(m_error);
            }
            m_scenes.push_back({{"name", source.name}, {"nodes", JsonTree::array({root})}});
        }
        if (!writeMaterials() || !writeTextures() || !writeMeshes()) {
            return fail(m_error);
        }
        JsonTree assets = JsonTree::object();
        if (!writeAssets(assets)) {
            return fail(m_error);
        }
        gltf["scenes"] = m_scenes;
        gltf["nodes"] = m_nodes;
        if (!m_meshes.empty()) {
            gltf["meshes"] = m_meshes;
        }
        if (!m_materials.empty()) {
            gltf["materials"] = m_materials;
        }
        if (!m_textures.empty()) {
            gltf["samplers"] = JsonTree::array({JsonTree::object()});
            gltf["textures"] = m_textures;
            gltf["images"] = m_images;
        }
        if (!m_accessors.empty()) {
            gltf["accessors"] = m_accessors;
        }
        if (!m_bufferViews.empty()) {
            gltf["bufferViews"] = m_bufferViews;
        }
        if (!m_binary.empty()) {
            gltf["buffers"] = JsonTree::array({{{"byteLength", m_binary.size()}}});
        }
        if (!assets.empty()) {
            gltf["extras"] = {{"assets", std::move(assets)}};
        }
        JsonTree used = JsonTree::array();
        if (!m_lights.empty()) {
            gltf["extensions"] = {{"KHR_lights_punctual", {{"lights", m_lights}}}};
            used.push_back("KHR_lights_punctual");
        }
        if (m_textureTransforms) {
            used.push_back("KHR_texture_transform");
        }
        if (!used.empty()) {
            gltf["extensionsUsed"] = std::move(used);
        }
        std::string json = gltf.dump();
        // The container's sizes are 32-bit numbers.
        const std::uint64_t total = std::uint64_t(glb::kHeaderSize) + 2 * glb::kChunkHeaderSize +
                                    json.size() + 3 + m_binary.size();
        if (total > std::numeric_limits<std::uint32_t>::max()) {
            return fail("the package would be " + std::to_string(total) +
                        " bytes, more than a glTF binary can hold (4 GiB)");
        }
        return {container(std::move(json)), {}};
    }

private:
    PackageWriteResult fail(std::string error) { return {{}, std::move(error)}; }

    bool addNode(const JsonTree& object, const std::string& path, std::size_t& index) {
        JsonTree node = JsonTree::object();
        // Everything but the node's own keys, in the object's order; copied whole and then
        // thinned, as adding member by member would search the members each time.
        JsonTree extras = object;
        for (const char* nodeKey : kNodeKeys) {
            extras.erase(nodeKey);
        }
        if (object.contains("name") && object["name"].is_string()) {
            node["name"] = object["name"];
        }
        if (!writeTransform(object, path, node) || !moveLight(extras, path, node)) {
            return false;
        }
        if (object.contains("mesh")) {
            const JsonTree& mesh = object["mesh"];
            // Any non-negative whole number: trees built in code hold signed integers.
            const bool index = mesh.is_number_unsigned() ||
                               (mesh.is_number_integer() && mesh.get<std::int64_t>() >= 0);
            if (!index || mesh.get<std::size_t>() >= m_content.meshes.size()) {
                m_error = path + ": mesh " + mesh.dump() + " is not one of the package's " +
                          std::to_string(m_content.meshes.size()) + " meshes";
                return false;
            }
            node["mesh"] = mesh;
        }
        index = m_nodes.size();
        m_nodes.push_back(JsonTree()); // reserves the index; children follow it
        JsonTree children = JsonTree::array();
        if (object.contains("children")) {
            const JsonTree& list = object["children"];
            if (!list.is_array()) {
                m_error = path + ".children: expected an array";
                return false;
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!list[i].is_object()) {
                    m_error = path + ".children[" + std::to_string(i) + "]: expected an object";
                    return false;
                }
                std::size_t child = 0;
                if (!addNode(list[i], path + ".children[" + std::to_string(i) + "]", child)) {
                    return false;
                }
                children.push_back(child);
            }
        }
        if (!children.empty()) {
            node["children"] = children;
        }
        node["extras"] = extras;
        m_nodes[index] = std::move(node);
        return true;
    }

    // The fields of the node's first Light component become the node's glTF punctual light,
    // which viewers show. The component stays in the extras without its fields, keeping its
    // place and id for references; the reader fills it from the light again.
    bool moveLight(JsonTree& extras, const std::string& path, JsonTree& node) {
        if (!extras.contains("components") || !extras["components"].is_array()) {
            return true;
        }
        JsonTree& components = extras["components"];
        std::size_t at = 0;
        while (at < components.size() &&
               !(components[at].is_object() && components[at].contains("type") &&
                 components[at]["type"] == "Light")) {
            ++at;
        }
        if (at == components.size()) {
            return true;
        }
        const std::string where = path + ".components[" + std::to_string(at) + "] (Light)";
        const JsonTree& component = components[at];
        Light light;
        if (component.contains("fields")) {
            ReadContext context(where, false);
            if (!Light::fields().read(component["fields"], light, context)) {
                m_error = context.errors().front();
                return false;
            }
        }
        for (int channel = 0; channel < 3; ++channel) {
            if (!(light.color[channel] >= 0.0f && light.color[channel] <= 1.0f)) {
                m_error = where + ": the colour's channels must lie between 0 and 1";
                return false;
            }
        }
        if (!(light.intensity >= 0.0f) || !std::isfinite(light.intensity)) {
            m_error = where + ": the intensity must be a number of at least 0";
            return false;
        }
        static constexpr const char* kTypes[] = {"directional", "point", "spot"};
        const auto type = static_cast<std::size_t>(light.type);
        if (type >= std::size(kTypes)) {
            m_error = where + ": the type is not Directional, Point or Spot";
            return false;
        }
        using detail::jsonFloat;
        JsonTree out = {
            {"type", kTypes[type]},
            {"color",
             {jsonFloat(light.color[0]), jsonFloat(light.color[1]), jsonFloat(light.color[2])}},
            {"intensity", jsonFloat(light.intensity)}};
        if (node.contains("name")) {
            out["name"] = node["name"];
        }
        if (light.type != LightType::Directional && light.range > 0.0f &&
            std::isfinite(light.range)) {
            out["range"] = jsonFloat(light.range);
        }
        if (light.type == LightType::Spot) {
            // glTF takes the half angle in radians, strictly between 0 and a right angle.
            if (!(light.spotAngle > 0.0f && light.spotAngle < 180.0f)) {
                m_error = where + ": the spot angle must lie between 0 and 180 degrees";
                return false;
            }
            out["spot"] = {
                {"innerConeAngle", 0.0f},
                {"outerConeAngle", jsonFloat(light.spotAngle * 0.5f * 3.14159265f / 180.0f)}};
        }
        if (light.cullingMask != Light{}.cullingMask) {
            out["extras"] = {{"cullingMask", light.cullingMask}};
        }
        node["extensions"] = {{"KHR_lights_punctual", {{"light", m_lights.size()}}}};
        m_lights.push_back(std::move(out));
        components[at].erase("fields");
        return true;
    }

    bool writeTransform(const JsonTree& object, const std::string& path, JsonTree& node) {
        if (object.contains("position")) {
            float p[3];
            if (!readFloats(object["position"], p) || !allFinite(p)) {
                m_error = path + ".position: expected three finite numbers";
                return false;
            }
            if (p[0] != 0.0f || p[1] != 0.0f || p[2] != 0.0f) {
                node["translation"] = {p[0], p[1], p[2]};
            }
        }
        if (object.contains("rotation")) {
            const JsonTree& value = object["rotation"];
            float r[4];
            glm::quat q;
            if (readFloats(value, std::span(r, 3)) && allFinite(std::span(r, 3))) {
                q = eulerDegreesToQuat({r[0], r[1], r[2]});
            } else if (readFloats(value, r) && allFinite(r) &&
                       (r[0] != 0.0f || r[1] != 0.0f || r[2] != 0.0f || r[3] != 0.0f)) {
                q = glm::normalize(glm::quat(r[3], r[0], r[1], r[2]));
            } else {
                m_error = path + ".rotation: expected three finite Euler angles or a non-zero "
                                 "quaternion";
                return false;
            }
            if (q != glm::identity<glm::quat>()) {
                node["rotation"] = {q.x, q.y, q.z, q.w};
            }
        }
        if (object.contains("scale")) {
            float s[3];
            if (!readFloats(object["scale"], s) || !allFinite(s)) {
                m_error = path + ".scale: expected three finite numbers";
                return false;
            }
            if (s[0] != 1.0f || s[1] != 1.0f || s[2] != 1.0f) {
                node["scale"] = {s[0], s[1], s[2]};
            }
        }
        return true;
    }

    // Assets are looked up by name, so a name must be there and be unique.
    bool writeAssets(JsonTree& out) {
        for (const AssetSource& asset : m_content.assets) {
            if (asset.name.empty()) {
                m_error =
                    "asset " + std::to_string(&asset - m_content.assets.data()) + ": has no name";
                return false;
            }
            if (out.contains(asset.name)) {
                m_error = "asset '" + asset.name + "': the name is used twice";
                return false;
            }
            if (!asset.document.is_object() || !asset.document.contains("type") ||
                !asset.document["type"].is_string()) {
                m_error = "asset '" + asset.name +
                          "': expected a document {\"type\": name, \"fields\": {...}}";
                return false;
            }
            out[asset.name] = asset.document;
        }
        return true;
    }

    bool writeMaterials() {
        for (std::size_t i = 0; i < m_content.materials.size(); ++i) {
            const MaterialData& material = m_content.materials[i];
            const float factors[] = {material.metallic, material.roughness};
            if (!allFinite(material.baseColor) || !allFinite(factors) ||
                !allFinite(material.baseColorTextureOffset) ||
                !allFinite(material.baseColorTextureScale)) {
                m_error = "material '" + material.name +
                          "': its colour, factors and texture placement must be finite numbers";
                return false;
            }
            JsonTree pbr = {{"baseColorFactor",
                             {material.baseColor[0], material.baseColor[1], material.baseColor[2],
                              material.baseColor[3]}},
                            {"metallicFactor", material.metallic},
                            {"roughnessFactor", material.roughness}};
            if (material.baseColorTexture >= 0) {
                if (static_cast<std::size_t>(material.baseColorTexture) >=
                    m_content.textures.size()) {
                    m_error = "material '" + material.name + "': texture " +
                              std::to_string(material.baseColorTexture) + " does not exist";
                    return false;
                }
                pbr["baseColorTexture"] = {{"index", material.baseColorTexture}};
                const auto& offset = material.baseColorTextureOffset;
                const auto& scale = material.baseColorTextureScale;
                if (offset[0] != 0.0f || offset[1] != 0.0f || scale[0] != 1.0f ||
                    scale[1] != 1.0f) {
                    pbr["baseColorTexture"]["extensions"] = {
                        {"KHR_texture_transform",
                         {{"offset", {offset[0], offset[1]}}, {"scale", {scale[0], scale[1]}}}}};
                    m_textureTransforms = true;
                }
            }
            JsonTree entry = {{"name", material.name}};
            // The further textures and factors, where they differ from glTF's defaults.
            const float extraFactors[] = {material.normalScale, material.occlusionStrength,
                                          material.alphaCutoff};
            if (!allFinite(material.emissive) || !allFinite(extraFactors)) {
                m_error = "material '" + material.name +
                          "': its emissive colour and texture factors must be finite numbers";
                return false;
            }
            const std::pair<int, const char*> further[] = {
                {material.metallicRoughnessTexture, "metallicRoughnessTexture"},
                {material.normalTexture, "normalTexture"},
                {material.occlusionTexture, "occlusionTexture"},
                {material.emissiveTexture, "emissiveTexture"}};
            for (const auto& [index, key] : further) {
                if (index < 0) {
                    continue;
                }
                if (static_cast<std::size_t>(index) >= m_content.textures.size()) {
                    m_error = "material '" + material.name + "': " + key + " " +
                              std::to_string(index) + " does not exist";
                    return false;
                }
                JsonTree& reference =
                    std::string_view(key) == "metallicRoughnessTexture" ? pbr[key] : entry[key];
                reference = {{"index", index}};
            }
            if (material.normalTexture >= 0 && material.normalScale != 1.0f) {
                entry["normalTexture"]["scale"] = material.normalScale;
            }
            if (material.occlusionTexture >= 0 && material.occlusionStrength != 1.0f) {
                entry["occlusionTexture"]["strength"] = material.occlusionStrength;
            }
            entry["pbrMetallicRoughness"] = pbr;
            if (material.emissive != std::array<float, 3>{0.0f, 0.0f, 0.0f}) {
                entry["emissiveFactor"] = {material.emissive[0], material.emissive[1],
                                           material.emissive[2]};
            }
            if (material.alphaMode == AlphaMode::Mask) {
                entry["alphaMode"] = "MASK";
                entry["alphaCutoff"] = material.alphaCutoff;
            } else if (material.alphaMode == AlphaMode::Blend) {
                entry["alphaMode"] = "BLEND";
            }
            if (material.doubleSided) {
                entry["doubleSided"] = true;
            }
            m_materials.push_back(std::move(entry));
        }
        return true;
    }

    bool writeTextures() {
        for (std::size_t i = 0; i < m_content.textures.size(); ++i) {
            const TextureData& texture = m_content.textures[i];
            // Kept as they come: PNG, or JPEG as designers' models often carry photographs.
            const char* mimeType = glb::imageMimeType(texture.png);
            if (mimeType == nullptr) {
                m_error = "texture '" + texture.name + "': not a PNG or JPEG image";
                return false;
            }
            std::size_t view = addBufferView(texture.png.data(), texture.png.size(), 0);
            m_images.push_back(
                {{"name", texture.name}, {"bufferView", view}, {"mimeType", mimeType}});
            m_textures.push_back({{"sampler", 0}, {"source", i}});
        }
        return true;
    }

    bool writeMeshes() {
        for (const MeshData& mesh : m_content.meshes) {
            JsonTree primitives = JsonTree::array();
            for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
                const MeshPrimitive& primitive = mesh.primitives[p];
                std::string where = "mesh '" + mesh.name + "' primitive " + std::to_string(p);
                std::size_t vertices = primitive.positions.size() / 3;
                if (vertices == 0 || primitive.positions.size() % 3 != 0) {
                    m_error = where + ": positions must be a non-empty list of x, y, z";
                    return false;
                }
                if (!primitive.normals.empty() && primitive.normals.size() != vertices * 3) {
                    m_error = where + ": expected one normal per vertex";
                    return false;
                }
                if (!primitive.uvs.empty() && primitive.uvs.size() != vertices * 2) {
                    m_error = where + ": expected one texture coordinate per vertex";
                    return false;
                }
                // Non-finite values would give the accessor bounds no meaning.
                if (!allFinite(primitive.positions) || !allFinite(primitive.normals) ||
                    !allFinite(primitive.uvs)) {
                    m_error = where + ": positions, normals and texture coordinates must be "
                                      "finite numbers";
                    return false;
                }
                for (std::uint32_t index : primitive.indices) {
                    if (index >= vertices) {
                        m_error =
                            where + ": index " + std::to_string(index) + " is past the last vertex";
                        return false;
                    }
                }
                if (primitive.material >= 0 &&
                    static_cast<std::size_t>(primitive.material) >= m_content.materials.size()) {
                    m_error = where + ": material " + std::to_string(primitive.material) +
                              " does not exist";
                    return false;
                }
                JsonTree attributes = JsonTree::object();
                attributes["POSITION"] = addFloats(primitive.positions, 3, true);
                if (!primitive.normals.empty()) {
                    attributes["NORMAL"] = addFloats(primitive.normals, 3, false);
                }
                if (!primitive.uvs.empty()) {
                    attributes["TEXCOORD_0"] = addFloats(primitive.uvs, 2, false);
                }
                JsonTree entry = {{"attributes", attributes}};
                if (!primitive.indices.empty()) {
                    std::size_t view = addBufferView(
                        primitive.indices.data(), primitive.indices.size() * sizeof(std::uint32_t),
                        glb::kElementArrayBuffer);
                    entry["indices"] = m_accessors.size();
                    m_accessors.push_back({{"bufferView", view},
                                           {"componentType", glb::kUnsignedInt},
                                           {"count", primitive.indices.size()},
                                           {"type", "SCALAR"}});
                }
                if (primitive.material >= 0) {
                    entry["material"] = primitive.material;
                }
                primitives.push_back(entry);
            }
            if (primitives.empty()) {
                m_error = "mesh '" + mesh.name + "': has no primitives";
                return false;
            }
            m_meshes.push_back({{"name", mesh.name}, {"primitives", primitives}});
        }
        return writeLevels();
    }

    // Each level in its full mesh's extras and the full mesh's index in the level's.
    bool writeLevels() {
        std::vector<int> role(m_content.meshes.size(), 0); // 1: has levels, 2: is a level
        for (const MeshLevelOfDetail& lod : m_content.levels) {
            const std::string where = "level of detail " + std::to_string(lod.level);
            if (lod.mesh >= m_content.meshes.size() || lod.levelMesh >= m_content.meshes.size() ||
                lod.mesh == lod.levelMesh) {
                m_error = where + ": mesh " + std::to_string(lod.mesh) + " or " +
                          std::to_string(lod.levelMesh) + " is not one of the package's " +
                          std::to_string(m_content.meshes.size()) + " meshes, or both are one";
                return false;
            }
            const MeshData& full = m_content.meshes[lod.mesh];
            const MeshData& level = m_content.meshes[lod.levelMesh];
            JsonTree& fullEntry = m_meshes[lod.mesh];
            const std::size_t earlier =
                fullEntry.contains("extras") ? fullEntry["extras"]["lods"].size() : 0;
            const float numbers[] = {lod.error, lod.screenHeight};
            if (role[lod.mesh] == 2 || role[lod.levelMesh] != 0 ||
                lod.level != static_cast<int>(earlier) + 1 ||
                level.primitives.size() != full.primitives.size() || !allFinite(numbers)) {
                m_error = "mesh '" + level.name + "' as " + where + " of '" + full.name +
                          "': levels count up from 1 per mesh, are meshes of their own with "
                          "the full mesh's primitives, and have finite error and screen height";
                return false;
            }
            role[lod.mesh] = 1;
            role[lod.levelMesh] = 2;
            fullEntry["extras"]["lods"].push_back({{"mesh", lod.levelMesh},
                                                   {"level", lod.level},
                                                   {"error", lod.error},
                                                   {"screenHeight", lod.screenHeight}});
            m_meshes[lod.levelMesh]["extras"] = {{"lodOf", lod.mesh}, {"level", lod.level}};
        }
        return true;
    }

    std::size_t addFloats(const std::vector<float>& values, std::size_t width, bool bounds) {
        std::size_t view =
            addBufferView(values.data(), values.size() * sizeof(float), glb::kArrayBuffer);
        static constexpr const char* kTypes[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
        JsonTree accessor = {{"bufferView", view},
                             {"componentType", glb::kFloat},
                             {"count", values.size() / width},
                             {"type", kTypes[width]}};
        if (bounds) {
            JsonTree min = JsonTree::array();
            JsonTree max = JsonTree::array();
            for (std::size_t axis = 0; axis < width; ++axis) {
                float low = std::numeric_limits<float>::max();
                float high = std::numeric_limits<float>::lowest();
                for (std::size_t i = axis; i < values.size(); i += width) {
                    low = std::min(low, values[i]);
                    high = std::max(high, values[i]);
                }
                min.push_back(low);
                max.push_back(high);
            }
            accessor["min"] = min;
            accessor["max"] = max;
        }
        m_accessors.push_back(accessor);
        return m_accessors.size() - 1;
    }

    std::size_t addBufferView(const void* data, std::size_t size, int target) {
        std::size_t offset = m_binary.size();
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_binary.insert(m_binary.end(), bytes, bytes + size);
        m_binary.resize((m_binary.size() + 3) & ~std::size_t(3), 0);
        JsonTree view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}};
        if (target != 0) {
            view["target"] = target;
        }
        m_bufferViews.push_back(view);
        return m_bufferViews.size() - 1;
    }

    std::vector<std::uint8_t> container(std::string json) const {
        json.resize((json.size() + 3) & ~std::size_t(3), ' ');
        std::vector<std::uint8_t> out;
        auto put = [&out](std::uint32_t value) {
            std::uint8_t bytes[4];
            std::memcpy(bytes, &value, 4);
            out.insert(out.end(), bytes, bytes + 4);
        };
        std::size_t total = glb::kHeaderSize + glb::kChunkHeaderSize + json.size();
        if (!m_binary.empty()) {
            total += glb::kChunkHeaderSize + m_binary.size();
        }
        out.reserve(total);
        put(glb::kMagic);
        put(glb::kVersion);
        put(static_cast<std::uint32_t>(total));
        put(static_cast<std::uint32_t>(json.size()));
        put(glb::kJsonChunk);
        out.insert(out.end(), json.begin(), json.end());
        if (!m_binary.empty()) {
            put(static_cast<std::uint32_t>(m_binary.size()));
            put(glb::kBinChunk);
            out.insert(out.end(), m_binary.begin(), m_binary.end());
        }
        return out;
    }

    const PackageContent& m_content;
    std::string m_error;
    JsonTree m_scenes = JsonTree::array();
    JsonTree m_nodes = JsonTree::array();
    JsonTree m_meshes = JsonTree::array();
    JsonTree m_materials = JsonTree::array();
    JsonTree m_textures = JsonTree::array();
    JsonTree m_images = JsonTree::array();
    JsonTree m_accessors = JsonTree::array();
    JsonTree m_bufferViews = JsonTree::array();
    JsonTree m_lights = JsonTree::array();
    bool m_textureTransforms = false;
    std::vector<std::uint8_t> m_binary;
};

} // namespace

PackageWriteResult writePackage(const PackageContent& content) {
    return Writer(content).run();
}

} // namespace engine
