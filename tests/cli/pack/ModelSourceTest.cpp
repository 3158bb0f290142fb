// Designer glTF models in package sources, from real files in a temporary folder: a desk with a
// dense top (levels of detail), a frame node whose two legs (one mirrored) merge into one mesh,
// and a JPEG texture; packed, opened as a package and compared, packed twice, and broken in the
// ways designers' files break.

#include "pack/ModelSource.h"

#include "TempFolder.h"
#include "engine/package/Package.h"
#include "engine/package/PackageWriter.h"
#include "engine/platform/Json.h"
#include "pack/Geometry.h"
#include "pack/MeshLevels.h"
#include "pack/PackageSource.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <set>
#include <stb/stb_image_write.h>
#include <string>
#include <vector>

namespace {

using engine::JsonTree;
namespace fs = std::filesystem;

// A square RGB image with pixels from a fixed formula, so each Desk starts with the same texture
// bytes and two builds can be compared exactly.
std::vector<std::uint8_t> jpeg(int size) {
    std::vector<std::uint8_t> pixels(std::size_t(size * size * 3));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The remainder keeps each value within 0 to 250, so the cast to a byte loses nothing: i =
        // 35 gives 245, i = 36 wraps from 252 to 1.
        pixels[i] = std::uint8_t(i * 7 % 251);
    }
    std::vector<std::uint8_t> out;
    // The encoder may hand over the file in several pieces, so the callback appends to the vector
    // passed as context instead of assigning to it.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int bytes) {
            auto* target = static_cast<std::vector<std::uint8_t>*>(context);
            target->insert(target->end(), static_cast<std::uint8_t*>(data),
                           static_cast<std::uint8_t*>(data) + bytes);
        },
        &out, size, size, 3, pixels.data(), 90);
    return out;
}

// The desk: glTF JSON with its buffer in desk.bin and its texture in oak.jpg beside it.
struct Desk {
    // Must stay above folder: members are initialised in the order of their declaration, and
    // folder asks temp for its path.
    TempFolder temp;
    std::string folder = temp.file("sources/Desk");
    // The trees and byte vectors below are only in memory until write(), so a test can break or
    // extend any of them first.
    JsonTree gltf;
    JsonTree package;
    // Neither object has a position or a mesh here, so whatever the packed template shows of them
    // has to come from the mapped glTF nodes.
    JsonTree objects =
        JsonTree::parse(R"({"name": "Desk", "children": [{"name": "Top"}, {"name": "Frame"}]})");
    // Filled by the constructor; every accessor's bytes follow one another in it, and the glTF's
    // single buffer covers the whole of it.
    std::vector<std::uint8_t> bin;
    std::vector<std::uint8_t> texture = jpeg(16);

    // The shapes are encoded first, because that fills bin, the accessors and the views; only then
    // is the glTF tree put together from their final contents and sizes.
    Desk() {
        JsonTree accessors = JsonTree::array(), views = JsonTree::array();
        // Appends one array to bin and describes it with a buffer view and an accessor of its own,
        // so view and accessor numbers run in step. The arrays passed in all have 4-byte elements,
        // which keeps each offset a multiple of 4, as glTF asks of such data.
        auto add = [&](const void* data, std::size_t bytes, std::size_t count, const char* type,
                       int component) {
            // The offset is the size of bin before the insert below; pushing the view after the
            // insert would make it point past its own data.
            views.push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}});
            const auto* from = static_cast<const std::uint8_t*>(data);
            bin.insert(bin.end(), from, from + bytes);
            accessors.push_back({{"bufferView", views.size() - 1},
                                 {"componentType", component},
                                 {"count", count},
                                 {"type", type}});
            // The index of the accessor just added, which is how primitives refer to it: the first
            // call returns 0.
            return accessors.size() - 1;
        };
        // Encodes a shape as four accessors in a fixed order: positions, normals, texture
        // coordinates, indices. The top therefore owns accessors 0 to 3 and the leg 4 to 7, which
        // is why the bad accessor case below hits the top's positions with accessor 0.
        auto primitive = [&](const engine::MeshPrimitive& p, int material) {
            // Added ahead of the returned tree, because the entry's bounds have to be set through
            // its index first.
            JsonTree position = add(p.positions.data(), p.positions.size() * 4,
                                    p.positions.size() / 3, "VEC3", 5126);
            accessors[position.get<std::size_t>()]["min"] = {-1, -1, -1};
            accessors[position.get<std::size_t>()]["max"] = {1, 1, 1};
            return JsonTree{{"attributes",
                             {{"POSITION", position},
                              {"NORMAL", add(p.normals.data(), p.normals.size() * 4,
                                             p.normals.size() / 3, "VEC3", 5126)},
                              {"TEXCOORD_0", add(p.uvs.data(), p.uvs.size() * 4, p.uvs.size() / 2,
                                                 "VEC2", 5126)}}},
                            {"indices", add(p.indices.data(), p.indices.size() * 4,
                                            p.indices.size(), "SCALAR", 5125)},
                            {"material", material}};
        };
        // Dense on purpose, so that there are triangles to drop for both ratios. Material 0 is Oak
        // in the glTF, but becomes slot 1 in the package, behind its own Paint.
        JsonTree top = primitive(pack::makeSphere(0.5f, 48, 24), 0);
        // One mesh serves both leg nodes; the second node mirrors it with a scale of -1 along x.
        JsonTree leg = primitive(pack::makeBox({0.05f, 0.7f, 0.05f}), 1);
        // The tests reach into this tree by index: node 0 is Desk, 1 Top, 2 Frame, and 3 and 4 are
        // both called Leg. The shared name is what the tests for ambiguous nodes rely on. Frame
        // sits at half the leg's height of 0.7, so the legs reach from 0 to 0.7.
        gltf = {{"asset", {{"version", "2.0"}}},
                {"scene", 0},
                {"scenes", {{{"nodes", {0}}}}},
                {"nodes",
                 {{{"name", "Desk"}, {"children", {1, 2}}},
                  {{"name", "Top"}, {"mesh", 0}, {"translation", {0, 0.75, 0}}},
                  {{"name", "Frame"}, {"translation", {0, 0.35, 0}}, {"children", {3, 4}}},
                  {{"name", "Leg"}, {"mesh", 1}, {"translation", {0.4, 0, 0}}},
                  {{"name", "Leg"},
                   {"mesh", 1},
                   {"translation", {-0.4, 0, 0}},
                   {"scale", {-1, 1, 1}}}}},
                {"meshes",
                 {{{"name", "TopMesh"}, {"primitives", {top}}},
                  {{"name", "LegMesh"}, {"primitives", {leg}}}}},
                {"materials",
                 {{{"name", "Oak"},
                   {"pbrMetallicRoughness",
                    {{"baseColorTexture", {{"index", 0}}}, {"roughnessFactor", 0.6}}}},
                  {{"name", "Steel"},
                   {"pbrMetallicRoughness",
                    {{"baseColorFactor", {0.5, 0.5, 0.5, 1}}, {"metallicFactor", 1}}}}}},
                {"textures", {{{"source", 0}}}},
                {"images", {{{"name", "oak"}, {"uri", "oak.jpg"}}}},
                {"accessors", accessors},
                {"bufferViews", views},
                {"buffers", {{{"uri", "desk.bin"}, {"byteLength", bin.size()}}}}};
        package = JsonTree::parse(R"({
            "package": "desk.glb",
            "materials": [{"name": "Paint"}],
            "models": [{"file": "desk.gltf",
                        "objects": [{"node": "Top", "template": "Desk", "object": "Desk/Top"},
                                    {"node": "Desk/Frame", "template": "Desk",
                                     "object": "Desk/Frame"}],
                        "lods": {"ratios": [0.5, 0.25]}}],
            "templates": [{"name": "Desk", "file": "desk.template.json"}]
        })");
    }

    // Puts the current state of all five files on disk. It has to run again after each change,
    // since read() sees the files and not the members.
    void write() const {
        temp.write("sources/Desk/package.json", package.dump());
        temp.write("sources/Desk/desk.template.json", objects.dump());
        temp.write("sources/Desk/desk.gltf", gltf.dump());
        temp.write("sources/Desk/desk.bin", std::string(bin.begin(), bin.end()));
        temp.write("sources/Desk/oak.jpg", std::string(texture.begin(), texture.end()));
    }

    // Needs write() first. The result tests false when the sources have faults, which are then
    // listed in its errors.
    pack::PackageSourceResult read() const { return pack::readPackageSource(folder); }
};

// Puts each line on its own row, so one search covers all the errors and a failing check can print
// them together. No lines give an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

// Finds the first mesh of that name, or null. The pointer leads into the given vector, so it holds
// only while that vector lives and is not changed.
const engine::MeshData* meshNamed(const std::vector<engine::MeshData>& meshes,
                                  const std::string& name) {
    auto found = std::find_if(meshes.begin(), meshes.end(),
                              [&](const engine::MeshData& mesh) { return mesh.name == name; });
    return found == meshes.end() ? nullptr : &*found;
}

// Follows one desk through the whole path: sources are read into content, content is written to
// bytes, and the bytes are opened again. Checks on the templates look at the content, those on
// meshes, materials and levels at the opened package, so a loss in either half shows.
TEST(ModelSource, PacksTheNodesOntoTheTemplateAndOpensAsTheSameContent) {
    Desk desk;
    desk.write();
    pack::PackageSourceResult read = desk.read();
    ASSERT_TRUE(read) << joined(read.errors);
    const engine::PackageContent& content = read.source->content;

    // The objects take their nodes' places; the frame's legs come along in its mesh.
    const JsonTree& top = content.templates[0].object["children"][0];
    const JsonTree& frame = content.templates[0].object["children"][1];
    EXPECT_EQ(top["position"], JsonTree::parse("[0, 0.75, 0]"));
    // The place passes through a float: 0.35 is not exact there and comes back as
    // 0.3499999940395355, while the 0.75 above is exact and stays as it was.
    EXPECT_EQ(frame["position"], JsonTree::parse("[0, 0.3499999940395355, 0]"));
    // The Frame node gives no scale, yet the object receives one, written out as ones.
    EXPECT_EQ(frame["scale"], JsonTree::parse("[1, 1, 1]"));

    engine::PackageWriteResult written = engine::writePackage(content);
    ASSERT_TRUE(written.ok()) << written.error;
    engine::PackageOpenResult opened = engine::Package::open(written.bytes, "desk.glb");
    ASSERT_TRUE(opened) << opened.error;
    const engine::Package& package = *opened.package;
    EXPECT_EQ(package.errorCount(), 0u);

    // The order matters as well as the names, since objects and levels refer to meshes by their
    // index in this list.
    std::vector<std::string> names;
    for (const engine::MeshData& mesh : package.meshes()) {
        names.push_back(mesh.name);
    }
    // The box legs cannot lose triangles within the error, so the frame has no levels.
    EXPECT_EQ(names, (std::vector<std::string>{"Top", "Top.LOD1", "Top.LOD2", "Frame"}));
    EXPECT_EQ(top["mesh"], 0);
    // The top's two levels are listed straight after it at 1 and 2, which moves the frame's mesh
    // to 3.
    EXPECT_EQ(frame["mesh"], 3);

    const engine::MeshData& topMesh = package.meshes()[0];
    // The most detailed mesh keeps all its triangles; only the levels may drop some. The same
    // sphere is built again here to have a count to compare with.
    EXPECT_EQ(pack::triangleCount(topMesh),
              pack::triangleCount({"", {pack::makeSphere(0.5f, 48, 24)}}));
    const engine::MeshData& frameMesh = package.meshes()[3];
    ASSERT_EQ(frameMesh.primitives.size(), 1u); // both legs are steel: one draw
    // Two legs of 12 triangles each.
    EXPECT_EQ(pack::triangleCount(frameMesh), 24u);
    // Every face still faces the way its normals say, the mirrored leg's too.
    const engine::MeshPrimitive& legs = frameMesh.primitives[0];
    // Starting values far outside the desk, so the first corner replaces both.
    float lowX = 1e9f, highX = -1e9f;
    for (std::size_t t = 0; t < legs.indices.size(); t += 3) {
        glm::vec3 p[3], n(0.0f);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = legs.indices[t + std::size_t(k)];
            p[k] = {legs.positions[v * 3], legs.positions[v * 3 + 1], legs.positions[v * 3 + 2]};
            // The three normals are only added up, not averaged: the check below needs just the
            // sign of the dot product, which their length does not change.
            n += glm::vec3(legs.normals[v * 3], legs.normals[v * 3 + 1], legs.normals[v * 3 + 2]);
            lowX = std::min(lowX, p[k].x);
            highX = std::max(highX, p[k].x);
        }
        // Mirroring turns the winding of a triangle round. If the merge moved the positions and
        // normals but kept the index order, the mirrored leg's 12 triangles would fail here.
        EXPECT_GT(glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), n), 0.0f) << "triangle " << t / 3;
    }
    // The leg centres lie 0.4 to either side and a leg is 0.05 thick, so the outer faces stand at
    // 0.4 + 0.025 = 0.425. Both limits together show that neither leg was dropped or laid over the
    // other.
    EXPECT_NEAR(lowX, -0.425f, 1e-5f);
    EXPECT_NEAR(highX, 0.425f, 1e-5f);

    // Materials under their glTF names after the package's own; the JPEG kept byte for byte.
    ASSERT_EQ(package.materials().size(), 3u);
    // Paint, the package's own material, holds index 0, so glTF material 0 lands at 1 and glTF
    // material 1 at 2.
    EXPECT_EQ(package.materials()[1].name, "Oak");
    EXPECT_FLOAT_EQ(package.materials()[1].roughness, 0.6f);
    EXPECT_EQ(package.materials()[1].baseColorTexture, 0);
    EXPECT_EQ(package.materials()[2].name, "Steel");
    EXPECT_FLOAT_EQ(package.materials()[2].metallic, 1.0f);
    ASSERT_EQ(package.textures().size(), 1u);
    // The field is called png but carries the image file's bytes as they are, here a JPEG.
    EXPECT_EQ(package.textures()[0].png, desk.texture);
    // The package's JSON stands as plain text among the written bytes, so a string search finds
    // the member. It expects no space after the colon.
    const std::string text(written.bytes.begin(), written.bytes.end());
    EXPECT_NE(text.find("\"mimeType\":\"image/jpeg\""), std::string::npos);

    // The levels: fewer triangles each, the same material slots, named and listed in order.
    const std::vector<engine::MeshLevelOfDetail> levels = package.levelsOf(0);
    // One level for each of the two ratios; asserted because the checks below mean little without
    // them.
    ASSERT_EQ(levels.size(), 2u);
    // Carried from level to level, so each one is compared with the level before it and the first
    // with the full mesh.
    std::size_t previous = pack::triangleCount(topMesh);
    // The upper limit for the first level; after that, no level may have a larger screen height
    // than the one before it.
    float screenHeight = 1.0f;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        // levelMesh is an index into the package's meshes, not a position within the levels.
        const engine::MeshData& level = package.meshes()[levels[l].levelMesh];
        EXPECT_EQ(levels[l].level, int(l + 1));
        EXPECT_EQ(level.name, "Top.LOD" + std::to_string(l + 1));
        EXPECT_LT(pack::triangleCount(level), previous);
        // The desk's package gives no maxError, so this limit has to hold with the default.
        EXPECT_LE(levels[l].error, 0.02f);
        EXPECT_LE(levels[l].screenHeight, screenHeight);
        ASSERT_EQ(level.primitives.size(), 1u);
        // Slot 1 is Oak, the same as on the full mesh; a simplified mesh must not fall back to
        // another material.
        EXPECT_EQ(level.primitives[0].material, 1);
        previous = pack::triangleCount(level);
        screenHeight = levels[l].screenHeight;
    }
    EXPECT_TRUE(package.levelsOf(3).empty());
}

// Reads the folder afresh for each build, so anything that varies between runs over the same
// files, such as the order of a container, would show as a difference in the bytes.
TEST(ModelSource, TheSameSourcesGiveTheSameBytes) {
    Desk desk;
    desk.write();
    std::vector<std::vector<std::uint8_t>> builds;
    for (int i = 0; i < 2; ++i) {
        pack::PackageSourceResult read = desk.read();
        ASSERT_TRUE(read) << joined(read.errors);
        builds.push_back(engine::writePackage(read.source->content).bytes);
    }
    // Two failed writes could both give no bytes and would then compare equal, so an empty result
    // is ruled out first.
    EXPECT_FALSE(builds[0].empty());
    EXPECT_EQ(builds[0], builds[1]);
}

// Runs the same desk twice: first with a node path that fits two nodes and has to be refused, then
// with one leg renamed so that the path is unique and the placing can be checked.
TEST(ModelSource, ObjectsThatGiveTheirOwnPlaceKeepItAndNestedObjectsAreRelative) {
    Desk desk;
    desk.objects = JsonTree::parse(R"({"name": "Desk", "children": [
        {"name": "Top", "position": [1, 2, 3]},
        {"name": "Frame", "children": [{"name": "Right"}]}]})");
    // Becomes objects[2], the index the expected error names. It gives its mesh a name of its own
    // instead of relying on the node's.
    desk.package["models"][0]["objects"].push_back({{"node", "Desk/Frame/Leg"},
                                                    {"template", "Desk"},
                                                    {"object", "Desk/Frame/Right"},
                                                    {"mesh", "RightLeg"}});
    desk.write();
    pack::PackageSourceResult read = desk.read();
    // Two nodes are called Leg: the path picks the first child of that name only when unique.
    ASSERT_FALSE(read);
    EXPECT_NE(joined(read.errors)
                  .find("$.models[0].objects[2].node: \"Desk/Frame/Leg\" names 2 "
                        "nodes of \"desk.gltf\""),
              std::string::npos)
        << joined(read.errors);
    // Only node 3, the leg that is not mirrored, gets a new name; node 4 stays Leg and remains
    // part of the frame's mesh.
    desk.gltf["nodes"][3]["name"] = "RightLeg";
    desk.package["models"][0]["objects"][2]["node"] = "Desk/Frame/RightLeg";
    // The first write left the old names on disk, so the changed trees have to go out again before
    // reading.
    desk.write();
    read = desk.read();
    ASSERT_TRUE(read) << joined(read.errors);
    const JsonTree& root = read.source->content.templates[0].object;
    // The template's own position wins over the node's [0, 0.75, 0].
    EXPECT_EQ(root["children"][0]["position"], JsonTree::parse("[1, 2, 3]"));
    // An object with a position of its own gets nothing filled in from the node, not even the
    // scale that the frame received in the test above.
    EXPECT_FALSE(root["children"][0].contains("scale"));
    const JsonTree& right = root["children"][1]["children"][0];
    // This is the leg's offset from Frame, not from the scene: the frame's height of 0.35 does not
    // appear in it. The digits are 0.4 after a pass through a float.
    EXPECT_EQ(right["position"], JsonTree::parse("[0.4000000059604645, 0, 0]"));
    const engine::MeshData* frame = meshNamed(read.source->content.meshes, "Frame");
    ASSERT_NE(frame, nullptr);
    // A node mapped to an object of its own is taken out of its ancestor's mesh, otherwise the leg
    // would be drawn twice. Of the 24 triangles, the mirrored leg's 12 remain.
    EXPECT_EQ(pack::triangleCount(*frame), 12u); // the mapped leg left the frame's mesh
}

// Each case breaks one thing in an otherwise good desk and lists pieces of text that the errors
// must contain. To add a case, change the trees or bytes in its function; the loop at the end does
// the writing and reading.
TEST(ModelSource, FaultsNameThePackageFileTheJsonPathAndTheGltfPath) {
    // what labels the case in failure output, change edits the desk before it is written, and
    // every one of the needles has to be found.
    struct Case {
        const char* what;
        std::function<void(Desk&)> change;
        std::vector<std::string> needles;
    };
    const std::vector<Case> cases = {
        {"missing buffer",
         [](Desk& d) { d.gltf["buffers"][0]["uri"] = "gone.bin"; },
         {"package.json: $.models[0].file: desk.gltf: $.buffers[0]:", "gone.bin"}},
        {"bad accessor",
         [](Desk& d) { d.gltf["accessors"][0]["bufferView"] = 99; },
         {"$.models[0].file: desk.gltf: $.accessors[0]: bufferView 99 does not exist"}},
        {"texture over the largest size",
         [](Desk& d) {
             // A PNG header is enough to tell the size.
             const std::uint8_t header[] = {
                 0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                 'R',  0,   0,   0x13, 0x88, 0,    0,    0x13, 0x88, 8, 2, 0,  0,   0};
             // The image is still called oak.jpg, so the size in the expected message can only
             // come from the bytes and not from the file's extension.
             d.texture.assign(std::begin(header), std::end(header));
         },
         {"$.models[0].file: desk.gltf: $.images[0]: 5000 x 5000 pixels is over the GPU's "
          "largest texture (4096 per side)"}},
        {"not glTF",
         [](Desk& d) { d.gltf = JsonTree::parse(R"({"asset": {"version": "1.0"}})"); },
         {"$.models[0].file: desk.gltf: $.asset.version: is not glTF 2"}},
        {"file outside the folder",
         [](Desk& d) { d.package["models"][0]["file"] = "../x.gltf"; },
         {"$.models[0].file: \"../x.gltf\": expected a path inside the package folder"}},
        {"unknown node",
         [](Desk& d) { d.package["models"][0]["objects"][0]["node"] = "Tpo"; },
         {"$.models[0].objects[0].node: no node \"Tpo\" in the scene of \"desk.gltf\" (nodes "
          "with meshes: \"Desk/Top\""}},
        {"node name given twice",
         [](Desk& d) { d.package["models"][0]["objects"][1]["node"] = "Leg"; },
         {"$.models[0].objects[1].node: \"Leg\" names 2 nodes of \"desk.gltf\" "
          "(\"Desk/Frame/Leg\""}},
        {"unknown template",
         [](Desk& d) { d.package["models"][0]["objects"][0]["template"] = "Chair"; },
         {"$.models[0].objects[0].template: no template \"Chair\" in $.templates"}},
        {"object path from the wrong root",
         [](Desk& d) { d.package["models"][0]["objects"][0]["object"] = "Top"; },
         {"$.models[0].objects[0].object: \"Top\": the template \"Desk\"'s root object is "
          "\"Desk\""}},
        {"unknown object",
         [](Desk& d) { d.package["models"][0]["objects"][0]["object"] = "Desk/Lid"; },
         {"$.models[0].objects[0].object: \"Desk/Lid\": \"Desk\" has no child \"Lid\""}},
        {"object with a mesh already",
         [](Desk& d) {
             // The mesh is defined in the package as well as used by the object, so that the
             // reference itself is good and the clash with the mapped node is what gets reported.
             d.package["meshes"] = JsonTree::parse(
                 R"([{"name": "Block", "parts": [{"shape": "box", "size": [1, 1, 1]}]}])");
             d.objects["children"][0]["mesh"] = "Block";
         },
         {"$.models[0].objects[0].object: \"Desk/Top\" in the template \"Desk\" shows a mesh "
          "already"}},
        {"mesh name taken",
         [](Desk& d) { d.package["models"][0]["objects"][1]["mesh"] = "Top"; },
         {"$.models[0].objects[1].mesh: the mesh name \"Top\" is taken"}},
        {"material name taken",
         [](Desk& d) { d.package["materials"][0]["name"] = "Steel"; },
         {"$.models[0].file: desk.gltf: $.materials[1]: the name \"Steel\" is taken"}},
        {"ratios that grow",
         [](Desk& d) {
             // The first ratio is fine; 0.6 is larger than the 0.5 before it, so the error has to
             // name element 1.
             d.package["models"][0]["lods"]["ratios"] = {0.5, 0.6};
         },
         {"$.models[0].lods.ratios[1]: expected a number above 0 and below the ratio before "
          "it, got 0.6"}},
        {"error out of range",
         [](Desk& d) { d.package["models"][0]["lods"]["maxError"] = 0; },
         {"$.models[0].lods.maxError: expected a number above 0 to 1"}},
        {"misspelt member",
         [](Desk& d) { d.package["models"][0]["lod"] = {0.5}; },
         {"$.models[0].lod: unknown member (known here: file, objects, lods)"}},
        {"no objects",
         [](Desk& d) { d.package["models"][0]["objects"] = JsonTree::array(); },
         {"$.models[0].objects: expected a non-empty array"}},
    };
    // A new Desk for each case, with a temporary folder of its own, keeps one case's change from
    // reaching the next.
    for (const Case& c : cases) {
        Desk desk;
        c.change(desk);
        desk.write();
        const pack::PackageSourceResult read = desk.read();
        EXPECT_FALSE(read) << c.what;
        // Searching all errors at once leaves their order open and allows further errors beside
        // the expected one.
        const std::string all = joined(read.errors);
        for (const std::string& needle : c.needles) {
            EXPECT_NE(all.find(needle), std::string::npos)
                << c.what << ": lacks [" << needle << "] in\n"
                << all;
        }
        // This covers every error, not just those the needles match: each has to start with the
        // package file and a JSON path, even when the fault lies in the glTF.
        for (const std::string& error : read.errors) {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // test for a prefix: 0 when it fits, npos otherwise.
            EXPECT_EQ(error.rfind(desk.folder + "/package.json: $", 0), 0u)
                << c.what << ": " << error;
        }
    }
}

// The triangles of a primitive as sorted position triples, each rotated to start at its least
// corner, so that the same surface in another vertex and triangle order compares equal.
std::multiset<std::vector<float>> surface(const engine::MeshPrimitive& primitive) {
    // A multiset, because a set would hide a triangle that was doubled or one of two equal
    // triangles that was lost.
    std::multiset<std::vector<float>> triangles;
    for (std::size_t t = 0; t < primitive.indices.size(); t += 3) {
        std::vector<std::vector<float>> corners;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = primitive.indices[t + std::size_t(k)];
            // A corner is five numbers, the position and the texture coordinates, so a vertex that
            // kept its place but took another's coordinates counts as different. Normals are not
            // compared.
            corners.push_back({primitive.positions[v * 3], primitive.positions[v * 3 + 1],
                               primitive.positions[v * 3 + 2], primitive.uvs[v * 2],
                               primitive.uvs[v * 2 + 1]});
        }
        const auto least = std::min_element(corners.begin(), corners.end()) - corners.begin();
        // Rotating keeps the winding, where sorting would not: b, c, a becomes a, b, c, but the
        // flipped triangle a, c, b stays distinct from it.
        std::rotate(corners.begin(), corners.begin() + least, corners.end());
        std::vector<float> flat;
        for (const auto& corner : corners) {
            flat.insert(flat.end(), corner.begin(), corner.end());
        }
        // Fifteen numbers for each triangle, compared exactly.
        triangles.insert(flat);
    }
    return triangles;
}

// Works on two shapes in one mesh, without files: first the optimising alone, then levels made
// from the optimised mesh, for which both shapes must survive with their materials.
TEST(MeshLevels, OptimisingKeepsTheSurfaceAndLevelsShrinkWithinTheError) {
    engine::MeshData mesh{"Ball",
                          {pack::makeSphere(1.0f, 64, 32), pack::makeTorus(2, 0.3f, 48, 16)}};
    // Differs from the ball's material, so a level that mixed up or dropped a primitive would be
    // noticed.
    mesh.primitives[1].material = 3;
    // optimizeMesh changes its argument in place, so the untouched mesh stays behind as the
    // reference.
    engine::MeshData optimised = mesh;
    pack::optimizeMesh(optimised);
    for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
        // The comparison has no tolerance: vertices and triangles may be put in another order, but
        // no coordinate may change even slightly.
        EXPECT_EQ(surface(optimised.primitives[p]), surface(mesh.primitives[p]));
        // Equal vertices may be merged, but the count must not grow.
        EXPECT_LE(optimised.primitives[p].positions.size(), mesh.primitives[p].positions.size());
    }
    struct Case {
        std::vector<float> ratios;
        float maxError;
        std::size_t levels;
    };
    const Case cases[] = {
        {{0.5f, 0.25f, 0.1f}, 0.05f, 3},
        {{0.5f, 0.49f}, 0.05f, 2}, // close ratios still give two smaller levels
    };
    for (const Case& c : cases) {
        const std::vector<pack::MeshLevel> levels =
            pack::makeLevels(optimised, {c.ratios, c.maxError});
        // Each ratio in both cases yields a level, even 0.49 right after 0.5.
        EXPECT_EQ(levels.size(), c.levels);
        // Counts the triangles of both shapes together and starts at the full mesh, so the first
        // level has to be smaller than that too.
        std::size_t previous = pack::triangleCount(optimised);
        for (const pack::MeshLevel& level : levels) {
            EXPECT_LT(pack::triangleCount(level.mesh), previous);
            EXPECT_LE(level.error, c.maxError);
            ASSERT_EQ(level.mesh.primitives.size(), 2u);
            EXPECT_EQ(level.mesh.primitives[1].material, 3);
            for (const engine::MeshPrimitive& primitive : level.mesh.primitives) {
                // At least one triangle: no shape may vanish from a level altogether.
                EXPECT_GE(primitive.indices.size(), 3u);
                EXPECT_EQ(primitive.normals.size(), primitive.positions.size());
                for (std::uint32_t index : primitive.indices) {
                    // Positions hold three floats for each vertex, so the division gives the
                    // number of vertices. An index beyond it would point outside the level's own
                    // arrays.
                    ASSERT_LT(index, primitive.positions.size() / 3);
                }
            }
            previous = pack::triangleCount(level.mesh);
        }
    }
    // A box has nothing to lose within any small error: no level is no smaller than it.
    EXPECT_TRUE(
        pack::makeLevels({"Box", {pack::makeBox({1, 1, 1})}}, {{0.5f, 0.1f}, 0.02f}).empty());
    // Halving asks for half: within the error, a dense ball gets there.
    const std::vector<pack::MeshLevel> half = pack::makeLevels(optimised, {{0.5f}, 0.05f});
    // Asserted, because half[0] is read next and an empty result would have no such element.
    ASSERT_EQ(half.size(), 1u);
    // Measured over the ball and the torus together: between 45 and 55 percent of the triangles
    // may remain.
    EXPECT_NEAR(double(pack::triangleCount(half[0].mesh)) / double(pack::triangleCount(optimised)),
                0.5, 0.05);
}

} // namespace
