// Registers the rendering helpers: the selection's outline, brackets and indicator, the outline
// effect, dynamic resolution and the screen resolution set by text, the global shader settings,
// the shared reflection probes and the lightmap records of packaged models.
#include "app/Registration/ZelvarComponents.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "rendering/ArticleSelectionVisualisationOutline.h"
#include "rendering/DynamicResolution.h"
#include "rendering/Lightmaps/LightmapParams.h"
#include "rendering/OutlineObjects.h"
#include "rendering/ReflectionProbeManager.h"
#include "rendering/ScreenResolution.h"
#include "rendering/SelectionIndicator.h"
#include "rendering/ShaderKeywords.h"
#include "rendering/UIArticleSelectionBrackets.h"

namespace Brenvik::Zelvar {

void RegisterRenderingComponents(engine::ComponentRegistry& registry) {
    using namespace Rendering;

    registry.add<OutlineObjects>("OutlineObjects")
        .field("_colorOutline", &OutlineObjects::_colorOutline)
        .field("_fOutlineWidth", &OutlineObjects::_fOutlineWidth)
        .field("_fOutlineGlow", &OutlineObjects::_fOutlineGlow)
        .field("_eOutlineMode", &OutlineObjects::_eOutlineMode)
        .field("_eOutlineStyle", &OutlineObjects::_eOutlineStyle)
        .field("_fCreaseIntensity", &OutlineObjects::_fCreaseIntensity)
        .field("_iCreaseSoftness", &OutlineObjects::_iCreaseSoftness)
        .field("_fToSpreadFactor", &OutlineObjects::_fToSpreadFactor)
        .field("_bAdditive", &OutlineObjects::_bAdditive)
        .field("_fTextureSizeFactor", &OutlineObjects::_fTextureSizeFactor)
        .field("_bDoActivationOfInactiveMeshrenderer",
               &OutlineObjects::_bDoActivationOfInactiveMeshrenderer)
        .field("_lmOutlineLayer", &OutlineObjects::_lmOutlineLayer)
        .field("_ignoredOcclusionLayer", &OutlineObjects::_ignoredOcclusionLayer)
        .field("_coloredOcclusionLayer", &OutlineObjects::_coloredOcclusionLayer);

    registry.add<ArticleSelectionVisualisationOutline>("ArticleSelectionVisualisationOutline")
        .field("_articleInstanceCurrent",
               &ArticleSelectionVisualisationOutline::_articleInstanceCurrent)
        .field("_cameras", &ArticleSelectionVisualisationOutline::_cameras);

    using Brackets = UIArticleSelectionBrackets;
    registry.add<Brackets>("UIArticleSelectionBrackets")
        .field("_articleInstanceCurrent", &Brackets::_articleInstanceCurrent)
        .field("_fBracketScale", &Brackets::_fBracketScale)
        .field("_transformPlaneXPositive", &Brackets::_transformPlaneXPositive)
        .field("_transformPlaneXNegative", &Brackets::_transformPlaneXNegative)
        .field("_transformPlaneYPositive", &Brackets::_transformPlaneYPositive)
        .field("_transformPlaneYNegative", &Brackets::_transformPlaneYNegative)
        .field("_transformPlaneZPositive", &Brackets::_transformPlaneZPositive)
        .field("_transformPlaneZNegative", &Brackets::_transformPlaneZNegative)
        .field("_v3articleInstanceBracketOffset", &Brackets::_v3articleInstanceBracketOffset);

    registry.add<SelectionIndicator>("SelectionIndicator")
        .field("_articleInstanceCurrent", &SelectionIndicator::_articleInstanceCurrent)
        .field("SelectionIndicatorMesh", &SelectionIndicator::SelectionIndicatorMesh)
        .field("_temporaryArticleInstance", &SelectionIndicator::_temporaryArticleInstance)
        .field("sameInstance", &SelectionIndicator::sameInstance)
        .field("SelectionIndicatorDefaultRotation",
               &SelectionIndicator::SelectionIndicatorDefaultRotation)
        .method("UnParentIndicator", &SelectionIndicator::UnParentIndicator);

    registry.add<DynamicResolution>("DynamicResolution")
        .field("EnableText", &DynamicResolution::EnableText)
        .field("DisableResolutionChangesAndEvaluation",
               &DynamicResolution::DisableResolutionChangesAndEvaluation)
        .field("StartingRatioOverride", &DynamicResolution::StartingRatioOverride)
        .field("StaticResolution", &DynamicResolution::StaticResolution)
        .field("BasedOnSceneAvg", &DynamicResolution::BasedOnSceneAvg)
        .field("InvokeRecursively", &DynamicResolution::InvokeRecursively)
        .field("OnlyOnSceneChange", &DynamicResolution::OnlyOnSceneChange)
        .field("InferiorFpsLimit", &DynamicResolution::InferiorFpsLimit)
        .field("SuperiorFpsLimit", &DynamicResolution::SuperiorFpsLimit)
        .field("TargetFps", &DynamicResolution::TargetFps)
        .method("toggleDynamicResolution", &DynamicResolution::toggleDynamicResolution);

    registry.add<ScreenResolutionManager>("ScreenResolutionManager")
        .method("SetScreenResolution", &ScreenResolutionManager::SetScreenResolution);
    registry.add<AdjustQualitySettings>("AdjustQualitySettings");

    registry.add<ShaderKeywords>("ShaderKeywords")
        .field("tonemapper", &ShaderKeywords::tonemapper)
        .field("aces1", &ShaderKeywords::aces1)
        .field("aces2", &ShaderKeywords::aces2)
        .field("aces3", &ShaderKeywords::aces3)
        .field("aces4", &ShaderKeywords::aces4)
        .field("aces5", &ShaderKeywords::aces5)
        .field("UseOnlyIBL", &ShaderKeywords::UseOnlyIBL)
        .field("softDiffuseDirectLight", &ShaderKeywords::softDiffuseDirectLight)
        .field("DisableSkyboxIngame", &ShaderKeywords::DisableSkyboxIngame)
        .field("enableMultiSampling", &ShaderKeywords::enableMultiSampling)
        .field("mainLight", &ShaderKeywords::mainLight)
        .field("secondaryLightDummy", &ShaderKeywords::secondaryLightDummy)
        .field("GlobalExposure", &ShaderKeywords::GlobalExposure)
        .field("GlobalBlackLevel", &ShaderKeywords::GlobalBlackLevel)
        .field("IndirectDiffDesaturation", &ShaderKeywords::IndirectDiffDesaturation)
        .field("IndirectSpecDesaturation", &ShaderKeywords::IndirectSpecDesaturation)
        .field("IndirectSpecBoost", &ShaderKeywords::IndirectSpecBoost)
        .field("IndirectSpecPower", &ShaderKeywords::IndirectSpecPower)
        .field("DirectSpecIntensity", &ShaderKeywords::DirectSpecIntensity)
        .field("SkyboxBackgroundColor", &ShaderKeywords::SkyboxBackgroundColor)
        .field("colorTemperatureRGB", &ShaderKeywords::colorTemperatureRGB)
        .field("realWorldLightIntensity", &ShaderKeywords::realWorldLightIntensity)
        .field("SecondSpecularDirection", &ShaderKeywords::SecondSpecularDirection)
        .field("PostProcessAlphablend", &ShaderKeywords::PostProcessAlphablend)
        .field("ArForceVideobackgroundRGB", &ShaderKeywords::ArForceVideobackgroundRGB)
        .field("useLightEstimation", &ShaderKeywords::useLightEstimation)
        .method("ApplyAllSettings", &ShaderKeywords::ApplyAllSettings);

    registry.add<ReflectionProbeManager>("ReflectionProbeManager")
        .field("_articlePrefabManager", &ReflectionProbeManager::_articlePrefabManager)
        .field("_reflectionProbeParent", &ReflectionProbeManager::_reflectionProbeParent);

    registry.add<LightmapParams>("LightmapParams")
        .field("lightmapFar", &LightmapParams::lightmapFar)
        .field("lightmapIndex", &LightmapParams::lightmapIndex)
        .field("lightmapScaleOffset", &LightmapParams::lightmapScaleOffset);
}

} // namespace Brenvik::Zelvar
