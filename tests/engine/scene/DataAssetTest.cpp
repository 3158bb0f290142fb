/*
 * Loads JSON data assets from a temporary resource folder and checks how they are found, shared
 * and refused. The fixture registers an asset type and a component that refers to it; the tests
 * write files below resources/assets and reach them by bare name, through a scene text or the
 * registry's load. Search folders, cache and registries are global to the process, so the fixture
 * clears the folders and the cache around each test. An asset that can't be loaded gives null and
 * a logged error, while a bad field costs only that field.
 */
#include "engine/scene/DataAsset.h"

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

namespace {

struct Palette : engine::DataAsset {
    std::vector<glm::vec4> colours;
    int columns = 4;
};

struct Swatches : engine::Component {
    std::shared_ptr<Palette> palette;
};

class DataAssetTest : public testing::Test {
protected:
    void SetUp() override {
        engine::resources::clearSearchFolders();
        engine::resources::addSearchFolder(temp.file("resources"));
        auto& registry = engine::DataAssetRegistry::global();
        registry.clearCache();
        // In one process this runs again for each test of the fixture, so it depends on repeated
        // registration being accepted.
        registry.add<Palette>("Palette")
            .field("colours", &Palette::colours)
            .field("columns", &Palette::columns);
        engine::ComponentRegistry::global()
            .add<Swatches>("Swatches")
            .field("palette", &Swatches::palette);
    }
    void TearDown() override {
        // Runs before temp is destroyed, so neither cached assets nor the search folder carry over
        // into the next test.
        engine::DataAssetRegistry::global().clearCache();
        engine::resources::clearSearchFolders();
    }

    TempFolder temp;
    engine::CapturingLogSink log;
};

TEST_F(DataAssetTest, LoadsOnceAndIsSharedByEveryUser) {
    temp.write(
        "resources/assets/Warm.json",
        R"({"type": "Palette", "fields": {"colours": ["#ff0000", [0, 0, 1, 1]], "columns": 2}})");
    engine::World world;
    const auto result = engine::readSceneText(world, world.activeScene(), R"({"objects": [
        {"name": "a", "components": [{"type": "Swatches", "fields": {"palette": {"asset": "Warm"}}}]},
        {"name": "b", "components": [{"type": "Swatches", "fields": {"palette": {"asset": "Warm"}}}]}]})",
                                              "Test.scene.json");
    ASSERT_TRUE(result.ok()) << log.dump();
    const auto users = world.findAll<Swatches>();
    ASSERT_EQ(users.size(), 2u);
    ASSERT_NE(users[0]->palette, nullptr);
    // Compares the pointers, not the contents: two equal but separate palettes would fail.
    EXPECT_EQ(users[0]->palette, users[1]->palette) << "one object, shared by reference";
    EXPECT_EQ(users[0]->palette->assetName(), "Warm");
    EXPECT_EQ(users[0]->palette->columns, 2);
    ASSERT_EQ(users[0]->palette->colours.size(), 2u);
    // The text "#ff0000" has no alpha digits, so alpha becomes 1.
    EXPECT_EQ(users[0]->palette->colours[0], glm::vec4(1, 0, 0, 1));
}

TEST_F(DataAssetTest, ProblemsAreLoggedOnceWithTheirPlace) {
    temp.write("resources/assets/Typeless.json", R"({"fields": {}})");
    temp.write("resources/assets/Odd.json",
               R"({"type": "Palette", "fields": {"columns": "many"}})");
    temp.write("resources/assets/Broken.json", R"({"type": )");
    auto& registry = engine::DataAssetRegistry::global();

    EXPECT_EQ(registry.load("Missing"), nullptr);
    // The second request gives null again but adds no message, so the count below stays at 1.
    EXPECT_EQ(registry.load("Missing"), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "No data asset 'Missing'"), 1);

    // Without a type the registry can't tell which class to create, so even an empty but valid
    // field list gives no asset.
    EXPECT_EQ(registry.load("Typeless"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "assets/Typeless: type: missing"));
    EXPECT_EQ(registry.load("Broken"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "assets/Broken: line 1"));

    const auto odd = registry.load<Palette>("Odd");
    ASSERT_NE(odd, nullptr) << "a bad field keeps its default, the asset still loads";
    // The text "many" is refused for columns, which leaves the 4 from the struct.
    EXPECT_EQ(odd->columns, 4);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "assets/Odd: fields.columns"));

    // Odd was loaded as a Palette just above. Asking for it as another type gives null and an
    // error instead of a wrongly cast pointer.
    struct Other : engine::DataAsset {};
    EXPECT_EQ(registry.load<Other>("Odd"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "'Odd' is not a Other"));
}

} // namespace
