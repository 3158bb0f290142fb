// Lights driven by the configuration: the light control's change notification, the scene light
// following the selected lamp, tagged objects on spawn, a light layer per spawned article, the
// lamp lift and the light switch's start.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "model-behaviours/Lights/LampLift.h"
#include "model-behaviours/Lights/LightControl.h"
#include "model-behaviours/Lights/LightControlApply.h"
#include "model-behaviours/Lights/LightLayerManager.h"
#include "model-behaviours/Lights/LightSwitch.h"
#include "model-behaviours/Visibility/TaggedObject.h"
#include "model-behaviours/Visibility/TaggedObjectSetActive.h"

#include <gtest/gtest.h>

using namespace Brenvik::AR;
using namespace Brenvik::ModelBehaviours;
using namespace Brenvik::Zelvar;

using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabManager;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult;
using Item = LightControl::LightControlItem;

namespace {

// Adds a component to a new, inactive object, lets setUp fill its fields, then activates the
// object so the component is created with them (as a scene file would).
template <class C, class F>
C& Created(engine::World& world, const std::string& name, F setUp) {
    engine::SceneObject& object = world.createObject(name);
    object.setActive(false);
    C& component = object.addComponent<C>();
    setUp(component);
    object.setActive(true);
    return component;
}

// Where the object faces, seen from above, for comparing turns about +y.
void ExpectFacing(const engine::SceneObject& object, float x, float z) {
    const glm::vec3 forward = object.transform().forward();
    EXPECT_NEAR(forward.x, x, 1e-4f);
    EXPECT_NEAR(forward.z, z, 1e-4f);
}

struct SceneFixture {
    engine::CapturingLogSink log;
    engine::World world;
    GetSceneObject* tracker = &world.createObject("tracker").addComponent<GetSceneObject>();
    ArticlePrefabManager* manager =
        &world.createObject("manager").addComponent<ArticlePrefabManager>();

    ArticleInstance& Article(const std::string& name) {
        return world.createObject(name).addComponent<ArticleInstance>();
    }
    void Spawned(engine::SceneObject& object) {
        ArticlePrefabSpawnRequestResult result;
        result.ObjectInstance = &object;
        manager->_onArticleSpawned.invoke(*manager, result);
    }
};

TEST(LightControl, NotifiesOnlyWhenTheItemChanges) {
    engine::World world;
    auto& control = world.createObject("lamp").addComponent<LightControl>();
    std::vector<float> heard;
    control._onChanged.addListener([&](LightControl& sender, const Item& item) {
        EXPECT_EQ(&sender, &control);
        heard.push_back(item._fIntensity);
    });
    control.SetItem({2.0f, {0, 45, 0}});
    control.SetItem({2.0f, {0, 45, 0}});
    control.SetItem({2.0f, {0, 30, 0}});
    EXPECT_EQ(heard, (std::vector<float>{2.0f, 2.0f}));
    EXPECT_EQ(control.Item()._v3Angle.y, 30.0f);
}

TEST(LightControlApply, FollowsTheSelectedLampsControlWithItsTag) {
    SceneFixture f;
    engine::Light& light = f.world.createObject("spot").addComponent<engine::Light>();
    auto& apply = Created<LightControlApply>(f.world, "apply", [&](LightControlApply& a) {
        a._light = &light;
        a._getSceneObject = f.tracker;
        a._sTag = "Reading";
        a._itemDefault = {0.5f, {0, 0, 0}};
    });

    // The lamp carries a control for another light on itself and its own one on the head.
    ArticleInstance& lamp = f.Article("lamp");
    lamp.sceneObject().addComponent<LightControl>()._sTag = "Ambient";
    engine::SceneObject& head = f.world.createObject("head", lamp.transform());
    auto& control = head.addComponent<LightControl>();
    control._sTag = "Reading";
    control._item = {3.0f, {0, 90, 0}};
    ArticleInstance& sofa = f.Article("sofa");

    f.tracker->SetArticleInstanceSelected(&lamp);
    EXPECT_EQ(apply._lightControl.get(), &control);
    EXPECT_EQ(light.intensity, 3.0f);
    ExpectFacing(light.sceneObject(), 1.0f, 0.0f);

    f.tracker->SetArticleInstanceSelected(&lamp); // the turn adds up
    ExpectFacing(light.sceneObject(), 0.0f, -1.0f);

    f.tracker->SetArticleInstanceSelected(nullptr); // keeps following the lamp, applies again
    EXPECT_EQ(apply._lightControl.get(), &control);
    ExpectFacing(light.sceneObject(), -1.0f, 0.0f);
    control.SetItem({4.0f, {0, 0, 0}});
    EXPECT_EQ(light.intensity, 4.0f);

    f.tracker->SetArticleInstanceSelected(&sofa); // no control: the default
    EXPECT_EQ(apply._lightControl.get(), nullptr);
    EXPECT_EQ(light.intensity, 0.5f);
    control.SetItem({6.0f, {0, 0, 0}});
    EXPECT_EQ(light.intensity, 0.5f) << "the lamp is no longer followed";

    // Destroyed, it listens to nothing: raising the events must not reach it.
    f.tracker->SetArticleInstanceSelected(&lamp);
    f.world.destroyImmediate(apply.sceneObject());
    control.SetItem({7.0f, {0, 0, 0}});
    f.tracker->SetArticleInstanceSelected(&sofa);
    EXPECT_EQ(light.intensity, 6.0f);
}

TEST(LightControlApply, FindsControlsOnTheObjectFirstThenInActiveDescendants) {
    engine::World world;
    engine::SceneObject& root = world.createObject("lamp");
    engine::SceneObject& hidden = world.createObject("hidden", root.transform());
    hidden.addComponent<LightControl>()._sTag = "A";
    hidden.setActive(false);
    engine::SceneObject& arm = world.createObject("arm", root.transform());
    auto& armA = arm.addComponent<LightControl>();
    armA._sTag = "A";
    auto& rootA = root.addComponent<LightControl>();
    rootA._sTag = "A";
    EXPECT_EQ(LightControlApply::GetLightControl(&root, "A"), &rootA);
    rootA._sTag = "B";
    EXPECT_EQ(LightControlApply::GetLightControl(&root, "A"), &armA);
    EXPECT_EQ(LightControlApply::GetLightControl(&root, "C"), nullptr);
    EXPECT_EQ(LightControlApply::GetLightControl(nullptr, "A"), nullptr);
}

TEST(TaggedObjectSetActive, SwitchesTaggedPartsOfSpawnedArticlesInactiveOnesIncluded) {
    struct Case {
        EMatchSceneObjectAction action;
        bool effectActive;
    };
    for (const Case c : {Case{EMatchSceneObjectAction::Activate, true},
                         Case{EMatchSceneObjectAction::Deavtivate, false},
                         Case{EMatchSceneObjectAction::Unset, false}}) {
        SceneFixture f;
        Created<TaggedObjectSetActive>(f.world, "switcher", [&](TaggedObjectSetActive& s) {
            s._sTag = "LightFX";
            s._action = c.action;
            s._articlePrefabManager = f.manager;
        });
        engine::SceneObject& lamp = f.world.createObject("lamp");
        engine::SceneObject& shade = f.world.createObject("shade", lamp.transform());
        shade.setActive(false);
        engine::SceneObject& effect = f.world.createObject("effect", shade.transform());
        effect.addComponent<TaggedObject>()._sTag = "LightFX";
        effect.setActive(false);
        engine::SceneObject& other = f.world.createObject("other", lamp.transform());
        other.addComponent<TaggedObject>()._sTag = "Dust";

        f.Spawned(lamp);
        EXPECT_EQ(effect.activeSelf(), c.effectActive);
        EXPECT_FALSE(shade.activeSelf());
        EXPECT_TRUE(other.activeSelf());
    }
}

TEST(LightLayerManager, HandsOutLayersInTurnAndConfinesEachArticlesLights) {
    SceneFixture f;
    auto& layers = Created<LightLayerManager>(f.world, "layers", [&](LightLayerManager& m) {
        m._iLayerMin = 20;
        m._iLayerMax = 21;
        m._articlePrefabManager = f.manager;
    });
    auto lampWithLight = [&](const std::string& name) {
        engine::SceneObject& lamp = f.world.createObject(name);
        engine::SceneObject& bulb = f.world.createObject("bulb", lamp.transform());
        bulb.addComponent<engine::Light>();
        bulb.setActive(false); // lights that are off count too
        engine::SceneObject& shade = f.world.createObject("shade", lamp.transform());
        shade.addComponent<engine::MeshRenderer>();
        return &lamp;
    };
    std::vector<int> handedOut;
    for (const char* name : {"a", "b", "c"}) {
        engine::SceneObject* lamp = lampWithLight(name);
        f.Spawned(*lamp);
        handedOut.push_back(layers._iLayer);
        const auto lights = lamp->getComponentsInChildren<engine::Light>(true);
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(lights[0]->cullingMask, 1u << layers._iLayer);
        EXPECT_EQ(lamp->getComponentInChildren<engine::MeshRenderer>()->sceneObject().layer(),
                  layers._iLayer);
        EXPECT_EQ(lamp->layer(), 0) << "objects without renderers keep their layer";
    }
    EXPECT_EQ(handedOut, (std::vector<int>{21, 20, 21}));

    // An article without lights takes its turn but keeps its layers.
    engine::SceneObject& sofa = f.world.createObject("sofa");
    sofa.addComponent<engine::MeshRenderer>();
    f.Spawned(sofa);
    EXPECT_EQ(layers._iLayer, 20);
    EXPECT_EQ(sofa.layer(), 0);
}

TEST(LightLayerManager, LimitsTheRangeToTheSceneLayers) {
    struct Case {
        int min, max;
        int expectedMin, expectedMax;
    };
    const Case cases[] = {{20, 40, 20, 31}, {35, 40, 31, 31}, {-5, 3, 0, 3}, {4, -2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        SceneFixture f;
        auto& layers = Created<LightLayerManager>(f.world, "layers", [&](LightLayerManager& m) {
            m._iLayerMin = c.min;
            m._iLayerMax = c.max;
            m._articlePrefabManager = f.manager;
        });
        EXPECT_EQ(layers._iLayerMin, c.expectedMin);
        EXPECT_EQ(layers._iLayerMax, c.expectedMax);
        engine::SceneObject& lamp = f.world.createObject("lamp");
        lamp.addComponent<engine::Light>();
        for (int i = 0; i < 3; ++i) {
            f.Spawned(lamp);
            EXPECT_GE(layers._iLayer, c.expectedMin);
            EXPECT_LE(layers._iLayer, c.expectedMax);
            EXPECT_EQ(lamp.getComponent<engine::Light>()->cullingMask, 1u << layers._iLayer);
        }
    }
}

TEST(LampLift, MovesTheSelectedLampByFrameTimeWithinTheClamp) {
    SceneFixture f;
    auto& lift = Created<LampLift>(f.world, "lift", [&](LampLift& l) {
        l.selectionScript = f.tracker;
        l._moveYStep = 1.0f;
    });
    f.world.mutableTime().deltaTime = 0.5f;
    ArticleInstance& lamp = f.Article("pendant");
    lamp.transform().setPosition({1.0f, 3.0f, 2.0f});

    lift.OnMoveUp(); // nothing selected yet
    EXPECT_EQ(lamp.transform().position().y, 3.0f);

    f.tracker->SetArticleInstanceSelected(&lamp);
    lift.OnMoveUp();
    EXPECT_FLOAT_EQ(lamp.transform().position().y, 3.5f);
    lift.OnMoveUp();
    lift.OnMoveUp();
    EXPECT_FLOAT_EQ(lamp.transform().position().y, 4.0f) << "stops at the top";
    lift.MoveY(-20.0f);
    EXPECT_FLOAT_EQ(lamp.transform().position().y, 0.0f) << "and at the bottom";
    EXPECT_FLOAT_EQ(lamp.transform().position().x, 1.0f);

    f.tracker->SetArticleInstanceSelected(nullptr);
    lift.OnMoveUp();
    EXPECT_FLOAT_EQ(lamp.transform().position().y, 0.0f);

    // A destroyed lift no longer hears the tracker (the sanitizer build catches a stale one).
    f.world.destroyImmediate(lift.sceneObject());
    f.tracker->SetArticleInstanceSelected(&lamp);
}

TEST(LightSwitch, StartsSwitchedOffOrLogsWhatIsMissing) {
    {
        engine::CapturingLogSink log;
        engine::World world;
        engine::SceneObject& lamp = world.createObject("lamp");
        auto& animator = lamp.addComponent<engine::Animator>();
        engine::SceneObject& glow = world.createObject("glow", lamp.transform());
        auto& light = lamp.addComponent<LightSwitch>();
        light.LightFX = &glow;
        world.step(0.02f);
        EXPECT_EQ(light.animator.get(), &animator) << "the object's own controller";
        EXPECT_FALSE(animator.enabled());
        EXPECT_FALSE(glow.activeSelf());
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0);

        light.SetSwitchedOn(true);
        EXPECT_TRUE(glow.activeSelf());
        EXPECT_TRUE(animator.enabled());
        EXPECT_TRUE(animator.isTriggerSet("On"));
        light.SetSwitchedOn(false);
        EXPECT_FALSE(glow.activeSelf());
        EXPECT_TRUE(animator.isTriggerSet("Off"));
        EXPECT_FALSE(animator.isTriggerSet("On"));
    }
    {
        engine::CapturingLogSink log;
        engine::World world;
        world.createObject("bare").addComponent<LightSwitch>();
        world.step(0.02f);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "No Animator found on bare nor set"));
        EXPECT_TRUE(
            log.contains(engine::LogLevel::Error, "LightSwitch -> LightFX Object not Found!"));
    }
}

} // namespace
