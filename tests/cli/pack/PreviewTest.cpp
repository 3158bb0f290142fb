// The preview scene written into a small package: its only and default glTF scene (the template
// scenes moved to the root's extras), reusing the template's mesh where the materials are the
// same, one added mesh where they differ, the variants on its primitives; the reader keeps only
// the templates; errors leave no bytes.

#include "pack/Preview.h"

#include "engine/package/Package.h"
#include "engine/package/PackageWriter.h"

#include <gtest/gtest.h>

namespace {

engine::PackageContent twoLegs() {
    engine::PackageContent content;
    engine::MeshPrimitive triangle;
    triangle.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    triangle.material = 0;
    content.meshes.push_back({"Leg", {triangle}});
    content.materials.push_back({"Oak"});
    content.materials.push_back({"Walnut"});
    content.templates.push_back({"Stool", engine::JsonTree::parse(R"({"name": "Stool", "children": [
            {"name": "Leg_0", "mesh": 0}, {"name": "Leg_1", "mesh": 0, "active": false}]})")});
    return content;
}

pack::PreviewScene drawnLeg(int material) {
    pack::PreviewNode leg;
    leg.name = "Leg_0";
    leg.position = {0.5f, 0.0f, 0.0f};
    leg.mesh = 0;
    leg.materials = {material};
    pack::PreviewNode root;
    root.name = "Stool";
    root.children.push_back(leg);
    return {{root}, {}};
}

TEST(PreviewScene, IsTheDefaultSceneAndReusesTheMeshWhenTheMaterialsAgree) {
    const engine::PackageWriteResult written = engine::writePackage(twoLegs());
    ASSERT_TRUE(written.ok()) << written.error;
    const pack::PreviewResult preview = pack::addPreviewScene(written.bytes, drawnLeg(0));
    ASSERT_TRUE(preview.ok()) << preview.error;
    const engine::JsonTree gltf = pack::packageJson(preview.bytes);
    ASSERT_TRUE(gltf.is_object());
    EXPECT_EQ(gltf["scene"], 0);
    ASSERT_EQ(gltf["scenes"].size(), 1u);
    EXPECT_EQ(gltf["scenes"][0]["name"], pack::kPreviewSceneName);
    EXPECT_EQ(gltf["extras"]["templates"],
              engine::JsonTree::parse(R"([{"name": "Stool", "nodes": [0]}])"));
    EXPECT_EQ(gltf["meshes"].size(), 1u); // no copy of the mesh
    const std::size_t root = gltf["scenes"][0]["nodes"][0].get<std::size_t>();
    const std::size_t leg = gltf["nodes"][root]["children"][0].get<std::size_t>();
    EXPECT_EQ(gltf["nodes"][leg]["mesh"], 0);
    EXPECT_EQ(gltf["nodes"][leg]["translation"], engine::JsonTree::parse("[0.5, 0.0, 0.0]"));
    EXPECT_EQ(gltf["nodes"][root]["children"].size(), 1u); // the inactive leg is left out

    // The reader sees only the template, whole.
    engine::PackageOpenResult opened = engine::Package::open(preview.bytes, "stool.glb");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened.package->templateNames(), std::vector<std::string>{"Stool"});
    EXPECT_EQ(opened.package->errorCount(), 0u);
    // The same input, the same bytes.
    EXPECT_EQ(pack::addPreviewScene(written.bytes, drawnLeg(0)).bytes, preview.bytes);
}

TEST(PreviewScene, OtherMaterialsAndVariantsGetAMeshOfTheirOwnOnTheSameAccessors) {
    const engine::PackageWriteResult written = engine::writePackage(twoLegs());
    ASSERT_TRUE(written.ok()) << written.error;
    pack::PreviewScene scene = drawnLeg(1);
    scene.variants = {"matLeg/OAK", "matLeg/WAL"};
    scene.roots[0].children[0].variantMaterials = {{0}, {1}};
    const pack::PreviewResult preview = pack::addPreviewScene(written.bytes, scene);
    ASSERT_TRUE(preview.ok()) << preview.error;
    const engine::JsonTree gltf = pack::packageJson(preview.bytes);
    ASSERT_EQ(gltf["meshes"].size(), 2u);
    const engine::JsonTree& added = gltf["meshes"][1]["primitives"][0];
    EXPECT_EQ(added["material"], 1);
    EXPECT_EQ(added["attributes"], gltf["meshes"][0]["primitives"][0]["attributes"]);
    // Both variants map the primitive, the one that keeps its material too (a viewer lists only
    // mapped variants and switches back through them).
    EXPECT_EQ(added["extensions"]["KHR_materials_variants"]["mappings"],
              engine::JsonTree::parse(
                  R"([{"material": 0, "variants": [0]}, {"material": 1, "variants": [1]}])"));
    EXPECT_EQ(gltf["extensions"]["KHR_materials_variants"]["variants"][1]["name"], "matLeg/WAL");
    const std::string info = pack::describePreview(gltf);
    EXPECT_NE(info.find("  Stool/Leg_0: mesh Leg (preview); materials Walnut\n"), std::string::npos)
        << info;
    EXPECT_NE(info.find("  matLeg/OAK: 1 primitive(s)\n"), std::string::npos) << info;
    EXPECT_NE(info.find("  matLeg/WAL: 1 primitive(s)\n"), std::string::npos) << info;
}

TEST(PreviewScene, RefusesWhatItCannotWrite) {
    const engine::PackageWriteResult written = engine::writePackage(twoLegs());
    ASSERT_TRUE(written.ok()) << written.error;
    const pack::PreviewResult once = pack::addPreviewScene(written.bytes, drawnLeg(0));
    ASSERT_TRUE(once.ok()) << once.error;
    pack::PreviewScene badMesh = drawnLeg(0);
    badMesh.roots[0].children[0].mesh = 7;
    const std::vector<std::uint8_t> notGlb = {'n', 'o', 't', ' ', 'g', 'l', 'b'};
    struct Case {
        const char* what;
        std::span<const std::uint8_t> bytes;
        pack::PreviewScene scene;
        const char* error;
    } cases[] = {
        {"a second preview", once.bytes, drawnLeg(0), "preview scene already"},
        {"a mesh it lacks", written.bytes, badMesh, "mesh 7 is not one of the 1 meshes"},
        {"a material it lacks", written.bytes, drawnLeg(5), "material 5 is not one of the 2"},
        {"no package", notGlb, drawnLeg(0), "not a glTF binary"},
    };
    for (const Case& c : cases) {
        const pack::PreviewResult result = pack::addPreviewScene(c.bytes, c.scene);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_TRUE(result.bytes.empty()) << c.what;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.what << ": " << result.error;
    }
}

} // namespace
