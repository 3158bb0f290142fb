// Registers the component types that turn configuration changes into changes of the model:
// option-change behaviours, material application and lights.
#include "BCamera/CameraOrbitPreset.h"
#include "BCamera/CameraOrbitPresetHolder.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "model-behaviours/Camera/ArticleInstanceOptionChangedSetCameraOrbitPreset.h"
#include "model-behaviours/Lights/ArticleInstanceOptionChangedSetLightControl.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterial.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialAssignable.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKU.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedDimension.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedDimensionScale.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedReparentTransform.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedReparentTransformSelecter.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedSetTransformValues.h"
#include "model-behaviours/Visibility/ArticleInstanceConfigurationChangedSetActiveBySKU.h"
#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveBySKU.h"
#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveByState.h"
// Material application and lights.
#include "engine/scene/DataAsset.h"
#include "model-behaviours/Lights/LampLift.h"
#include "model-behaviours/Lights/LightControl.h"
#include "model-behaviours/Lights/LightControlApply.h"
#include "model-behaviours/Lights/LightLayerManager.h"
#include "model-behaviours/Lights/LightSwitch.h"
#include "model-behaviours/Lights/LightSwitchSettings.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended2.h"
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
        using C = ModelBehaviours::ArticleInstanceOptionChangedSetActiveBySKU;
        auto r = registry.add<C>("ArticleInstanceOptionChangedSetActiveBySKU");
        r.field("disabled", &C::disabled)
            .field("_items", &C::_items)
            .field("_itemsNoMatch", &C::_itemsNoMatch);
        BothHandlers(r);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedSetActiveByState;
        registry.add<C>("ArticleInstanceOptionChangedSetActiveByState")
            .field("_go", &C::_go)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    {
        using C = ModelBehaviours::ArticleInstanceConfigurationChangedSetActiveBySKU;
        registry.add<C>("ArticleInstanceConfigurationChangedSetActiveBySKU")
            .field("_items", &C::_items)
            .method("HandleArticleInstanceConfigurationChanged",
                    &C::HandleArticleInstanceConfigurationChanged);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedReparentTransform;
        auto r = registry.add<C>("ArticleInstanceOptionChangedReparentTransform");
        r.field("_transformToPlace", &C::_transformToPlace)
            .field("_items", &C::_items)
            .field("_itemNoMatch", &C::_itemNoMatch);
        BothHandlers(r);
        using S = ModelBehaviours::ArticleInstanceOptionChangedReparentTransformSelecter;
        registry.add<S>("ArticleInstanceOptionChangedReparentTransformSelecter")
            .field("_sID", &S::_sID);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedSetTransformValues;
        auto r = registry.add<C>("ArticleInstanceOptionChangedSetTransformValues");
        r.field("_itemDefault", &C::_itemDefault)
            .field("_items", &C::_items)
            .field("_itemNoMatch", &C::_itemNoMatch);
        BothHandlers(r);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedDimension;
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
        using C = ModelBehaviours::ArticleInstanceOptionChangedDimensionScale;
        registry.add<C>("ArticleInstanceOptionChangedDimensionScale")
            .field("_transform", &C::_transform)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedSetCameraOrbitPreset;
        auto r = registry.add<C>("ArticleInstanceOptionChangedSetCameraOrbitPreset");
        r.field("_cameraOrbitPresetHolder", &C::_cameraOrbitPresetHolder)
            .field("_items", &C::_items)
            .field("_bUseItemNoMatch", &C::_bUseItemNoMatch)
            .field("_itemNoMatch", &C::_itemNoMatch);
        BothHandlers(r);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedSetLightControl;
        auto r = registry.add<C>("ArticleInstanceOptionChangedSetLightControl");
        r.field("_lightControl", &C::_lightControl)
            .field("_items", &C::_items)
            .field("_bUseItemNoMatch", &C::_bUseItemNoMatch)
            .field("_itemNoMatch", &C::_itemNoMatch);
        BothHandlers(r);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedMaterial;
        registry.add<C>("ArticleInstanceOptionChangedMaterial")
            .field("_renderer", &C::_renderer)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedMaterialAssignable;
        registry.add<C>("ArticleInstanceOptionChangedMaterialAssignable")
            .field("_items", &C::_items)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedMaterialBySKU;
        registry.add<C>("ArticleInstanceOptionChangedMaterialBySKU")
            .field("_items", &C::_items)
            .method("HandleArticleInstanceOptionSKUChanged",
                    &C::HandleArticleInstanceOptionSKUChanged);
    }
    registry.add<BCamera::CameraOrbitPresetHolder>("CameraOrbitPresetHolder")
        .field("_onPresetChanged", &BCamera::CameraOrbitPresetHolder::_onPresetChanged)
        .field("_cameraOrbitPreset", &BCamera::CameraOrbitPresetHolder::_cameraOrbitPreset);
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
        using C = ModelBehaviours::ArticleInstanceOptionChangedMaterialBySKUExtended;
        auto r = registry.add<C>("ArticleInstanceOptionChangedMaterialBySKUExtended");
        r.field("_texturePropertyNameRemap", &C::_texturePropertyNameRemap)
            .field("_items", &C::_items)
            .field("_itemsNoMatch", &C::_itemsNoMatch)
            .field("_onSKUChangedPost", &C::_onSKUChangedPost);
        BothHandlers(r);
    }
    {
        using C = ModelBehaviours::ArticleInstanceOptionChangedMaterialBySKUExtended2;
        auto r = registry.add<C>("ArticleInstanceOptionChangedMaterialBySKUExtended2");
        r.field("_texturePropertyNameRemap", &C::_texturePropertyNameRemap)
            .field("_materialApplyDescriptions", &C::_materialApplyDescriptions)
            .field("_items", &C::_items)
            .field("_itemsNoMatch", &C::_itemsNoMatch);
        BothHandlers(r);
    }
    registry.add<ModelBehaviours::MaterialMaskDirectionHelper>("MaterialMaskDirectionHelper")
        .field("source", &ModelBehaviours::MaterialMaskDirectionHelper::source)
        .field("target", &ModelBehaviours::MaterialMaskDirectionHelper::target)
        .field("maskProperty", &ModelBehaviours::MaterialMaskDirectionHelper::maskProperty)
        .field("updateConstantly", &ModelBehaviours::MaterialMaskDirectionHelper::updateConstantly)
        .method("UpdateMaskDirection",
                &ModelBehaviours::MaterialMaskDirectionHelper::UpdateMaskDirection);

    registry.add<ModelBehaviours::LightControl>("LightControl")
        .field("_onChanged", &ModelBehaviours::LightControl::_onChanged)
        .field("_sTag", &ModelBehaviours::LightControl::_sTag)
        .field("_item", &ModelBehaviours::LightControl::_item);
    registry.add<ModelBehaviours::LightControlApply>("LightControlApply")
        .field("_light", &ModelBehaviours::LightControlApply::_light)
        .field("_getSceneObject", &ModelBehaviours::LightControlApply::_getSceneObject)
        .field("_itemDefault", &ModelBehaviours::LightControlApply::_itemDefault)
        .field("_sTag", &ModelBehaviours::LightControlApply::_sTag)
        .method("RegisterArticleInstance",
                &ModelBehaviours::LightControlApply::RegisterArticleInstance)
        .method("HandleLightControlChanged",
                &ModelBehaviours::LightControlApply::HandleLightControlChanged);
    registry.add<ModelBehaviours::TaggedObject>("TaggedObject")
        .field("_sTag", &ModelBehaviours::TaggedObject::_sTag);
    registry.add<ModelBehaviours::TaggedObjectSetActive>("TaggedObjectSetActive")
        .field("_sTag", &ModelBehaviours::TaggedObjectSetActive::_sTag)
        .field("_action", &ModelBehaviours::TaggedObjectSetActive::_action)
        .field("_articlePrefabManager",
               &ModelBehaviours::TaggedObjectSetActive::_articlePrefabManager);
    registry.add<ModelBehaviours::LightLayerManager>("LightLayerManager")
        .field("_iLayerMin", &ModelBehaviours::LightLayerManager::_iLayerMin)
        .field("_iLayerMax", &ModelBehaviours::LightLayerManager::_iLayerMax)
        .field("_articlePrefabManager", &ModelBehaviours::LightLayerManager::_articlePrefabManager);
    registry.add<ModelBehaviours::LampLift>("LampLift")
        .field("selectionScript", &ModelBehaviours::LampLift::selectionScript)
        .field("_moveYStep", &ModelBehaviours::LampLift::_moveYStep)
        .field("_translateYClampMin", &ModelBehaviours::LampLift::_translateYClampMin)
        .field("_translateYClampMax", &ModelBehaviours::LampLift::_translateYClampMax)
        .method("OnMoveUp", &ModelBehaviours::LampLift::OnMoveUp)
        .method("OnMoveDown", &ModelBehaviours::LampLift::OnMoveDown)
        .method("MoveY", &ModelBehaviours::LampLift::MoveY);
    registry.add<ModelBehaviours::LightSwitch>("LightSwitch")
        .field("animator", &ModelBehaviours::LightSwitch::animator)
        .field("LightFX", &ModelBehaviours::LightSwitch::LightFX)
        .field("_sTriggerOn", &ModelBehaviours::LightSwitch::_sTriggerOn)
        .field("_sTriggerOff", &ModelBehaviours::LightSwitch::_sTriggerOff)
        .method("SetSwitchedOn", &ModelBehaviours::LightSwitch::SetSwitchedOn);

    engine::DataAssetRegistry::global()
        .add<ModelBehaviours::LightSwitchSettings>("LightSwitchSettings")
        .field("uiInvertIntensity", &ModelBehaviours::LightSwitchSettings::uiInvertIntensity)
        .field("backgroundColorDefault",
               &ModelBehaviours::LightSwitchSettings::backgroundColorDefault)
        .field("backgroundColorLightSwitchOn",
               &ModelBehaviours::LightSwitchSettings::backgroundColorLightSwitchOn)
        .field("ambientLightIntensity",
               &ModelBehaviours::LightSwitchSettings::ambientLightIntensity)
        .field("reflectionIntensity", &ModelBehaviours::LightSwitchSettings::reflectionIntensity)
        .field("lightIntensity", &ModelBehaviours::LightSwitchSettings::lightIntensity)
        .field("lightConeIntensity", &ModelBehaviours::LightSwitchSettings::lightConeIntensity)
        .field("twoThousandSevenHundredK",
               &ModelBehaviours::LightSwitchSettings::twoThousandSevenHundredK)
        .field("threeThousandK", &ModelBehaviours::LightSwitchSettings::threeThousandK)
        .field("fourThousandK", &ModelBehaviours::LightSwitchSettings::fourThousandK)
        .field("windSpeed", &ModelBehaviours::LightSwitchSettings::windSpeed)
        .field("enableDustMotes", &ModelBehaviours::LightSwitchSettings::enableDustMotes);
}

} // namespace

void RegisterModelBehaviourComponents(engine::ComponentRegistry& registry) {
    (void)registry;
    RegisterOptionChangeBehaviours(registry);
    RegisterMaterialAndLightBehaviours(registry);
}

} // namespace Brenvik::Zelvar
