#include "engine/package/Package.h"

#include "GlbFormat.h"
#include "MaterialObjects.h"
#include "PackageTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/render/GpuResourceProvider.h"
#include "engine/render/Light.h"
#include "engine/render/LodGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/DataAsset.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>

namespace engine {

struct Package::Document {
    JsonTree gltf;
    std::vector<std::uint8_t> binary;
};

namespace {

// Scene references into package files resolve wherever packages can be opened.
[[maybe_unused]] const bool kTemplatesInstalled = (detail::installPackageTemplates(), true);

using glb::indexOf;
using glb::kMaxDepth;
using glb::memberIndex;
using glb::readU32;

const JsonTree& emptyArray() {
    static const JsonTree empty = JsonTree::array();
    return empty;
}

const JsonTree& emptyObject() {
    static const JsonTree empty = JsonTree::object();
    return empty;
}

const JsonTree& arrayOf(const JsonTree& gltf, const char* key) {
    if (gltf.is_object() && gltf.contains(key) && gltf[key].is_array()) {
        return gltf[key];
    }
    return emptyArray();
}

// A scene that shows the package in ordinary glTF viewers ({"preview": true} in its extras);
// it is no template.
bool isPreviewScene(const JsonTree& scene) {
    return scene.is_object() && scene.contains("extras") && scene["extras"].is_object() &&
           scene["extras"].contains("preview");
}

// The template scenes, in order: the glTF scenes other than a preview scene, then the scene
// entries of the root's extras "templates". A package with a preview keeps its templates there,
// so that it is the only glTF scene (web viewers lose track of the primitives of the default
// scene when a file holds more than one).
std::vector<const JsonTree*> templateScenes(const JsonTree& gltf) {
    std::vector<const JsonTree*> scenes;
    for (const JsonTree& scene : arrayOf(gltf, "scenes")) {
        if (!isPreviewScene(scene)) {
            scenes.push_back(&scene);
        }
    }
    if (gltf.is_object() && gltf.contains("extras") && gltf["extras"].is_object()) {
        for (const JsonTree& scene : arrayOf(gltf["extras"], "templates")) {
            scenes.push_back(&scene);
        }
    }
    return scenes;
}

std::string stringMember(const JsonTree& object, const char* key) {
    if (object.is_object() && object.contains(key) && object[key].is_string()) {
        return object[key].get<std::string>();
    }
    return {};
}

// The names of a list for messages ("'Oak', 'Ash'"), the first few of a long one with a count
// of the rest, so a message stays short and costs the same however large the package is.
template <class Named>
std::string listNames(const std::vector<Named>& list) {
    constexpr std::size_t kShown = 8;
    std::string names;
    for (std::size_t i = 0; i < list.size() && i < kShown; ++i) {
        names += (names.empty() ? "'" : ", '") + log::excerpt(list[i].name, 60) + "'";
    }
    if (list.size() > kShown) {
        names += " and " + std::to_string(list.size() - kShown) + " more";
    }
    return names;
}

// The first index of each name in a list, for lookups by name.
template <class Named>
std::map<std::string, std::size_t, std::less<>> indexByName(const std::vector<Named>& list) {
    std::map<std::string, std::size_t, std::less<>> index;
    for (std::size_t i = 0; i < list.size(); ++i) {
        index.try_emplace(list[i].name, i);
    }
    return index;
}

// Reads accessors and buffer views, checking each against the binary chunk. Accessors and
// images may share views, so what they decode to is capped at a multiple of the chunk: a small
// file cannot make the reader copy its data over and over (the writer's packages decode to
// about their own size).
class DataReader {
public:
    static constexpr std::size_t kDecodeFactor = 8;
    static constexpr std::size_t kDecodeAllowance = 1024 * 1024;

    DataReader(const JsonTree& gltf, const std::vector<std::uint8_t>& binary)
        : m_gltf(gltf), m_binary(binary),
          m_budget(binary.size() * kDecodeFactor + kDecodeAllowance) {}

    // Takes bytes from the decoding budget; false, with the reason, when they do not fit.
    bool charge(std::size_t bytes, std::string& error) const {
        if (bytes > m_budget - m_decoded) {
            error = "would decode to more than " + std::to_string(kDecodeFactor) +
                    " times the binary chunk (" + std::to_string(m_binary.size()) +
                    " bytes) with the pieces before it";
            return false;
        }
        m_decoded += bytes;
        return true;
    }

    // The bytes of a buffer view, or why they cannot be had.
    bool view(std::size_t index, std::span<const std::uint8_t>& bytes, std::size_t& stride,
              std::string& error) const {
        const JsonTree& views = arrayOf(m_gltf, "bufferViews");
        if (index >= views.size()) {
            error = "buffer view " + std::to_string(index) + " does not exist";
            return false;
        }
        const JsonTree& view = views[index];
        std::optional<std::size_t> buffer = memberIndex(view, "buffer");
        if (!buffer || *buffer != 0 || arrayOf(m_gltf, "buffers").empty() ||
            arrayOf(m_gltf, "buffers")[0].contains("uri")) {
            error =
                "buffer view " + std::to_string(index) + " is not in the package's binary chunk";
            return false;
        }
        std::size_t offset =
            view.contains("byteOffset") ? memberIndex(view, "byteOffset").value_or(SIZE_MAX) : 0;
        std::optional<std::size_t> length = memberIndex(view, "byteLength");
        if (!length || offset > m_binary.size() || *length > m_binary.size() - offset) {
            error = "buffer view " + std::to_string(index) + " lies outside the binary chunk";
            return false;
        }
        stride = view.contains("byteStride") ? memberIndex(view, "byteStride").value_or(0) : 0;
        if (view.contains("byteStride") && (stride < 4 || stride > 252)) {
            error = "buffer view " + std::to_string(index) + " has a bad byte stride";
            return false;
        }
        bytes = std::span<const std::uint8_t>(m_binary.data() + offset, *length);
        return true;
    }

    // The elements of an accessor as numbers; componentTypes lists what the caller accepts.
    template <class T>
    bool accessor(std::size_t index, const char* type, std::size_t width,
                  std::initializer_list<int> componentTypes, std::vector<T>& out,
                  std::string& error) const {
        const JsonTree& accessors = arrayOf(m_gltf, "accessors");
        if (index >= accessors.size()) {
            error = "accessor " + std::to_string(index) + " does not exist";
            return false;
        }
        const JsonTree& accessor = accessors[index];
        std::string name = "accessor " + std::to_string(index);
        if (stringMember(accessor, "type") != type) {
            error = name + " is not of type " + type;
            return false;
        }
        std::optional<std::size_t> componentType = memberIndex(accessor, "componentType");
        if (!componentType || std::find(componentTypes.begin(), componentTypes.end(),
                                        int(*componentType)) == componentTypes.end()) {
            error = name + " has an unsupported component type";
            return false;
        }
        std::size_t componentSize = *componentType == glb::kUnsignedByte    ? 1
                                    : *componentType == glb::kUnsignedShort ? 2
                                                                            : 4;
        std::optional<std::size_t> count = memberIndex(accessor, "count");
        std::optional<std::size_t> viewIndex = memberIndex(accessor, "bufferView");
        std::size_t offset = accessor.contains("byteOffset")
                                 ? memberIndex(accessor, "byteOffset").value_or(SIZE_MAX)
                                 : 0;
        if (!count || *count == 0 || !viewIndex) {
            error = name + " needs a buffer view and a count of at least 1";
            return false;
        }
        std::span<const std::uint8_t> bytes;
        std::size_t stride = 0;
        if (!view(*viewIndex, bytes, stride, error)) {
            error = name + ": " + error;
            return false;
        }
        std::size_t elementSize = componentSize * width;
        if (stride == 0) {
            stride = elementSize;
        }
        // The last element must end inside the view; checked without overflowing.
        if (offset > bytes.size() || elementSize > bytes.size() - offset ||
            (*count - 1) > (bytes.size() - offset - elementSize) / stride) {
            error = name + " reads past the end of its buffer view";
            return false;
        }
        if (!charge(*count * width * sizeof(T), error)) {
            error = name + " " + error;
            return false;
        }
        out.resize(*count * width);
        for (std::size_t i = 0; i < *count; ++i) {
            const std::uint8_t* element = bytes.data() + offset + i * stride;
            for (std::size_t c = 0; c < width; ++c) {
                const std::uint8_t* at = element + c * componentSize;
                T value{};
                if (*componentType == glb::kFloat) {
                    float number;
                    std::memcpy(&number, at, 4);
                    value = static_cast<T>(number);
                } else if (componentSize == 4) {
                    value = static_cast<T>(readU32(at));
                } else if (componentSize == 2) {
                    std::uint16_t number;
                    std::memcpy(&number, at, 2);
                    value = static_cast<T>(number);
                } else {
                    value = static_cast<T>(*at);
                }
                out[i * width + c] = value;
            }
        }
        return true;
    }

private:
    const JsonTree& m_gltf;
    const std::vector<std::uint8_t>& m_binary;
    std::size_t m_budget;
    mutable std::size_t m_decoded = 0;
};

bool readPrimitive(const DataReader& data, const JsonTree& entry, std::size_t materialCount,
                   MeshPrimitive& primitive, std::string& error) {
    if (!entry.is_object() || !entry.contains("attributes") || !entry["attributes"].is_object()) {
        error = "has no attributes";
        return false;
    }
    if (entry.contains("mode") && memberIndex(entry, "mode") != std::size_t(4)) {
        error = "is not made of triangles";
        return false;
    }
    const JsonTree& attributes = entry["attributes"];
    std::optional<std::size_t> position = memberIndex(attributes, "POSITION");
    if (!position) {
        error = "has no POSITION attribute";
        return false;
    }
    if (!data.accessor(*position, "VEC3", 3, {glb::kFloat}, primitive.positions, error)) {
        return false;
    }
    std::size_t vertices = primitive.positions.size() / 3;
    if (attributes.contains("NORMAL")) {
        std::optional<std::size_t> normal = memberIndex(attributes, "NORMAL");
        if (!normal ||
            !data.accessor(*normal, "VEC3", 3, {glb::kFloat}, primitive.normals, error)) {
            error = "NORMAL: " + (error.empty() ? "not an accessor index" : error);
            return false;
        }
    }
    if (attributes.contains("TEXCOORD_0")) {
        std::optional<std::size_t> uv = memberIndex(attributes, "TEXCOORD_0");
        if (!uv || !data.accessor(*uv, "VEC2", 2, {glb::kFloat}, primitive.uvs, error)) {
            error = "TEXCOORD_0: " + (error.empty() ? "not an accessor index" : error);
            return false;
        }
    }
    if (attributes.contains("TEXCOORD_1")) {
        std::optional<std::size_t> uv = memberIndex(attributes, "TEXCOORD_1");
        if (!uv || !data.accessor(*uv, "VEC2", 2, {glb::kFloat}, primitive.uvs2, error)) {
            error = "TEXCOORD_1: " + (error.empty() ? "not an accessor index" : error);
            return false;
        }
    }
    if (attributes.contains("TANGENT")) {
        std::optional<std::size_t> tangent = memberIndex(attributes, "TANGENT");
        if (!tangent ||
            !data.accessor(*tangent, "VEC4", 4, {glb::kFloat}, primitive.tangents, error)) {
            error = "TANGENT: " + (error.empty() ? "not an accessor index" : error);
            return false;
        }
    }
    if (primitive.normals.size() != (primitive.normals.empty() ? 0 : vertices * 3) ||
        primitive.uvs.size() != (primitive.uvs.empty() ? 0 : vertices * 2) ||
        primitive.uvs2.size() != (primitive.uvs2.empty() ? 0 : vertices * 2) ||
        primitive.tangents.size() != (primitive.tangents.empty() ? 0 : vertices * 4)) {
        error = "has attributes of different lengths";
        return false;
    }
    if (entry.contains("indices")) {
        std::optional<std::size_t> indices = memberIndex(entry, "indices");
        if (!indices || !data.accessor(*indices, "SCALAR", 1,
                                       {glb::kUnsignedByte, glb::kUnsignedShort, glb::kUnsignedInt},
                                       primitive.indices, error)) {
            error = "indices: " + (error.empty() ? "not an accessor index" : error);
            return false;
        }
        for (std::uint32_t index : primitive.indices) {
            if (index >= vertices) {
                error = "has an index past the last vertex";
                return false;
            }
        }
    }
    if (entry.contains("material")) {
        std::optional<std::size_t> material = memberIndex(entry, "material");
        if (!material || *material >= materialCount) {
            error = "names a material that does not exist";
            return false;
        }
        primitive.material = static_cast<int>(*material);
    }
    return true;
}

// The offset and scale of a texture reference's KHR_texture_transform; a malformed value is
// dropped (keeping the default) and reported.
template <class Dropped>
void readTextureTransform(const JsonTree& textureInfo, MaterialData& material,
                          const Dropped& dropped) {
    if (!textureInfo.is_object() || !textureInfo.contains("extensions") ||
        !textureInfo["extensions"].is_object() ||
        !textureInfo["extensions"].contains("KHR_texture_transform")) {
        return;
    }
    const JsonTree& transform = textureInfo["extensions"]["KHR_texture_transform"];
    const std::string what = "material '" + material.name + "' texture transform";
    if (!transform.is_object()) {
        dropped(what, "is not an object");
        return;
    }
    if (transform.contains("offset") &&
        !readFloats(transform["offset"], material.baseColorTextureOffset)) {
        dropped(what + " offset", "is not two numbers");
    }
    if (transform.contains("scale") &&
        !readFloats(transform["scale"], material.baseColorTextureScale)) {
        dropped(what + " scale", "is not two numbers");
    }
}

// A texture reference's index ({"index": n, ...}), -1 when the key is absent; a reference to no
// texture is dropped and reported.
template <class Dropped>
int textureReference(const JsonTree& owner, const char* key, std::size_t textureCount,
                     const std::string& materialName, const Dropped& dropped) {
    if (!owner.contains(key)) {
        return -1;
    }
    std::optional<std::size_t> texture = memberIndex(owner[key], "index");
    if (!texture || *texture >= textureCount) {
        dropped("material '" + materialName + "' " + key, "does not exist");
        return -1;
    }
    return static_cast<int>(*texture);
}

float numberOr(const JsonTree& owner, const char* key, float fallback) {
    if (owner.is_object() && owner.contains(key) && owner[key].is_number()) {
        return owner[key].get<float>();
    }
    return fallback;
}

// The material's textures and factors beyond the base colour: metallic-roughness, normal,
// occlusion and emissive textures, the emissive factor, the alpha mode and double-sidedness.
template <class Dropped>
void readMaterialExtras(const JsonTree& entry, std::size_t textureCount, MaterialData& material,
                        const Dropped& dropped) {
    const std::string& name = material.name;
    if (entry.contains("pbrMetallicRoughness") && entry["pbrMetallicRoughness"].is_object()) {
        material.metallicRoughnessTexture = textureReference(
            entry["pbrMetallicRoughness"], "metallicRoughnessTexture", textureCount, name, dropped);
    }
    material.normalTexture = textureReference(entry, "normalTexture", textureCount, name, dropped);
    if (material.normalTexture >= 0) {
        material.normalScale = numberOr(entry["normalTexture"], "scale", 1.0f);
    }
    material.occlusionTexture =
        textureReference(entry, "occlusionTexture", textureCount, name, dropped);
    if (material.occlusionTexture >= 0) {
        material.occlusionStrength = numberOr(entry["occlusionTexture"], "strength", 1.0f);
    }
    material.emissiveTexture =
        textureReference(entry, "emissiveTexture", textureCount, name, dropped);
    if (entry.contains("emissiveFactor") &&
        !readFloats(entry["emissiveFactor"], material.emissive)) {
        dropped("material '" + name + "' emissive factor", "is not three numbers");
    }
    if (entry.contains("alphaMode")) {
        const JsonTree& mode = entry["alphaMode"];
        if (mode == "MASK") {
            material.alphaMode = AlphaMode::Mask;
        } else if (mode == "BLEND") {
            material.alphaMode = AlphaMode::Blend;
        } else if (mode != "OPAQUE") {
            dropped("material '" + name + "' alpha mode", "is not OPAQUE, MASK or BLEND");
        }
    }
    material.alphaCutoff = numberOr(entry, "alphaCutoff", 0.5f);
    if (entry.contains("doubleSided") && entry["doubleSided"].is_boolean()) {
        material.doubleSided = entry["doubleSided"].get<bool>();
    }
}

} // namespace

// Resolves the names in the package's templates and assets to the package's own objects, and
// keeps the assets made so far: each is made once per opened package.
class Package::Resolver final : public ReadResolver {
public:
    explicit Resolver(const Package& package) : m_package(package) {}

    std::string describe() const override { return m_package.m_name; }

    std::shared_ptr<Material> findMaterial(std::string_view name) override {
        return m_package.findMaterial(name);
    }

    std::string materialNames() const override { return listNames(m_package.m_materials); }

    std::shared_ptr<Mesh> findMesh(std::string_view name) override {
        return m_package.findMesh(name);
    }

    std::string meshNames() const override { return listNames(m_package.m_meshes); }

    bool findAsset(std::string_view name, std::shared_ptr<DataAsset>& out) override {
        const auto source = m_package.m_assetIndex.find(name);
        if (source == m_package.m_assetIndex.end()) {
            return false;
        }
        const auto found = m_made.find(name);
        if (found != m_made.end()) {
            if (found->second.making) {
                log::error("[Package] " + m_package.m_name + ", asset '" + std::string(name) +
                           "': names itself through its fields; read as null there");
            }
            out = found->second.asset; // null while making it, and when it could not be made
            return true;
        }
        Made& made = m_made.emplace(std::string(name), Made{}).first->second;
        ReadContext context(m_package.m_name + ", asset '" + std::string(name) + "'");
        context.setResolver(this);
        made.asset = DataAssetRegistry::global().fromDocument(
            name, m_package.m_assets[source->second].document, context);
        made.making = false;
        out = made.asset;
        return true;
    }

private:
    struct Made {
        std::shared_ptr<DataAsset> asset;
        bool making = true;
    };

    const Package& m_package;
    std::map<std::string, Made, std::less<>> m_made;
};

Package::Package(std::string name, std::unique_ptr<Document> document)
    : m_name(std::move(name)), m_document(std::move(document)),
      m_resolver(std::make_unique<Resolver>(*this)) {}

Package::~Package() = default;

PackageOpenResult Package::open(std::span<const std::uint8_t> bytes, std::string name) {
    auto fail = [&name](const std::string& cause) {
        PackageOpenResult result;
        result.error = name + ": " + cause;
        log::error("[Package] " + result.error);
        return result;
    };
    if (bytes.size() < glb::kHeaderSize) {
        return fail("truncated: " + std::to_string(bytes.size()) + " bytes, shorter than a header");
    }
    if (readU32(bytes.data()) != glb::kMagic) {
        return fail("not a glTF binary (wrong magic)");
    }
    if (readU32(bytes.data() + 4) != glb::kVersion) {
        return fail("glTF binary version " + std::to_string(readU32(bytes.data() + 4)) +
                    " is not supported (2 is)");
    }
    std::size_t length = readU32(bytes.data() + 8);
    if (length > bytes.size()) {
        return fail("truncated: the header declares " + std::to_string(length) + " bytes, " +
                    std::to_string(bytes.size()) + " are there");
    }
    if (length < glb::kHeaderSize + glb::kChunkHeaderSize) {
        return fail("the header declares " + std::to_string(length) +
                    " bytes, too few for a JSON chunk");
    }
    std::size_t at = glb::kHeaderSize;
    auto chunk = [&](std::uint32_t& type, std::span<const std::uint8_t>& data) {
        if (length - at < glb::kChunkHeaderSize) {
            return false;
        }
        std::size_t size = readU32(bytes.data() + at);
        type = readU32(bytes.data() + at + 4);
        at += glb::kChunkHeaderSize;
        if (size > length - at) {
            return false;
        }
        data = bytes.subspan(at, size);
        at += size;
        return true;
    };
    std::uint32_t type = 0;
    std::span<const std::uint8_t> json;
    if (!chunk(type, json)) {
        return fail("truncated: the JSON chunk is incomplete");
    }
    if (type != glb::kJsonChunk) {
        return fail("the first chunk is not JSON");
    }
    auto document = std::make_unique<Document>();
    if (at < length) {
        std::span<const std::uint8_t> binary;
        if (!chunk(type, binary)) {
            return fail("truncated: the binary chunk is incomplete");
        }
        if (type == glb::kBinChunk) {
            document->binary.assign(binary.begin(), binary.end());
        }
    }
    JsonParseResult parsed =
        parseJson(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
    if (!parsed.ok()) {
        return fail("the JSON chunk is not JSON: " + parsed.error->message);
    }
    document->gltf = std::move(parsed.tree);
    const JsonTree& gltf = document->gltf;
    if (!gltf.is_object() || !gltf.contains("asset") ||
        stringMember(gltf["asset"], "version").rfind("2.", 0) != 0) {
        return fail("the JSON chunk is not a glTF 2 document (asset.version)");
    }

    std::unique_ptr<Package> package(new Package(name, std::move(document)));
    const JsonTree& tree = package->m_document->gltf;
    DataReader data(tree, package->m_document->binary);
    auto dropped = [&](const std::string& what, const std::string& cause) {
        log::error("[Package] " + name + ": " + what + " " + cause + "; left out");
        ++package->m_errorCount;
    };

    const JsonTree& images = arrayOf(tree, "images");
    for (const JsonTree& entry : arrayOf(tree, "textures")) {
        TextureData texture;
        std::optional<std::size_t> source = memberIndex(entry, "source");
        std::string what = "texture " + std::to_string(package->m_textures.size());
        std::optional<std::size_t> view;
        if (source && *source < images.size()) {
            texture.name = stringMember(images[*source], "name");
            view = memberIndex(images[*source], "bufferView");
        }
        std::span<const std::uint8_t> png;
        std::size_t stride = 0;
        std::string error;
        if (!view) {
            dropped(what, "has no image inside the package");
        } else if (!data.view(*view, png, stride, error)) {
            dropped(what, error);
        } else if (glb::imageMimeType(png) == nullptr) {
            dropped(what, "is not a PNG or JPEG image");
        } else if (!data.charge(png.size(), error)) {
            dropped(what, error);
        } else {
            texture.png.assign(png.begin(), png.end());
        }
        package->m_textures.push_back(std::move(texture));
    }

    for (const JsonTree& entry : arrayOf(tree, "materials")) {
        MaterialData material;
        material.name = stringMember(entry, "name");
        if (entry.is_object() && entry.contains("pbrMetallicRoughness")) {
            const JsonTree& pbr = entry["pbrMetallicRoughness"];
            if (pbr.is_object()) {
                if (pbr.contains("baseColorFactor") &&
                    !readFloats(pbr["baseColorFactor"], material.baseColor)) {
                    dropped("material '" + material.name + "' base colour", "is not four numbers");
                }
                if (pbr.contains("metallicFactor") && pbr["metallicFactor"].is_number()) {
                    material.metallic = pbr["metallicFactor"].get<float>();
                }
                if (pbr.contains("roughnessFactor") && pbr["roughnessFactor"].is_number()) {
                    material.roughness = pbr["roughnessFactor"].get<float>();
                }
                if (pbr.contains("baseColorTexture")) {
                    std::optional<std::size_t> texture =
                        memberIndex(pbr["baseColorTexture"], "index");
                    if (texture && *texture < package->m_textures.size()) {
                        material.baseColorTexture = static_cast<int>(*texture);
                        readTextureTransform(pbr["baseColorTexture"], material, dropped);
                    } else {
                        dropped("material '" + material.name + "' texture", "does not exist");
                    }
                }
            }
        }
        if (entry.is_object()) {
            readMaterialExtras(entry, package->m_textures.size(), material, dropped);
        }
        package->m_materials.push_back(std::move(material));
    }

    for (const JsonTree& entry : arrayOf(tree, "meshes")) {
        MeshData mesh;
        mesh.name = stringMember(entry, "name");
        const JsonTree& primitives =
            entry.is_object() && entry.contains("primitives") && entry["primitives"].is_array()
                ? entry["primitives"]
                : emptyArray();
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            MeshPrimitive primitive;
            std::string error;
            if (!readPrimitive(data, primitives[p], package->m_materials.size(), primitive,
                               error)) {
                dropped("mesh '" + mesh.name + "' primitive " + std::to_string(p), error);
                continue;
            }
            mesh.primitives.push_back(std::move(primitive));
        }
        package->m_meshes.push_back(std::move(mesh));
    }
    // Levels of detail (PackageWriter.h), in the full meshes' extras.
    const JsonTree& meshEntries = arrayOf(tree, "meshes");
    for (std::size_t m = 0; m < meshEntries.size(); ++m) {
        const JsonTree& entry = meshEntries[m];
        if (!entry.is_object() || !entry.contains("extras") || !entry["extras"].is_object()) {
            continue;
        }
        const JsonTree& lods = arrayOf(entry["extras"], "lods");
        for (std::size_t l = 0; l < lods.size(); ++l) {
            MeshLevelOfDetail lod;
            lod.mesh = m;
            const std::optional<std::size_t> levelMesh = memberIndex(lods[l], "mesh");
            const std::optional<std::size_t> level = memberIndex(lods[l], "level");
            if (!levelMesh || *levelMesh >= package->m_meshes.size() || *levelMesh == m ||
                level != l + 1 ||
                package->m_meshes[*levelMesh].primitives.size() !=
                    package->m_meshes[m].primitives.size()) {
                dropped("mesh '" + package->m_meshes[m].name + "' level of detail " +
                            std::to_string(l + 1),
                        "does not name a mesh of its own with the same primitives, level for "
                        "level");
                break;
            }
            lod.levelMesh = *levelMesh;
            lod.level = static_cast<int>(*level);
            lod.error = numberOr(lods[l], "error", 0.0f);
            lod.screenHeight = numberOr(lods[l], "screenHeight", 1.0f);
            package->m_levels.push_back(lod);
        }
    }

    // Data assets live in the root's extras; an entry that is not a typed document is left out.
    const JsonTree& extras =
        tree.contains("extras") && tree["extras"].is_object() ? tree["extras"] : emptyObject();
    const JsonTree& assets = extras.contains("assets") ? extras["assets"] : emptyObject();
    if (!assets.is_object()) {
        dropped("the data assets (extras.assets)", "are not an object");
    } else {
        for (const auto& [assetName, document] : assets.items()) {
            if (!document.is_object() || !document.contains("type") ||
                !document["type"].is_string()) {
                dropped("asset '" + assetName + "'",
                        "is not a typed document {\"type\": ..., \"fields\": ...}");
                continue;
            }
            package->m_assets.push_back({assetName, document});
        }
    }
    package->makeObjects();
    return {std::move(package), {}};
}

// Each object goes to the GPU resource provider once it is complete (GpuResourceProvider.h).
void Package::makeObjects() {
    m_meshIndex = indexByName(m_meshes);
    m_materialIndex = indexByName(m_materials);
    m_assetIndex = indexByName(m_assets);
    const std::vector<const JsonTree*> scenes = templateScenes(m_document->gltf);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        m_templateIndex.try_emplace(stringMember(*scenes[i], "name"), i);
    }
    for (const TextureData& texture : m_textures) {
        m_textureObjects.push_back(
            shareLoaded(std::make_unique<Texture>(texture.name, texture.png)));
    }
    for (const MaterialData& data : m_materials) {
        m_materialObjects.push_back(
            shareLoaded(detail::makeMaterial(data, m_textures, m_textureObjects)));
    }
    for (const MeshData& data : m_meshes) {
        m_meshObjects.push_back(shareLoaded(std::make_unique<Mesh>(data)));
    }
}

std::vector<MeshLevelOfDetail> Package::levelsOf(std::size_t mesh) const {
    std::vector<MeshLevelOfDetail> found;
    std::copy_if(m_levels.begin(), m_levels.end(), std::back_inserter(found),
                 [mesh](const MeshLevelOfDetail& lod) { return lod.mesh == mesh; });
    return found;
}

std::shared_ptr<Mesh> Package::findMesh(std::string_view name) const {
    const auto found = m_meshIndex.find(name);
    return found != m_meshIndex.end() ? m_meshObjects[found->second] : nullptr;
}

std::shared_ptr<Material> Package::findMaterial(std::string_view name) const {
    const auto found = m_materialIndex.find(name);
    return found != m_materialIndex.end() ? m_materialObjects[found->second] : nullptr;
}

std::shared_ptr<DataAsset> Package::loadAsset(std::string_view name) const {
    std::shared_ptr<DataAsset> asset;
    if (!m_resolver->findAsset(name, asset)) {
        log::error("[Package] " + m_name + ": has no asset '" + std::string(name) + "'");
    }
    return asset;
}

PackageOpenResult Package::openFile(std::string_view path) {
    FileResult<std::vector<std::uint8_t>> bytes = files::readBytes(path);
    if (!bytes) {
        PackageOpenResult result;
        result.error = bytes.error;
        log::error("[Package] " + result.error);
        return result;
    }
    std::string name(path.substr(path.find_last_of('/') + 1));
    return open(bytes.value, std::move(name));
}

std::vector<std::string> Package::templateNames() const {
    std::vector<std::string> names;
    for (const JsonTree* scene : templateScenes(m_document->gltf)) {
        names.push_back(stringMember(*scene, "name"));
    }
    return names;
}

bool Package::hasTemplate(std::string_view templateName) const {
    return m_templateIndex.find(templateName) != m_templateIndex.end();
}

namespace {

// The object tree of one scene, rebuilt from its nodes: extras give the engine data, the node
// its transform and children. Mesh indices are gathered in the same tree shape.
class TemplateBuilder {
public:
    struct MeshPlan {
        std::optional<std::size_t> mesh;
        std::vector<MeshPlan> children;
    };

    TemplateBuilder(const JsonTree& gltf, const Package& package, const ComponentRegistry& registry,
                    std::string where)
        : m_nodes(arrayOf(gltf, "nodes")), m_lights(punctualLights(gltf)), m_package(package),
          m_meshCount(package.meshes().size()), m_registry(registry), m_where(std::move(where)),
          m_visited(m_nodes.size(), false) {}

    bool build(std::size_t index, std::size_t depth, JsonTree& object, MeshPlan& plan) {
        if (index >= m_nodes.size() || m_visited[index] || depth > kMaxDepth) {
            error("node " + std::to_string(index) + ": " +
                  (index >= m_nodes.size() ? "does not exist"
                   : m_visited[index]      ? "appears twice in the tree"
                                           : "lies too deep"));
            return false;
        }
        m_visited[index] = true;
        const JsonTree& node = m_nodes[index];
        std::string nodeName = stringMember(node, "name");
        std::string label = "node '" + (nodeName.empty() ? std::to_string(index) : nodeName) + "'";
        object = JsonTree::object();
        if (node.is_object() && node.contains("extras")) {
            if (node["extras"].is_object()) {
                object = node["extras"];
            } else {
                error(label + ": extras are not an object");
            }
        }
        for (const char* key : {"position", "rotation", "scale", "children"}) {
            object.erase(key);
        }
        if (!object.contains("name") && !nodeName.empty()) {
            object["name"] = nodeName;
        }
        addLight(node, label, object);
        dropUnknownComponents(object, label);
        checkRendererNames(object, label);
        readTransform(node, label, object);
        if (node.is_object() && node.contains("mesh")) {
            std::optional<std::size_t> mesh = memberIndex(node, "mesh");
            if (mesh && *mesh < m_meshCount) {
                plan.mesh = mesh;
            } else {
                error(label + ": mesh does not exist");
            }
        }
        if (node.is_object() && node.contains("children") && node["children"].is_array()) {
            JsonTree children = JsonTree::array();
            for (const JsonTree& child : node["children"]) {
                std::optional<std::size_t> childIndex = indexOf(child);
                JsonTree childObject;
                MeshPlan childPlan;
                if (!childIndex) {
                    error(label + ": a child is not a node index");
                } else if (build(*childIndex, depth + 1, childObject, childPlan)) {
                    children.push_back(std::move(childObject));
                    plan.children.push_back(std::move(childPlan));
                }
            }
            if (!children.empty()) {
                object["children"] = std::move(children);
            }
        }
        return true;
    }

    std::size_t errorCount() const { return m_errorCount; }

private:
    void error(const std::string& cause) {
        log::error("[Package] " + m_where + ", " + cause);
        ++m_errorCount;
    }

    static const JsonTree& punctualLights(const JsonTree& gltf) {
        if (gltf.is_object() && gltf.contains("extensions") && gltf["extensions"].is_object()) {
            const JsonTree& extensions = gltf["extensions"];
            if (extensions.contains("KHR_lights_punctual")) {
                return arrayOf(extensions["KHR_lights_punctual"], "lights");
            }
        }
        return emptyArray();
    }

    // The node's punctual light as the fields of the object's first Light component (the
    // writer leaves it there without fields), or of a new one at the end.
    void addLight(const JsonTree& node, const std::string& label, JsonTree& object) {
        if (!node.is_object() || !node.contains("extensions") || !node["extensions"].is_object() ||
            !node["extensions"].contains("KHR_lights_punctual")) {
            return;
        }
        std::optional<std::size_t> index =
            memberIndex(node["extensions"]["KHR_lights_punctual"], "light");
        if (!index || *index >= m_lights.size() || !m_lights[*index].is_object()) {
            error(label + ": the punctual light does not exist; left out");
            return;
        }
        const JsonTree& light = m_lights[*index];
        const std::string kind = stringMember(light, "type");
        JsonTree fields = JsonTree::object();
        if (kind == "directional") {
            fields["type"] = "Directional";
        } else if (kind == "point") {
            fields["type"] = "Point";
        } else if (kind == "spot") {
            fields["type"] = "Spot";
        } else {
            error(label + ": punctual light type '" + kind + "' is not known; left out");
            return;
        }
        float colour[3];
        if (light.contains("color")) {
            if (readFloats(light["color"], colour)) {
                fields["color"] = {colour[0], colour[1], colour[2], 1.0f};
            } else {
                error(label + ": the light's colour is not three numbers");
            }
        }
        for (const char* key : {"intensity", "range"}) {
            if (light.contains(key) && light[key].is_number()) {
                fields[key] = light[key];
            }
        }
        // glTF gives the cone's half angle in radians; the component the full angle in degrees.
        if (light.contains("spot") && light["spot"].is_object() &&
            light["spot"].contains("outerConeAngle") &&
            light["spot"]["outerConeAngle"].is_number()) {
            fields["spotAngle"] = light["spot"]["outerConeAngle"].get<double>() * 2.0 * 180.0 /
                                  3.14159265358979323846;
        }
        if (light.contains("extras") && light["extras"].is_object()) {
            for (const char* name : {"cullingMask", "shadows", "shadowStrength"}) {
                if (light["extras"].contains(name)) {
                    fields[name] = light["extras"][name];
                }
            }
        }
        if (!object.contains("components") || !object["components"].is_array()) {
            object["components"] = JsonTree::array();
        }
        for (JsonTree& component : object["components"]) {
            if (stringMember(component, "type") == "Light") {
                if (!component.contains("fields") || !component["fields"].is_object()) {
                    component["fields"] = JsonTree::object();
                }
                component["fields"].update(fields);
                return;
            }
        }
        object["components"].push_back({{"type", "Light"}, {"fields", std::move(fields)}});
    }

    // A renderer's mesh or material that the package lacks is one error naming the template and
    // the object, and that entry reads as empty; the renderer's other slots still load.
    void checkRendererNames(JsonTree& object, const std::string& label) {
        if (!object.contains("components") || !object["components"].is_array()) {
            return;
        }
        for (JsonTree& component : object["components"]) {
            if (stringMember(component, "type") != "MeshRenderer" ||
                !component.contains("fields") || !component["fields"].is_object()) {
                continue;
            }
            JsonTree& fields = component["fields"];
            if (fields.contains("_mesh")) {
                const std::string name = stringMember(fields["_mesh"], "mesh");
                if (!name.empty() && !m_package.findMesh(name)) {
                    error(label + ": MeshRenderer names mesh '" + name + "', which the package " +
                          "lacks (it has " + listNamesOrNone(m_package.meshes()) + "); left empty");
                    fields["_mesh"] = nullptr;
                }
            }
            if (fields.contains("_sharedMaterials") && fields["_sharedMaterials"].is_array()) {
                JsonTree& slots = fields["_sharedMaterials"];
                for (std::size_t i = 0; i < slots.size(); ++i) {
                    const std::string name = stringMember(slots[i], "material");
                    if (!name.empty() && !m_package.findMaterial(name)) {
                        error(label + ": MeshRenderer slot " + std::to_string(i) +
                              " names material '" + name + "', which the package lacks (it has " +
                              listNamesOrNone(m_package.materials()) + "); the slot is left empty");
                        slots[i] = nullptr;
                    }
                }
            }
        }
    }

    template <class Named>
    static std::string listNamesOrNone(const std::vector<Named>& list) {
        return list.empty() ? "none" : listNames(list);
    }

    void dropUnknownComponents(JsonTree& object, const std::string& label) {
        if (!object.contains("components") || !object["components"].is_array()) {
            return;
        }
        // Kept ones move to a new list: erasing one by one would shift the rest each time.
        JsonTree& components = object["components"];
        JsonTree kept = JsonTree::array();
        for (JsonTree& component : components) {
            std::string type = stringMember(component, "type");
            if (!type.empty() && !m_registry.find(type)) {
                error(label + ": unknown component type '" + log::excerpt(type, 80) +
                      "'; left out");
                continue;
            }
            kept.push_back(std::move(component));
        }
        components = std::move(kept);
    }

    void readTransform(const JsonTree& node, const std::string& label, JsonTree& object) {
        if (!node.is_object()) {
            return;
        }
        if (node.contains("translation")) {
            if (float values[3]; readFloats(node["translation"], values)) {
                object["position"] = {values[0], values[1], values[2]};
            } else {
                error(label + ": translation is not three numbers");
            }
        }
        if (node.contains("rotation")) {
            if (float values[4]; readFloats(node["rotation"], values)) {
                object["rotation"] = {values[0], values[1], values[2], values[3]};
            } else {
                error(label + ": rotation is not four numbers");
            }
        }
        if (node.contains("scale")) {
            if (float values[3]; readFloats(node["scale"], values)) {
                object["scale"] = {values[0], values[1], values[2]};
            } else {
                error(label + ": scale is not three numbers");
            }
        }
        if (node.contains("matrix")) {
            error(label + ": transform matrices are not supported; use translation, rotation "
                          "and scale");
        }
    }

    const JsonTree& m_nodes;
    const JsonTree& m_lights;
    const Package& m_package;
    std::size_t m_meshCount;
    const ComponentRegistry& m_registry;
    std::string m_where;
    std::vector<bool> m_visited;
    std::size_t m_errorCount = 0;
};

void assignMeshes(Transform& transform, const TemplateBuilder::MeshPlan& plan,
                  std::vector<MeshAssignment>& out) {
    if (plan.mesh) {
        out.push_back({&transform.sceneObject(), *plan.mesh});
    }
    std::size_t count = std::min(transform.childCount(), plan.children.size());
    for (std::size_t i = 0; i < count; ++i) {
        assignMeshes(*transform.child(i), plan.children[i], out);
    }
}

} // namespace

void Package::addRenderer(SceneObject& object, std::size_t meshIndex) const {
    auto* renderer = object.getComponent<MeshRenderer>();
    if (!renderer) {
        renderer = &object.addComponent<MeshRenderer>();
    }
    if (!renderer->mesh()) {
        renderer->setMesh(m_meshObjects[meshIndex]);
    }
    if (renderer->sharedMaterials().empty()) {
        std::vector<std::shared_ptr<Material>> slots;
        for (const MeshPrimitive& primitive : m_meshes[meshIndex].primitives) {
            slots.push_back(primitive.material >= 0 ? m_materialObjects[primitive.material]
                                                    : nullptr);
        }
        renderer->setSharedMaterials(std::move(slots));
    }
}

void Package::addLevelsOfDetail(World& world, SceneObject& object, std::size_t meshIndex) const {
    const std::vector<MeshLevelOfDetail> levels = levelsOf(meshIndex);
    auto* full = object.getComponent<MeshRenderer>();
    if (levels.empty() || !full || object.getComponent<LodGroup>()) {
        return; // a group the template carries itself is kept as it is
    }
    auto& group = object.addComponent<LodGroup>();
    group.levelsShareMaterials = true;
    // The full mesh stays while the object is at least as high on screen as the first level
    // suggests; each level then down to where the next one is suggested; the last one below.
    auto thresholdAfter = [&](std::size_t i) {
        return i + 1 < levels.size() ? levels[i + 1].screenHeight : 0.0f;
    };
    float previous = levels.front().screenHeight;
    group.levels.push_back({previous, {Ref<MeshRenderer>(full)}});
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const MeshLevelOfDetail& level = levels[i];
        if (level.levelMesh >= m_meshObjects.size()) {
            continue;
        }
        SceneObject& child = world.createObject(
            object.name() + ".LOD" + std::to_string(level.level), object.transform());
        child.setLayer(object.layer());
        auto& renderer = child.addComponent<MeshRenderer>();
        renderer.setMesh(m_meshObjects[level.levelMesh]);
        renderer.setSharedMaterials(full->sharedMaterials());
        renderer.lightmapIndex = full->lightmapIndex;
        renderer.lightmapScaleOffset = full->lightmapScaleOffset;
        renderer.probeAnchor = full->probeAnchor;
        // Thresholds must fall from level to level, whatever the packer measured.
        previous = std::min(previous, thresholdAfter(i));
        group.levels.push_back({previous, {Ref<MeshRenderer>(&renderer)}});
    }
}

TemplateLoadResult Package::loadTemplate(World& world, std::string_view templateName,
                                         const ComponentRegistry& registry) const {
    TemplateLoadResult result;
    const auto found = m_templateIndex.find(templateName);
    const JsonTree* scene =
        found != m_templateIndex.end() ? templateScenes(m_document->gltf)[found->second] : nullptr;
    std::string where = m_name + ", template '" + std::string(templateName) + "'";
    if (!scene) {
        struct Named {
            std::string name;
        };
        std::vector<Named> names;
        for (std::string& name : templateNames()) {
            names.push_back({std::move(name)});
        }
        result.error = m_name + ": has no template '" + std::string(templateName) + "' (it has " +
                       (names.empty() ? "none" : listNames(names)) + ")";
        log::error("[Package] " + result.error);
        return result;
    }
    const JsonTree& roots = arrayOf(*scene, "nodes");
    std::optional<std::size_t> root = roots.empty() ? std::nullopt : indexOf(roots[0]);
    if (!root) {
        result.error = where + ": the scene has no root node";
        log::error("[Package] " + result.error);
        return result;
    }
    if (roots.size() > 1) {
        log::error("[Package] " + where + ": the scene has " + std::to_string(roots.size()) +
                   " root nodes; only the first is the template");
        ++result.errorCount;
    }
    TemplateBuilder builder(m_document->gltf, *this, registry, where);
    JsonTree object;
    TemplateBuilder::MeshPlan plan;
    if (!builder.build(*root, 0, object, plan)) {
        result.error = where + ": the root node cannot be read";
        return result;
    }
    result.errorCount += builder.errorCount();
    SceneReadResult read;
    ReadResolverScope names(m_resolver.get());
    result.objectTemplate = ObjectTemplate::fromDocument(world, object, std::string(templateName),
                                                         where, registry, &read);
    result.errorCount += read.errorCount;
    if (!result.objectTemplate) {
        result.error = where + ": the object tree cannot be read";
        return result;
    }
    if (SceneObject* rootObject = result.objectTemplate->root()) {
        assignMeshes(rootObject->transform(), plan, result.meshes);
    }
    if (registry.find<MeshRenderer>()) {
        for (const MeshAssignment& assignment : result.meshes) {
            addRenderer(*assignment.object, assignment.mesh);
        }
        if (registry.find<LodGroup>()) {
            for (const MeshAssignment& assignment : result.meshes) {
                addLevelsOfDetail(world, *assignment.object, assignment.mesh);
            }
        }
    }
    return result;
}

} // namespace engine
