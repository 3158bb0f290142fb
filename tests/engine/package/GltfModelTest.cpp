// Plain glTF 2.0 files as designers export them: .gltf with files beside it and data URIs, .glb,
// the node tree made into scene objects, and a table of broken files, each one message naming
// the file and the JSON path while the rest still reads.

#include "engine/package/GltfModel.h"

#include "GltfFixture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;
using gltftest::Fixture;
using testing::HasSubstr;

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

void expectWhole(const GltfModel& model) {
    EXPECT_EQ(joined(model.problems), "");
    ASSERT_EQ(model.meshes.size(), 2u);
    ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
    const MeshPrimitive& quad = model.meshes[0].primitives[0];
    EXPECT_EQ(quad.positions.size(), 12u);
    EXPECT_EQ(quad.normals.size(), 12u);
    EXPECT_EQ(quad.uvs.size(), 8u);
    EXPECT_EQ(quad.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(quad.material, 0);
    ASSERT_EQ(model.meshes[1].primitives.size(), 1u);
    EXPECT_EQ(model.meshes[1].primitives[0].positions[3], 1.0f); // from the data URI
    ASSERT_EQ(model.textures.size(), 1u);
    EXPECT_FALSE(model.textures[0].png.empty());
    EXPECT_EQ(model.materials[0].baseColorTexture, 0);
    EXPECT_EQ(model.materials[1].baseColor[2], 1.0f);
    EXPECT_EQ(model.roots, (std::vector<std::size_t>{0, 2, 3}));
}

TEST(GltfModel, ReadsAGltfWithFilesAndDataUrisAndTheSameAsAGlb) {
    TempFolder folder;
    Fixture fixture;
    GltfReadResult gltf = readGltfFile(fixture.write(folder));
    ASSERT_TRUE(gltf.model) << gltf.error;
    expectWhole(*gltf.model);
    GltfReadResult glb = readGltfFile(fixture.writeGlb(folder));
    ASSERT_TRUE(glb.model) << glb.error;
    expectWhole(*glb.model);
    EXPECT_EQ(glb.model->textures[0].png, gltf.model->textures[0].png);
}

TEST(GltfModel, ReadsTheSecondCoordinatesAndTangents) {
    TempFolder folder;
    Fixture fixture;
    // Tangents in a buffer of their own (a data URI); the second set shares the first's accessor.
    const std::vector<float> tangents{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, -1};
    std::string bytes;
    gltftest::append(bytes, tangents);
    fixture.gltf["buffers"].push_back(
        {{"byteLength", bytes.size()},
         {"uri", "data:application/octet-stream;base64," + gltftest::base64(bytes)}});
    fixture.gltf["bufferViews"].push_back({{"buffer", 2}, {"byteLength", bytes.size()}});
    fixture.gltf["accessors"].push_back(
        {{"bufferView", 5}, {"componentType", 5126}, {"count", 4}, {"type", "VEC4"}});
    auto& attributes = fixture.gltf["meshes"][0]["primitives"][0]["attributes"];
    attributes["TEXCOORD_1"] = 2;
    attributes["TANGENT"] = 5;
    GltfReadResult read = readGltfFile(fixture.write(folder));
    ASSERT_TRUE(read.model) << read.error;
    EXPECT_EQ(joined(read.model->problems), "");
    const MeshPrimitive& quad = read.model->meshes[0].primitives[0];
    EXPECT_EQ(quad.uvs2, quad.uvs);
    EXPECT_EQ(quad.tangents, tangents);
}

TEST(GltfModel, MakesTheNodeTreeWithTransformsMeshesAndLights) {
    TempFolder folder;
    Fixture fixture;
    GltfReadResult read = readGltfFile(fixture.write(folder));
    ASSERT_TRUE(read.model);
    World world;
    SceneObject& root = instantiateGltf(world, *read.model);
    EXPECT_EQ(root.name(), "quad.gltf");
    ASSERT_EQ(root.transform().childCount(), 3u);
    Transform& frame = *root.transform().child(0);
    ASSERT_EQ(frame.childCount(), 1u);
    Transform& quad = *frame.child(0);
    EXPECT_EQ(quad.sceneObject().name(), "Quad");
    const glm::vec3 position = quad.position(); // the parent's translation and the matrix's
    EXPECT_NEAR(position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(position.y, 1.0f, 1e-5f);
    auto* renderer = quad.sceneObject().getComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->mesh()->primitiveCount(), 1u);
    ASSERT_EQ(renderer->sharedMaterials().size(), 1u);
    EXPECT_TRUE(renderer->sharedMaterials()[0]->hasTexture("_MainTex"));
    std::vector<Light*> lights = root.getComponentsInChildren<Light>();
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0]->type, LightType::Directional);
    EXPECT_EQ(lights[0]->intensity, 2.0f);
}

TEST(GltfModel, StripsFansAndUnindexedTrianglesBecomeTriangleLists) {
    TempFolder folder;
    Fixture fixture;
    fixture.gltf["meshes"][0]["primitives"][0]["mode"] = 6; // a fan of 0 1 2 0 2 3
    fixture.gltf["meshes"][1]["primitives"][0]["mode"] = 5; // a strip of three vertices
    GltfReadResult read = readGltfFile(fixture.write(folder));
    ASSERT_TRUE(read.model);
    EXPECT_EQ(read.model->meshes[0].primitives[0].indices,
              (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 0, 0, 0, 2, 0, 2, 3}));
    EXPECT_EQ(read.model->meshes[1].primitives[0].indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

struct BrokenCase {
    const char* name;
    std::function<void(Fixture&, const TempFolder&)> breakIt;
    const char* message;
    int maxTextureSize = 0;
    bool quadKept = false;      // the quad still reads (only something else was spoilt)
    const char* also = nullptr; // a further part of the message
};

TEST(GltfModel, EachFaultIsOneMessageWithTheFileAndPathAndTheRestStillReads) {
    const BrokenCase cases[] = {
        {"missing buffer file",
         [](Fixture& f, const TempFolder&) { f.gltf["buffers"][0]["uri"] = "gone.bin"; },
         "quad.gltf: $.buffers[0]: cannot read '", 0, false,
         "/gone.bin': No such file or directory; what is in it is left out"},
        {"link out of the folder",
         [](Fixture& f, const TempFolder& folder) {
             folder.write("linked.bin", f.quadBin);
             folder.write("model/placeholder", "");
             std::filesystem::create_symlink(folder.path() / "linked.bin",
                                             folder.path() / "model" / "linked.bin");
             f.gltf["buffers"][0]["uri"] = "linked.bin";
         },
         "quad.gltf: $.buffers[0]: 'linked.bin' leaves the model's folder"},
        {"JPEG over the GPU's size",
         [](Fixture& f, const TempFolder&) {
             // The header of an 8192 x 4096 baseline JPEG, as far as its frame marker.
             f.png = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08"
                                 "\x10\x00\x20\x00\x03",
                                 18);
         },
         "quad.gltf: $.images[0]: 8192 x 4096 pixels is over the GPU's largest texture (4096 per "
         "side) ($.textures[0], drawn without it)",
         4096, true},
        {"accessor past its view",
         [](Fixture& f, const TempFolder&) { f.gltf["accessors"][0]["count"] = 400; },
         "quad.gltf: $.accessors[0]: reads past the end of $.bufferViews[0] (400 elements from "
         "byte 0 of 48) (POSITION of $.meshes[0].primitives[0], which is left out)"},
        {"accessor's view missing",
         [](Fixture& f, const TempFolder&) { f.gltf["accessors"][2]["bufferView"] = 9; },
         "quad.gltf: $.accessors[2]: bufferView 9 does not exist (TEXCOORD_0 of "
         "$.meshes[0].primitives[0], which is left out)"},
        {"accessor missing",
         [](Fixture& f, const TempFolder&) {
             f.gltf["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 17;
         },
         "quad.gltf: $.accessors[17]: does not exist (NORMAL of $.meshes[0].primitives[0], which "
         "is left out)"},
        {"index past the last vertex", [](Fixture& f, const TempFolder&) { f.indices[4] = 7; },
         "quad.gltf: $.accessors[3]: index 7 is past the last vertex 3 (indices of "
         "$.meshes[0].primitives[0], which is left out)"},
        {"accessor decoding to far more than the file holds",
         [](Fixture& f, const TempFolder&) {
             f.gltf["accessors"][0].erase("bufferView"); // zeros, as many as it says
             f.gltf["accessors"][0]["count"] = 50000000;
         },
         "quad.gltf: $.accessors[0]: would decode to more than 8 times the model's buffers with "
         "the accessors before it (POSITION of $.meshes[0].primitives[0], which is left out)"},
        {"view outside its buffer",
         [](Fixture& f, const TempFolder&) { f.gltf["bufferViews"][1]["byteLength"] = 4000; },
         "quad.gltf: $.accessors[1]: $.bufferViews[1]: lies outside $.buffers[0] (NORMAL of "
         "$.meshes[0].primitives[0], which is left out)"},
        {"buffer shorter than it says",
         [](Fixture& f, const TempFolder&) { f.gltf["buffers"][0]["byteLength"] = 4000; },
         "quad.gltf: $.buffers[0]: holds 140 bytes, fewer than its byteLength 4000; what is in "
         "it is left out"},
        {"buffer path leaving the folder",
         [](Fixture& f, const TempFolder& folder) {
             folder.write("outside.bin", f.quadBin);
             f.gltf["buffers"][0]["uri"] = "../outside.bin";
         },
         "quad.gltf: $.buffers[0]: '../outside.bin' leaves the model's folder; what is in it is "
         "left out"},
        {"absolute buffer path",
         [](Fixture& f, const TempFolder&) { f.gltf["buffers"][0]["uri"] = "/etc/hostname"; },
         "quad.gltf: $.buffers[0]: '/etc/hostname' leaves the model's folder"},
        {"image path through a folder and out",
         [](Fixture& f, const TempFolder&) { f.gltf["images"][0]["uri"] = "maps/../../green.png"; },
         "quad.gltf: $.images[0]: 'maps/../../green.png' leaves the model's folder "
         "($.textures[0], drawn without it)",
         0, true},
        {"malformed data URI",
         [](Fixture& f, const TempFolder&) {
             f.gltf["buffers"][1]["uri"] = "data:application/octet-stream;base64,AB$C";
         },
         "quad.gltf: $.buffers[1]: the data URI's base64 is malformed; what is in it is left out",
         0, true},
        {"texture over the GPU's size", [](Fixture&, const TempFolder&) {},
         "quad.gltf: $.images[0]: 2 x 2 pixels is over the GPU's largest texture (1 per side) "
         "($.textures[0], drawn without it)",
         1, true},
        {"image that is no image", [](Fixture& f, const TempFolder&) { f.png = "not a picture"; },
         "quad.gltf: $.images[0]: is not a PNG or JPEG image ($.textures[0], drawn without it)", 0,
         true},
        {"node with a missing mesh",
         [](Fixture& f, const TempFolder&) { f.gltf["nodes"][2]["mesh"] = 5; },
         "quad.gltf: $.nodes[2].mesh: does not exist; the node shows nothing", 0, true},
        {"node cycle", [](Fixture& f, const TempFolder&) { f.gltf["nodes"][1]["children"] = {0}; },
         "quad.gltf: $.nodes[0]: is reached twice (a cycle?); shown once", 0, true},
    };
    log::setEnabled(false);
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Fixture fixture;
        c.breakIt(fixture, folder);
        GltfReadOptions options;
        options.maxTextureSize = c.maxTextureSize;
        GltfReadResult read = readGltfFile(fixture.write(folder), options);
        ASSERT_TRUE(read.model) << read.error;
        const GltfModel& model = *read.model;
        ASSERT_FALSE(model.problems.empty());
        EXPECT_THAT(model.problems[0], HasSubstr(c.message));
        if (c.also) {
            EXPECT_THAT(model.problems[0], HasSubstr(c.also));
        }
        // Whatever the fault spoilt, the rest is there to draw.
        ASSERT_EQ(model.meshes.size(), 2u);
        EXPECT_EQ(model.meshes[0].primitives.size(), c.quadKept ? 1u : 0u);
        if (std::string(c.name) != "malformed data URI") {
            EXPECT_EQ(model.meshes[1].primitives.size(), 1u);
        }
        World world;
        SceneObject& root = instantiateGltf(world, model);
        EXPECT_FALSE(root.getComponentsInChildren<Light>().empty());
    }
    log::setEnabled(true);
}

TEST(GltfModel, FilesThatAreNoGltfGiveNoModel) {
    log::setEnabled(false);
    TempFolder folder;
    folder.write("plain.gltf", "{\"asset\": {\"version\": \"1.0\"}}");
    folder.write("junk.glb", std::string("glTF\x02\0\0\0\xff\0\0\0", 12));
    folder.write("text.gltf", "hello");
    EXPECT_EQ(readGltfFile(folder.file("plain.gltf")).error,
              "plain.gltf: $.asset.version: is not glTF 2");
    EXPECT_THAT(readGltfFile(folder.file("junk.glb")).error, HasSubstr("junk.glb: truncated"));
    EXPECT_THAT(readGltfFile(folder.file("text.gltf")).error,
                HasSubstr("text.gltf: is neither glTF JSON nor a .glb"));
    EXPECT_FALSE(readGltfFile(folder.file("absent.gltf")).model);
    log::setEnabled(true);
}

} // namespace
