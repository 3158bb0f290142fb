// The material components and the light control as template data writes them: field names,
// slot references, texture pairs read from package materials, and the handlers bound to the
// instance's events.

#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldContext.h"
#include "model-behaviours/Lights/LightControl.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended.h"
#include "src/model-behaviours/ModelFixture.h"

#include <gtest/gtest.h>

using namespace Brenvik::ModelBehaviours;
using namespace Brenvik::Zelvar;

using namespace behaviourtest;
using MaterialPtr = std::shared_ptr<engine::Material>;

namespace {

// The package of the stool: oak and steel with a main texture property, and a grain texture.
struct StoolPackage : engine::ReadResolver {
    std::map<std::string, MaterialPtr, std::less<>> materials;
    StoolPackage() {
        for (const char* name : {"Oak", "Steel", "Grain"}) {
            materials[name] = std::make_shared<engine::Material>(name);
            materials[name]->setTexture("_MainTex", nullptr);
        }
        materials["Grain"]->setTexture(
            "_MainTex", std::make_shared<engine::Texture>("grain", std::vector<std::uint8_t>{}));
    }
    std::string describe() const override { return "stool.glb"; }
    MaterialPtr findMaterial(std::string_view name) override {
        const auto found = materials.find(name);
        return found == materials.end() ? nullptr : found->second;
    }
    std::string materialNames() const override { return "'Oak', 'Steel', 'Grain'"; }
    bool findAsset(std::string_view, std::shared_ptr<engine::DataAsset>&) override { return false; }
};

constexpr const char* kStool = R"({
    "name": "Stool",
    "components": [
        {"type": "ArticleInstance", "fields": {
            "_articleInstanceOptionsInit": [
                {"_sID": "matSeat", "_onSKUChanged": [
                    {"target": {"ref": "materials"}, "method": "HandleArticleInstanceOptionSKUChanged"}]}]}},
        {"type": "ArticleInstanceOptionChangedMaterialBySKUExtended", "id": "materials", "fields": {
            "_texturePropertyNameRemap": [{"_key": "_Grain", "_value": "_MainTex"}],
            "_items": [
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                                  "_stringNeedleSearcherSKU": {"_sNeedle": "OAK", "_compareMethod": "Equals"}},
                 "_flowMatch": "Break",
                 "_associations": [{"_material": {"material": "Oak"}, "_materialApplyDescriptions": [
                     {"_materialAccess": {"_renderer": {"ref": "seat"}, "_uiMaterialSlot": 0},
                      "_textureAssignements": [
                          {"_key": "_Grain", "_value": {"material": "Grain", "property": "_MainTex"}}]},
                     {"_materialAccess": {"_renderer": {"ref": "legs"}, "_uiMaterialSlot": 0},
                      "_textureAssignements": [
                          {"_key": "_Grain", "_value": {"material": "Grain", "property": "_MainTex"}}]}]}]}],
            "_itemsNoMatch": [
                {"_associations": [{"_material": {"material": "Steel"}, "_materialApplyDescriptions": [
                     {"_materialAccess": {"_renderer": {"ref": "legs"}, "_uiMaterialSlot": 0}}]}]}]
        }},
        {"type": "LightControl", "fields": {"_sTag": "Reading", "_item": {"_fIntensity": 2.5, "_v3Angle": [0, 45, 0]}}}
    ],
    "children": [
        {"name": "Seat", "components": [{"type": "MeshRenderer", "id": "seat", "fields": {
            "_sharedMaterials": [{"material": "Steel"}]}}]},
        {"name": "Legs", "components": [{"type": "MeshRenderer", "id": "legs", "fields": {
            "_sharedMaterials": [{"material": "Steel"}]}}]}
    ]
})";

TEST(MaterialTemplate, BoundComponentAppliesTexturedCopiesOnOptionChanges) {
    StoolPackage package;
    engine::ReadResolverScope scope(&package);
    ModelFixture f(kStool);
    ASSERT_NE(f.instance, nullptr);
    f.data.Configuration("S1", 0.0f, {f.data.Group("matSeat", {"OAK", "RAW"})});
    f.Configure();

    auto seat = [&] {
        return f.Get<engine::MeshRenderer>("Seat").sharedMaterials()[0];
    };
    auto legs = [&] {
        return f.Get<engine::MeshRenderer>("Legs").sharedMaterials()[0];
    };
    ASSERT_NE(seat(), nullptr);
    EXPECT_EQ(seat()->name(), "Oak");
    EXPECT_EQ(seat()->texture("_MainTex"), package.materials["Grain"]->texture("_MainTex"));
    EXPECT_NE(seat(), package.materials["Oak"]);
    EXPECT_EQ(legs(), seat());

    f.instance->SetOptionSKU("S1", "matSeat", "RAW");
    EXPECT_EQ(seat()->name(), "Oak") << "the no-match item leaves the seat";
    EXPECT_EQ(legs()->name(), "Steel");
    EXPECT_EQ(legs()->texture("_MainTex"), nullptr);

    auto& control = f.Get<LightControl>("Stool");
    EXPECT_EQ(control.Tag(), "Reading");
    EXPECT_EQ(control.Item(), (LightControl::LightControlItem{2.5f, {0, 45, 0}}));
}

} // namespace
