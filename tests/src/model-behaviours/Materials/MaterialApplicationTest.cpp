// Materials applied by SKU match through slots and texture sets: textured copies made once per
// (source, texture set) and shared by slots, property name remaps, the item walk with Break and
// the no-match list, and the post event.

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended2.h"
#include "model-behaviours/Materials/MaterialMaskDirectionHelper.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace Brenvik::BObject::Materials;
using namespace Brenvik::ModelBehaviours;
using namespace Brenvik::Zelvar;

using Brenvik::BObject::Materials::MaterialAccess;
using Brenvik::BUtilities::Types::DotNetExtended::PairStringString;
using MaterialPtr = std::shared_ptr<engine::Material>;
using TexturePtr = std::shared_ptr<engine::Texture>;
using Extended = ArticleInstanceOptionChangedMaterialBySKUExtended;
using Extended2 = ArticleInstanceOptionChangedMaterialBySKUExtended2;

namespace {

SKUNeedleSearcher OptionEquals(const std::string& sku) {
    return SKUNeedleSearcher(
        StringNeedleSearcher(std::nullopt, StringNeedleSearcher::EStringCompareMethod::Always),
        StringNeedleSearcher(sku, StringNeedleSearcher::EStringCompareMethod::Equals),
        SKUNeedleSearcher::ESKUSearchMode::Option);
}

// A chair's SKU: configuration "S1" (the items accept any configuration).
ArticleSKU ChairSKU() {
    ArticleSKU sku;
    sku.SetSKUConfiguration("S1");
    return sku;
}

MaterialPtr WithTextures(const std::string& name, std::initializer_list<const char*> properties) {
    auto material = std::make_shared<engine::Material>(name);
    for (const char* property : properties) {
        material->setTexture(property, nullptr);
    }
    return material;
}

// A seat renderer with two slots and a back renderer with one, all "old" at first; oak and ash
// sources that have a main and a detail texture property.
struct ChairFixture {
    engine::CapturingLogSink log;
    engine::World world;
    engine::MeshRenderer* seat = nullptr;
    engine::MeshRenderer* back = nullptr;
    MaterialPtr old = std::make_shared<engine::Material>("old");
    MaterialPtr oak = WithTextures("oak", {"_MainTex", "_DetailAlbedoMap"});
    MaterialPtr ash = WithTextures("ash", {"_MainTex", "_DetailAlbedoMap"});
    TexturePtr grain = std::make_shared<engine::Texture>("grain", std::vector<std::uint8_t>{});
    TexturePtr weave = std::make_shared<engine::Texture>("weave", std::vector<std::uint8_t>{});
    Extended* component = nullptr;

    ChairFixture() {
        seat = &world.createObject("seat").addComponent<engine::MeshRenderer>();
        seat->setSharedMaterials({old, old});
        back = &world.createObject("back").addComponent<engine::MeshRenderer>();
        back->setSharedMaterials({old});
        component = &world.createObject("chair").addComponent<Extended>();
    }

    MaterialApplyDescription Slot(engine::MeshRenderer* renderer, std::uint32_t slot,
                                  std::vector<std::pair<std::string, TexturePtr>> textures) const {
        MaterialApplyDescription description;
        description._materialAccess = MaterialAccess(renderer, slot);
        for (auto& [name, texture] : textures) {
            description._textureAssignements.emplace_back(name, texture);
        }
        return description;
    }
    static Extended::MaterialItem Item(const std::string& sku, const MaterialPtr& source,
                                       std::vector<MaterialApplyDescription> slots,
                                       EMatchFlow flow = EMatchFlow::Continue) {
        Extended::MaterialItem item;
        item.SKUComparer() = OptionEquals(sku);
        item._flowMatch = flow;
        item._associations.push_back({source, std::move(slots)});
        return item;
    }
    void Choose(const std::string& sku) const { component->HandleSKUChanged(ChairSKU(), sku); }
};

TEST(MaterialBySKUExtended, OneCopyPerSourceAndTextureSetSharedBySlotsAndReusedOnEveryChange) {
    ChairFixture f;
    f.component->_items = {f.Item("OAK", f.oak,
                                  {f.Slot(f.seat, 0, {{"_MainTex", f.grain}}),
                                   f.Slot(f.back, 0, {{"_MainTex", f.grain}}),
                                   f.Slot(f.seat, 1, {{"_MainTex", f.weave}})}),
                           f.Item("ASH", f.ash, {f.Slot(f.seat, 0, {{"_MainTex", f.grain}})})};

    f.Choose("OAK");
    const MaterialPtr oakGrain = f.seat->sharedMaterials()[0];
    ASSERT_NE(oakGrain, nullptr);
    EXPECT_NE(oakGrain, f.oak) << "the source itself must stay untouched";
    EXPECT_EQ(oakGrain->name(), "oak");
    EXPECT_EQ(oakGrain->texture("_MainTex"), f.grain);
    EXPECT_EQ(f.oak->texture("_MainTex"), nullptr);
    EXPECT_EQ(f.back->sharedMaterials()[0], oakGrain) << "same combination, same copy";
    const MaterialPtr oakWeave = f.seat->sharedMaterials()[1];
    EXPECT_NE(oakWeave, oakGrain) << "another texture set is another copy";
    EXPECT_EQ(oakWeave->texture("_MainTex"), f.weave);
    EXPECT_EQ(f.component->_materialsUniqueCached.size(), 2u);

    for (int i = 0; i < 1000; ++i) {
        f.Choose(i % 2 == 0 ? "ASH" : "OAK");
    }
    EXPECT_EQ(f.component->_materialsUniqueCached.size(), 3u) << "no growth with changes";
    EXPECT_EQ(f.seat->sharedMaterials()[0], oakGrain);
    EXPECT_EQ(f.back->sharedMaterials()[0], oakGrain);
    f.Choose("ASH");
    EXPECT_EQ(f.seat->sharedMaterials()[0]->name(), "ash");
    EXPECT_EQ(f.seat->sharedMaterials()[1], oakWeave) << "slots the item does not name keep theirs";
}

TEST(MaterialBySKUExtended, TexturesLandOnRemappedPropertiesAndOnlyOnPropertiesTheMaterialHas) {
    struct Case {
        const char* assignment;
        std::vector<PairStringString> remap;
        const char* expectedProperty; // null: nothing set
    };
    const Case cases[] = {
        {"_DetailTex", {{"_DetailTex", "_DetailAlbedoMap"}}, "_DetailAlbedoMap"},
        {"_MainTex", {{"_DetailTex", "_DetailAlbedoMap"}}, "_MainTex"},
        // The first pair with the assignment's name wins.
        {"_DetailTex",
         {{"_DetailTex", "_MainTex"}, {"_DetailTex", "_DetailAlbedoMap"}},
         "_MainTex"},
        {"_BumpMap", {}, nullptr},
        {"", {{"", "_MainTex"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        ChairFixture f;
        f.component->_texturePropertyNameRemap = c.remap;
        f.component->_items = {
            f.Item("OAK", f.oak, {f.Slot(f.seat, 0, {{c.assignment, f.grain}})})};
        f.Choose("OAK");
        const MaterialPtr applied = f.seat->sharedMaterials()[0];
        ASSERT_NE(applied, f.old);
        for (const auto& [property, slot] : applied->textures()) {
            const bool expected = c.expectedProperty && property == c.expectedProperty;
            EXPECT_EQ(slot.texture, expected ? f.grain : nullptr) << property;
        }
        EXPECT_FALSE(applied->hasTexture("_BumpMap")) << "no property is added";
    }
}

TEST(MaterialBySKUExtended, WalkStopsAtBreakOrFallsBackToNoMatchItemsAndPostsOnce) {
    struct Case {
        const char* sku;
        const char* seat0;
        const char* seat1;
    };
    // Items: OAK→seat0 (Break), OAK→seat1, ASH→seat1; no-match: ash→seat0 and seat1.
    const Case cases[] = {
        {"OAK", "oak", "old"},
        {"ASH", "old", "ash"},
        {"RAW", "ash", "ash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sku);
        ChairFixture f;
        f.component->_items = {f.Item("OAK", f.oak, {f.Slot(f.seat, 0, {})}, EMatchFlow::Break),
                               f.Item("OAK", f.oak, {f.Slot(f.seat, 1, {})}),
                               f.Item("ASH", f.ash, {f.Slot(f.seat, 1, {})})};
        f.component->_itemsNoMatch = {
            f.Item("", f.ash, {f.Slot(f.seat, 0, {})}),
            f.Item("", f.ash, {f.Slot(f.seat, 1, {}), f.Slot(f.seat, 7, {})})};
        int posts = 0;
        f.component->_onSKUChangedPost.addListener([&] { ++posts; });
        f.Choose(c.sku);
        EXPECT_EQ(f.seat->sharedMaterials()[0]->name(), c.seat0);
        EXPECT_EQ(f.seat->sharedMaterials()[1]->name(), c.seat1);
        EXPECT_EQ(posts, 1);
        // The invalid slot 7 is skipped without a warning.
        EXPECT_EQ(f.log.count(engine::LogLevel::Warning), 0) << f.log.dump();
    }
}

TEST(MaterialBySKUExtended2, PutsTheItemsMaterialIntoEveryDescribedSlot) {
    ChairFixture f;
    auto& component = f.world.createObject("chair2").addComponent<Extended2>();
    component._materialApplyDescriptions = {f.Slot(f.seat, 0, {{"_MainTex", f.grain}}),
                                            f.Slot(f.back, 0, {{"_MainTex", f.grain}})};
    Extended2::MaterialItem oak;
    oak.SKUComparer() = OptionEquals("OAK");
    oak._material = f.oak;
    Extended2::MaterialItem empty; // no material: nothing happens
    empty.SKUComparer() = OptionEquals("RAW");
    Extended2::MaterialItem ash;
    ash._material = f.ash;
    component._items = {oak, empty};
    component._itemsNoMatch = {ash};

    component.HandleSKUChanged(ChairSKU(), std::string("OAK"));
    EXPECT_EQ(f.seat->sharedMaterials()[0]->texture("_MainTex"), f.grain);
    EXPECT_EQ(f.back->sharedMaterials()[0], f.seat->sharedMaterials()[0]);
    EXPECT_TRUE(f.log.contains(engine::LogLevel::Info, "EYYYY YOOO ArticleSKU"));

    const MaterialPtr before = f.seat->sharedMaterials()[0];
    component.HandleSKUChanged(ChairSKU(), std::string("RAW"));
    EXPECT_EQ(f.seat->sharedMaterials()[0], before) << "a matching item without material";
    component.HandleSKUChanged(ChairSKU(), std::string("TEAK"));
    EXPECT_EQ(f.seat->sharedMaterials()[0]->name(), "ash");
    EXPECT_EQ(component._materialsUniqueCached.size(), 2u);
}

TEST(MaterialMaskDirectionHelper, SetsTheSourcesUpDirectionOnTheSharedMaterial) {
    engine::World world;
    auto material = std::make_shared<engine::Material>("fabric");
    auto& renderer = world.createObject("cushion").addComponent<engine::MeshRenderer>();
    renderer.setSharedMaterials({material});
    engine::SceneObject& pointer = world.createObject("pointer");
    pointer.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});

    engine::SceneObject& holder = world.createObject("helper");
    holder.setActive(false);
    auto& helper = holder.addComponent<MaterialMaskDirectionHelper>();
    helper.source = &pointer;
    helper.target = &renderer;
    holder.setActive(true); // enabling applies it once
    const glm::vec4 up = material->vector("_MaskDirection");
    EXPECT_NEAR(up.x, -1.0f, 1e-5f);
    EXPECT_NEAR(up.y, 0.0f, 1e-5f);
    EXPECT_EQ(up.w, 0.0f);

    pointer.transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    world.step(0.02f);
    EXPECT_NEAR(material->vector("_MaskDirection").y, 1.0f, 1e-5f) << "followed every frame";
    helper.updateConstantly = false;
    pointer.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    world.step(0.02f);
    EXPECT_NEAR(material->vector("_MaskDirection").y, 1.0f, 1e-5f);
}

} // namespace
