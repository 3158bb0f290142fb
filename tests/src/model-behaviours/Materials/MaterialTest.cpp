// Materials from the chosen option: the slot rule for renderers with more or fewer slots than
// the option has materials, indexed assignment into material slots, and copies between slots on
// a SKU match.

#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "engine/render/MeshRenderer.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterial.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialAssignable.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKU.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Brenvik::ModelBehaviours;
using namespace Brenvik::Zelvar;

using namespace instancetest;
using Brenvik::BObject::Materials::MaterialAccess;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabMaterialDataItem;
using MaterialPtr = std::shared_ptr<engine::Material>;
using ::testing::ElementsAre;

namespace {

MaterialPtr Named(const std::string& name) {
    return std::make_shared<engine::Material>(name);
}

// An instance tracking "matSeat" with options OAK (two materials), ASH (one) and RAW (none),
// and renderers with one, two and three slots.
struct SeatFixture {
    InstanceFixture f{{"matSeat"}};
    ArticleData data;
    std::vector<engine::MeshRenderer*> renderers;
    std::shared_ptr<ArticlePrefabMaterialDataItem> oak =
        std::make_shared<ArticlePrefabMaterialDataItem>();
    std::shared_ptr<ArticlePrefabMaterialDataItem> ash =
        std::make_shared<ArticlePrefabMaterialDataItem>();

    SeatFixture() {
        const MaterialPtr old = Named("old");
        for (std::size_t slots = 1; slots <= 3; ++slots) {
            auto& renderer = f.world.createObject("r" + std::to_string(slots))
                                 .addComponent<engine::MeshRenderer>();
            renderer.setSharedMaterials(std::vector<MaterialPtr>(slots, old));
            renderers.push_back(&renderer);
        }
        oak->_materials = {{Named("oakTop"), glm::vec4(1.0f)}, {Named("oakEdge"), glm::vec4(1.0f)}};
        ash->_materials = {{Named("ash"), glm::vec4(1.0f)}};
        auto group = data.Group("matSeat", {"OAK", "ASH", "RAW"});
        const auto& options = group->OptionCollectionAllOptions()->Options();
        options[0]->SetMaterialData(oak);
        options[1]->SetMaterialData(ash);
        data.Configuration("S1", 0.0f, {group});
    }
    template <class C>
    void Bind(C& component) {
        f.Option("matSeat").OnSKUChanged().addListener(
            [&component](const ArticleInstance::OptionChangedArgument& args) {
                component.HandleArticleInstanceOptionSKUChanged(args);
            });
    }
    void Choose(const char* sku) { f.instance->SetOptionSKU("S1", "matSeat", sku); }
    std::vector<std::string> Slots(std::size_t renderer) const {
        std::vector<std::string> names;
        for (const auto& material : renderers[renderer]->sharedMaterials()) {
            names.push_back(material ? material->name() : "null");
        }
        return names;
    }
};

TEST(OptionChangedMaterial, SlotRuleForEveryRendererSharingTheRuntimeMaterials) {
    SeatFixture s;
    auto& component =
        s.f.world.createObject("seat").addComponent<ArticleInstanceOptionChangedMaterial>();
    for (engine::MeshRenderer* renderer : s.renderers) {
        component._renderer.emplace_back(renderer);
    }
    s.Bind(component);
    s.f.instance->SetArticleConfigurationGroup(s.data.group); // OAK: two materials

    EXPECT_THAT(s.Slots(0), ElementsAre("oakTop"));
    EXPECT_THAT(s.Slots(1), ElementsAre("oakTop", "oakEdge"));
    EXPECT_THAT(s.Slots(2), ElementsAre("oakTop", "oakEdge", "oakEdge")); // the last repeats
    // The option's run-time materials themselves, shared by every renderer.
    const auto& runtime = s.oak->MaterialsRuntime();
    EXPECT_EQ(s.renderers[0]->sharedMaterials()[0], runtime[0]);
    EXPECT_EQ(s.renderers[2]->sharedMaterials()[2], runtime[1]);

    s.Choose("ASH");
    EXPECT_THAT(s.Slots(2), ElementsAre("ash", "ash", "ash"));
    s.Choose("RAW"); // no material data: the slots stay
    EXPECT_THAT(s.Slots(2), ElementsAre("ash", "ash", "ash"));
}

TEST(OptionChangedMaterialAssignable, WritesTheIndexedMaterialIntoItsSlots) {
    SeatFixture s;
    auto& component = s.f.world.createObject("seat")
                          .addComponent<ArticleInstanceOptionChangedMaterialAssignable>();
    component._items.resize(3);
    component._items[0]._iDataMaterialIndex = 1;
    component._items[0]._materialAccess = {MaterialAccess(s.renderers[2], 0),
                                           MaterialAccess(s.renderers[1], 1)};
    component._items[1]._iDataMaterialIndex = 0;
    component._items[1]._materialAccess = {MaterialAccess(s.renderers[0], 4)}; // no such slot
    component._items[2]._iDataMaterialIndex = 2;                               // past the list
    component._items[2]._materialAccess = {MaterialAccess(s.renderers[0], 0)};
    s.Bind(component);
    s.f.instance->SetArticleConfigurationGroup(s.data.group);

    EXPECT_THAT(s.Slots(2), ElementsAre("oakEdge", "old", "old"));
    EXPECT_THAT(s.Slots(1), ElementsAre("old", "oakEdge"));
    EXPECT_THAT(s.Slots(0), ElementsAre("old"));
    EXPECT_TRUE(s.f.log.contains(engine::LogLevel::Warning, "MaterialAccess invalid"));

    s.Choose("ASH"); // one material: index 1 is past the end now
    EXPECT_THAT(s.Slots(2), ElementsAre("oakEdge", "old", "old"));
}

TEST(OptionChangedMaterialBySKU, EveryMatchingItemRunsItsCopiesInOrder) {
    using Component = ArticleInstanceOptionChangedMaterialBySKU;
    using Method = StringNeedleSearcher::EStringCompareMethod;
    SeatFixture s;
    auto& component = s.f.world.createObject("seat").addComponent<Component>();
    const MaterialPtr brass = Named("brass");
    s.renderers[1]->setSharedMaterials({Named("top"), Named("edge")});

    ArticleInstanceOptionChangedMaterialBySKUItem fixed;
    fixed._skuComparer = StringNeedleSearcher("A", Method::StartsWith);
    fixed._materialCopyInstructions.push_back({{}, brass, MaterialAccess(s.renderers[2], 0)});
    ArticleInstanceOptionChangedMaterialBySKUItem fromSlot;
    fromSlot._skuComparer = StringNeedleSearcher("S", Method::Contains);
    // Edge into slot 1 of the third renderer, then that slot (now edge) into its slot 2.
    fromSlot._materialCopyInstructions.push_back(
        {MaterialAccess(s.renderers[1], 1), nullptr, MaterialAccess(s.renderers[2], 1)});
    fromSlot._materialCopyInstructions.push_back(
        {MaterialAccess(s.renderers[2], 1), nullptr, MaterialAccess(s.renderers[2], 2)});
    // A source slot that does not exist: warned, and the target keeps its material.
    fromSlot._materialCopyInstructions.push_back(
        {MaterialAccess(s.renderers[1], 7), nullptr, MaterialAccess(s.renderers[0], 0)});
    component._items = {fixed, fromSlot};
    s.Bind(component);
    s.f.instance->SetArticleConfigurationGroup(s.data.group); // OAK: no item matches

    EXPECT_THAT(s.Slots(2), ElementsAre("old", "old", "old"));
    s.Choose("ASH"); // both items match
    EXPECT_THAT(s.Slots(2), ElementsAre("brass", "edge", "edge"));
    EXPECT_THAT(s.Slots(0), ElementsAre("old"));
    EXPECT_TRUE(s.f.log.contains(engine::LogLevel::Warning, "MaterialAccess invalid"));
}

} // namespace
