// The AR view's placement, selection tool and light components as a scene file wires them: links
// by reference, settings by their field names, a button bound to the placer's method.

#include "AppEnvironment.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Light/ArLightEstimator.h"
#include "ar/Light/LightEstimationManager.h"
#include "ar/Placement/FurniturePlacer.h"
#include "ar/Placement/ToolSelectArticleInstance.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplate.h"

#include <gtest/gtest.h>

using namespace Brenvik::AR;

namespace {

// Each key under "fields" is the member's own name, odd spellings included, and the test below
// reads the same names back. A "ref" gives the "id" of another entry: "camera" and "selection" sit
// on components, while "hint" sits on the object itself.
constexpr const char* kScene = R"({
    "name": "AR",
    "children": [
        {"name": "ARCamera", "components": [{"type": "Camera", "id": "camera"}]},
        {"name": "Selection", "components": [{"type": "GetSceneObject", "id": "selection"}]},
        {"name": "Hint", "id": "hint"},
        {"name": "Placer", "components": [{"type": "FurniturePlacer", "fields": {
            "arCamera": {"ref": "camera"}, "_selectionScript": {"ref": "selection"},
            "_positionHintTranform": {"ref": "hint"}, "_articleLayerMask": 512,
            "_staySelected": false, "tapToPlace": false, "_moveYStep": 0.25,
            "_moveYClampMax": 2.5, "_rotateSpeed": 90}}]},
        {"name": "Tool", "components": [{"type": "ToolSelectArticleInstance", "fields": {
            "_getSceneObject": {"ref": "selection"}, "_layerMask": 512,
            "_bActivateOnStart": false}}]},
        {"name": "Light", "components": [{"type": "LightEstimationManager"},
            {"type": "ArLightEstimator", "fields": {"framesToSkip": 3}}]}
    ]
})";

// Looks only at the direct children of the scene's root and stops at the first one with this name,
// so names in kScene must stay unique and at the top level. The type C picks among several
// components on one object, as on "Light".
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

TEST(ArPlacementComponentsFile, EveryLinkAndSettingReadsFromItsFileForm) {
    AppEnvironment env;
    // The scene names its components by type string, so the types are registered before the text
    // is loaded.
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    engine::World world;
    auto scene = engine::ObjectTemplate::fromText(world, kScene, "AR");
    ASSERT_NE(scene, nullptr);
    // A separate check from the null test: an error logged up to here fails the test even though a
    // template came back.
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();

    const auto* placer = Find<FurniturePlacer>(*scene, "Placer");
    ASSERT_NE(placer, nullptr);
    // Links are compared by address, so each must lead to the very component inside this template.
    EXPECT_EQ(placer->arCamera.get(), Find<engine::Camera>(*scene, "ARCamera"));
    EXPECT_EQ(placer->_selectionScript.get(), Find<GetSceneObject>(*scene, "Selection"));
    // Must hold before the next line dereferences the link.
    ASSERT_TRUE(placer->_positionHintTranform.get());
    EXPECT_EQ(placer->_positionHintTranform->name(), "Hint");
    // 512 is 1 << 9, a mask with bit 9 alone set.
    EXPECT_EQ(placer->_articleLayerMask, 512u);
    EXPECT_FALSE(placer->_staySelected);
    EXPECT_FALSE(placer->tapToPlace);
    // 0.25, 2.5 and 90 are exact in binary floating point, so plain equality needs no tolerance.
    EXPECT_EQ(placer->_moveYStep, 0.25f);
    EXPECT_EQ(placer->_moveYClampMax, 2.5f);
    EXPECT_EQ(placer->_rotateSpeed, 90.0f);
    const auto* tool = Find<ToolSelectArticleInstance>(*scene, "Tool");
    ASSERT_NE(tool, nullptr);
    // The same component the placer links to, so tool and placer share one selection.
    EXPECT_EQ(tool->_getSceneObject.get(), Find<GetSceneObject>(*scene, "Selection"));
    EXPECT_EQ(tool->_layerMask, 512u);
    EXPECT_FALSE(tool->_bActivateOnStart);
    // The manager has no fields in the scene, so only its presence is checked.
    ASSERT_NE(Find<LightEstimationManager>(*scene, "Light"), nullptr);
    ASSERT_NE(Find<ArLightEstimator>(*scene, "Light"), nullptr);
    EXPECT_EQ(Find<ArLightEstimator>(*scene, "Light")->framesToSkip, 3);
}
