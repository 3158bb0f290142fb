// The AR view's placement, selection tool and light components for scene files; the move, lift
// and turn buttons bind to the placer's methods.

#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Light/ArLightEstimator.h"
#include "ar/Light/LightEstimationManager.h"
#include "ar/Placement/FurniturePlacer.h"
#include "ar/Placement/ToolSelectArticleInstance.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/ComponentRegistry.h"
#include "rendering/ShaderKeywords.h"

namespace Brenvik::Zelvar {

void RegisterArPlacementComponents(engine::ComponentRegistry& registry) {
    using AR::FurniturePlacer;
    registry.add<FurniturePlacer>("FurniturePlacer")
        .field("arCamera", &FurniturePlacer::arCamera)
        .field("_selectionScript", &FurniturePlacer::_selectionScript)
        .field("_articleLayerMask", &FurniturePlacer::_articleLayerMask)
        .field("placedGroundPlaneParent", &FurniturePlacer::placedGroundPlaneParent)
        .field("placedImageTargetParent", &FurniturePlacer::placedImageTargetParent)
        .field("_positionHintTranform", &FurniturePlacer::_positionHintTranform)
        .field("_staySelected", &FurniturePlacer::_staySelected)
        .field("automaticFirstMove", &FurniturePlacer::automaticFirstMove)
        .field("tapToPlace", &FurniturePlacer::tapToPlace)
        .field("floorShadows", &FurniturePlacer::floorShadows)
        .field("_moveYStep", &FurniturePlacer::_moveYStep)
        .field("_moveYClampMax", &FurniturePlacer::_moveYClampMax)
        .field("_moveViaButtonStep", &FurniturePlacer::_moveViaButtonStep)
        .field("_rotateSpeed", &FurniturePlacer::_rotateSpeed)
        .method("FinishSuccessfullMoving", &FurniturePlacer::FinishSuccessfullMoving)
        .method("FinishFailedMoving", &FurniturePlacer::FinishFailedMoving)
        .method("FinishInstantMoving", &FurniturePlacer::FinishInstantMoving)
        .method("OnStartMoveYUp", &FurniturePlacer::OnStartMoveYUp)
        .method("OnStartMoveYDown", &FurniturePlacer::OnStartMoveYDown)
        .method("OnFinishMoveY", &FurniturePlacer::OnFinishMoveY)
        .method("OnStartMoveToLeft", &FurniturePlacer::OnStartMoveToLeft)
        .method("OnStartMoveToRight", &FurniturePlacer::OnStartMoveToRight)
        .method("OnStartMoveAway", &FurniturePlacer::OnStartMoveAway)
        .method("OnStartMoveCloser", &FurniturePlacer::OnStartMoveCloser)
        .method("OnFinishMoveViaButtons", &FurniturePlacer::OnFinishMoveViaButtons)
        .method("OnStartRotate", &FurniturePlacer::OnStartRotate)
        .method("OnFinishedRotate", &FurniturePlacer::OnFinishedRotate)
        .method("SetImageTargetMode", &FurniturePlacer::SetImageTargetMode);

    using AR::ToolSelectArticleInstance;
    registry.add<ToolSelectArticleInstance>("ToolSelectArticleInstance")
        .field("_bActivateOnStart", &ToolSelectArticleInstance::_bActivateOnStart)
        .field("_layerMask", &ToolSelectArticleInstance::_layerMask)
        .field("_getSceneObject", &ToolSelectArticleInstance::_getSceneObject)
        .field("arCamera", &ToolSelectArticleInstance::arCamera)
        .method("SetActive", &ToolSelectArticleInstance::SetActive);

    using AR::LightEstimationManager;
    registry.add<LightEstimationManager>("LightEstimationManager")
        .field("shaderSettings", &LightEstimationManager::shaderSettings)
        .method("SetLightEstimationCalculation",
                &LightEstimationManager::SetLightEstimationCalculation);

    using AR::ArLightEstimator;
    registry.add<ArLightEstimator>("ArLightEstimator")
        .field("ambientLight", &ArLightEstimator::ambientLight)
        .field("framesToSkip", &ArLightEstimator::framesToSkip)
        .field("mAccessCameraImage", &ArLightEstimator::mAccessCameraImage);
}

} // namespace Brenvik::Zelvar
