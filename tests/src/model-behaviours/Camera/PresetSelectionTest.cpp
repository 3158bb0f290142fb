// Camera presets and light settings chosen by SKU match, with the no-match rule: the no-match
// item only when _bUseItemNoMatch is set, otherwise what was set stays. The holder and the light
// control announce only real changes.

#include "BCamera/CameraOrbitPresetHolder.h"
#include "model-behaviours/Camera/ArticleInstanceOptionChangedSetCameraOrbitPreset.h"
#include "model-behaviours/Lights/ArticleInstanceOptionChangedSetLightControl.h"
#include "model-behaviours/Lights/LightControl.h"
#include "src/model-behaviours/ModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Brenvik::BCamera;
using namespace Brenvik::ModelBehaviours;
using namespace Brenvik::Zelvar;

using namespace behaviourtest;
using ::testing::ElementsAre;

namespace {

// Camera: S1 and S2 have presets, the no-match preset is not used. Light: S1 and S2 have
// settings, the no-match setting is used.
constexpr const char* kLamp = R"({
    "name": "Lamp",
    "components": [
        {"type": "ArticleInstance", "fields": {
            "_articleInstanceOptionsInit": [{"_sID": "geoHead"}],
            "_onConfigurationChangedPost": [
                {"target": {"ref": "camera"}, "method": "HandleArticleInstanceConfigurationChanged"},
                {"target": {"ref": "light"}, "method": "HandleArticleInstanceConfigurationChanged"}]}},
        {"type": "CameraOrbitPresetHolder", "id": "holder"},
        {"type": "LightControl", "id": "control"},
        {"type": "ArticleInstanceOptionChangedSetCameraOrbitPreset", "id": "camera", "fields": {
            "_cameraOrbitPresetHolder": {"ref": "holder"},
            "_items": [
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_sNeedle": "S1", "_compareMethod": "Equals"},
                                  "_stringNeedleSearcherSKU": {"_compareMethod": "Always"},
                                  "_eSKUSearchMode": "Article"},
                 "_preset": {"ref": "near"}},
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_sNeedle": "S2", "_compareMethod": "Equals"},
                                  "_stringNeedleSearcherSKU": {"_compareMethod": "Always"},
                                  "_eSKUSearchMode": "Article"},
                 "_preset": {"ref": "far"}}],
            "_bUseItemNoMatch": false,
            "_itemNoMatch": {"_preset": {"ref": "overview"}}}},
        {"type": "ArticleInstanceOptionChangedSetLightControl", "id": "light", "fields": {
            "_lightControl": {"ref": "control"},
            "_items": [
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_sNeedle": "S1", "_compareMethod": "Equals"},
                                  "_stringNeedleSearcherSKU": {"_compareMethod": "Always"},
                                  "_eSKUSearchMode": "Article"},
                 "_item": {"_fIntensity": 1.5, "_v3Angle": [0, 30, 0]}},
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_sNeedle": "S2", "_compareMethod": "Equals"},
                                  "_stringNeedleSearcherSKU": {"_compareMethod": "Always"},
                                  "_eSKUSearchMode": "Article"},
                 "_item": {"_fIntensity": 3.0, "_v3Angle": [0, 60, 0]}}],
            "_bUseItemNoMatch": true,
            "_itemNoMatch": {"_item": {"_fIntensity": 0.5}}}}
    ],
    "children": [
        {"id": "near", "name": "Near", "components": [{"type": "CameraOrbitPreset", "fields": {"_fDistance": 2}}]},
        {"id": "far", "name": "Far", "components": [{"type": "CameraOrbitPreset", "fields": {"_fDistance": 6}}]},
        {"id": "overview", "name": "Overview", "components": [{"type": "CameraOrbitPreset"}]}
    ]
})";

TEST(PresetSelectionModel, FirstMatchOrTheNoMatchItemWhereAllowed) {
    ModelFixture f(kLamp);
    ASSERT_NE(f.instance, nullptr);
    auto head = f.data.Group("geoHead", {"H1"});
    for (const char* sku : {"S1", "S2", "S3"}) {
        f.data.Configuration(sku, 0.0f, {head});
    }
    auto& holder = f.Get<CameraOrbitPresetHolder>("Lamp");
    auto& control = f.Get<LightControl>("Lamp");
    std::vector<std::string> presets;
    holder._onPresetChanged.addListener(
        [&](CameraOrbitPresetHolder& sender, CameraOrbitPresetHolder::CameraOrbitPreset* preset) {
            EXPECT_EQ(&sender, &holder);
            presets.push_back(preset ? preset->name() : "none");
        });
    std::vector<float> intensities;
    control._onChanged.addListener([&](LightControl&, const LightControl::LightControlItem& item) {
        intensities.push_back(item._fIntensity);
    });

    f.Configure(); // S1, announced twice
    ASSERT_NE(holder.CameraOrbitPresetCurrent(), nullptr);
    EXPECT_EQ(holder.CameraOrbitPresetCurrent()->name(), "Near");
    EXPECT_FLOAT_EQ(holder.CameraOrbitPresetCurrent()->_fDistance, 2.0f);
    EXPECT_FLOAT_EQ(control.Item()._v3Angle.y, 30.0f);

    struct Step {
        const char* configuration;
        const char* preset;
        float intensity;
    };
    const Step steps[] = {
        {"S2", "Far", 3.0f},
        {"S3", "Far", 0.5f}, // camera: no match, no-match item not used; light: no-match item
        {"S1", "Near", 1.5f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.configuration);
        ASSERT_TRUE(f.instance->SetConfigurationSKU(step.configuration));
        EXPECT_EQ(holder.CameraOrbitPresetCurrent()->name(), step.preset);
        EXPECT_FLOAT_EQ(control.Item()._fIntensity, step.intensity);
    }
    // Each change announced once, although the initial state was announced twice.
    EXPECT_THAT(presets, ElementsAre("Near", "Far", "Near"));
    EXPECT_THAT(intensities, ElementsAre(1.5f, 3.0f, 0.5f, 1.5f));
}

TEST(PresetSelectionModel, MissingTargetsChangeNothing) {
    engine::World world;
    auto& camera = world.createObject("camera")
                       .addComponent<ArticleInstanceOptionChangedSetCameraOrbitPreset>();
    auto& light =
        world.createObject("light").addComponent<ArticleInstanceOptionChangedSetLightControl>();
    camera._bUseItemNoMatch = true;
    light._bUseItemNoMatch = true;
    const ArticleSKU sku;
    camera.HandleSKUChanged(sku, std::nullopt); // no holder, no preset
    light.HandleSKUChanged(sku, std::nullopt);  // no light control

    auto& holder = world.createObject("holder").addComponent<CameraOrbitPresetHolder>();
    camera._cameraOrbitPresetHolder = &holder;
    camera.HandleSKUChanged(sku, std::nullopt); // the no-match item has no preset
    EXPECT_EQ(holder.CameraOrbitPresetCurrent(), nullptr);
}

} // namespace
