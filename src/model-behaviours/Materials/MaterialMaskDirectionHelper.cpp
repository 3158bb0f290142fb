#include "model-behaviours/Materials/MaterialMaskDirectionHelper.h"

#include "engine/core/SceneObject.h"

namespace Brenvik::ModelBehaviours {

void MaterialMaskDirectionHelper::UpdateMaskDirection() {
    engine::SceneObject* from = source.get();
    engine::MeshRenderer* renderer = target.get();
    if (!from || !renderer) {
        return;
    }
    const std::shared_ptr<engine::Material> material = renderer->sharedMaterial();
    if (!material) {
        return;
    }
    material->setVector(maskProperty, glm::vec4(from->transform().up(), 0.0f));
}

} // namespace Brenvik::ModelBehaviours
