// Registers the component types that turn configuration changes into changes of the model:
// option-change behaviours, material application and lights.
#include "BCamera/CameraOrbitPreset.h"
#include "BCamera/CameraOrbitPresetHolder.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "model-behaviours/Visibility/ArticleInstanceConfigurationChangedSetActiveBySKU.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedDimension.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedDimensionScale.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterial.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialAssignable.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKU.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedReparentTransform.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedReparentTransformSelecter.h"
#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveBySKU.h"
#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveByState.h"
#include "model-behaviours/Camera/ArticleInstanceOptionChangedSetCameraOrbitPreset.h"
#include "model-behaviours/Lights/ArticleInstanceOptionChangedSetLightControl.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedSetTransformValues.h"
// Material application and lights.
#include "engine/scene/DataAsset.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended2.h"
#include "model-behaviours/Lights/LampLift.h"
#include "model-behaviours/Lights/LightControl.h"
#include "model-behaviours/Lights/LightControlApply.h"
#include "model-behaviours/Lights/LightLayerManager.h"
#include "model-behaviours/Lights/LightSwitch.h"
#include "model-behaviours/Lights/LightSwitchSettings.h"
#include "model-behaviours/Materials/MaterialMaskDirectionHelper.h"
#include "model-behaviours/Visibility/TaggedObject.h"
#include "model-behaviours/Visibility/TaggedObjectSetActive.h"

namespace Brenvik::Zelvar {

// ---- Option-change behaviours: visibility, transforms, dimensions, camera presets, lights.

namespace {

// Both handlers of a member that hears configuration and option notifications.
template <class C>
engine::ComponentRegistration<C>& BothHandlers(engine::ComponentRegistration<C>& registration) {
    return registration
        .method("HandleArticleInstanceConfigurationChanged",
                &C::HandleArticleInstanceConfigurationChanged)
        .method("HandleArticleInstanceOptionSKUChanged", &C::HandleArticleInstanceOptionSKUChanged);
}

void RegisterOptionChangeBehaviours(engine::ComponentRegistry& registry) {
    using CameraOrbitPreset = Brenvik::BCamera::CameraOrbit::CameraOrbitPreset;

    {
        using C = ArticleInstanceOptionChangedSetActiveBySKU;
        auto r = registry.add<C>("ArticleInstanceOptionChangedSetActiveBySKU");
        r.field("disabled", &C::disabled)
            .field("_items", &C::_items)
            .field("_itemsNoMatch", &C::_itemsNoMatch);
        BothHandlers(r);
    }
    {
        using C = ArticleInstanceOptionChangedSetActiveByState;
        registry.add<C>("ArticleInstanceOptionChangedSetActiveByState")
            .field("_go", &C::_go)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    {
        using C = ArticleInstanceConfigurationChangedSetActiveBySKU;
        registry.add<C>("ArticleInstanceConfigurationChangedSetActiveBySKU")
            .field("_items", &C::_items)
            .method("HandleArticleInstanceConfigurationChanged",
                    &C::HandleArticleInstanceConfigurationChanged);
    }
    {
        using C = ArticleInstanceOptionChangedReparentTransform;
        auto r = registry.add<C>("ArticleInstanceOptionChangedReparentTransform");
        r.field("_transformToPlace", &C::_transformToPlace)
            .field("_items", &C::_items)
            .field("_itemNoMatch", &C::_itemNoMatch);
        BothHandlers(r);
        using S = ArticleInstanceOptionChangedReparentTransformSelecter;
        registry.add<S>("ArticleInstanceOptionChangedReparentTransformSelecter")
            .field("_sID", &S::_sID);
    }
    {
        using C = ArticleInstanceOptionChangedSetTransformValues;
        auto r = registry.add<C>("ArticleInstanceOptionChangedSetTransformValues");
        r.field("_itemDefault", &C::_itemDefault)
            .field("_items", &C::_items)
            .field("_itemNoMatch", &C::_itemNoMatch);
        BothHandlers(r);
    }
    {
        using C = ArticleInstanceOptionChangedDimension;
        registry.add<C>("ArticleInstanceOptionChangedDimension")
            .field("_goDefault", &C::_goDefault)
            .field("_items", &C::_items)
            .field("_iLength", &C::_iLength)
            .field("_iWidth", &C::_iWidth)
            .field("_iHeight", &C::_iHeight)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    {
        using C = ArticleInstanceOptionChangedDimensionScale;
        registry.add<C>("ArticleInstanceOptionChangedDimensionScale")
            .field("_transform", &C::_transform)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    {
        using C = ArticleInstanceOptionChangedSetCameraOrbitPreset;
        auto r = registry.add<C>("ArticleInstanceOptionChangedSetCameraOrbitPreset");
        r.field("_cameraOrbitPresetHolder", &C::_cameraOrbitPresetHolder)
            .field("_items", &C::_items)
            .field("_bUseItemNoMatch", &C::_bUseItemNoMatch)
            .field("_itemNoMatch", &C::_itemNoMatch);
        BothHandlers(r);
    }
    {
        using C = ArticleInstanceOptionChangedSetLightControl;
        auto r = registry.add<C>("ArticleInstanceOptionChangedSetLightControl");
        r.field("_lightControl", &C::_lightControl)
            .field("_items", &C::_items)
            .field("_bUseItemNoMatch", &C::_bUseItemNoMatch)
            .field("_itemNoMatch", &C::_itemNoMatch);
        BothHandlers(r);
    }
    {
        using C = ArticleInstanceOptionChangedMaterial;
        registry.add<C>("ArticleInstanceOptionChangedMaterial")
            .field("_renderer", &C::_renderer)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    {
        using C = ArticleInstanceOptionChangedMaterialAssignable;
        registry.add<C>("ArticleInstanceOptionChangedMaterialAssignable")
            .field("_items", &C::_items)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    {
        using C = ArticleInstanceOptionChangedMaterialBySKU;
        registry.add<C>("ArticleInstanceOptionChangedMaterialBySKU")
            .field("_items", &C::_items)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    registry.add<CameraOrbitPresetHolder>("CameraOrbitPresetHolder")
        .field("_onPresetChanged", &CameraOrbitPresetHolder::_onPresetChanged)
        .field("_cameraOrbitPreset", &CameraOrbitPresetHolder::_cameraOrbitPreset);
    registry.add<CameraOrbitPreset>("CameraOrbitPreset")
        .field("_fRotateX", &CameraOrbitPreset::_fRotateX)
        .field("_fRotateY", &CameraOrbitPreset::_fRotateY)
        .field("_fDistance", &CameraOrbitPreset::_fDistance)
        .field("_bRotateXClamp", &CameraOrbitPreset::_bRotateXClamp)
        .field("_fRotateXLeft", &CameraOrbitPreset::_fRotateXLeft)
        .field("_fRotateXRight", &CameraOrbitPreset::_fRotateXRight)
        .field("_bRotateYClamp", &CameraOrbitPreset::_bRotateYClamp)
        .field("_fRotateYMin", &CameraOrbitPreset::_fRotateYMin)
        .field("_fRotateYMax", &CameraOrbitPreset::_fRotateYMax)
        .field("_fDistanceMin", &CameraOrbitPreset::_fDistanceMin)
        .field("_fDistanceMax", &CameraOrbitPreset::_fDistanceMax)
        .field("_fFOV", &CameraOrbitPreset::_fFOV)
        .field("_bIsOrtho", &CameraOrbitPreset::_bIsOrtho)
        .field("_bAutoClippingPlanes", &CameraOrbitPreset::_bAutoClippingPlanes)
        .field("_v3PositionOffset", &CameraOrbitPreset::_v3PositionOffset)
        .field("_bSetNear", &CameraOrbitPreset::_bSetNear)
        .field("_fNear", &CameraOrbitPreset::_fNear)
        .field("_bSetFar", &CameraOrbitPreset::_bSetFar)
        .field("_fFar", &CameraOrbitPreset::_fFar)
        .field("_bPanEnable", &CameraOrbitPreset::_bPanEnable);
}

// ---- Material application and lights.

void RegisterMaterialAndLightBehaviours(engine::ComponentRegistry& registry) {
    {
        using C = ArticleInstanceOptionChangedMaterialBySKUExtended;
        auto r = registry.add<C>("ArticleInstanceOptionChangedMaterialBySKUExtended");
        r.field("_texturePropertyNameRemap", &C::_texturePropertyNameRemap)
            .field("_items", &C::_items)
            .field("_itemsNoMatch", &C::_itemsNoMatch)
            .field("_onSKUChangedPost", &C::_onSKUChangedPost);
        BothHandlers(r);
    }
    {
        using C = ArticleInstanceOptionChangedMaterialBySKUExtended2;
        auto r = registry.add<C>("ArticleInstanceOptionChangedMaterialBySKUExtended2");
        r.field("_texturePropertyNameRemap", &C::_texturePropertyNameRemap)
            .field("_materialApplyDescriptions", &C::_materialApplyDescriptions)
            .field("_items", &C::_items)
            .field("_itemsNoMatch", &C::_itemsNoMatch);
        BothHandlers(r);
    }
    registry.add<MaterialMaskDirectionHelper>("MaterialMaskDirectionHelper")
        .field("source", &MaterialMaskDirectionHelper::source)
        .field("target", &MaterialMaskDirectionHelper::target)
        .field("maskProperty", &MaterialMaskDirectionHelper::maskProperty)
        .field("updateConstantly", &MaterialMaskDirectionHelper::updateConstantly)
        .method("UpdateMaskDirection", &MaterialMaskDirectionHelper::UpdateMaskDirection);

    registry.add<LightControl>("LightControl")
        .field("_onChanged", &LightControl::_onChanged)
        .field("_sTag", &LightControl::_sTag)
        .field("_item", &LightControl::_item);
    registry.add<LightControlApply>("LightControlApply")
        .field("_light", &LightControlApply::_light)
        .field("_getSceneObject", &LightControlApply::_getSceneObject)
        .field("_itemDefault", &LightControlApply::_itemDefault)
        .field("_sTag", &LightControlApply::_sTag)
        .method("RegisterArticleInstance", &LightControlApply::RegisterArticleInstance)
        .method("HandleLightControlChanged", &LightControlApply::HandleLightControlChanged);
    registry.add<TaggedObject>("TaggedObject").field("_sTag", &TaggedObject::_sTag);
    registry.add<TaggedObjectSetActive>("TaggedObjectSetActive")
        .field("_sTag", &TaggedObjectSetActive::_sTag)
        .field("_action", &TaggedObjectSetActive::_action)
        .field("_articlePrefabManager", &TaggedObjectSetActive::_articlePrefabManager);
    registry.add<LightLayerManager>("LightLayerManager")
        .field("_iLayerMin", &LightLayerManager::_iLayerMin)
        .field("_iLayerMax", &LightLayerManager::_iLayerMax)
        .field("_articlePrefabManager", &LightLayerManager::_articlePrefabManager);
    registry.add<LampLift>("LampLift")
        .field("selectionScript", &LampLift::selectionScript)
        .field("_moveYStep", &LampLift::_moveYStep)
        .field("_translateYClampMin", &LampLift::_translateYClampMin)
        .field("_translateYClampMax", &LampLift::_translateYClampMax)
        .method("OnMoveUp", &LampLift::OnMoveUp)
        .method("OnMoveDown", &LampLift::OnMoveDown)
        .method("MoveY", &LampLift::MoveY);
    registry.add<LightSwitch>("LightSwitch")
        .field("animator", &LightSwitch::animator)
        .field("LightFX", &LightSwitch::LightFX)
        .field("_sTriggerOn", &LightSwitch::_sTriggerOn)
        .field("_sTriggerOff", &LightSwitch::_sTriggerOff)
        .method("SetSwitchedOn", &LightSwitch::SetSwitchedOn);

    engine::DataAssetRegistry::global()
        .add<LightSwitchSettings>("LightSwitchSettings")
        .field("uiInvertIntensity", &LightSwitchSettings::uiInvertIntensity)
        .field("backgroundColorDefault", &LightSwitchSettings::backgroundColorDefault)
        .field("backgroundColorLightSwitchOn", &LightSwitchSettings::backgroundColorLightSwitchOn)
        .field("ambientLightIntensity", &LightSwitchSettings::ambientLightIntensity)
        .field("reflectionIntensity", &LightSwitchSettings::reflectionIntensity)
        .field("lightIntensity", &LightSwitchSettings::lightIntensity)
        .field("lightConeIntensity", &LightSwitchSettings::lightConeIntensity)
        .field("twoThousandSevenHundredK", &LightSwitchSettings::twoThousandSevenHundredK)
        .field("threeThousandK", &LightSwitchSettings::threeThousandK)
        .field("fourThousandK", &LightSwitchSettings::fourThousandK)
        .field("windSpeed", &LightSwitchSettings::windSpeed)
        .field("enableDustMotes", &LightSwitchSettings::enableDustMotes);
}

} // namespace

void RegisterModelBehaviourComponents(engine::ComponentRegistry& registry) {
    (void)registry;
    RegisterOptionChangeBehaviours(registry);
    RegisterMaterialAndLightBehaviours(registry);
}

} // namespace Brenvik::Zelvar
