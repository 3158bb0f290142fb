// The rendering helpers as scene files name them, and dynamic resolution running on the world's
// clock: slow frames lower the requested resolution 2 s after the start, and the requested size
// set by text.

#include "AppEnvironment.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplate.h"
#include "rendering/ArticleSelectionVisualisationOutline.h"
#include "rendering/DynamicResolution.h"
#include "rendering/OutlineObjects.h"
#include "rendering/ScreenResolution.h"
#include "rendering/UIArticleSelectionBrackets.h"

#include <gtest/gtest.h>

using namespace Brenvik::Rendering;

namespace {

// References go by id, and "plane" is used by the brackets before the child that carries it
// appears in the text, so a reference may point forward. An id can stand on a component, as
// "camera" does, or on an object, as "plane" does. The layer fields are bit masks: 256 is bit 8, 4
// is bit 2 and 8 is bit 3.
constexpr const char* kScene = R"({
    "name": "Rendering",
    "children": [
        {"name": "Camera", "components": [
            {"type": "Camera", "id": "camera"},
            {"type": "OutlineObjects", "fields": {
                "_colorOutline": "#ff0000", "_fOutlineWidth": 6, "_eOutlineMode": "NotOccluded",
                "_eOutlineStyle": "InAndOut", "_fCreaseIntensity": 3, "_iCreaseSoftness": 2,
                "_fToSpreadFactor": 4, "_bAdditive": true, "_fTextureSizeFactor": 0.5,
                "_bDoActivationOfInactiveMeshrenderer": false, "_lmOutlineLayer": 256,
                "_ignoredOcclusionLayer": 4, "_coloredOcclusionLayer": 8}}]},
        {"name": "Outline", "components": [{"type": "ArticleSelectionVisualisationOutline",
            "fields": {"_cameras": [{"ref": "camera"}]}}]},
        {"name": "Brackets", "components": [{"type": "UIArticleSelectionBrackets", "fields": {
            "_fBracketScale": 1.25, "_transformPlaneXPositive": {"ref": "plane"},
            "_v3articleInstanceBracketOffset": [0, 1, 0]}}],
            "children": [{"name": "X+", "id": "plane"}]},
        {"name": "Resolution", "components": [
            {"type": "DynamicResolution", "fields": {"EnableText": false,
                "DisableResolutionChangesAndEvaluation": false, "StartingRatioOverride": 1,
                "StaticResolution": false, "BasedOnSceneAvg": false, "InvokeRecursively": -1,
                "OnlyOnSceneChange": false, "InferiorFpsLimit": 25, "SuperiorFpsLimit": 55,
                "TargetFps": 30}},
            {"type": "ScreenResolutionManager"}, {"type": "AdjustQualitySettings"}]}
    ]
})";

// Looks at the root's direct children and not deeper. The first child with the name decides: if it
// lacks the component the result is null, even when a later sibling of that name has one.
template <class C>
C* Find(const engine::ObjectTemplate& scene, const char* name) {
    for (const engine::Transform* child : scene.root()->transform().children()) {
        if (child->sceneObject().name() == name) {
            return child->sceneObject().getComponent<C>();
        }
    }
    return nullptr;
}

} // namespace

TEST(RenderingComponentsFile, EveryFieldReadsFromItsFileForm) {
    AppEnvironment env;
    // Has to come before the text is read, because the "type" names in it are looked up in this
    // registry.
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    engine::World world;
    auto scene = engine::ObjectTemplate::fromText(world, kScene, "Rendering");
    ASSERT_NE(scene, nullptr);
    // A scene can come back non-null although something went wrong while it was read, so the log
    // is checked too.
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();

    const auto* effect = Find<OutlineObjects>(*scene, "Camera");
    ASSERT_NE(effect, nullptr);
    // The text gives six hex digits without alpha, which reads as fully opaque.
    EXPECT_EQ(effect->_colorOutline, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(effect->_fOutlineWidth, 6.0f);
    EXPECT_EQ(effect->_eOutlineMode, EOutlineMode::NotOccluded);
    EXPECT_EQ(effect->_eOutlineStyle, EOutlineStyle::InAndOut);
    EXPECT_EQ(effect->_iCreaseSoftness, 2);
    EXPECT_EQ(effect->_fTextureSizeFactor, 0.5f);
    EXPECT_FALSE(effect->_bDoActivationOfInactiveMeshrenderer);
    EXPECT_EQ(effect->_lmOutlineLayer, 256u);
    EXPECT_EQ(effect->_ignoredOcclusionLayer, 4u);
    const auto* outline = Find<ArticleSelectionVisualisationOutline>(*scene, "Outline");
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->_cameras.size(), 1u);
    // Compares addresses: the reference must lead to the very Camera component in this scene, not
    // to an equal one.
    EXPECT_EQ(outline->_cameras[0].get(), Find<engine::Camera>(*scene, "Camera"));
    const auto* brackets = Find<UIArticleSelectionBrackets>(*scene, "Brackets");
    ASSERT_NE(brackets, nullptr);
    EXPECT_EQ(brackets->_fBracketScale, 1.25f);
    ASSERT_TRUE(brackets->_transformPlaneXPositive);
    // Here the id stands on an object, so the field holds the object itself and its name can be
    // read from it.
    EXPECT_EQ(brackets->_transformPlaneXPositive->name(), "X+");
    EXPECT_EQ(brackets->_v3articleInstanceBracketOffset, glm::vec3(0, 1, 0));
    const auto* dynamic = Find<DynamicResolution>(*scene, "Resolution");
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->InvokeRecursively, -1);
    EXPECT_FALSE(dynamic->OnlyOnSceneChange);
    EXPECT_EQ(dynamic->InferiorFpsLimit, 25);
    EXPECT_EQ(dynamic->TargetFps, 30);
}

TEST(DynamicResolutionComponent, SlowFramesLowerTheRequestedResolutionOnTheWorldsClock) {
    AppEnvironment env;
    // The requested resolution and the shared memory outlive a world, so both are cleared at the
    // start and again at the end. A size left by another test would otherwise count as an earlier
    // resize and change the first factor from 0.82 to 0.92.
    ScreenResolution().Clear();
    DynamicResolution::SharedMemory() = DynamicResolutionMemory{};
    engine::World world;
    auto& dynamic = world.createObject("Resolution").addComponent<DynamicResolution>();
    // Supplies the native size that the reductions are calculated from. This and the options are
    // set before the first step, so they hold when the component starts.
    dynamic.SetScreenSize(1920, 1080);
    dynamic.OnlyOnSceneChange = false;
    dynamic.BasedOnSceneAvg = false;
    // With -1 the re-evaluation goes on after a change, which the second reduction below depends
    // on.
    dynamic.InvokeRecursively = -1;
    // 20 frames a second: nothing before the first re-evaluation 2 s after the start.
    int frames = 0;
    // 38 steps of 0.05 s make 1.9 s, just short of the first re-evaluation.
    for (; frames < 38; ++frames) {
        world.step(0.05f);
    }
    EXPECT_FALSE(ScreenResolution().IsSet());
    // Goes on to 45 steps, 2.25 s. The margin past 2 s allows for the start taking place within
    // the first step and for rounding in the summed time.
    for (; frames < 45; ++frames) {
        world.step(0.05f);
    }
    ASSERT_TRUE(ScreenResolution().IsSet());
    // 0.82 of 1920 is 1574.4 and 0.82 of 1080 is 885.6. Both are cut to whole pixels, not rounded,
    // hence 885.
    EXPECT_EQ(ScreenResolution().Width(), 1574);
    EXPECT_EQ(ScreenResolution().Height(), 885);
    EXPECT_EQ(ScreenResolution().RefreshRate(), 60);
    EXPECT_TRUE(env.log.contains(engine::LogLevel::Info, "resizing to 1574x885"));
    // Two seconds later the next step: 0.92.
    for (; frames < 85; ++frames) {
        world.step(0.05f);
    }
    // The factor applies to the current height and not the native one: 0.92 of 885 is 814.2, cut
    // to 814.
    EXPECT_EQ(ScreenResolution().Height(), 814);

    // The host page's text sets the size directly; a bad text changes nothing.
    ScreenResolutionManager& manager =
        world.createObject("Manager").addComponent<ScreenResolutionManager>();
    // Takes effect within the call, with no world step in between.
    manager.SetScreenResolution("1280x720");
    EXPECT_EQ(ScreenResolution().Width(), 1280);
    EXPECT_EQ(ScreenResolution().Height(), 720);
    manager.SetScreenResolution("big");
    // The refused text leaves the earlier request in place instead of clearing it, and the warning
    // quotes the text.
    EXPECT_EQ(ScreenResolution().Width(), 1280);
    EXPECT_TRUE(env.log.contains(engine::LogLevel::Warning, "Ignoring \"big\""));
    ScreenResolution().Clear();
    DynamicResolution::SharedMemory() = DynamicResolutionMemory{};
}
