// Material slot handles: reads and writes through valid and invalid slots, and the texture pairs
// of apply descriptions read from template data.

#include "BObject/Materials/MaterialAccess.h"

#include "BObject/Materials/MaterialApplyDescription.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Json.h"
#include "engine/scene/FieldContext.h"

#include <gtest/gtest.h>

using namespace Brenvik::BObject::Materials;

using Brenvik::BObject::Materials::MaterialAccess;
using Brenvik::BUtilities::Types::DotNetExtended::PairStringTexture;
using MaterialPtr = std::shared_ptr<engine::Material>;

namespace {

TEST(MaterialAccess, WritesOneSlotAndRefusesSlotsPastTheEnd) {
    engine::CapturingLogSink log;
    engine::World world;
    auto& renderer = world.createObject("table").addComponent<engine::MeshRenderer>();
    const MaterialPtr top = std::make_shared<engine::Material>("top");
    const MaterialPtr legs = std::make_shared<engine::Material>("legs");
    const MaterialPtr oak = std::make_shared<engine::Material>("oak");
    renderer.setSharedMaterials({top, legs});

    MaterialAccess second(&renderer, 1);
    EXPECT_FALSE(second.Invalid());
    EXPECT_EQ(second.Material(), legs);
    second.SetMaterial(oak);
    EXPECT_EQ(renderer.sharedMaterials(), (std::vector<MaterialPtr>{top, oak}));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);

    engine::SceneObject& gone = world.createObject("gone");
    MaterialAccess destroyed(&gone.addComponent<engine::MeshRenderer>(), 0);
    world.destroyImmediate(gone);
    const MaterialAccess invalid[] = {MaterialAccess(&renderer, 2), MaterialAccess(), destroyed};
    for (const MaterialAccess& access : invalid) {
        log.clear();
        EXPECT_TRUE(access.Invalid());
        EXPECT_EQ(access.Material(), nullptr);
        access.SetMaterial(oak);
        EXPECT_EQ(log.count(engine::LogLevel::Warning, "MaterialAccess invalid"), 2);
    }
    EXPECT_EQ(renderer.sharedMaterials(), (std::vector<MaterialPtr>{top, oak}));
}

TEST(MaterialApplyDescription, TextureHashDependsOnTheAssignmentsOnly) {
    engine::World world;
    auto& renderer = world.createObject("r").addComponent<engine::MeshRenderer>();
    auto grain = std::make_shared<engine::Texture>("grain", std::vector<std::uint8_t>{});
    auto weave = std::make_shared<engine::Texture>("weave", std::vector<std::uint8_t>{});
    auto make = [&](std::uint32_t slot, std::vector<PairStringTexture> textures) {
        MaterialApplyDescription d;
        d._materialAccess = MaterialAccess(&renderer, slot);
        d._textureAssignements = std::move(textures);
        return d;
    };
    const auto base = make(0, {{"_MainTex", grain}, {"_DetailTex", weave}});
    EXPECT_EQ(base.GetHashValue(),
              make(3, {{"_DetailTex", weave}, {"_MainTex", grain}}).GetHashValue());
    EXPECT_NE(base.GetHashValue(),
              make(0, {{"_MainTex", weave}, {"_DetailTex", grain}}).GetHashValue());
    // Assignments without a name or a texture do not count.
    EXPECT_EQ(make(0, {}).GetHashValue(), 1);
    EXPECT_EQ(make(0, {{"", grain}, {"_MainTex", nullptr}}).GetHashValue(), 1);
}

// A package stand-in holding one material with a main texture.
struct OneMaterialResolver : engine::ReadResolver {
    MaterialPtr grained = std::make_shared<engine::Material>("Grained");
    OneMaterialResolver() {
        grained->setTexture(
            "_MainTex", std::make_shared<engine::Texture>("grain", std::vector<std::uint8_t>{}));
    }
    std::string describe() const override { return "chair.glb"; }
    MaterialPtr findMaterial(std::string_view name) override {
        return name == "Grained" ? grained : nullptr;
    }
    std::string materialNames() const override { return "'Grained'"; }
    bool findAsset(std::string_view, std::shared_ptr<engine::DataAsset>&) override { return false; }
};

TEST(PairStringTexture, ReadsTheTextureOfAPackageMaterialAndWritesItBack) {
    OneMaterialResolver resolver;
    engine::ReadResolverScope scope(&resolver);
    using Codec = engine::FieldCodec<PairStringTexture>;
    struct Case {
        const char* json;
        bool ok;
        bool texture;
        std::size_t errors;
    };
    const Case cases[] = {
        {R"({"_key": "_DetailTex", "_value": {"material": "Grained", "property": "_MainTex"}})",
         true, true, 0},
        {R"({"_key": "_DetailTex", "_value": null})", true, false, 0},
        {R"({"_key": "_DetailTex", "_value": {"material": "Missing", "property": "_MainTex"}})",
         true, false, 1},
        {R"({"_key": "_DetailTex", "_value": {"material": "Grained", "property": "_BumpMap"}})",
         true, false, 1},
        {R"({"_key": "_DetailTex", "_value": "grain"})", false, false, 1},
        {R"({"_key": 3})", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::ReadContext context("chair.glb", false);
        PairStringTexture pair;
        EXPECT_EQ(Codec::read(engine::JsonTree::parse(c.json), pair, context), c.ok);
        EXPECT_EQ(context.errorCount(), c.errors);
        EXPECT_EQ(pair.Value() != nullptr, c.texture);
        if (c.ok) {
            EXPECT_EQ(pair.Key(), "_DetailTex");
            engine::WriteContext write;
            PairStringTexture again;
            engine::ReadContext reread("chair.glb", false);
            ASSERT_TRUE(Codec::read(Codec::write(pair, write), again, reread));
            EXPECT_EQ(again.Value(), pair.Value());
        }
    }
}

} // namespace
