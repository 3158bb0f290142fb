// Template references: both forms loading on first use from the data folder, sharing between
// copies, failures logged once, and the field's JSON forms.

#include "engine/scene/TemplateAsset.h"

#include "../package/PackageTestSupport.h"
#include "SceneTestSupport.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;
using namespace scenetest;

namespace {

class Holder : public Component {
public:
    TemplateAsset model;
    TemplateAsset data;
};

class TemplateAssetTest : public testing::Test {
protected:
    void SetUp() override {
        registry->add<Holder>("Holder").field("model", &Holder::model).field("data", &Holder::data);
        FolderSettings settings;
        settings.applicationName = "TemplateAssetTests";
        settings.data = temp.file("data");
        settings.persistent = temp.file("persistent");
        settings.temporaryCache = temp.file("cache");
        configureFolders(settings);
        temp.write("data/templates/Lamp.template.json",
                   R"({"name": "Lamp", "components": [{"type": "Lamp", "fields": {"count": 3}}]})");
        std::filesystem::create_directories(temp.file("data/packages"));
        ASSERT_TRUE(
            files::writeBytes(temp.file("data/packages/table.glb"), packagetest::tablePackage()));
    }
    void TearDown() override { TemplateAsset::closePackages(); }

    // Reads a scene of Holder objects, one per pair of field values.
    std::vector<Holder*>
    readHolders(const std::vector<std::pair<const char*, const char*>>& pairs) {
        JsonTree scene = {{"objects", JsonTree::array()}};
        for (const auto& [model, data] : pairs) {
            JsonTree fields = {{"model", JsonTree::parse(model)}, {"data", JsonTree::parse(data)}};
            scene["objects"].push_back(
                {{"name", "Holder"},
                 {"components", JsonTree::array({{{"type", "Holder"}, {"fields", fields}}})}});
        }
        SceneReadResult read =
            readScene(world, world.activeScene(), scene, "Room.scene.json", *registry);
        EXPECT_TRUE(read.ok()) << log.dump();
        std::vector<Holder*> holders;
        for (SceneObject* root : read.roots) {
            holders.push_back(root->getComponent<Holder>());
        }
        return holders;
    }

    TempFolder temp;
    std::unique_ptr<ComponentRegistry> registry = makeRegistry();
    World world;
    CapturingLogSink log;
};

TEST_F(TemplateAssetTest, BothFormsLoadOnFirstUseAndAreShared) {
    const char* lampFile = R"({"templateFile": "templates/Lamp.template.json"})";
    const char* table = R"({"package": "packages/table.glb", "template": "Table"})";
    const char* tableData = R"({"package": "packages/table.glb", "template": "TableData"})";
    std::vector<Holder*> holders = readHolders({{lampFile, table}, {lampFile, tableData}});
    ASSERT_EQ(holders.size(), 2u);
    Holder& first = *holders[0];
    EXPECT_TRUE(first.model.isSet());
    EXPECT_EQ(first.model.templateFile(), "templates/Lamp.template.json");
    EXPECT_EQ(first.data.packageFile(), "packages/table.glb");
    EXPECT_EQ(first.data.templateName(), "Table");
    EXPECT_EQ(world.templateScene().roots().size(), 0u) << "nothing loads before it is asked for";

    std::shared_ptr<ObjectTemplate> lamp = first.model.get();
    ASSERT_NE(lamp, nullptr) << log.dump();
    ASSERT_NE(lamp->component<Lamp>(), nullptr) << "read with the scene's registry";
    EXPECT_EQ(lamp->component<Lamp>()->count, 3);
    EXPECT_EQ(first.model.get(), lamp);
    EXPECT_EQ(holders[1]->model.get(), lamp) << "another reference to the same loaded template";

    std::shared_ptr<ObjectTemplate> tableTemplate = first.data.get();
    ASSERT_NE(tableTemplate, nullptr) << log.dump();
    EXPECT_EQ(tableTemplate->root()->name(), "Table");
    EXPECT_EQ(tableTemplate->component<Lamp>()->count, 4);

    // The package stays open: its other template loads with the file gone.
    std::filesystem::remove(temp.file("data/packages/table.glb"));
    std::shared_ptr<ObjectTemplate> data = holders[1]->data.get();
    ASSERT_NE(data, nullptr) << log.dump();
    EXPECT_EQ(data->root()->name(), "TableData");

    // A copied component shares the references and their templates.
    SceneObject* copy = instantiate(first.sceneObject(), nullptr, *registry);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComponent<Holder>()->model.get(), lamp);
    EXPECT_EQ(copy->getComponent<Holder>()->data.get(), tableTemplate);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
}

TEST_F(TemplateAssetTest, AReferenceThatCannotLoadLogsOnceNamingTheFile) {
    temp.write("data/templates/Broken.template.json", "{\"name\": ");
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"templateFile": "templates/Chair.template.json"})", "templates/Chair.template.json"},
        {R"({"templateFile": "templates/Broken.template.json"})", "Broken.template.json"},
        {R"({"package": "packages/chair.glb", "template": "Chair"})", "packages/chair.glb"},
        {R"({"package": "packages/table.glb", "template": "Chair"})",
         "table.glb: has no template 'Chair'"},
    };
    for (const Case& c : cases) {
        log.clear();
        std::vector<Holder*> holders = readHolders({{c.json, "null"}});
        ASSERT_EQ(holders.size(), 1u) << c.json;
        TemplateAsset copy = holders[0]->model;
        EXPECT_EQ(holders[0]->model.get(), nullptr) << c.json;
        EXPECT_EQ(holders[0]->model.get(), nullptr) << c.json;
        EXPECT_EQ(copy.get(), nullptr) << c.json;
        EXPECT_EQ(log.count(LogLevel::Error), 1) << c.json << "\n" << log.dump();
        EXPECT_TRUE(log.contains(LogLevel::Error, c.message)) << c.json << "\n" << log.dump();
        EXPECT_EQ(holders[0]->data.get(), nullptr) << "null is not set, and no error";
        EXPECT_FALSE(holders[0]->data.isSet());
    }
}

// Package references reach packages only through the installed loader.
class TextTemplates final : public PackageTemplateLoader {
public:
    std::shared_ptr<ObjectTemplate> loadTemplate(World& world, const std::string& path,
                                                 const std::string& templateName,
                                                 const ComponentRegistry& registry) override {
        asked.push_back(path + " " + templateName);
        return ObjectTemplate::fromText(world, R"({"name": "FromLoader"})", templateName, registry);
    }
    void closePackages() override { ++closed; }

    std::vector<std::string> asked;
    int closed = 0;
};

TEST_F(TemplateAssetTest, PackageReferencesGoThroughTheInstalledLoader) {
    PackageTemplateLoader* installed = TemplateAsset::packageLoader();
    ASSERT_NE(installed, nullptr) << "the package layer installs its loader";
    struct Restore {
        PackageTemplateLoader* loader;
        ~Restore() { TemplateAsset::setPackageLoader(loader); }
    } restore{installed};

    TextTemplates loader;
    TemplateAsset::setPackageLoader(&loader);
    TemplateAsset table = TemplateAsset::fromPackage("packages/table.glb", "Table", *registry);
    std::shared_ptr<ObjectTemplate> loaded = table.get();
    ASSERT_NE(loaded, nullptr) << log.dump();
    EXPECT_EQ(loaded->root()->name(), "FromLoader");
    EXPECT_EQ(table.get(), loaded);
    EXPECT_EQ(loader.asked,
              (std::vector<std::string>{folders::data() + "/packages/table.glb Table"}));
    TemplateAsset::closePackages();
    EXPECT_EQ(loader.closed, 1);

    TemplateAsset::setPackageLoader(nullptr);
    TemplateAsset chair = TemplateAsset::fromPackage("packages/table.glb", "Chair", *registry);
    EXPECT_EQ(chair.get(), nullptr);
    EXPECT_EQ(chair.get(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "no package loader"), 1) << log.dump();
    TemplateAsset::closePackages(); // nothing to close
}

TEST_F(TemplateAssetTest, FieldFormsReadAndWriteBack) {
    std::vector<Holder*> holders =
        readHolders({{R"({"templateFile": "templates/Lamp.template.json"})",
                      R"({"package": "packages/table.glb", "template": "Table"})"}});
    ASSERT_EQ(holders.size(), 1u);
    JsonTree written = writeObjectTree(holders[0]->sceneObject(), *registry);
    const JsonTree& fields = written["components"][0]["fields"];
    EXPECT_EQ(fields["model"], JsonTree({{"templateFile", "templates/Lamp.template.json"}}));
    EXPECT_EQ(fields["data"], JsonTree({{"package", "packages/table.glb"}, {"template", "Table"}}));

    for (const char* bad : {R"("templates/Lamp.template.json")", R"({"templateFile": 3})",
                            R"({"templateFile": ""})", R"({"package": "packages/table.glb"})",
                            R"({"templateFile": "a.json", "template": "Table"})"}) {
        log.clear();
        JsonTree json = JsonTree::parse(bad);
        TemplateAsset value;
        ReadContext context("Room.scene.json");
        EXPECT_FALSE(FieldCodec<TemplateAsset>::read(json, value, context)) << bad;
        EXPECT_FALSE(value.isSet()) << bad;
        EXPECT_EQ(log.count(LogLevel::Error, "expected null, {\"templateFile\": path}"), 1) << bad;
    }

    // A template made in code is used as it is, and has no file to write.
    std::shared_ptr<ObjectTemplate> made =
        ObjectTemplate::fromText(world, R"({"name": "Made"})", "Made", *registry);
    TemplateAsset given(made);
    EXPECT_TRUE(given.isSet());
    EXPECT_EQ(given.get(), made);
    WriteContext context;
    EXPECT_TRUE(FieldCodec<TemplateAsset>::write(given, context).is_null());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "made in code"));
}

} // namespace
