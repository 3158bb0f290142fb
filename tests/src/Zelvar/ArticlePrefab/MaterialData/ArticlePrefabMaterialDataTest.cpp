// Material data items: the lookup by SKU, the choice of a material set by override tags, and the
// run-time materials made once from the chosen set.

#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataOverride.h"
#include "Zelvar/ArticlePrefab/MaterialData/SOArticlePrefabMaterialData.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar::ArticlePrefab;

namespace {

std::shared_ptr<engine::Material> material(const std::string& name) {
    auto m = std::make_shared<engine::Material>(name);
    m->setMainColor({0.5f, 0.5f, 0.5f, 1.0f});
    return m;
}

PairMaterialColor pair(std::shared_ptr<engine::Material> m, glm::vec4 color = glm::vec4(1.0f)) {
    PairMaterialColor p;
    p._material = std::move(m);
    p._color = color;
    return p;
}

// An item whose default set is "Oak" and whose overrides are B ("Birch") then A ("Ash").
ArticlePrefabMaterialDataItem taggedItem() {
    ArticlePrefabMaterialDataItem item;
    item._sSKU = "OAK";
    item._materials = {pair(material("Oak"))};
    item._materialOverrides = {{"B", {pair(material("Birch"))}}, {"A", {pair(material("Ash"))}}};
    return item;
}

std::string chosen(const ArticlePrefabMaterialDataItem& item,
                   const std::vector<std::string>* tags) {
    const auto& set = item.GetMaterialArray(tags);
    return set.empty() || !set.front()._material ? "" : set.front()._material->name();
}

} // namespace

TEST(ArticlePrefabMaterialData, GetItemFindsTheFirstExactSKU) {
    auto data = std::make_shared<SOArticlePrefabMaterialData>();
    data->_items.resize(3);
    data->_items[0]._sSKU = "RED";
    data->_items[1]._sSKU = "BLU";
    data->_items[2]._sSKU = "BLU";
    EXPECT_EQ(data->GetItem(std::string("BLU")).get(), &data->_items[1]);
    EXPECT_EQ(data->GetItem(std::string("blu")), nullptr);
    EXPECT_EQ(data->GetItem(std::nullopt), nullptr);

    // A linked item keeps its asset alive.
    std::weak_ptr<SOArticlePrefabMaterialData> asset = data;
    std::shared_ptr<ArticlePrefabMaterialDataItem> item = data->GetItem(std::string("RED"));
    data.reset();
    EXPECT_FALSE(asset.expired());
    EXPECT_EQ(item->_sSKU, "RED");
}

TEST(ArticlePrefabMaterialData, TagOrderChoosesTheSetNotOverrideOrder) {
    const ArticlePrefabMaterialDataItem item = taggedItem();
    struct Case {
        std::vector<std::string> tags;
        const char* set;
    };
    const Case cases[] = {
        {{}, "Oak"},         {{"A", "B"}, "Ash"}, {{"B", "A"}, "Birch"},
        {{"X", "A"}, "Ash"}, {{"X"}, "Oak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chosen(item, &c.tags), c.set) << testing::PrintToString(c.tags);
    }
    EXPECT_EQ(chosen(item, nullptr), "Oak");
}

TEST(ArticlePrefabMaterialData, RunTimeMaterialsAreTintedCopiesOfTheOverriddenSet) {
    engine::World world;
    auto& holder = world.createObject("Override").addComponent<ArticlePrefabMaterialDataOverride>();
    holder._sTags = {"A"};

    ArticlePrefabMaterialDataItem item = taggedItem();
    const std::shared_ptr<engine::Material> ash =
        item._materialOverrides[1]._materials[0]._material;
    item._materialOverrides[1]._materials = {pair(nullptr), pair(ash, {0, 1, 0, 1})};

    const auto& runtime = item.MaterialsRuntime();
    ASSERT_EQ(runtime.size(), 2u);
    ASSERT_NE(runtime[0], nullptr);
    EXPECT_EQ(runtime[1], nullptr) << "the skipped entry's slot stays empty at the end";
    EXPECT_NE(runtime[0], ash) << "a copy";
    EXPECT_EQ(runtime[0]->name(), "Ash");
    EXPECT_EQ(runtime[0]->mainColor(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(runtime[0]->color("_Color3"), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(ash->mainColor(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)) << "the original is unchanged";
    EXPECT_EQ(item.MaterialRuntime(), runtime[0]);

    // Made once: later tag changes do not remake them.
    holder._sTags = {"B"};
    EXPECT_EQ(item.MaterialRuntime(), runtime[0]);
}

TEST(ArticlePrefabMaterialData, AnEmptySetMakesNothingAndIsTriedAgain) {
    ArticlePrefabMaterialDataItem item;
    EXPECT_EQ(item.MaterialRuntime(), nullptr);
    EXPECT_TRUE(item.MaterialsRuntime().empty());
    item._materials = {pair(material("Oak"), {1, 0, 0, 1})};
    ASSERT_NE(item.MaterialRuntime(), nullptr);
    EXPECT_EQ(item.MaterialRuntime()->mainColor(), glm::vec4(1, 0, 0, 1));
}
