#include "engine/render/RenderComponents.h"

#include "LightFields.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Floor.h"
#include "engine/render/Light.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer")
        .field("_mesh", &MeshRenderer::m_mesh)
        .field("_sharedMaterials", &MeshRenderer::m_sharedMaterials)
        .field("_lightmapIndex", &MeshRenderer::lightmapIndex)
        .field("_lightmapScaleOffset", &MeshRenderer::lightmapScaleOffset)
        .field("_probeAnchor", &MeshRenderer::probeAnchor);
    auto light = registry.add<Light>("Light");
    detail::addLightFields(light);
    registry.add<Floor>("Floor")
        .field("color", &Floor::color)
        .field("radius", &Floor::radius)
        .field("shadowStrength", &Floor::shadowStrength);
    registry.add<ReflectionProbe>("ReflectionProbe")
        .field("mode", &ReflectionProbe::mode)
        .field("intensity", &ReflectionProbe::intensity)
        .field("size", &ReflectionProbe::size)
        .field("center", &ReflectionProbe::center)
        .field("importance", &ReflectionProbe::importance);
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
    registry.add<LodGroup>("LODGroup")
        .field("levels", &LodGroup::levels)
        .field("levelsShareMaterials", &LodGroup::levelsShareMaterials);
    registry.add<Animator>("Animator")
        .field("speed", &Animator::speed)
        .field("clip", &Animator::clip)
        .method("SetTrigger", &Animator::setTrigger)
        .method("ResetTrigger", &Animator::resetTrigger)
        .method("Play", &Animator::playFromStart);
}

} // namespace engine
