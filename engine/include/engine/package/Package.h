#pragma once
// An opened model package (a .glb file, see PackageWriter.h): its render data, and its object
// templates, loaded by name into the world's template scene.
//
//     PackageOpenResult opened = Package::open(bytes, "table.glb");
//     if (!opened) { return; }                        // the cause is logged and in opened.error
//     TemplateLoadResult table = opened.package->loadTemplate(world, "Table");
//     if (table) { instantiate(*table.objectTemplate, nullptr); }
//
// Each template is a named glTF scene. A package that carries a preview scene for ordinary glTF
// viewers (zelvar-pack preview) has that one as its only glTF scene, which is no template, and
// keeps the template scene entries in the root's extras ({"templates": [{"name", "nodes"}]}).
//
// Opening checks the container, the JSON and every accessor and buffer view against the data it
// points at; a file that is not a package is an error value, and a bad mesh or texture inside a
// good file is logged and left empty while the rest opens. Templates are read when asked for: an
// unknown component in a node's extras is one logged error naming the package, the scene and the
// node, and the rest of the template loads. Loaded templates own their objects, so they stay
// usable after the package is gone (unloading a package is destroying it).
//
// Materials and textures become engine objects once, when the package opens (materialObjects()),
// each handed to the GPU resource provider (GpuResourceProvider.h) as it is made.
// While a template loads, its fields resolve {"material": "Oak"} to the package's material of
// that name and {"asset": "X"} first to the package's data asset X, made on first use and then
// shared by every template of the package; the asset's own fields may name materials too. Every
// template of one opened package therefore shares the same material and asset objects.
//
// Meshes become engine objects once as well (meshObjects()), and go to the provider too. A
// template node with a mesh gets a MeshRenderer when the template loads (if the registry knows
// MeshRenderer, see RenderComponents.h): the package's Mesh and, slot for slot, the material of
// each primitive. A MeshRenderer already in the node's components keeps what its fields set and
// is only filled where they left the mesh or the materials empty. A glTF punctual light on a node
// becomes a Light component. Instantiated copies share the mesh and the materials.
//
// A node whose mesh has levels of detail (levelsOf) also gets, when the registry knows LODGroup,
// one child object per level ("<node>.LOD1", ...) with a MeshRenderer showing the level's mesh
// with the node renderer's materials (following its materials and lightmap when they change:
// the group's levelsShareMaterials), and a LODGroup on the node: the full renderer while the
// object's height on screen is at least the first level's screenHeight, each level down to the
// next one's, the coarsest below (LodGroup.h, so the quality settings' maximumLODLevel caps it).
// A node that carries a LODGroup of its own keeps it and gets no children.
//
// glTF materials map onto material properties as: baseColorFactor -> colour "_Color",
// metallicFactor -> float "_Metallic", roughnessFactor -> float "_Roughness", baseColorTexture
// -> texture "_MainTex", with its texture transform offset and scale when it has one.

#include "engine/package/PackageData.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplate.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataAsset;
class Material;
class Mesh;
class Package;
class SceneObject;
class Texture;
class World;

struct PackageOpenResult {
    std::unique_ptr<Package> package; // null on error
    std::string error;                // "table.glb: not a glTF binary (wrong magic)"

    explicit operator bool() const { return package != nullptr; }
};

// An object of a loaded template that shows one of the package's meshes.
struct MeshAssignment {
    SceneObject* object = nullptr; // owned by the template
    std::size_t mesh = 0;          // index into Package::meshes()
};

struct TemplateLoadResult {
    std::unique_ptr<ObjectTemplate> objectTemplate; // null on error
    std::vector<MeshAssignment> meshes;
    std::size_t errorCount = 0; // pieces left out (each logged)
    std::string error;          // why nothing was loaded, e.g. the package lacks the template

    explicit operator bool() const { return objectTemplate != nullptr; }
};

class Package {
public:
    // name identifies the package in messages (usually its file name).
    static PackageOpenResult open(std::span<const std::uint8_t> bytes, std::string name);
    // Reads the file and opens it; the file's name is the package's name.
    static PackageOpenResult openFile(std::string_view path);

    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const std::string& name() const { return m_name; }
    // The templates the package holds, in file order.
    std::vector<std::string> templateNames() const;
    bool hasTemplate(std::string_view templateName) const;
    TemplateLoadResult
    loadTemplate(World& world, std::string_view templateName,
                 const ComponentRegistry& registry = ComponentRegistry::global()) const;

    const std::vector<MeshData>& meshes() const { return m_meshes; }
    const std::vector<MaterialData>& materials() const { return m_materials; }
    const std::vector<TextureData>& textures() const { return m_textures; }
    // The data assets the package carries, in file order.
    const std::vector<AssetSource>& assets() const { return m_assets; }

    // The engine objects made from materials() and textures(), index for index.
    const std::vector<std::shared_ptr<Material>>& materialObjects() const {
        return m_materialObjects;
    }
    const std::vector<std::shared_ptr<Texture>>& textureObjects() const { return m_textureObjects; }
    // The engine meshes made from meshes(), index for index, shared by every renderer of every
    // template of this package.
    const std::vector<std::shared_ptr<Mesh>>& meshObjects() const { return m_meshObjects; }
    // The first mesh of that name; null when there is none.
    std::shared_ptr<Mesh> findMesh(std::string_view name) const;
    // The first material of that name; null when there is none.
    std::shared_ptr<Material> findMaterial(std::string_view name) const;
    // The data asset of that name, made on first use and shared afterwards; null, logged, when
    // the package has none or it cannot be made.
    std::shared_ptr<DataAsset> loadAsset(std::string_view name) const;
    // The meshes' simplified levels of detail (PackageData.h), by full mesh and then level, and
    // those of one mesh (none when it has none).
    const std::vector<MeshLevelOfDetail>& levels() const { return m_levels; }
    std::vector<MeshLevelOfDetail> levelsOf(std::size_t mesh) const;
    // Meshes, materials, textures and assets left out or emptied while opening (each logged).
    std::size_t errorCount() const { return m_errorCount; }

private:
    struct Document;
    Package(std::string name, std::unique_ptr<Document> document);

    class Resolver;
    void makeObjects();
    // Gives a template object showing a mesh its renderer (see above).
    void addRenderer(SceneObject& object, std::size_t meshIndex) const;
    // Gives a template object whose mesh has levels of detail a child renderer per level and a
    // LODGroup over them (see above).
    void addLevelsOfDetail(World& world, SceneObject& object, std::size_t meshIndex) const;

    std::string m_name;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<Resolver> m_resolver;
    std::vector<MeshData> m_meshes;
    std::vector<MaterialData> m_materials;
    std::vector<TextureData> m_textures;
    std::vector<AssetSource> m_assets;
    std::vector<MeshLevelOfDetail> m_levels;
    std::vector<std::shared_ptr<Material>> m_materialObjects;
    std::vector<std::shared_ptr<Texture>> m_textureObjects;
    std::vector<std::shared_ptr<Mesh>> m_meshObjects;
    // The first mesh, material, asset and template (scene) of each name, so lookups by name
    // cost the same however many the package holds.
    std::map<std::string, std::size_t, std::less<>> m_meshIndex, m_materialIndex, m_assetIndex,
        m_templateIndex;
    std::size_t m_errorCount = 0;
};

} // namespace engine
