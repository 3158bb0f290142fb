#include "pack/ModelSource.h"

#include "engine/package/GltfModel.h"
#include "engine/platform/Json.h"
#include "pack/Text.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace pack {

namespace {

using engine::GltfModel;
using engine::GltfNode;
using engine::JsonTree;
using engine::MaterialData;
using engine::MeshData;
using engine::MeshPrimitive;

// The view height the suggested screen heights are worked out for.
constexpr float kReferenceViewPixels = 1080.0f;

glm::mat4 localMatrix(const GltfNode& node) {
    return glm::translate(glm::mat4(1.0f), node.translation) * glm::mat4_cast(node.rotation) *
           glm::scale(glm::mat4(1.0f), node.scale);
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t to = path.find('/', from);
        parts.push_back(path.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) {
            return parts;
        }
        from = to + 1;
    }
}

class Importer {
public:
    Importer(const ModelEntry& model, const std::string& packageFile,
             engine::PackageContent& content)
        : m_entry(model), m_packageFile(packageFile), m_content(content) {}

    std::vector<std::string> run(int maxTextureSize, std::uint64_t maxFileBytes) {
        engine::GltfReadOptions options;
        options.maxTextureSize = maxTextureSize;
        options.maxFileBytes = static_cast<std::size_t>(maxFileBytes);
        options.logProblems = false;
        engine::GltfReadResult read = engine::readGltfFile(m_entry.file, options);
        if (!read.model) {
            error(m_entry.at + ".file", read.error);
            return m_errors;
        }
        m_model = read.model.get();
        // A package must be whole: what a viewer would leave out is an error here.
        for (const std::string& problem : m_model->problems) {
            error(m_entry.at + ".file", problem);
        }
        if (!m_errors.empty()) {
            return m_errors;
        }
        placeNodes();
        const engine::PackageContent before = m_content; // put back when anything fails
        std::vector<std::optional<std::size_t>> nodes;
        for (const ModelObject& object : m_entry.objects) {
            nodes.push_back(findNode(object));
        }
        std::set<std::size_t> mapped;
        for (const auto& node : nodes) {
            if (node) {
                mapped.insert(*node);
            }
        }
        for (std::size_t i = 0; i < m_entry.objects.size(); ++i) {
            if (nodes[i]) {
                mapObject(m_entry.objects[i], *nodes[i], mapped, nodes);
            }
        }
        if (!m_errors.empty()) {
            m_content = before;
        }
        return m_errors;
    }

private:
    void error(const std::string& path, const std::string& message) {
        m_errors.push_back(printable(m_packageFile) + ": " + path + ": " + printable(message));
    }

    std::string modelName() const { return inQuotes(m_entry.shownFile); }

    // Parents and world matrices of the nodes the model's scene shows.
    void placeNodes() {
        m_parent.assign(m_model->nodes.size(), kNone);
        m_world.assign(m_model->nodes.size(), glm::mat4(1.0f));
        m_shown.assign(m_model->nodes.size(), false);
        std::vector<std::size_t> stack(m_model->roots.rbegin(), m_model->roots.rend());
        for (const std::size_t root : m_model->roots) {
            m_world[root] = localMatrix(m_model->nodes[root]);
        }
        while (!stack.empty()) {
            const std::size_t index = stack.back();
            stack.pop_back();
            m_shown[index] = true;
            const std::vector<std::size_t>& children = m_model->nodes[index].children;
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                m_parent[*child] = index;
                m_world[*child] = m_world[index] * localMatrix(m_model->nodes[*child]);
                stack.push_back(*child);
            }
        }
    }

    std::string pathOf(std::size_t node) const {
        std::string path = m_model->nodes[node].name;
        for (std::size_t at = m_parent[node]; at != kNone; at = m_parent[at]) {
            path = m_model->nodes[at].name + "/" + path;
        }
        return path;
    }

    std::optional<std::size_t> findNode(const ModelObject& object) {
        std::vector<std::size_t> found;
        if (object.node.find('/') == std::string::npos) {
            for (std::size_t i = 0; i < m_model->nodes.size(); ++i) {
                if (m_shown[i] && m_model->nodes[i].name == object.node) {
                    found.push_back(i);
                }
            }
        } else {
            const std::vector<std::string> parts = split(object.node);
            std::vector<std::size_t> level;
            for (const std::size_t root : m_model->roots) {
                if (m_model->nodes[root].name == parts[0]) {
                    level.push_back(root);
                }
            }
            for (std::size_t p = 1; p < parts.size(); ++p) {
                std::vector<std::size_t> next;
                for (const std::size_t node : level) {
                    for (const std::size_t child : m_model->nodes[node].children) {
                        if (m_model->nodes[child].name == parts[p]) {
                            next.push_back(child);
                        }
                    }
                }
                level = std::move(next);
            }
            found = std::move(level);
        }
        if (found.size() == 1) {
            return found.front();
        }
        if (found.empty()) {
            std::string names;
            for (std::size_t i = 0; i < m_model->nodes.size() && names.size() < 200; ++i) {
                if (m_shown[i] && m_model->nodes[i].mesh >= 0) {
                    names += (names.empty() ? "" : ", ") + inQuotes(pathOf(i));
                }
            }
            error(object.at + ".node",
                  "no node " + inQuotes(object.node) + " in the scene of " + modelName() +
                      (names.empty() ? "" : " (nodes with meshes: " + names + ")"));
        } else {
            error(object.at + ".node", inQuotes(object.node) + " names " +
                                           std::to_string(found.size()) + " nodes of " +
                                           modelName() + " (" + inQuotes(pathOf(found[0])) + ", " +
                                           inQuotes(pathOf(found[1])) + "); give the node's path");
        }
        return std::nullopt;
    }

    // The object at a path of names in the template's tree; null with an error when none.
    JsonTree* findObject(const ModelObject& entry) {
        auto found = std::find_if(
            m_content.templates.begin(), m_content.templates.end(),
            [&](const engine::TemplateSource& t) { return t.name == entry.templateName; });
        if (found == m_content.templates.end()) {
            error(entry.at + ".template",
                  "no template " + inQuotes(entry.templateName) + " in $.templates");
            return nullptr;
        }
        const std::vector<std::string> parts = split(entry.object);
        JsonTree* object = &found->object;
        auto nameOf = [](const JsonTree& o) {
            return o.is_object() && o.contains("name") && o["name"].is_string()
                       ? o["name"].get<std::string>()
                       : std::string();
        };
        if (nameOf(*object) != parts[0]) {
            error(entry.at + ".object", inQuotes(entry.object) + ": the template " +
                                            inQuotes(entry.templateName) + "'s root object is " +
                                            inQuotes(nameOf(*object)) +
                                            "; the path starts with its name");
            return nullptr;
        }
        for (std::size_t p = 1; p < parts.size(); ++p) {
            JsonTree* next = nullptr;
            std::size_t matches = 0;
            if (object->contains("children") && (*object)["children"].is_array()) {
                for (JsonTree& child : (*object)["children"]) {
                    if (nameOf(child) == parts[p]) {
                        next = next ? next : &child;
                        ++matches;
                    }
                }
            }
            if (matches != 1) {
                error(entry.at + ".object",
                      inQuotes(entry.object) + ": " + inQuotes(nameOf(*object)) +
                          (matches == 0 ? " has no child " : " has more than one child ") +
                          inQuotes(parts[p]) + " in the template " + inQuotes(entry.templateName));
                return nullptr;
            }
            object = next;
        }
        return object;
    }

    // The package material for the model's material; added, with its textures, on first use.
    int material(int index) {
        if (index < 0) {
            return -1;
        }
        if (auto found = m_materials.find(index); found != m_materials.end()) {
            return found->second;
        }
        MaterialData material = m_model->materials[static_cast<std::size_t>(index)];
        if (material.name.empty()) {
            material.name = m_entry.shownFile + " material " + std::to_string(index);
        }
        if (std::any_of(m_content.materials.begin(), m_content.materials.end(),
                        [&](const MaterialData& m) { return m.name == material.name; })) {
            error(m_entry.at + ".file",
                  m_model->name + ": $.materials[" + std::to_string(index) + "]: the name " +
                      inQuotes(material.name) +
                      " is taken by another material of the package (package.json or another "
                      "model); templates and options name materials, so each name is one "
                      "material");
        }
        for (int* texture :
             {&material.baseColorTexture, &material.metallicRoughnessTexture,
              &material.normalTexture, &material.occlusionTexture, &material.emissiveTexture}) {
            *texture = this->texture(*texture);
        }
        const int added = static_cast<int>(m_content.materials.size());
        m_content.materials.push_back(std::move(material));
        m_materials[index] = added;
        return added;
    }

    int texture(int index) {
        if (index < 0) {
            return -1;
        }
        if (auto found = m_textures.find(index); found != m_textures.end()) {
            return found->second;
        }
        engine::TextureData texture = m_model->textures[static_cast<std::size_t>(index)];
        if (texture.name.empty()) {
            texture.name = m_entry.shownFile + " texture " + std::to_string(index);
        }
        const int added = static_cast<int>(m_content.textures.size());
        m_content.textures.push_back(std::move(texture));
        m_textures[index] = added;
        return added;
    }

    // The node's mesh and those of its descendants that are not mapped, in the node's space.
    MeshData gather(std::size_t node, const std::set<std::size_t>& mapped) {
        MeshData mesh;
        // One primitive per material and attribute set, in the order they first appear.
        std::map<std::tuple<int, bool, bool>, std::size_t> slots;
        const glm::mat4 toNode = glm::inverse(m_world[node]);
        std::vector<std::size_t> stack{node};
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            const GltfNode& current = m_model->nodes[at];
            const std::vector<std::size_t>& children = current.children;
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                if (!mapped.contains(*child)) {
                    stack.push_back(*child);
                }
            }
            if (current.mesh < 0) {
                continue;
            }
            const glm::mat4 place = at == node ? glm::mat4(1.0f) : toNode * m_world[at];
            const glm::mat3 normalPlace = glm::transpose(glm::inverse(glm::mat3(place)));
            const bool mirrored = glm::determinant(glm::mat3(place)) < 0.0f;
            for (const MeshPrimitive& source :
                 m_model->meshes[static_cast<std::size_t>(current.mesh)].primitives) {
                const int drawn = material(source.material);
                const auto key =
                    std::make_tuple(drawn, !source.normals.empty(), !source.uvs.empty());
                auto [slot, added] = slots.try_emplace(key, mesh.primitives.size());
                if (added) {
                    mesh.primitives.emplace_back().material = drawn;
                }
                append(mesh.primitives[slot->second], source, place, normalPlace, mirrored);
            }
        }
        return mesh;
    }

    static void append(MeshPrimitive& into, const MeshPrimitive& source, const glm::mat4& place,
                       const glm::mat3& normalPlace, bool mirrored) {
        const auto base = static_cast<std::uint32_t>(into.positions.size() / 3);
        const std::size_t vertices = source.positions.size() / 3;
        for (std::size_t v = 0; v < vertices; ++v) {
            const glm::vec3 p =
                glm::vec3(place * glm::vec4(source.positions[v * 3], source.positions[v * 3 + 1],
                                            source.positions[v * 3 + 2], 1.0f));
            into.positions.insert(into.positions.end(), {p.x, p.y, p.z});
            if (!source.normals.empty()) {
                glm::vec3 n =
                    normalPlace * glm::vec3(source.normals[v * 3], source.normals[v * 3 + 1],
                                            source.normals[v * 3 + 2]);
                const float length = glm::length(n);
                n = length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
                into.normals.insert(into.normals.end(), {n.x, n.y, n.z});
            }
        }
        into.uvs.insert(into.uvs.end(), source.uvs.begin(), source.uvs.end());
        std::vector<std::uint32_t> indices = source.indices;
        if (indices.empty()) {
            for (std::uint32_t i = 0; i < vertices / 3 * 3; ++i) {
                indices.push_back(i);
            }
        }
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            // A mirroring transform turns the faces inside out unless the winding turns too.
            const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            into.indices.insert(into.indices.end(),
                                {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
        }
    }

    bool meshNameTaken(const std::string& name) const {
        return std::any_of(m_content.meshes.begin(), m_content.meshes.end(),
                           [&](const MeshData& mesh) { return mesh.name == name; });
    }

    // The node's transform relative to the node of the object's nearest mapped ancestor.
    glm::mat4 placement(const ModelObject& entry, std::size_t node,
                        const std::vector<std::optional<std::size_t>>& nodes) const {
        std::size_t best = 0;
        std::optional<std::size_t> ancestor;
        for (std::size_t i = 0; i < m_entry.objects.size(); ++i) {
            const ModelObject& other = m_entry.objects[i];
            if (nodes[i] && other.templateName == entry.templateName &&
                entry.object.size() > other.object.size() + 1 &&
                entry.object.compare(0, other.object.size() + 1, other.object + "/") == 0 &&
                other.object.size() >= best) {
                best = other.object.size();
                ancestor = nodes[i];
            }
        }
        return ancestor ? glm::inverse(m_world[*ancestor]) * m_world[node] : m_world[node];
    }

    void mapObject(const ModelObject& entry, std::size_t node, const std::set<std::size_t>& mapped,
                   const std::vector<std::optional<std::size_t>>& nodes) {
        JsonTree* object = findObject(entry);
        if (object == nullptr) {
            return;
        }
        if (object->contains("mesh")) {
            error(entry.at + ".object", inQuotes(entry.object) + " in the template " +
                                            inQuotes(entry.templateName) +
                                            " shows a mesh already; an object shows one mesh");
            return;
        }
        if (!object->contains("position") && !object->contains("rotation") &&
            !object->contains("scale")) {
            setTransform(*object, placement(entry, node, nodes));
        }
        MeshData mesh = gather(node, mapped);
        if (mesh.primitives.empty()) {
            return; // a node without meshes places the object only (a pivot, say)
        }
        mesh.name = entry.mesh.empty() ? m_model->nodes[node].name : entry.mesh;
        if (mesh.name.empty()) {
            error(entry.at, "the node has no name to call its mesh by; give \"mesh\"");
            return;
        }
        if (meshNameTaken(mesh.name)) {
            error(entry.at + (entry.mesh.empty() ? ".node" : ".mesh"),
                  "the mesh name " + inQuotes(mesh.name) +
                      " is taken by another mesh of the package; give this one a \"mesh\" name");
            return;
        }
        optimizeMesh(mesh);
        const std::size_t full = m_content.meshes.size();
        (*object)["mesh"] = full;
        std::vector<MeshLevel> levels = makeLevels(mesh, m_entry.levels);
        m_content.meshes.push_back(std::move(mesh));
        float screenHeight = 1.0f;
        for (std::size_t l = 0; l < levels.size(); ++l) {
            MeshLevel& level = levels[l];
            level.mesh.name = m_content.meshes[full].name + ".LOD" + std::to_string(l + 1);
            if (meshNameTaken(level.mesh.name)) {
                error(entry.at, "the level of detail's mesh name " + inQuotes(level.mesh.name) +
                                    " is taken by another mesh of the package");
                return;
            }
            screenHeight = std::min(screenHeight, suggestedScreenHeight(level.error));
            m_content.levels.push_back({full, m_content.meshes.size(), static_cast<int>(l + 1),
                                        level.error, screenHeight});
            m_content.meshes.push_back(std::move(level.mesh));
        }
    }

    static void setTransform(JsonTree& object, const glm::mat4& place) {
        glm::vec3 axes[3] = {glm::vec3(place[0]), glm::vec3(place[1]), glm::vec3(place[2])};
        glm::vec3 scale{glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])};
        if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0.0f) {
            scale.x = -scale.x;
        }
        for (int i = 0; i < 3; ++i) {
            if (scale[i] != 0.0f) {
                axes[i] /= scale[i];
            }
        }
        const glm::quat rotation =
            glm::normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2])));
        const glm::vec3 position(place[3]);
        object["position"] = {position.x, position.y, position.z};
        object["rotation"] = {rotation.x, rotation.y, rotation.z, rotation.w};
        object["scale"] = {scale.x, scale.y, scale.z};
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    const ModelEntry& m_entry;
    const std::string& m_packageFile;
    engine::PackageContent& m_content;
    const GltfModel* m_model = nullptr;
    std::vector<std::size_t> m_parent;
    std::vector<glm::mat4> m_world;
    std::vector<bool> m_shown;
    std::map<int, int> m_materials, m_textures; // model index -> package index
    std::vector<std::string> m_errors;
};

} // namespace

std::vector<std::string> importModel(const ModelEntry& model, const std::string& packageFile,
                                     engine::PackageContent& content, int maxTextureSize,
                                     std::uint64_t maxFileBytes) {
    return Importer(model, packageFile, content).run(maxTextureSize, maxFileBytes);
}

float suggestedScreenHeight(float error) {
    return error > 0.0f ? std::min(1.0f, 1.0f / (error * kReferenceViewPixels)) : 1.0f;
}

} // namespace pack
