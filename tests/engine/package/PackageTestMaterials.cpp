// Model packages: materials and textures as engine objects, and the material and data-asset
// names in a package's templates resolved to the package's own objects.

#include "PackageTestSupport.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/package/Package.h"
#include "engine/platform/Resources.h"
#include "engine/render/Material.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace packagetest;

namespace {

// The data asset type of tableContent()'s "TableFinishes".
struct Finishes : DataAsset {
    // Plain data: the list is read with no lookup, while the two pointers below are written in
    // JSON as names that the loader has to resolve.
    std::vector<std::string> names;
    std::shared_ptr<Material> material;
    // An asset may name another asset of its own type, so a document can also name itself.
    // AnAssetNamingItselfIsAnErrorNotALoop uses this.
    std::shared_ptr<Finishes> fallback;
};

// A list element that is neither component nor asset. It brings its own field table, which lets a
// material name nested inside a list be read and resolved like a top-level one.
struct Swatch {
    std::shared_ptr<Material> material;
    glm::vec4 color{1.0f};
    static const FieldTable<Swatch>& fieldTable() {
        // Built once, on first use, by the lambda. The strings are the JSON keys, so renaming one
        // breaks the JSON texts in the tests below.
        static const FieldTable<Swatch> table = [] {
            FieldTable<Swatch> t;
            t.field("material", &Swatch::material).field("color", &Swatch::color);
            return t;
        }();
        return table;
    }
};

// Reaches a material in three ways: directly, through an asset, and inside list elements. The
// tests compare what the three lead to.
class Finish : public Component {
public:
    std::shared_ptr<Material> material;
    std::shared_ptr<Finishes> finishes;
    std::vector<Swatch> swatches;
};

class PackageMaterials : public testing::Test {
protected:
    void SetUp() override {
        // The asset registry is shared by the whole process. Without this, an asset cached by an
        // earlier test could be handed out again here and hide a load that should happen.
        DataAssetRegistry::global().clearCache();
        DataAssetRegistry::global()
            .add<Finishes>("Finishes")
            .field("names", &Finishes::names)
            .field("material", &Finishes::material)
            .field("fallback", &Finishes::fallback);
        // Component types go into the fixture's own registry, so this registration ends with the
        // test, unlike the asset type above.
        registry.add<Finish>("Finish")
            .field("material", &Finish::material)
            .field("finishes", &Finish::finishes)
            .field("swatches", &Finish::swatches);
    }
    void TearDown() override {
        // The cache and the search folders are both global and outlive the fixture, so they are
        // emptied here for the tests that follow.
        DataAssetRegistry::global().clearCache();
        resources::clearSearchFolders();
    }

    // tableContent() with two more templates whose Finish components hold the given fields.
    static PackageContent withFinishes(const char* fields) {
        // Chair and Stool get identical fields, so a test can load both and check that they share
        // objects. The text must be one JSON object, as it becomes the component's "fields".
        PackageContent content = tableContent();
        for (const char* name : {"Chair", "Stool"}) {
            JsonTree object = {{"name", name}};
            object["components"] =
                JsonTree::array({{{"type", "Finish"}, {"fields", JsonTree::parse(fields)}}});
            content.templates.push_back({name, object});
        }
        return content;
    }

    std::unique_ptr<Package> open(const PackageContent& content) {
        // Goes through the written bytes instead of handing the content over, so a test sees what
        // survives writing and reading. A failure is recorded without stopping the test and can
        // leave the result null, hence the callers' ASSERT_NE. The label "table.glb" is what the
        // expected log texts start with.
        PackageWriteResult written = writePackage(content);
        EXPECT_TRUE(written.ok()) << written.error;
        PackageOpenResult opened = Package::open(written.bytes, "table.glb");
        EXPECT_TRUE(opened) << opened.error;
        return std::move(opened.package);
    }

    // The returned component lives inside the template that keep owns, so keep must outlive the
    // pointer. Null means there was no template or it had no Finish. Passing the same keep twice
    // would destroy the first template.
    const Finish* load(const Package& package, const char* name,
                       std::unique_ptr<ObjectTemplate>& keep) {
        TemplateLoadResult loaded = package.loadTemplate(world, name, registry);
        EXPECT_TRUE(loaded) << loaded.error;
        keep = std::move(loaded.objectTemplate);
        return keep ? keep->component<Finish>() : nullptr;
    }

    // A test's local templates are destroyed before these members, so they go while the world and
    // the registry still exist.
    ComponentRegistry registry;
    World world;
    CapturingLogSink log;
};

TEST_F(PackageMaterials, MaterialsAndTexturesAreObjectsMadeOnOpen) {
    std::unique_ptr<Package> package = open(tableContent());
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->materialObjects().size(), 1u);
    ASSERT_EQ(package->textureObjects().size(), 1u);
    // A reference into the package's own list, good only while the package stays open.
    const std::shared_ptr<Material>& oak = package->materialObjects()[0];
    EXPECT_EQ(oak->name(), "Oak");
    EXPECT_EQ(oak->mainColor(), glm::vec4(0.8f, 0.6f, 0.4f, 1.0f));
    EXPECT_EQ(oak->getFloat("_Metallic"), 0.0f);
    EXPECT_EQ(oak->getFloat("_Roughness"), 0.7f);
    // The data held texture index 0; the material object holds the texture object itself, the same
    // one the package lists.
    EXPECT_EQ(oak->texture("_MainTex"), package->textureObjects()[0]);
    EXPECT_EQ(package->textureObjects()[0]->name(), "OakGrain");
    EXPECT_EQ(package->textureObjects()[0]->png(), tinyPng());
    EXPECT_EQ(package->findMaterial("Oak"), oak);
    EXPECT_EQ(package->findMaterial("Ash"), nullptr);

    // Each opened package has its own objects.
    std::unique_ptr<Package> again = open(tableContent());
    // The first package is still open, so the differing address shows a second object and not
    // reused memory.
    EXPECT_NE(again->findMaterial("Oak"), oak);
}

TEST_F(PackageMaterials, TemplatesShareThePackagesMaterialsAndAssets) {
    std::unique_ptr<Package> package = open(withFinishes(R"({
        "material": {"material": "Oak"}, "finishes": {"asset": "TableFinishes"},
        "swatches": [{"material": {"material": "Oak"}, "color": "#ff0000"}]})"));
    ASSERT_NE(package, nullptr);
    std::unique_ptr<ObjectTemplate> chairTemplate, stoolTemplate;
    const Finish* chair = load(*package, "Chair", chairTemplate);
    const Finish* stool = load(*package, "Stool", stoolTemplate);
    ASSERT_NE(chair, nullptr);
    ASSERT_NE(stool, nullptr);
    // Loading both templates must resolve the names without a single error, those inside the asset
    // included.
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();

    const std::shared_ptr<Material> oak = package->findMaterial("Oak");
    EXPECT_EQ(chair->material, oak);
    EXPECT_EQ(stool->material, oak);
    ASSERT_EQ(chair->swatches.size(), 1u);
    EXPECT_EQ(chair->swatches[0].material, oak);
    // "#ff0000" gives red 1, green 0, blue 0, and alpha 1 because the text names no alpha.
    EXPECT_EQ(chair->swatches[0].color, glm::vec4(1, 0, 0, 1));

    // The asset is made once for the package, and its own fields name the package's material.
    ASSERT_NE(chair->finishes, nullptr);
    EXPECT_EQ(chair->finishes, stool->finishes);
    // Asking the package directly returns the object the templates already hold, so a repeated
    // request does not make a second asset.
    EXPECT_EQ(chair->finishes, package->loadAsset("TableFinishes"));
    EXPECT_EQ(chair->finishes->assetName(), "TableFinishes");
    EXPECT_EQ(chair->finishes->names, (std::vector<std::string>{"oiled", "lacquered"}));
    EXPECT_EQ(chair->finishes->material, oak);

    // Copies share the material; writing gives the name back.
    SceneObject* copy = instantiate(*chairTemplate, nullptr, registry);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComponent<Finish>()->material, oak);
    EXPECT_EQ(copy->getComponent<Finish>()->swatches[0].material, oak);
    JsonTree written = writeObjectTree(*copy, registry);
    // Finish is the template's sole component, hence index 0. The reference goes out as its name,
    // not as the material's contents, which lets the written tree be read again.
    EXPECT_EQ(written["components"][0]["fields"]["material"], JsonTree({{"material", "Oak"}}));
}

TEST_F(PackageMaterials, MissingMaterialIsOneErrorAtItsPlaceAndTheRestLoads) {
    PackageContent content = withFinishes(R"({
        "finishes": {"asset": "TableFinishes"},
        "swatches": [{"material": {"material": "Walnut"}, "color": "#ff0000"},
                     {"material": {"material": "Oak"}}]})");
    // Replaces the asset's valid "Oak" by a name the package lacks. Together with "Walnut" above
    // there are now two bad names, one in the template and one in the asset.
    content.assets[0].document["fields"]["material"] = {{"material", "Teak"}};
    std::unique_ptr<Package> package = open(content);
    ASSERT_NE(package, nullptr);
    // Calls the package directly because load() drops errorCount, which is checked below.
    TemplateLoadResult chair = package->loadTemplate(world, "Chair", registry);
    ASSERT_TRUE(chair) << chair.error;
    const Finish* finish = chair.objectTemplate->component<Finish>();
    ASSERT_NE(finish, nullptr);

    // One error for "Walnut" and one for "Teak"; the valid "Oak" in the second swatch adds none.
    EXPECT_EQ(log.count(LogLevel::Error), 2) << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "table.glb, template 'Chair': components[0].fields.swatches[0]."
                             "material: no material 'Walnut' in table.glb (it has 'Oak')"))
        << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "table.glb, asset 'TableFinishes': fields.material: "
                                              "no material 'Teak'"))
        << log.dump();
    EXPECT_EQ(chair.errorCount, 1u) << "the asset's own error is counted where it is made";

    ASSERT_EQ(finish->swatches.size(), 2u);
    // The bad name leaves this pointer null, yet the colour of the same element and the element
    // after it are still read.
    EXPECT_EQ(finish->swatches[0].material, nullptr);
    EXPECT_EQ(finish->swatches[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(finish->swatches[1].material, package->findMaterial("Oak"));
    ASSERT_NE(finish->finishes, nullptr);
    EXPECT_EQ(finish->finishes->material, nullptr);
    EXPECT_EQ(finish->finishes->names.size(), 2u);
}

TEST_F(PackageMaterials, AnAssetNamingItselfIsAnErrorNotALoop) {
    PackageContent content = withFinishes(R"({"finishes": {"asset": "TableFinishes"}})");
    // Making this asset now asks for the same asset while it is unfinished. Unchecked, that would
    // recurse; if it were resolved, the object would hold a shared_ptr to itself and never be
    // freed.
    content.assets[0].document["fields"]["fallback"] = {{"asset", "TableFinishes"}};
    std::unique_ptr<Package> package = open(content);
    ASSERT_NE(package, nullptr);
    std::unique_ptr<ObjectTemplate> chairTemplate;
    const Finish* chair = load(*package, "Chair", chairTemplate);
    ASSERT_NE(chair, nullptr);
    ASSERT_NE(chair->finishes, nullptr);
    // Just the self-reference is dropped; the material next to it still resolves.
    EXPECT_EQ(chair->finishes->fallback, nullptr);
    EXPECT_EQ(chair->finishes->material, package->findMaterial("Oak"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "asset 'TableFinishes': names itself")) << log.dump();
}

TEST_F(PackageMaterials, OutsideAPackageAMaterialReadsNullWithOneError) {
    SceneReadResult read = readSceneText(world, world.activeScene(), R"({"objects": [
        {"name": "Chair", "components": [{"type": "Finish", "fields": {
            "material": {"material": "Oak"}, "swatches": [{"color": "#00ff00"}]}}]}]})",
                                         "Room.scene.json", registry);
    EXPECT_TRUE(read.parsed);
    // The swatch gives no material at all, and that is not an error; the one counted is the named
    // "Oak".
    EXPECT_EQ(read.errorCount, 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 1) << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Room.scene.json: objects[0].components[0].fields."
                                              "material: material 'Oak' cannot be resolved"))
        << log.dump();
    const Finish* finish = world.findFirst<Finish>();
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->material, nullptr);
    ASSERT_EQ(finish->swatches.size(), 1u);
}

TEST_F(PackageMaterials, AssetsThePackageLacksComeFromTheResources) {
    TempFolder temp;
    temp.write("resources/assets/SharedFinishes.json",
               R"({"type": "Finishes", "fields": {"names": ["waxed"]}})");
    resources::addSearchFolder(temp.file("resources"));
    // The package's asset list holds just "TableFinishes", so this name has to be found through
    // the search folder added above.
    std::unique_ptr<Package> package =
        open(withFinishes(R"({"finishes": {"asset": "SharedFinishes"}})"));
    ASSERT_NE(package, nullptr);
    std::unique_ptr<ObjectTemplate> chairTemplate;
    const Finish* chair = load(*package, "Chair", chairTemplate);
    ASSERT_NE(chair, nullptr);
    ASSERT_NE(chair->finishes, nullptr);
    // The same object as the global registry returns, not a private copy for the package.
    EXPECT_EQ(chair->finishes, DataAssetRegistry::global().load<Finishes>("SharedFinishes"));
    EXPECT_EQ(chair->finishes->names, (std::vector<std::string>{"waxed"}));

    // This name exists neither in the package nor in the folder, so the lookup ends in null and an
    // error.
    EXPECT_EQ(package->loadAsset("Elsewhere"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "table.glb: has no asset 'Elsewhere'"));
}

} // namespace
