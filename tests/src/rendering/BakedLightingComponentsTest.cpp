// The scene's global shader settings, the shared reflection probes of spawned articles, the
// lightmap records of packaged models and the cube-map replacer: what each writes into the
// engine's globals, probes and lightmap list, and the lightmap step of the article manager.

#include "AppEnvironment.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "Zelvar/ArticlePrefab/Spawning/AssetBundleReflectionProbeCubemapReplacer.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Lightmaps.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTemplate.h"
#include "rendering/Lightmaps/LightmapParams.h"
#include "rendering/ReflectionProbeManager.h"
#include "rendering/ShaderKeywords.h"

#include <gtest/gtest.h>

using namespace Brenvik::Rendering;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabManager;
using Brenvik::Zelvar::ArticlePrefab::AssetBundleReflectionProbeCubemapReplacer;
using Brenvik::Zelvar::ArticlePrefab::EArticle;

namespace {

// Fresh engine globals for each test, and the application's components registered.
struct Globals {
    AppEnvironment env;
    Globals() {
        Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
        reset();
    }
    ~Globals() { reset(); }
    static void reset() {
        engine::shaderGlobals().reset();
        engine::renderSettings().reset();
        engine::lightmapSettings().reset();
    }
};

const char* const kToneKeywords[] = {
    "_TONEMAP_OFF",       "_TONEMAP_ACESEXP",    "_TONEMAP_ACESCHEAP", "_TONEMAP_REINHARD",
    "_TONEMAP_REINJODIE", "_TONEMAP_UNCHARTED2", "_TONEMAP_ROMBINDA",  "_TONEMAP_HEJLDAWSON2",
    "_TONEMAP_HABLE2",    "_TONEMAP_REINHARD2"};

std::shared_ptr<engine::Cubemap> cubemap(const std::string& name) {
    return std::make_shared<engine::Cubemap>(name,
                                             std::array<std::shared_ptr<engine::Texture>, 6>{});
}

// A spawned model: a root with a probe somewhere inside (or none) and two renderers.
engine::SceneObject& model(engine::World& world, const std::string& name,
                           std::shared_ptr<engine::Cubemap> baked, float intensity) {
    engine::SceneObject& root = world.createObject(name);
    root.addComponent<engine::MeshRenderer>();
    engine::SceneObject& part = world.createObject("Shade", root.transform());
    part.addComponent<engine::MeshRenderer>();
    if (baked) {
        engine::SceneObject& holder = world.createObject("Probe", part.transform());
        holder.setActive(false); // inactive parts count too
        auto& probe = holder.addComponent<engine::ReflectionProbe>();
        probe.mode = engine::ReflectionProbeMode::Custom;
        probe.customBakedTexture = std::move(baked);
        probe.intensity = intensity;
    }
    return root;
}

void spawned(ArticlePrefabManager& manager, engine::SceneObject& object) {
    manager._onArticleSpawned.invoke(manager, {EArticle::Unset, &object});
}

} // namespace

TEST(ShaderKeywords, EachToneMapperSwitchesOnItsKeywordAlone) {
    Globals globals;
    engine::World world;
    auto& keywords = world.createObject("Keywords").addComponent<ShaderKeywords>();
    for (int value = 0; value < 10; ++value) {
        keywords.tonemapper = static_cast<ShaderKeywords::ToneMapper>(value);
        keywords.ApplyAllSettings();
        for (int other = 0; other < 10; ++other) {
            EXPECT_EQ(engine::shaderGlobals().isKeywordEnabled(kToneKeywords[other]),
                      other == value)
                << kToneKeywords[other] << " with tone mapper " << value;
        }
    }
}

TEST(ShaderKeywords, SwitchesWriteTheirKeywordPairsAndTheSkyboxGoes) {
    Globals globals;
    engine::World world;
    auto& keywords = world.createObject("Keywords").addComponent<ShaderKeywords>();
    struct Pair {
        bool ShaderKeywords::*flag;
        const char* whenTrue;
        const char* whenFalse; // null: the keyword is simply off
    };
    const Pair pairs[] = {
        {&ShaderKeywords::UseOnlyIBL, "_ONLYIBL_ON", "_ONLYIBL_OFF"},
        {&ShaderKeywords::enableMultiSampling, "_MULTISAMPLE_ON", "_MULTISAMPLE_OFF"},
        {&ShaderKeywords::softDiffuseDirectLight, "_SOFTDIFFUSELIGHTING", nullptr},
        {&ShaderKeywords::DisableSkyboxIngame, "_SKYBOX_OFF", "_SKYBOX_ON"},
        {&ShaderKeywords::PostProcessAlphablend, "_EXCLUDEBACKGROUND_ON", "_EXCLUDEBACKGROUND_OFF"},
    };
    const auto& shader = engine::shaderGlobals();
    for (const Pair& pair : pairs) {
        for (bool value : {true, false}) {
            keywords.*pair.flag = value;
            keywords.ApplyAllSettings();
            EXPECT_EQ(shader.isKeywordEnabled(pair.whenTrue), value) << pair.whenTrue;
            if (pair.whenFalse) {
                EXPECT_EQ(shader.isKeywordEnabled(pair.whenFalse), !value) << pair.whenFalse;
            }
        }
    }
    keywords.DisableSkyboxIngame = true;
    keywords.ApplyAllSettings();
    EXPECT_FALSE(engine::renderSettings().skybox);
}

TEST(ShaderKeywords, ForcingTheRgbVideoBackgroundSwitchesTheArEnginesKeywords) {
    Globals globals;
    engine::World world;
    auto& ar = world.createObject("ARCamera").addComponent<engine::SimulatedArEngine>();
    ASSERT_EQ(engine::ArEngine::current(), &ar);
    ar.setVideoBackgroundKeyword(engine::ArVideoKeyword::Rgb, false);
    ar.setVideoBackgroundKeyword(engine::ArVideoKeyword::YuvNv21, true);
    auto& keywords = world.createObject("Keywords").addComponent<ShaderKeywords>();
    EXPECT_EQ(ar.videoBackgroundKeywords(),
              (std::set<std::string, std::less<>>{std::string(engine::ArVideoKeyword::YuvNv21)}))
        << "not forced: left as it is";
    keywords.ArForceVideobackgroundRGB = true;
    keywords.ApplyAllSettings();
    EXPECT_EQ(ar.videoBackgroundKeywords(),
              (std::set<std::string, std::less<>>{std::string(engine::ArVideoKeyword::Rgb)}));
}

TEST(ShaderKeywords, ValuesAndTheSecondSpecularDirectionFromTheSceneFile) {
    Globals globals;
    engine::World world;
    // The dummy looks along +x (forward is +z turned 90° about y).
    auto scene = engine::ObjectTemplate::fromText(world, R"({"name": "Scene", "children": [
        {"name": "Dummy", "id": "dummy", "rotation": [0, 90, 0]},
        {"name": "Sun", "id": "sun", "components": [{"type": "Light"}]},
        {"name": "Keywords", "components": [{"type": "ShaderKeywords", "fields": {
            "tonemapper": "ACESControllable", "aces1": 3, "aces5": 0.5, "GlobalExposure": 2,
            "GlobalBlackLevel": 0.05, "IndirectSpecBoost": 1.5, "DirectSpecIntensity": 0.5,
            "SkyboxBackgroundColor": "#ff0000", "colorTemperatureRGB": "#000000",
            "secondaryLightDummy": {"ref": "dummy"}, "mainLight": {"ref": "sun"},
            "useLightEstimation": true}}]}]})",
                                                  "Scene");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(globals.env.log.count(engine::LogLevel::Error), 0) << globals.env.log.dump();
    engine::SceneObject* copy = engine::instantiate(*scene);
    ASSERT_NE(copy, nullptr);
    const auto& shader = engine::shaderGlobals();
    EXPECT_TRUE(shader.isKeywordEnabled("_TONEMAP_ACESCHEAP"));
    EXPECT_FLOAT_EQ(shader.getFloat("_EXPOSURE"), 2.0f);
    EXPECT_FLOAT_EQ(shader.getFloat("_BLACKLEVEL"), 0.05f);
    EXPECT_FLOAT_EQ(shader.getFloat("_INDIRECTDIFF_DESATURATION"), 0.6f);
    EXPECT_FLOAT_EQ(shader.getFloat("_INDIRECTSPEC_DESATURATION"), 0.7f);
    EXPECT_FLOAT_EQ(shader.getFloat("_INDIRECTSPEC_BOOST"), 1.5f);
    EXPECT_FLOAT_EQ(shader.getFloat("_INDIRECTSPEC_POWER"), 1.0f);
    EXPECT_FLOAT_EQ(shader.getFloat("_DIRECTSPECULARINTENSITY"), 0.5f);
    EXPECT_EQ(shader.getVector("_SKYBOXBGCOLOR"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(shader.getVector("_COLORTEMPMODIFIER"), glm::vec4(1))
        << "the colour temperature starts white whatever the file says";
    EXPECT_EQ(shader.getVector("ACESValuesOne"), glm::vec4(3, 0.03f, 2.43f, 0.59f));
    EXPECT_FLOAT_EQ(shader.getFloat("ACESValueTwo"), 0.5f);
    const glm::vec4 second = shader.getVector("_SECONDSPECDIRECTION");
    EXPECT_NEAR(second.x, 1.0f, 1e-5f);
    EXPECT_NEAR(second.y, 0.0f, 1e-5f);
    EXPECT_NEAR(second.z, 0.0f, 1e-5f);
    EXPECT_EQ(second.w, 0.0f);

    // The light estimate: warm light desaturates the indirect light and tints; intensity
    // scales the sun from its own intensity each frame (no compounding).
    auto* keywords = copy->transform().child(2)->sceneObject().getComponent<ShaderKeywords>();
    auto* sun = copy->transform().child(1)->sceneObject().getComponent<engine::Light>();
    ASSERT_TRUE(keywords && sun);
    sun->intensity = 2.0f;
    keywords->ApplyLightEstimate(2700.0f, 1250.0f);     // lerp(0.35, 2, 0.5) = 1.175 -> 1
    keywords->ApplyLightEstimate(std::nullopt, 625.0f); // lerp(0.35, 2, 0.25) = 0.7625
    EXPECT_FLOAT_EQ(shader.getFloat("_INDIRECTDIFF_DESATURATION"), 1.0f);
    const glm::vec4 warm = shader.getVector("_COLORTEMPMODIFIER");
    EXPECT_FLOAT_EQ(warm.x, 1.0f);
    EXPECT_LT(warm.z, warm.y);
    EXPECT_LT(warm.y, 1.0f);
    EXPECT_FLOAT_EQ(keywords->realWorldLightIntensity, 0.7625f);
    EXPECT_FLOAT_EQ(engine::renderSettings().ambientIntensity, 0.7625f);
    EXPECT_FLOAT_EQ(sun->intensity, 2.0f * 0.7625f);
    keywords->ApplyLightEstimate(std::nullopt, 0.0f);
    EXPECT_FLOAT_EQ(sun->intensity, 2.0f * 0.35f) << "never below the 0.35 floor";
}

TEST(ShaderKeywords, BlackBodyColoursRunFromRedToBlue) {
    struct Case {
        float kelvin;
        bool redDominant;
    };
    for (const Case c : {Case{1500, true}, Case{2700, true}, Case{4000, true}, Case{10000, false},
                         Case{30000, false}}) {
        const glm::vec4 rgb = ShaderKeywords::ColorTemperatureToRGB(c.kelvin);
        EXPECT_EQ(rgb.x >= rgb.z, c.redDominant) << c.kelvin;
        EXPECT_FLOAT_EQ(std::max({rgb.x, rgb.y, rgb.z}), 1.0f) << c.kelvin;
    }
    const glm::vec4 white = ShaderKeywords::ColorTemperatureToRGB(6600.0f);
    EXPECT_GT(std::min({white.x, white.y, white.z}), 0.9f);
}

TEST(ReflectionProbeManager, ArticlesWithOneCubeMapAndIntensityShareOneProbeOutOfView) {
    Globals globals;
    engine::World world;
    engine::SceneObject& scene = world.createObject("Scene");
    auto& manager = scene.addComponent<ArticlePrefabManager>();
    engine::SceneObject& parent = world.createObject("Probes");
    parent.transform().setPosition({0, 50, 0});
    auto& probes = world.createObject("ProbeManager").addComponent<ReflectionProbeManager>();
    probes._articlePrefabManager = &manager;
    probes._reflectionProbeParent = &parent;
    world.step(1.0f / 60.0f); // starts: listens to the manager

    const auto showroom = cubemap("Showroom");
    engine::SceneObject& first = model(world, "First", showroom, 1.0f);
    engine::SceneObject& second = model(world, "Second", showroom, 1.0f);
    engine::SceneObject& third = model(world, "Third", showroom, 0.5f);
    engine::SceneObject& plain = model(world, "Plain", nullptr, 1.0f);
    for (engine::SceneObject* object : {&first, &second, &third, &plain}) {
        spawned(manager, *object);
    }

    ASSERT_EQ(probes._reflectionProbeMap.size(), 2u);
    const auto& one = probes._reflectionProbeMap[0];
    const auto& two = probes._reflectionProbeMap[1];
    ASSERT_TRUE(one.Probe && two.Probe);
    EXPECT_EQ(one.References.size(), 2u);
    EXPECT_EQ(two.References.size(), 1u);
    EXPECT_EQ(one.Probe->sceneObject().name(), "Showroom");
    EXPECT_EQ(one.Probe->sceneObject().transform().position(), glm::vec3(0, -100, 0));
    EXPECT_EQ(two.Probe->sceneObject().transform().position(), glm::vec3(2, -100, 0))
        << "after the first probe's size along x, plus 1";
    EXPECT_EQ(one.Probe->sceneObject().transform().parent(), &parent.transform());
    EXPECT_EQ(one.Probe->mode, engine::ReflectionProbeMode::Custom);
    EXPECT_EQ(one.Probe->customBakedTexture, showroom);
    EXPECT_EQ(one.Probe->size, glm::vec3(1));
    EXPECT_FLOAT_EQ(two.Probe->intensity, 0.5f);

    struct Expect {
        engine::SceneObject* model;
        engine::SceneObject* anchor;
    };
    for (const Expect e :
         {Expect{&first, &one.Probe->sceneObject()}, Expect{&second, &one.Probe->sceneObject()},
          Expect{&third, &two.Probe->sceneObject()}, Expect{&plain, nullptr}}) {
        for (const auto* renderer : e.model->getComponentsInChildren<engine::MeshRenderer>(true)) {
            EXPECT_EQ(renderer->probeAnchor.get(), e.anchor) << e.model->name();
        }
        if (auto* own = e.model->getComponentInChildren<engine::ReflectionProbe>(true)) {
            EXPECT_FALSE(own->enabled()) << e.model->name() << "'s own probe is switched off";
        }
    }

    // Destroyed, it no longer handles spawns.
    world.destroyImmediate(probes.sceneObject());
    spawned(manager, model(world, "Late", showroom, 1.0f));
}

TEST(AssetBundleReflectionProbeCubemapReplacer, PutsTheScenesCubeMapOfTheSameNameIntoProbes) {
    Globals globals;
    engine::World world;
    auto& manager = world.createObject("Scene").addComponent<ArticlePrefabManager>();
    auto& replacer =
        world.createObject("Replacer").addComponent<AssetBundleReflectionProbeCubemapReplacer>();
    replacer._articlePrefabManager = &manager;
    const auto scenes = cubemap("Showroom");
    replacer._cubemaps = {cubemap("Studio"), scenes};
    world.step(1.0f / 60.0f);

    engine::SceneObject& lamp = model(world, "Lamp", cubemap("Showroom"), 1.0f);
    auto& rootProbe = lamp.addComponent<engine::ReflectionProbe>();
    rootProbe.mode = engine::ReflectionProbeMode::Custom;
    rootProbe.customBakedTexture = cubemap("Attic"); // no such cube map in the scene
    engine::SceneObject& table = model(world, "Table", cubemap("Showroom"), 1.0f);
    table.getComponentInChildren<engine::ReflectionProbe>(true)->mode =
        engine::ReflectionProbeMode::Baked;
    engine::SceneObject& plain = model(world, "Plain", nullptr, 1.0f);
    for (engine::SceneObject* object : {&lamp, &table, &plain}) {
        spawned(manager, *object);
    }
    // The lamp's inner probe now reflects the scene's cube map (what its renderers show).
    const auto probes = lamp.getComponentsInChildren<engine::ReflectionProbe>(true);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->customBakedTexture->name(), "Attic");
    EXPECT_EQ(probes[1]->customBakedTexture, scenes);
    EXPECT_NE(table.getComponentInChildren<engine::ReflectionProbe>(true)->customBakedTexture,
              scenes)
        << "a probe not in custom mode keeps its cube map";
    EXPECT_TRUE(globals.env.log.contains(
        engine::LogLevel::Info,
        "[AssetBundleReflectionProbeCubemapReplacer] Replaced cubemap Showroom on probe Probe"))
        << globals.env.log.dump();
    EXPECT_EQ(globals.env.log.count(engine::LogLevel::Error), 0) << globals.env.log.dump();
}

TEST(LightmapParams, EachDistinctTextureJoinsTheListOnceAndRenderersPointToIt) {
    Globals globals;
    engine::World world;
    const auto before = std::make_shared<engine::Texture>("Scene-0", std::vector<std::uint8_t>{});
    const auto shared = std::make_shared<engine::Texture>("Lamp-0", std::vector<std::uint8_t>{});
    const auto other = std::make_shared<engine::Texture>("Lamp-1", std::vector<std::uint8_t>{});
    engine::lightmapSettings().lightmaps = {{before}};

    engine::SceneObject& lamp = world.createObject("Lamp");
    struct Part {
        const char* name;
        std::shared_ptr<engine::Texture> texture;
        bool renderer;
        bool active;
        int expectedIndex; // -1: left alone
    };
    const Part parts[] = {
        {"Shade", shared, true, true, 1},  {"Foot", shared, true, true, 1},
        {"Stem", other, true, true, 2},    {"Switch", before, true, true, 0},
        {"Empty", other, false, true, -1}, {"Hidden", other, true, false, -1},
    };
    std::vector<engine::MeshRenderer*> renderers;
    for (const Part& part : parts) {
        engine::SceneObject& object = world.createObject(part.name, lamp.transform());
        auto& params = object.addComponent<LightmapParams>();
        params.lightmapFar.texture = part.texture;
        params.lightmapScaleOffset = {0.5f, 0.5f, 0.25f, 0.0f};
        renderers.push_back(part.renderer ? &object.addComponent<engine::MeshRenderer>() : nullptr);
        object.setActive(part.active);
    }
    EXPECT_EQ(LightmapParams::SetLightmapData(lamp, false, false), 4);

    const auto& list = engine::lightmapSettings().lightmaps;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].lightmapColor, before);
    EXPECT_EQ(list[1].lightmapColor, shared);
    EXPECT_EQ(list[2].lightmapColor, other);
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (!renderers[i]) {
            continue;
        }
        EXPECT_EQ(renderers[i]->lightmapIndex, parts[i].expectedIndex) << parts[i].name;
        if (parts[i].expectedIndex >= 0) {
            EXPECT_EQ(renderers[i]->lightmapScaleOffset, glm::vec4(0.5f, 0.5f, 0.25f, 0.0f));
        }
    }
    // A second copy of the lamp adds nothing; removing the records afterwards destroys them.
    EXPECT_EQ(LightmapParams::SetLightmapData(lamp, true, false), 4);
    EXPECT_EQ(list.size(), 3u);
    world.step(1.0f / 60.0f);
    EXPECT_EQ(lamp.getComponentsInChildren<LightmapParams>().size(), 1u) << "the inactive one";
}

TEST(LightmapParams, AuthoringStoresAndRestoresAssignmentsWithoutAppending) {
    Globals globals;
    engine::World world;
    const auto baked = std::make_shared<engine::Texture>("Baked", std::vector<std::uint8_t>{});
    engine::lightmapSettings().lightmaps = {{baked}};
    auto& lit = world.createObject("Lit").addComponent<engine::MeshRenderer>();
    lit.lightmapIndex = 0;
    lit.lightmapScaleOffset = {0.5f, 0.5f, 0.5f, 0.5f};
    auto& unlit = world.createObject("Unlit").addComponent<engine::MeshRenderer>();

    LightmapParams::StoreAll(world);
    auto* stored = lit.sceneObject().getComponent<LightmapParams>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->lightmapFar.texture, baked);
    EXPECT_EQ(unlit.sceneObject().getComponent<LightmapParams>(), nullptr);

    lit.lightmapIndex = -1;
    lit.lightmapScaleOffset = glm::vec4(1, 1, 0, 0);
    engine::lightmapSettings().lightmaps = {{}};
    LightmapParams::RestoreAll(world, false, false);
    EXPECT_EQ(lit.lightmapIndex, 0);
    EXPECT_EQ(lit.lightmapScaleOffset, glm::vec4(0.5f));
    EXPECT_EQ(engine::lightmapSettings().lightmaps[0].lightmapColor, baked);
    EXPECT_EQ(engine::lightmapSettings().lightmaps.size(), 1u);

    LightmapParams::RemoveAll(world);
    world.step(1.0f / 60.0f);
    EXPECT_EQ(lit.sceneObject().getComponent<LightmapParams>(), nullptr);
}

TEST(LightmapParams, ALightmapNamedByAMaterialOutsideAPackageReadsAsNoneWithAnError) {
    Globals globals;
    engine::World world;
    auto scene = engine::ObjectTemplate::fromText(world, R"({"name": "Part", "components": [
        {"type": "LightmapParams", "fields": {"lightmapFar": {"material": "LM", "property":
         "_MainTex"}, "lightmapIndex": 2, "lightmapScaleOffset": [0.5, 0.5, 0, 0]}}]})",
                                                  "Part");
    ASSERT_NE(scene, nullptr);
    const auto* params = scene->component<LightmapParams>();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->lightmapIndex, 2);
    EXPECT_EQ(params->lightmapScaleOffset, glm::vec4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(params->lightmapFar.texture, nullptr);
    EXPECT_EQ(params->lightmapFar.material, "LM");
    EXPECT_EQ(globals.env.log.count(engine::LogLevel::Error), 1) << globals.env.log.dump();
}
