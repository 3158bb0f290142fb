#include "pack/Preview.h"

#include "engine/platform/Json.h"

#include <cstring>
#include <map>
#include <tuple>

namespace pack {

namespace {

constexpr std::uint32_t kMagic = 0x46546C67;     // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A; // "JSON"
constexpr std::uint32_t kHeaderSize = 12;
constexpr std::uint32_t kChunkHeaderSize = 8;

std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), raw, raw + sizeof(value));
}

engine::JsonTree floats(std::span<const float> values) {
    engine::JsonTree array = engine::JsonTree::array();
    for (float value : values) {
        array.push_back(value);
    }
    return array;
}

class SceneWriter {
public:
    SceneWriter(engine::JsonTree& gltf, std::size_t variantCount)
        : m_gltf(gltf), m_variantCount(variantCount) {}

    bool add(const PreviewNode& node, std::size_t& index) {
        engine::JsonTree& nodes = m_gltf["nodes"];
        engine::JsonTree json = engine::JsonTree::object();
        json["name"] = node.name;
        if (node.position != std::array<float, 3>{0.0f, 0.0f, 0.0f}) {
            json["translation"] = floats(node.position);
        }
        if (node.rotation != std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}) {
            json["rotation"] = floats(node.rotation);
        }
        if (node.scale != std::array<float, 3>{1.0f, 1.0f, 1.0f}) {
            json["scale"] = floats(node.scale);
        }
        if (node.mesh >= 0) {
            std::size_t mesh = 0;
            if (!meshFor(node, mesh)) {
                return false;
            }
            json["mesh"] = mesh;
        }
        index = nodes.size();
        nodes.push_back(engine::JsonTree());
        engine::JsonTree children = engine::JsonTree::array();
        for (const PreviewNode& child : node.children) {
            std::size_t childIndex = 0;
            if (!add(child, childIndex)) {
                return false;
            }
            children.push_back(childIndex);
        }
        if (!children.empty()) {
            json["children"] = std::move(children);
        }
        m_gltf["nodes"][index] = std::move(json);
        return true;
    }

    bool usedVariants() const { return m_usedVariants; }
    const std::string& error() const { return m_error; }

private:
    using MeshKey = std::tuple<int, std::vector<int>, std::vector<std::vector<int>>>;

    bool fail(std::string error) {
        m_error = std::move(error);
        return false;
    }

    // The template's mesh when the node draws it as it is; otherwise one added mesh entry per
    // distinct choice of materials, with the same accessors.
    bool meshFor(const PreviewNode& node, std::size_t& index) {
        engine::JsonTree& meshes = m_gltf["meshes"];
        const std::size_t materialCount =
            m_gltf.contains("materials") ? m_gltf["materials"].size() : 0;
        if (static_cast<std::size_t>(node.mesh) >= meshes.size()) {
            return fail(node.name + ": mesh " + std::to_string(node.mesh) + " is not one of the " +
                        std::to_string(meshes.size()) + " meshes");
        }
        engine::JsonTree mesh = meshes[static_cast<std::size_t>(node.mesh)];
        if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array()) {
            return fail(node.name + ": mesh " + std::to_string(node.mesh) + " has no primitives");
        }
        // A copy drawn in other materials is the preview's alone: the levels of detail stay
        // with the package's mesh.
        mesh.erase("extras");
        engine::JsonTree& primitives = mesh["primitives"];
        bool changed = false;
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            const int own =
                primitives[p].contains("material") && primitives[p]["material"].is_number_integer()
                    ? primitives[p]["material"].get<int>()
                    : -1;
            const int material =
                p < node.materials.size() && node.materials[p] >= 0 ? node.materials[p] : own;
            if (material >= 0 && static_cast<std::size_t>(material) >= materialCount) {
                return fail(node.name + ": material " + std::to_string(material) +
                            " is not one of the " + std::to_string(materialCount) + " materials");
            }
            if (material != own) {
                primitives[p]["material"] = material;
                changed = true;
            }
            // Variant index lists per material, in material order, so the text is stable.
            std::map<int, engine::JsonTree> mappings;
            for (std::size_t v = 0; v < node.variantMaterials.size() && v < m_variantCount; ++v) {
                const std::vector<int>& choice = node.variantMaterials[v];
                const int variant = p < choice.size() ? choice[p] : -1;
                // A variant that keeps the drawn material is mapped too: a viewer lists only
                // mapped variants, and switching to it must bring the material back.
                if (variant < 0) {
                    continue;
                }
                if (static_cast<std::size_t>(variant) >= materialCount) {
                    return fail(node.name + ": variant material " + std::to_string(variant) +
                                " is not one of the " + std::to_string(materialCount) +
                                " materials");
                }
                mappings[variant].push_back(v);
            }
            if (!mappings.empty()) {
                engine::JsonTree list = engine::JsonTree::array();
                for (auto& [variantMaterial, variants] : mappings) {
                    list.push_back({{"material", variantMaterial}, {"variants", variants}});
                }
                primitives[p]["extensions"] = {{"KHR_materials_variants", {{"mappings", list}}}};
                changed = true;
                m_usedVariants = true;
            }
        }
        if (!changed) {
            index = static_cast<std::size_t>(node.mesh);
            return true;
        }
        MeshKey key{node.mesh, node.materials, node.variantMaterials};
        if (auto found = m_added.find(key); found != m_added.end()) {
            index = found->second;
            return true;
        }
        if (mesh.contains("name") && mesh["name"].is_string()) {
            mesh["name"] = mesh["name"].get<std::string>() + " (preview)";
        }
        index = meshes.size();
        meshes.push_back(std::move(mesh));
        m_added.emplace(std::move(key), index);
        return true;
    }

    engine::JsonTree& m_gltf;
    std::size_t m_variantCount;
    std::map<MeshKey, std::size_t> m_added;
    bool m_usedVariants = false;
    std::string m_error;
};

PreviewResult failed(std::string error) {
    return {{}, std::move(error)};
}

} // namespace

engine::JsonTree packageJson(std::span<const std::uint8_t> package, std::size_t* jsonEnd) {
    if (package.size() < kHeaderSize + kChunkHeaderSize || readU32(package, 0) != kMagic ||
        readU32(package, 8) != package.size() || readU32(package, 16) != kJsonChunk) {
        return nullptr;
    }
    const std::uint32_t jsonLength = readU32(package, 12);
    const std::size_t jsonStart = kHeaderSize + kChunkHeaderSize;
    if (jsonLength > package.size() - jsonStart) {
        return nullptr;
    }
    const std::string_view text(reinterpret_cast<const char*>(package.data() + jsonStart),
                                jsonLength);
    engine::JsonParseResult parsed = engine::parseJson(text);
    if (!parsed.ok() || !parsed.tree.is_object()) {
        return nullptr;
    }
    if (jsonEnd) {
        *jsonEnd = jsonStart + jsonLength;
    }
    return std::move(parsed.tree);
}

PreviewResult addPreviewScene(std::span<const std::uint8_t> package, const PreviewScene& scene) {
    std::size_t rest = 0; // where the binary chunk starts; it is kept as it is
    engine::JsonTree gltf = packageJson(package, &rest);
    if (gltf.is_null()) {
        return failed("not a glTF binary with a JSON chunk");
    }
    if (!gltf.contains("scenes") || !gltf["scenes"].is_array() || !gltf.contains("nodes") ||
        !gltf["nodes"].is_array()) {
        return failed("the package has no scenes or nodes");
    }
    for (const engine::JsonTree& existing : gltf["scenes"]) {
        if (existing.is_object() && existing.contains("extras") && existing["extras"].is_object() &&
            existing["extras"].contains("preview")) {
            return failed("the package holds a preview scene already");
        }
    }
    if (!gltf.contains("meshes")) {
        gltf["meshes"] = engine::JsonTree::array();
    }
    SceneWriter writer(gltf, scene.variants.size());
    engine::JsonTree roots = engine::JsonTree::array();
    for (const PreviewNode& root : scene.roots) {
        std::size_t index = 0;
        if (!writer.add(root, index)) {
            return failed(writer.error());
        }
        roots.push_back(index);
    }
    if (gltf["meshes"].empty()) {
        gltf.erase("meshes");
    }
    // The preview is the file's only glTF scene: web viewers built on three.js keep the links
    // from their objects to the glTF primitives only for one scene, so with the templates as
    // further scenes they find no variants. The template scene entries move, as they are, to the
    // root's extras, where the package reader takes them from.
    engine::JsonTree preview = {
        {"name", kPreviewSceneName}, {"nodes", std::move(roots)}, {"extras", {{"preview", true}}}};
    if (!gltf.contains("extras") || !gltf["extras"].is_object()) {
        gltf["extras"] = engine::JsonTree::object();
    }
    if (gltf["extras"].contains("templates")) {
        return failed("the package's extras hold templates already");
    }
    gltf["extras"]["templates"] = std::move(gltf["scenes"]);
    gltf["scenes"] = engine::JsonTree::array({std::move(preview)});
    gltf["scene"] = 0;
    if (writer.usedVariants()) {
        engine::JsonTree variants = engine::JsonTree::array();
        for (const std::string& name : scene.variants) {
            variants.push_back({{"name", name}});
        }
        if (!gltf.contains("extensions")) {
            gltf["extensions"] = engine::JsonTree::object();
        }
        gltf["extensions"]["KHR_materials_variants"] = {{"variants", std::move(variants)}};
        if (!gltf.contains("extensionsUsed")) {
            gltf["extensionsUsed"] = engine::JsonTree::array();
        }
        gltf["extensionsUsed"].push_back("KHR_materials_variants");
    }

    std::string json = gltf.dump();
    json.append((4 - json.size() % 4) % 4, ' ');
    const std::size_t total =
        kHeaderSize + kChunkHeaderSize + json.size() + (package.size() - rest);
    if (total > 0xFFFFFFFFu) {
        return failed("the package would be larger than a glTF binary can hold (4 GiB)");
    }
    PreviewResult result;
    result.bytes.reserve(total);
    appendU32(result.bytes, kMagic);
    appendU32(result.bytes, 2);
    appendU32(result.bytes, static_cast<std::uint32_t>(total));
    appendU32(result.bytes, static_cast<std::uint32_t>(json.size()));
    appendU32(result.bytes, kJsonChunk);
    result.bytes.insert(result.bytes.end(), json.begin(), json.end());
    result.bytes.insert(result.bytes.end(), package.begin() + static_cast<std::ptrdiff_t>(rest),
                        package.end());
    return result;
}

} // namespace pack

namespace pack {

namespace {

std::string nameAt(const engine::JsonTree& gltf, const char* list, const engine::JsonTree& at) {
    if (!at.is_number_unsigned() || !gltf.contains(list) || !gltf[list].is_array() ||
        at.get<std::size_t>() >= gltf[list].size()) {
        return "(none)";
    }
    const engine::JsonTree& entry = gltf[list][at.get<std::size_t>()];
    return entry.is_object() && entry.contains("name") && entry["name"].is_string()
               ? entry["name"].get<std::string>()
               : "(unnamed)";
}

void describeNode(const engine::JsonTree& gltf, const engine::JsonTree& at,
                  const std::string& parent, std::size_t depth, std::string& out,
                  std::map<std::size_t, std::size_t>& mapped) {
    const engine::JsonTree& nodes = gltf["nodes"];
    if (!at.is_number_unsigned() || at.get<std::size_t>() >= nodes.size() || depth > 64 ||
        !nodes[at.get<std::size_t>()].is_object()) {
        return;
    }
    const engine::JsonTree& node = nodes[at.get<std::size_t>()];
    const std::string name = node.contains("name") && node["name"].is_string()
                                 ? node["name"].get<std::string>()
                                 : "(unnamed)";
    const std::string path = parent.empty() ? name : parent + "/" + name;
    if (node.contains("mesh") && node["mesh"].is_number_unsigned() && gltf.contains("meshes") &&
        node["mesh"].get<std::size_t>() < gltf["meshes"].size()) {
        const engine::JsonTree& mesh = gltf["meshes"][node["mesh"].get<std::size_t>()];
        std::string materials;
        if (mesh.is_object() && mesh.contains("primitives") && mesh["primitives"].is_array()) {
            for (const engine::JsonTree& primitive : mesh["primitives"]) {
                const engine::JsonTree none;
                materials += (materials.empty() ? "" : ", ") +
                             nameAt(gltf, "materials",
                                    primitive.is_object() && primitive.contains("material")
                                        ? primitive["material"]
                                        : none);
                if (!primitive.is_object() || !primitive.contains("extensions")) {
                    continue;
                }
                const engine::JsonTree& extensions = primitive["extensions"];
                if (!extensions.is_object() || !extensions.contains("KHR_materials_variants")) {
                    continue;
                }
                const engine::JsonTree& mappings = extensions["KHR_materials_variants"];
                if (!mappings.is_object() || !mappings.contains("mappings")) {
                    continue;
                }
                for (const engine::JsonTree& mapping : mappings["mappings"]) {
                    if (mapping.is_object() && mapping.contains("variants")) {
                        for (const engine::JsonTree& variant : mapping["variants"]) {
                            if (variant.is_number_unsigned()) {
                                ++mapped[variant.get<std::size_t>()];
                            }
                        }
                    }
                }
            }
        }
        out += "  " + path + ": mesh " + nameAt(gltf, "meshes", node["mesh"]) + "; materials " +
               materials + "\n";
    }
    if (node.contains("children") && node["children"].is_array()) {
        for (const engine::JsonTree& child : node["children"]) {
            describeNode(gltf, child, path, depth + 1, out, mapped);
        }
    }
}

} // namespace

std::string describePreview(const engine::JsonTree& gltf) {
    if (!gltf.is_object() || !gltf.contains("scenes") || !gltf["scenes"].is_array() ||
        !gltf.contains("nodes") || !gltf["nodes"].is_array()) {
        return {};
    }
    const engine::JsonTree* scene = nullptr;
    for (const engine::JsonTree& entry : gltf["scenes"]) {
        if (entry.is_object() && entry.contains("extras") && entry["extras"].is_object() &&
            entry["extras"].contains("preview")) {
            scene = &entry;
            break;
        }
    }
    if (!scene || !scene->contains("nodes") || !(*scene)["nodes"].is_array()) {
        return {};
    }
    std::string out = "preview scene (drawn nodes):\n";
    std::map<std::size_t, std::size_t> mapped;
    for (const engine::JsonTree& root : (*scene)["nodes"]) {
        describeNode(gltf, root, "", 0, out, mapped);
    }
    out += "material variants:\n";
    if (gltf.contains("extensions") && gltf["extensions"].is_object() &&
        gltf["extensions"].contains("KHR_materials_variants")) {
        const engine::JsonTree& variants = gltf["extensions"]["KHR_materials_variants"];
        if (variants.is_object() && variants.contains("variants") &&
            variants["variants"].is_array()) {
            for (std::size_t i = 0; i < variants["variants"].size(); ++i) {
                const engine::JsonTree& variant = variants["variants"][i];
                const std::string name =
                    variant.is_object() && variant.contains("name") && variant["name"].is_string()
                        ? variant["name"].get<std::string>()
                        : "(unnamed)";
                out += "  " + name + ": " + std::to_string(mapped[i]) + " primitive(s)\n";
            }
        }
    }
    return out;
}

} // namespace pack
