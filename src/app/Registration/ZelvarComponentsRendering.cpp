// Registers the rendering helpers: the selection's outline, brackets and indicator, the outline
// effect, dynamic resolution and the screen resolution set by text.
#include "app/Registration/ZelvarComponents.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "rendering/ArticleSelectionVisualisationOutline.h"
#include "rendering/DynamicResolution.h"
#include "rendering/OutlineObjects.h"
#include "rendering/ScreenResolution.h"
#include "rendering/SelectionIndicator.h"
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
}

} // namespace Brenvik::Zelvar
