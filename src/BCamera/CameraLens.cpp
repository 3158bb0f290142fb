#include "BCamera/CameraLens.h"

#include "engine/core/SceneObject.h"

namespace Brenvik::BCamera {

CameraLens* FindCameraLens(const engine::SceneObject& object) {
    for (const auto& component : object.components()) {
        if (auto* lens = dynamic_cast<CameraLens*>(component.get())) {
            return lens;
        }
    }
    return nullptr;
}

} // namespace Brenvik::BCamera
