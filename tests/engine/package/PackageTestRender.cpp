// Model packages and the render model: template nodes with a mesh get renderers holding the
// package's shared mesh and materials, lights travel as glTF punctual lights, texture transforms
// as glTF texture transforms.

#include "PackageTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/package/Package.h"
#include "engine/render/GpuResourceProvider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Instantiate.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

using namespace engine;
using namespace packagetest;

namespace {

// Positions are flat x, y, z triples: (0,0,0), (1,0,0) and (0,2,0). The uneven sides give a bounds
// maximum of (1,2,0), so swapped axes would show. The argument is an index into the content's
// materials.
MeshPrimitive triangle(int material) {
    MeshPrimitive primitive;
    primitive.positions = {0, 0, 0, 1, 0, 0, 0, 2, 0};
    primitive.material = material;
    return primitive;
}

// "Stool": a seat (mesh "Seat": an Oak and a Steel slot) with a leg (mesh "Leg": Steel).
// "Bench": another seat. Two materials, the second with a texture.
PackageContent stoolContent() {
    // Templates, primitives and materials refer to each other by position in these lists, so
    // reordering the meshes, materials or textures changes what the numbers mean. Tests also rely
    // on Oak being material 0 and Steel material 1.
    PackageContent content;
    content.templates.push_back({"Stool", JsonTree::parse(R"({
        "name": "Stool", "mesh": 0,
        "children": [{"name": "Leg", "mesh": 1, "position": [0, -1, 0]}]})")});
    content.templates.push_back({"Bench", JsonTree::parse(R"({"name": "Bench", "mesh": 0})")});
    // Two primitives with materials 0 and 1 become two renderer slots in that order.
    content.meshes.push_back({"Seat", {triangle(0), triangle(1)}});
    content.meshes.push_back({"Leg", {triangle(1)}});
    MaterialData oak;
    oak.name = "Oak";
    MaterialData steel;
    steel.name = "Steel";
    steel.baseColorTexture = 0;
    content.materials = {oak, steel};
    content.textures.push_back({"Brushed", tinyPng()});
    return content;
}

// Refers to a light, so a test sees whether the light kept its id.
struct LightUser : Component {
    // Written in JSON as {"ref": id}, so it resolves only if some component still carries that id
    // after loading.
    Ref<Light> light;
};

class PackageRender : public testing::Test {
protected:
    // The render components and LightUser go into the fixture's own registry, which load() passes
    // on; a type missing here would be unknown to the template loader.
    void SetUp() override {
        registerRenderComponents(registry);
        registry.add<LightUser>("LightUser").field("light", &LightUser::light);
    }

    // Writes and reopens, so tests see what the file format keeps. A failure is recorded but does
    // not stop the test, so callers must check for null before using the package.
    std::unique_ptr<Package> open(const PackageContent& content) {
        PackageWriteResult written = writePackage(content);
        EXPECT_TRUE(written.ok()) << written.error;
        PackageOpenResult opened = Package::open(written.bytes, "stool.glb");
        EXPECT_TRUE(opened) << opened.error;
        return std::move(opened.package);
    }

    // Returns the whole result, since tests need its error count and the result owns the template.
    // Component pointers taken from it are good only while it lives.
    TemplateLoadResult load(const Package& package, const char* name) {
        TemplateLoadResult loaded = package.loadTemplate(world, name, registry);
        EXPECT_TRUE(loaded) << loaded.error;
        return loaded;
    }

    ComponentRegistry registry;
    World world;
    CapturingLogSink log;
};

TEST_F(PackageRender, TemplateRenderersShareThePackagesMeshesAndMaterialsAndCopiesKeepThem) {
    std::unique_ptr<Package> package = open(stoolContent());
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->meshObjects().size(), 2u);
    const auto& oak = package->materialObjects()[0];
    const auto& steel = package->materialObjects()[1];
    EXPECT_EQ(package->findMesh("Leg"), package->meshObjects()[1]);
    // Taken from the seat's two triangles, which have the same corners, so the maximum is (1,2,0).
    EXPECT_EQ(package->meshObjects()[0]->bounds().max, glm::vec3(1, 2, 0));

    TemplateLoadResult stool = load(*package, "Stool");
    TemplateLoadResult bench = load(*package, "Bench");
    ASSERT_TRUE(stool && bench);
    const auto* seat = stool.objectTemplate->component<MeshRenderer>();
    // The leg is a separate object, so its renderer is reached through the root's first child
    // transform.
    const auto* leg = stool.objectTemplate->root()
                          ->transform()
                          .child(0)
                          ->sceneObject()
                          .getComponent<MeshRenderer>();
    const auto* benchSeat = bench.objectTemplate->component<MeshRenderer>();
    ASSERT_TRUE(seat && leg && benchSeat);
    EXPECT_EQ(seat->mesh(), package->meshObjects()[0]);
    // Slot order follows the primitives: slot 0 draws with Oak, slot 1 with Steel. The comparison
    // is by pointer, so equal-looking duplicates would fail.
    EXPECT_EQ(seat->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{oak, steel}));
    EXPECT_EQ(leg->mesh(), package->meshObjects()[1]);
    EXPECT_EQ(leg->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{steel}));
    EXPECT_EQ(benchSeat->mesh(), seat->mesh()) << "one Mesh per glTF mesh, across templates";
    EXPECT_EQ(benchSeat->sharedMaterials(), seat->sharedMaterials());

    SceneObject* copy = instantiate(*stool.objectTemplate, nullptr, registry);
    ASSERT_NE(copy, nullptr);
    const auto* copied = copy->getComponent<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    // The copy has a renderer of its own, but the checks below find the same mesh and materials
    // behind it.
    EXPECT_NE(copied, seat);
    EXPECT_EQ(copied->mesh(), seat->mesh());
    EXPECT_EQ(copied->sharedMaterials(), seat->sharedMaterials());
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
}

// Records what it was given by kind ('m'esh, 't'exture, 'a' material) and data object.
class RecordingProvider final : public GpuResourceProvider {
public:
    using Key = std::pair<char, const void*>;
    // Keys use the object's address, which is compared and never followed, so a key may outlast
    // its object.
    void createMesh(const Mesh& mesh) override { add({'m', &mesh}); }
    void destroyMesh(const Mesh& mesh) override { remove({'m', &mesh}); }
    void createTexture(const Texture& texture) override { add({'t', &texture}); }
    void destroyTexture(const Texture& texture) override { remove({'t', &texture}); }
    void createMaterial(const Material& material) override { add({'a', &material}); }
    void destroyMaterial(const Material& material) override { remove({'a', &material}); }

    // What has been created and not yet destroyed. The counters alone could balance even if the
    // wrong object were destroyed.
    std::set<Key> live;
    int creates = 0;
    int destroys = 0;
    int strays = 0; // a create of a live key or a destroy of an unknown one

private:
    void add(Key key) {
        ++creates;
        // insert reports false when the key was already there, which means a second create without
        // a destroy in between.
        strays += live.insert(key).second ? 0 : 1;
    }
    void remove(Key key) {
        ++destroys;
        // erase returns how many keys it removed; 0 means this object was never created here or
        // was already destroyed.
        strays += live.erase(key) == 1 ? 0 : 1;
    }
};

TEST_F(PackageRender, GpuResourcesLiveAsLongAsTheObjectsThePackageMade) {
    auto provider = std::make_shared<RecordingProvider>();
    // Set only around the open, so what is recorded comes from the package. Resetting it before
    // the first ASSERT keeps a failed test from leaving the provider installed for later ones. The
    // destroys expected below still have to reach this provider after the reset.
    setGpuResourceProvider(provider);
    std::unique_ptr<Package> package = open(stoolContent());
    setGpuResourceProvider(nullptr);
    ASSERT_NE(package, nullptr);
    // The expected set is built from the package's own lists, so a resource made for an object
    // that is not listed would also show as a difference.
    std::set<RecordingProvider::Key> made;
    for (const auto& mesh : package->meshObjects()) {
        made.insert({'m', mesh.get()});
    }
    for (const auto& texture : package->textureObjects()) {
        made.insert({'t', texture.get()});
    }
    for (const auto& material : package->materialObjects()) {
        made.insert({'a', material.get()});
    }
    // Two meshes, one texture and two materials make five.
    EXPECT_EQ(made.size(), 5u);
    EXPECT_EQ(provider->live, made) << "one create per object, after it is complete";

    // The bench holds the seat and both materials (and through them the texture), not the leg.
    TemplateLoadResult bench = load(*package, "Bench");
    // Taken before the package goes, because its mesh list goes with it. Afterwards the pointer
    // serves as a key only.
    const Mesh* leg = package->meshObjects()[1].get();
    package.reset();
    // The leg's last owner was the package, so four of the five keys should remain: the seat, both
    // materials and the texture.
    made.erase({'m', leg});
    EXPECT_EQ(provider->live, made);
    // The template was the last owner of those four, so dropping it must empty the set.
    bench.objectTemplate.reset();
    EXPECT_TRUE(provider->live.empty());
    // Totals match the five objects, and no strays means none was created or destroyed twice along
    // the way.
    EXPECT_EQ(provider->creates, 5);
    EXPECT_EQ(provider->destroys, 5);
    EXPECT_EQ(provider->strays, 0);
}

TEST_F(PackageRender, RendererFieldsInTheNodeWinAndAMissingNameIsOneErrorNamingTemplateAndObject) {
    PackageContent content = stoolContent();
    // The root has both a mesh number and an explicit renderer without a mesh, so the two must be
    // merged. The child has no mesh number and names its mesh in the renderer's field instead.
    content.templates.push_back({"Odd", JsonTree::parse(R"({
        "name": "Odd", "mesh": 0,
        "components": [{"type": "MeshRenderer", "fields": {
            "_sharedMaterials": [{"material": "Steel"}, {"material": "Walnut"}],
            "_lightmapIndex": 2}}],
        "children": [{"name": "Shown", "components": [{"type": "MeshRenderer",
                      "fields": {"_mesh": {"mesh": "Leg"}}}]}]})")});
    std::unique_ptr<Package> package = open(content);
    ASSERT_NE(package, nullptr);
    TemplateLoadResult odd = load(*package, "Odd");
    ASSERT_TRUE(odd);

    // "Walnut" is the one unknown name; "Steel" and the mesh "Leg" resolve.
    EXPECT_EQ(odd.errorCount, 1u);
    ASSERT_EQ(log.count(LogLevel::Error), 1) << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "template 'Odd'")) << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "node 'Odd'")) << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Walnut'")) << log.dump();

    const auto* renderer = odd.objectTemplate->component<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The node's mesh must go into the renderer that is already there and not add a second one.
    EXPECT_EQ(odd.objectTemplate->root()->getComponents<MeshRenderer>().size(), 1u);
    EXPECT_EQ(renderer->mesh(), package->meshObjects()[0]) << "the node's mesh fills the gap";
    // The node's list replaces the mesh's own Oak and Steel. The unknown name leaves a null in its
    // slot; dropping the slot would shift later materials onto the wrong primitives.
    EXPECT_EQ(renderer->sharedMaterials(),
              (std::vector<std::shared_ptr<Material>>{package->findMaterial("Steel"), nullptr}));
    EXPECT_EQ(renderer->lightmapIndex, 2);
    const auto* shown = odd.objectTemplate->root()
                            ->transform()
                            .child(0)
                            ->sceneObject()
                            .getComponent<MeshRenderer>();
    ASSERT_NE(shown, nullptr) << "the rest of the template loads";
    EXPECT_EQ(shown->mesh(), package->findMesh("Leg"));
}

TEST_F(PackageRender, LightsRoundTripAsPunctualLights) {
    // Holds the JSON for a light and the values it must have after the round trip. The other
    // fields are compared with a light read straight from the same JSON.
    struct Case {
        const char* fields;
        LightType type;
        float range;
        float spotAngle;
        std::uint32_t cullingMask;
    };
    // Empty fields stand for the defaults: a point light, range 10, spot angle 30 and every mask
    // bit set. The directional cases expect that range and angle too, although glTF gives such
    // lights neither a range nor a cone.
    const Case cases[] = {
        {R"({"type": "Spot", "color": [1, 0.9, 0.8, 1], "intensity": 2.5, "range": 4,
             "spotAngle": 60, "cullingMask": 5})",
         LightType::Spot, 4.0f, 60.0f, 5u},
        {R"({})", LightType::Point, 10.0f, 30.0f, 0xFFFFFFFFu},
        {R"({"type": "Directional", "intensity": 0.5})", LightType::Directional, 10.0f, 30.0f,
         0xFFFFFFFFu},
        {R"({"type": "Directional", "shadows": true, "shadowStrength": 0.75})",
         LightType::Directional, 10.0f, 30.0f, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        // Adds the case's JSON to a failure message, since the cases share the same checks.
        SCOPED_TRACE(c.fields);
        PackageContent content;
        JsonTree lamp = {{"name", "Lamp"}};
        // The light comes first, so it is components[0] in the extras below. The second component
        // refers to it by its id.
        lamp["components"] = JsonTree::array(
            {{{"type", "Light"}, {"id", "light"}, {"fields", JsonTree::parse(c.fields)}},
             {{"type", "LightUser"}, {"fields", {{"light", {{"ref", "light"}}}}}}});
        content.templates.push_back({"Lamp", lamp});
        // Written here and not through open(), because the test also inspects the bytes.
        PackageWriteResult written = writePackage(content);
        ASSERT_TRUE(written.ok()) << written.error;

        // Viewers see a punctual light; the extras keep the component without its fields.
        JsonTree gltf = split(written.bytes).json;
        // Compares the whole list, so an extension that is declared without being needed would
        // fail as well.
        EXPECT_EQ(gltf["extensionsUsed"], JsonTree::array({"KHR_lights_punctual"}));
        EXPECT_EQ(gltf["extensions"]["KHR_lights_punctual"]["lights"].size(), 1u);
        // The node holds an index into the file's list of lights, which has one entry here.
        EXPECT_EQ(gltf["nodes"][0]["extensions"]["KHR_lights_punctual"]["light"], 0);
        // With no fields in this entry, the values checked below have to be rebuilt from other
        // parts of the file.
        EXPECT_FALSE(gltf["nodes"][0]["extras"]["components"][0].contains("fields"));

        PackageOpenResult opened = Package::open(written.bytes, "lamp.glb");
        ASSERT_TRUE(opened);
        TemplateLoadResult loaded = load(*opened.package, "Lamp");
        ASSERT_TRUE(loaded);
        const auto* light = loaded.objectTemplate->component<Light>();
        const auto* user = loaded.objectTemplate->component<LightUser>();
        ASSERT_TRUE(light && user);
        // The file describes the light twice, as a component entry and as a punctual light;
        // loading must join them into one component.
        EXPECT_EQ(loaded.objectTemplate->root()->getComponents<Light>().size(), 1u);
        EXPECT_EQ(user->light.get(), light) << "the light keeps its id";
        // Reads the same JSON directly, without a package, so fields that a case leaves out are
        // compared with the component's own defaults.
        Light expected;
        readFieldsFromJson(JsonTree::parse(c.fields), expected, Light::fields());
        EXPECT_EQ(light->type, c.type);
        // Alpha is left out because a glTF light colour has just three channels.
        EXPECT_EQ(glm::vec3(light->color), glm::vec3(expected.color));
        EXPECT_FLOAT_EQ(light->intensity, expected.intensity);
        EXPECT_FLOAT_EQ(light->range, c.range);
        // glTF stores cone angles in radians, so the degrees may come back with a small rounding
        // error.
        EXPECT_NEAR(light->spotAngle, c.spotAngle, 1e-4f);
        EXPECT_EQ(light->cullingMask, c.cullingMask);
        EXPECT_EQ(light->shadows, expected.shadows);
        EXPECT_FLOAT_EQ(light->shadowStrength, expected.shadowStrength);
    }
    // The log belongs to the fixture and gathers messages from all four cases.
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
}

TEST_F(PackageRender, LightsGltfCannotCarryAreWriteErrors) {
    // One fault per case: a colour channel above 1, a spot angle of 180, a negative intensity and
    // an unknown type. The content is built anew each time, so one fault cannot mask another.
    for (const char* fields :
         {R"({"color": [2, 0, 0, 1]})", R"({"type": "Spot", "spotAngle": 180})",
          R"({"intensity": -1})", R"({"type": "Lamp"})"}) {
        SCOPED_TRACE(fields);
        PackageContent content;
        JsonTree lamp = {{"name", "Lamp"}};
        lamp["components"] =
            JsonTree::array({{{"type", "Light"}, {"fields", JsonTree::parse(fields)}}});
        content.templates.push_back({"Lamp", lamp});
        PackageWriteResult written = writePackage(content);
        EXPECT_FALSE(written.ok());
        // The message must lead to the culprit: template name, component position and component
        // type.
        EXPECT_NE(written.error.find("Lamp.components[0] (Light)"), std::string::npos)
            << written.error;
    }
}

TEST_F(PackageRender, TextureTransformsRoundTripAndDefaultsStayOut) {
    PackageContent content = stoolContent();
    // A copy of Steel, so it has a texture to transform. Steel itself stays at index 1 with
    // default values, as the counterpart for the checks on defaults.
    content.materials.push_back(content.materials[1]);
    content.materials[2].name = "Scaled";
    // The four numbers differ, so swapped axes or a mix-up of offset and scale would show. Binary
    // floats hold them exactly, which allows comparison without a tolerance.
    content.materials[2].baseColorTextureOffset = {0.25f, 0.5f};
    content.materials[2].baseColorTextureScale = {2.0f, 3.0f};
    PackageWriteResult written = writePackage(content);
    ASSERT_TRUE(written.ok()) << written.error;
    JsonTree gltf = split(written.bytes).json;
    EXPECT_EQ(gltf["extensionsUsed"], JsonTree::array({"KHR_texture_transform"}));
    // Steel has the same texture but a default transform, so its texture entry must carry no
    // extension block.
    EXPECT_FALSE(
        gltf["materials"][1]["pbrMetallicRoughness"]["baseColorTexture"].contains("extensions"));

    PackageOpenResult opened = Package::open(written.bytes, "stool.glb");
    ASSERT_TRUE(opened);
    // The transform is checked twice: here in the plain data as read, and below on the material
    // object, where it belongs to "_MainTex".
    const MaterialData& read = opened.package->materials()[2];
    EXPECT_EQ(read.baseColorTextureOffset, (std::array<float, 2>{0.25f, 0.5f}));
    EXPECT_EQ(read.baseColorTextureScale, (std::array<float, 2>{2.0f, 3.0f}));
    const auto& scaled = opened.package->materialObjects()[2];
    EXPECT_EQ(scaled->textureOffset("_MainTex"), glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(scaled->textureScale("_MainTex"), glm::vec2(2.0f, 3.0f));
    EXPECT_EQ(opened.package->materialObjects()[1]->textureScale("_MainTex"), glm::vec2(1.0f));

    // A malformed transform keeps the defaults and is reported; the material still opens.
    Chunks chunks = split(written.bytes);
    // A text where an array of two numbers belongs. join() works out the chunk sizes again, so the
    // container stays well formed and this value is the sole fault.
    chunks.json["materials"][2]["pbrMetallicRoughness"]["baseColorTexture"]["extensions"]
               ["KHR_texture_transform"]["scale"] = "big";
    PackageOpenResult broken = Package::open(join(chunks), "stool.glb");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken.package->errorCount(), 1u);
    // Only the bad part falls back, here to a scale of 1 and 1; the offset from the same block is
    // kept.
    EXPECT_EQ(broken.package->materials()[2].baseColorTextureScale,
              (std::array<float, 2>{1.0f, 1.0f}));
    EXPECT_EQ(broken.package->materials()[2].baseColorTextureOffset,
              (std::array<float, 2>{0.25f, 0.5f}));
}

TEST_F(PackageRender, FurtherTexturesAlphaModesAndEmissionRoundTripAsMaterialProperties) {
    PackageContent content = stoolContent();
    // A reference into the vector, so adding materials while it is in use could leave it dangling.
    MaterialData& steel = content.materials[1];
    // The content has one texture, at index 0, and every slot uses it. The test therefore shows
    // that a slot is filled, not that slots are told apart.
    steel.metallicRoughnessTexture = 0;
    steel.normalTexture = 0;
    steel.normalScale = 0.5f;
    steel.occlusionTexture = 0;
    steel.emissiveTexture = 0;
    steel.emissive = {1.0f, 0.5f, 0.0f};
    steel.alphaMode = AlphaMode::Mask;
    steel.alphaCutoff = 0.25f;
    steel.doubleSided = true;
    PackageWriteResult written = writePackage(content);
    ASSERT_TRUE(written.ok()) << written.error;
    const JsonTree gltf = split(written.bytes).json;
    // The enum value Mask is written as glTF's text name.
    EXPECT_EQ(gltf["materials"][1]["alphaMode"], "MASK");
    EXPECT_EQ(gltf["materials"][1]["normalTexture"]["scale"], 0.5f);
    EXPECT_FALSE(gltf["materials"][0].contains("alphaMode")) << "defaults stay out";
    EXPECT_FALSE(gltf["materials"][0].contains("doubleSided"));

    PackageOpenResult opened = Package::open(written.bytes, "stool.glb");
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_EQ(opened.package->errorCount(), 0u);
    const MaterialData& read = opened.package->materials()[1];
    EXPECT_EQ(read.alphaMode, AlphaMode::Mask);
    EXPECT_FLOAT_EQ(read.alphaCutoff, 0.25f);
    EXPECT_EQ(read.emissive, (std::array<float, 3>{1.0f, 0.5f, 0.0f}));
    const auto& material = opened.package->materialObjects()[1];
    // Each glTF texture slot must turn up as a non-null texture under its material property name.
    for (const char* property :
         {"_MetallicGlossMap", "_BumpMap", "_OcclusionMap", "_EmissionMap"}) {
        EXPECT_TRUE(material->texture(property)) << property;
    }
    EXPECT_FLOAT_EQ(material->getFloat("_BumpScale"), 0.5f);
    // Material properties hold no enums or booleans here: Mask is stored as 1 and a true
    // doubleSided also as 1.
    EXPECT_FLOAT_EQ(material->getFloat("_AlphaMode"), 1.0f);
    EXPECT_FLOAT_EQ(material->getFloat("_Cutoff"), 0.25f);
    EXPECT_FLOAT_EQ(material->getFloat("_DoubleSided"), 1.0f);
    // The data has three emission channels; the material colour adds an alpha of 1.
    EXPECT_EQ(material->color("_EmissionColor"), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    const auto& oak = opened.package->materialObjects()[0];
    // Oak keeps its defaults, so these properties must be absent, not present with a default
    // value.
    EXPECT_FALSE(oak->hasFloat("_AlphaMode"));
    EXPECT_FALSE(oak->hasColor("_EmissionColor"));

    // A reference to no texture and an unknown alpha mode are reported; the material opens.
    Chunks chunks = split(written.bytes);
    // The file has one texture, so index 7 points past the end of the list.
    chunks.json["materials"][1]["normalTexture"]["index"] = 7;
    chunks.json["materials"][1]["alphaMode"] = "SOMETIMES";
    PackageOpenResult broken = Package::open(join(chunks), "stool.glb");
    ASSERT_TRUE(broken);
    // One error for the texture index and one for the alpha mode; neither stops the other from
    // being reported.
    EXPECT_EQ(broken.package->errorCount(), 2u);
    // The bad index becomes -1, the value for no texture, and the unknown mode becomes Opaque,
    // which is also glTF's default.
    EXPECT_EQ(broken.package->materials()[1].normalTexture, -1);
    EXPECT_EQ(broken.package->materials()[1].alphaMode, AlphaMode::Opaque);
}

} // namespace
