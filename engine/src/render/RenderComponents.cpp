#include "engine/render/RenderComponents.h"

#include "LightFields.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer")
        .field("_mesh", &MeshRenderer::m_mesh)
        .field("_sharedMaterials", &MeshRenderer::m_sharedMaterials)
        .field("_lightmapIndex", &MeshRenderer::lightmapIndex)
        .field("_lightmapScaleOffset", &MeshRenderer::lightmapScaleOffset);
    auto light = registry.add<Light>("Light");
    detail::addLightFields(light);
    registry.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("rect", &Camera::rect)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("depth", &Camera::depth);
    registry.add<LodGroup>("LODGroup").field("levels", &LodGroup::levels);
    registry.add<Animator>("Animator")
        .field("speed", &Animator::speed)
        .field("clip", &Animator::clip)
        .method("SetTrigger", &Animator::setTrigger)
        .method("ResetTrigger", &Animator::resetTrigger)
        .method("Play", &Animator::playFromStart);
}

} // namespace engine
