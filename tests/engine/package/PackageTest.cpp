// Model packages: writing and reading back templates and render data, determinism, and every
// kind of bad file.

#include "engine/package/Package.h"

#include "../scene/SceneTestSupport.h"
#include "PackageTestSupport.h"
#include "TempFolder.h"
#include "engine/core/EulerAngles.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/ContentHash.h"
#include "engine/platform/Files.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;
using namespace packagetest;
using namespace scenetest;

namespace {

struct PackageFixture {
    std::unique_ptr<ComponentRegistry> registry = makeRegistry();
    World world;
    CapturingLogSink log;
};

std::unique_ptr<Package> openTable(const std::vector<std::uint8_t>& bytes) {
    PackageOpenResult opened = Package::open(bytes, "table.glb");
    EXPECT_TRUE(opened) << opened.error;
    return std::move(opened.package);
}

TEST(Package, TemplatesRoundTripWithReferencesTransformsAndMeshes) {
    PackageFixture f;
    PackageWriteResult written = writePackage(tableContent());
    ASSERT_TRUE(written.ok()) << written.error;
    std::unique_ptr<Package> package = openTable(written.bytes);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->templateNames(), (std::vector<std::string>{"Table", "TableData"}));
    EXPECT_EQ(package->errorCount(), 0u);

    TemplateLoadResult table = package->loadTemplate(f.world, "Table", *f.registry);
    ASSERT_TRUE(table) << table.error;
    EXPECT_EQ(table.errorCount, 0u);
    SceneObject* root = table.objectTemplate->root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Table");
    EXPECT_EQ(root->tag(), "Article");
    EXPECT_EQ(root->layer(), 3);
    ASSERT_EQ(root->transform().childCount(), 1u);
    SceneObject& leg = root->transform().child(0)->sceneObject();
    EXPECT_EQ(leg.name(), "Leg");
    EXPECT_FALSE(leg.activeSelf());
    EXPECT_EQ(leg.transform().localPosition(), glm::vec3(0.5f, -0.25f, 0.0f));
    EXPECT_EQ(leg.transform().localScale(), glm::vec3(1.0f, 2.0f, 1.0f));
    glm::quat expected = eulerDegreesToQuat({0, 90, 0});
    EXPECT_NEAR(std::abs(glm::dot(leg.transform().localRotation(), expected)), 1.0f, 1e-6f);

    // References inside the template point at the template's own objects, both ways.
    const Lamp* rootLamp = root->getComponent<Lamp>();
    ASSERT_NE(rootLamp, nullptr);
    EXPECT_EQ(rootLamp->count, 4);
    EXPECT_EQ(rootLamp->anchor.get(), &leg);
    EXPECT_EQ(rootLamp->partner.get(), leg.getComponent<Lamp>());
    EXPECT_EQ(leg.getComponent<Recorder>()->peer.get(), root->getComponent<Recorder>());
    ASSERT_EQ(table.meshes.size(), 1u);
    EXPECT_EQ(table.meshes[0].object, &leg);
    EXPECT_EQ(table.meshes[0].mesh, 0u);

    TemplateLoadResult data = package->loadTemplate(f.world, "TableData", *f.registry);
    ASSERT_TRUE(data) << data.error;
    ASSERT_NE(data.objectTemplate->component<Lamp>(), nullptr);
    EXPECT_EQ(data.objectTemplate->component<Lamp>()->count, 7);
    EXPECT_EQ(data.objectTemplate->component<Lamp>()->names,
              (std::vector<std::string>{"oak", "ash"}));
    EXPECT_TRUE(data.meshes.empty());

    PackageContent content = tableContent();
    ASSERT_EQ(package->meshes().size(), 1u);
    ASSERT_EQ(package->meshes()[0].primitives.size(), 1u);
    const MeshPrimitive& in = content.meshes[0].primitives[0];
    const MeshPrimitive& out = package->meshes()[0].primitives[0];
    EXPECT_EQ(package->meshes()[0].name, "LegMesh");
    EXPECT_EQ(out.positions, in.positions);
    EXPECT_EQ(out.normals, in.normals);
    EXPECT_EQ(out.uvs, in.uvs);
    EXPECT_EQ(out.indices, in.indices);
    EXPECT_EQ(out.material, 0);
    ASSERT_EQ(package->materials().size(), 1u);
    EXPECT_EQ(package->materials()[0].name, "Oak");
    EXPECT_EQ(package->materials()[0].baseColor, content.materials[0].baseColor);
    EXPECT_EQ(package->materials()[0].metallic, 0.0f);
    EXPECT_EQ(package->materials()[0].roughness, 0.7f);
    EXPECT_EQ(package->materials()[0].baseColorTexture, 0);
    ASSERT_EQ(package->textures().size(), 1u);
    EXPECT_EQ(package->textures()[0].name, "OakGrain");
    EXPECT_EQ(package->textures()[0].png, tinyPng());
    ASSERT_EQ(package->assets().size(), 1u);
    EXPECT_EQ(package->assets()[0].name, "TableFinishes");
    EXPECT_EQ(package->assets()[0].document, content.assets[0].document);
    EXPECT_FALSE(f.log.contains(LogLevel::Error, ""));
}

TEST(Package, SecondCoordinatesAndTangentsRoundTrip) {
    PackageContent content = tableContent();
    MeshPrimitive& triangle = content.meshes[0].primitives[0];
    triangle.uvs2 = {0.5f, 0.5f, 0.75f, 0.5f, 0.5f, 0.75f};
    triangle.tangents = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, -1};
    PackageWriteResult written = writePackage(content);
    ASSERT_TRUE(written.ok()) << written.error;
    std::unique_ptr<Package> package = openTable(written.bytes);
    ASSERT_NE(package, nullptr);
    const MeshPrimitive& out = package->meshes()[0].primitives[0];
    EXPECT_EQ(out.uvs2, triangle.uvs2);
    EXPECT_EQ(out.tangents, triangle.tangents);

    triangle.tangents.pop_back();
    EXPECT_THAT(writePackage(content).error, testing::HasSubstr("one tangent"));
}

TEST(Package, TemplatesOutliveTheirPackage) {
    PackageFixture f;
    std::unique_ptr<Package> package = openTable(tablePackage());
    ASSERT_NE(package, nullptr);
    TemplateLoadResult table = package->loadTemplate(f.world, "Table", *f.registry);
    package.reset();
    ASSERT_TRUE(table);
    ASSERT_NE(table.objectTemplate->root(), nullptr);
    EXPECT_EQ(table.objectTemplate->component<Lamp>()->count, 4);
}

TEST(Package, OpensFromAFile) {
    TempFolder temp;
    CapturingLogSink log;
    ASSERT_TRUE(files::writeBytes(temp.file("table.glb"), tablePackage()));
    PackageOpenResult opened = Package::openFile(temp.file("table.glb"));
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_EQ(opened.package->name(), "table.glb");
    EXPECT_TRUE(opened.package->hasTemplate("TableData"));

    PackageOpenResult missing = Package::openFile(temp.file("lamp.glb"));
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("lamp.glb"), std::string::npos) << missing.error;
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST(Package, WritingIsDeterministic) {
    std::vector<std::uint8_t> first = tablePackage();
    std::vector<std::uint8_t> second = tablePackage();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(ContentHash::of(first), ContentHash::of(second));
    EXPECT_EQ(first.size() % 4, 0u);
}

// Trees built in code hold signed integers; a mesh index is any non-negative whole number.
TEST(Package, MeshIndexMayBeASignedInteger) {
    PackageContent content = tableContent();
    content.templates[0].object["mesh"] = static_cast<int>(0);
    EXPECT_TRUE(writePackage(content).ok());
}

TEST(Package, WriterNamesTheBadPieceOfContent) {
    struct Case {
        const char* name;
        void (*breakIt)(PackageContent&);
        const char* message;
    };
    const Case cases[] = {
        {"mesh index", [](PackageContent& c) { c.templates[0].object["mesh"] = 5; }, "Table"},
        {"negative mesh index", [](PackageContent& c) { c.templates[0].object["mesh"] = -1; },
         "Table"},
        {"rotation", [](PackageContent& c) { c.templates[1].object["rotation"] = "x"; },
         "TableData.rotation"},
        {"vertex index", [](PackageContent& c) { c.meshes[0].primitives[0].indices[2] = 3; },
         "LegMesh"},
        {"material", [](PackageContent& c) { c.meshes[0].primitives[0].material = 2; }, "LegMesh"},
        {"texture",
         [](PackageContent& c) {
             c.textures[0].png = {1, 2, 3};
         },
         "OakGrain"},
        {"asset name used twice", [](PackageContent& c) { c.assets.push_back(c.assets[0]); },
         "asset 'TableFinishes': the name is used twice"},
        {"asset without a type", [](PackageContent& c) { c.assets[0].document.erase("type"); },
         "asset 'TableFinishes'"},
        {"asset without a name", [](PackageContent& c) { c.assets[0].name.clear(); },
         "asset 0: has no name"},
        {"infinite position",
         [](PackageContent& c) { c.meshes[0].primitives[0].positions[4] = INFINITY; },
         "mesh 'LegMesh' primitive 0: positions, normals and texture coordinates must be finite"},
        {"not-a-number normal",
         [](PackageContent& c) { c.meshes[0].primitives[0].normals[0] = NAN; }, "LegMesh"},
        {"infinite colour", [](PackageContent& c) { c.materials[0].baseColor[1] = INFINITY; },
         "material 'Oak'"},
        {"infinite texture scale",
         [](PackageContent& c) { c.materials[0].baseColorTextureScale[0] = -INFINITY; },
         "material 'Oak'"},
        {"object position out of float range",
         [](PackageContent& c) {
             c.templates[1].object["position"] = {1e308, 0, 0};
         },
         "TableData.position: expected three finite numbers"},
        {"zero quaternion",
         [](PackageContent& c) {
             c.templates[1].object["rotation"] = {0, 0, 0, 0};
         },
         "TableData.rotation"},
    };
    for (const Case& c : cases) {
        PackageContent content = tableContent();
        c.breakIt(content);
        PackageWriteResult written = writePackage(content);
        EXPECT_FALSE(written.ok()) << c.name;
        EXPECT_NE(written.error.find(c.message), std::string::npos)
            << c.name << ": " << written.error;
        EXPECT_TRUE(written.bytes.empty()) << c.name;
    }
}

TEST(Package, MissingTemplateIsAnErrorValue) {
    PackageFixture f;
    std::unique_ptr<Package> package = openTable(tablePackage());
    ASSERT_NE(package, nullptr);
    EXPECT_FALSE(package->hasTemplate("Chair"));
    TemplateLoadResult chair = package->loadTemplate(f.world, "Chair", *f.registry);
    EXPECT_FALSE(chair);
    EXPECT_NE(chair.error.find("table.glb: has no template 'Chair'"), std::string::npos)
        << chair.error;
    EXPECT_NE(chair.error.find("'Table', 'TableData'"), std::string::npos) << chair.error;
}

TEST(Package, UnknownComponentIsOneErrorAndTheRestLoads) {
    PackageFixture f;
    PackageContent content = tableContent();
    content.templates[0].object["children"][0]["components"].push_back(
        {{"type", "Sparkle"}, {"fields", {{"rate", 2}}}});
    std::unique_ptr<Package> package = openTable(writePackage(content).bytes);
    ASSERT_NE(package, nullptr);
    TemplateLoadResult table = package->loadTemplate(f.world, "Table", *f.registry);
    ASSERT_TRUE(table) << table.error;
    EXPECT_EQ(table.errorCount, 1u);
    EXPECT_EQ(f.log.count(LogLevel::Error), 1);
    EXPECT_TRUE(f.log.contains(LogLevel::Error,
                               "table.glb, template 'Table', node 'Leg': unknown component type "
                               "'Sparkle'"));
    SceneObject& leg = table.objectTemplate->root()->transform().child(0)->sceneObject();
    EXPECT_NE(leg.getComponent<Lamp>(), nullptr);
    EXPECT_NE(leg.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(table.objectTemplate->component<Lamp>()->anchor.get(), &leg);
}

TEST(Package, BadAssetEntriesAreLeftOutAndTheRestOpens) {
    Chunks chunks = split(tablePackage());
    chunks.json["extras"]["assets"]["Loose"] = {{"fields", JsonTree::object()}};
    chunks.json["extras"]["assets"]["Number"] = 3;
    CapturingLogSink log;
    PackageOpenResult opened = Package::open(join(chunks), "table.glb");
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_EQ(opened.package->errorCount(), 2u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "table.glb: asset 'Loose' is not a typed document"));
    ASSERT_EQ(opened.package->assets().size(), 1u);
    EXPECT_EQ(opened.package->assets()[0].name, "TableFinishes");

    chunks.json["extras"]["assets"] = JsonTree::array();
    PackageOpenResult notObject = Package::open(join(chunks), "table.glb");
    ASSERT_TRUE(notObject);
    EXPECT_EQ(notObject.package->errorCount(), 1u);
    EXPECT_TRUE(notObject.package->assets().empty());
}

TEST(Package, BrokenContainersAreErrorValues) {
    const std::vector<std::uint8_t> good = tablePackage();
    auto withWord = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "truncated"},
        {"short header", {good.begin(), good.begin() + 9}, "truncated"},
        {"wrong magic", withWord(0, 0x12345678), "wrong magic"},
        {"version 1", withWord(4, 1), "version 1"},
        {"cut short", {good.begin(), good.end() - 10}, "truncated"},
        {"declared length below a header", withWord(8, 1), "too few for a JSON chunk"},
        {"JSON chunk past the end", withWord(12, 0x7FFFFFFF), "JSON chunk is incomplete"},
        {"first chunk not JSON", withWord(16, 0x004E4942), "first chunk is not JSON"},
        {"JSON syntax", join("{\"asset\": {\"version\": \"2.0\"", {}), "not JSON: line 1"},
        {"not glTF", join("{\"scenes\": []}", {}), "asset.version"},
        {"glTF 1", join("{\"asset\": {\"version\": \"1.0\"}}", {}), "asset.version"},
    };
    for (const Case& c : cases) {
        CapturingLogSink log;
        PackageOpenResult opened = Package::open(c.bytes, "broken.glb");
        EXPECT_FALSE(opened) << c.name;
        EXPECT_NE(opened.error.find("broken.glb: "), std::string::npos) << c.name;
        EXPECT_NE(opened.error.find(c.message), std::string::npos)
            << c.name << ": " << opened.error;
        EXPECT_EQ(log.count(LogLevel::Error), 1) << c.name;
    }
}

TEST(Package, EveryPrefixOfAPackageIsHandled) {
    PackageFixture f;
    const std::vector<std::uint8_t> good = tablePackage();
    for (std::size_t size = 0; size < good.size(); ++size) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + size);
        PackageOpenResult opened = Package::open(cut, "cut.glb");
        // A header that declares fewer bytes than the file has cannot be told from a whole file,
        // so only the declared length decides; every prefix shorter than it is refused.
        EXPECT_FALSE(opened) << size;
    }
}

JsonTree& positionView(JsonTree& gltf) {
    return gltf["bufferViews"][gltf["accessors"][0]["bufferView"].get<std::size_t>()];
}

TEST(Package, BadAccessorsAndViewsLeaveTheirMeshEmpty) {
    struct Case {
        const char* name;
        void (*breakIt)(JsonTree&);
        const char* message;
    };
    const Case cases[] = {
        {"accessor view missing", [](JsonTree& j) { j["accessors"][0]["bufferView"] = 99; },
         "buffer view 99 does not exist"},
        {"view past the chunk", [](JsonTree& j) { positionView(j)["byteLength"] = 1u << 30; },
         "outside the binary chunk"},
        {"count past the view", [](JsonTree& j) { j["accessors"][0]["count"] = 4000000000u; },
         "past the end of its buffer view"},
        {"offset past the view", [](JsonTree& j) { j["accessors"][0]["byteOffset"] = 8; },
         "past the end of its buffer view"},
        {"position accessor missing",
         [](JsonTree& j) { j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 42; },
         "accessor 42 does not exist"},
        {"wrong accessor type", [](JsonTree& j) { j["accessors"][0]["type"] = "VEC2"; },
         "not of type VEC3"},
        {"negative index", [](JsonTree& j) { j["meshes"][0]["primitives"][0]["indices"] = -1; },
         "indices"},
        {"index past the vertices", [](JsonTree& j) { j["accessors"][3]["bufferView"] = 0; },
         "index past the last vertex"},
        {"material missing", [](JsonTree& j) { j["meshes"][0]["primitives"][0]["material"] = 9; },
         "material that does not exist"},
        {"stride", [](JsonTree& j) { positionView(j)["byteStride"] = 2; }, "byte stride"},
    };
    for (const Case& c : cases) {
        Chunks chunks = split(tablePackage());
        c.breakIt(chunks.json);
        CapturingLogSink log;
        PackageOpenResult opened = Package::open(join(chunks), "table.glb");
        ASSERT_TRUE(opened) << c.name << ": " << opened.error;
        EXPECT_EQ(opened.package->errorCount(), 1u) << c.name;
        ASSERT_EQ(opened.package->meshes().size(), 1u) << c.name;
        EXPECT_TRUE(opened.package->meshes()[0].primitives.empty()) << c.name;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.message)) << c.name;
        EXPECT_TRUE(log.contains(LogLevel::Error, "mesh 'LegMesh' primitive 0")) << c.name;
        EXPECT_EQ(opened.package->textures().size(), 1u) << c.name;
    }
}

TEST(Package, ViewsReadOverAndOverAreCappedAtAMultipleOfTheChunk) {
    // One accessor of 64 KiB, named by 200 primitives: 12.5 MiB to decode from a small file.
    Chunks chunks = split(tablePackage());
    const std::size_t viewStart = chunks.binary.size();
    const std::size_t vertices = 64 * 1024 / 12;
    chunks.binary.resize(viewStart + vertices * 12, 0);
    chunks.json["buffers"][0]["byteLength"] = chunks.binary.size();
    chunks.json["bufferViews"].push_back(
        {{"buffer", 0}, {"byteOffset", viewStart}, {"byteLength", vertices * 12}});
    chunks.json["accessors"].push_back({{"bufferView", chunks.json["bufferViews"].size() - 1},
                                        {"componentType", 5126},
                                        {"count", vertices},
                                        {"type", "VEC3"}});
    const std::size_t accessor = chunks.json["accessors"].size() - 1;
    JsonTree primitives = JsonTree::array();
    for (int i = 0; i < 200; ++i) {
        primitives.push_back({{"attributes", {{"POSITION", accessor}}}});
    }
    chunks.json["meshes"].push_back({{"name", "Shared"}, {"primitives", primitives}});
    CapturingLogSink log;
    PackageOpenResult opened = Package::open(join(chunks), "shared.glb");
    ASSERT_TRUE(opened) << opened.error;
    const MeshData& shared = opened.package->meshes().back();
    std::size_t decoded = 0;
    for (const MeshData& mesh : opened.package->meshes()) {
        for (const MeshPrimitive& primitive : mesh.primitives) {
            decoded += primitive.positions.size() * 4 + primitive.normals.size() * 4 +
                       primitive.uvs.size() * 4 + primitive.indices.size() * 4;
        }
    }
    EXPECT_GT(shared.primitives.size(), 0u);
    EXPECT_LT(shared.primitives.size(), 200u);
    EXPECT_EQ(opened.package->errorCount(), 200u - shared.primitives.size());
    EXPECT_LE(decoded, chunks.binary.size() * 8 + 1024 * 1024);
    EXPECT_TRUE(log.contains(LogLevel::Error, "would decode to more than 8 times the binary chunk"))
        << log.dump();
    // The meshes before it, and the texture, are whole.
    EXPECT_EQ(opened.package->meshes()[0].primitives.size(), 1u);
    EXPECT_FALSE(opened.package->textures()[0].png.empty());
}

TEST(Package, MessagesListAFewNamesOfALongList) {
    PackageFixture f;
    PackageContent content = tableContent();
    for (int i = 0; i < 500; ++i) {
        content.templates.push_back({"Extra" + std::to_string(i), JsonTree{{"name", "Extra"}}});
    }
    std::unique_ptr<Package> package = openTable(writePackage(content).bytes);
    ASSERT_NE(package, nullptr);
    TemplateLoadResult chair = package->loadTemplate(f.world, "Chair", *f.registry);
    EXPECT_FALSE(chair);
    EXPECT_NE(chair.error.find("'Table', 'TableData', 'Extra0'"), std::string::npos) << chair.error;
    EXPECT_NE(chair.error.find(" and 494 more)"), std::string::npos) << chair.error;
    EXPECT_LT(chair.error.size(), 300u);
}

// A package with a preview for ordinary glTF viewers: the preview is its only glTF scene and the
// template scenes sit in the root's extras; the templates read as before.
TEST(Package, TemplatesKeptInTheExtrasBesideAPreviewScene) {
    PackageFixture f;
    Chunks chunks = split(tablePackage());
    chunks.json["extras"]["templates"] = chunks.json["scenes"];
    chunks.json["scenes"] =
        JsonTree::parse(R"([{"name": "preview", "nodes": [0], "extras": {"preview": true}}])");
    std::unique_ptr<Package> package = openTable(join(chunks));
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->templateNames(), (std::vector<std::string>{"Table", "TableData"}));
    EXPECT_FALSE(package->hasTemplate("preview"));
    TemplateLoadResult table = package->loadTemplate(f.world, "Table", *f.registry);
    ASSERT_TRUE(table) << table.error;
    EXPECT_EQ(table.errorCount, 0u);
    EXPECT_TRUE(package->loadTemplate(f.world, "TableData", *f.registry));
}

TEST(Package, BadNodesAreLeftOutOfTheirTemplate) {
    struct Case {
        const char* name;
        void (*breakIt)(JsonTree&);
        const char* message;
        bool loads;
    };
    const Case cases[] = {
        {"node is its own child", [](JsonTree& j) { j["nodes"][1]["children"] = {1}; },
         "appears twice", true},
        {"child missing",
         [](JsonTree& j) {
             j["nodes"][0]["children"] = {1, 77};
         },
         "node 77: does not exist", true},
        {"extras not an object", [](JsonTree& j) { j["nodes"][1]["extras"] = 3; },
         "node 'Leg': extras are not an object", true},
        {"bad translation",
         [](JsonTree& j) {
             j["nodes"][1]["translation"] = {1, "a", 2};
         },
         "node 'Leg': translation", true},
        {"mesh missing", [](JsonTree& j) { j["nodes"][1]["mesh"] = 4; },
         "node 'Leg': mesh does not exist", true},
        {"root missing", [](JsonTree& j) { j["scenes"][0]["nodes"] = {12}; }, "node 12", false},
        {"no root", [](JsonTree& j) { j["scenes"][0]["nodes"] = JsonTree::array(); }, "", false},
    };
    for (const Case& c : cases) {
        PackageFixture f;
        Chunks chunks = split(tablePackage());
        c.breakIt(chunks.json);
        std::unique_ptr<Package> package = openTable(join(chunks));
        ASSERT_NE(package, nullptr) << c.name;
        TemplateLoadResult table = package->loadTemplate(f.world, "Table", *f.registry);
        EXPECT_EQ(bool(table), c.loads) << c.name << ": " << table.error;
        EXPECT_TRUE(f.log.contains(LogLevel::Error, c.message)) << c.name;
        if (c.loads) {
            EXPECT_GE(table.errorCount, 1u) << c.name;
            EXPECT_EQ(table.objectTemplate->component<Lamp>()->count, 4) << c.name;
        } else {
            EXPECT_FALSE(table.error.empty()) << c.name;
        }
        // The other template does not suffer.
        EXPECT_TRUE(package->loadTemplate(f.world, "TableData", *f.registry)) << c.name;
    }
}

} // namespace
