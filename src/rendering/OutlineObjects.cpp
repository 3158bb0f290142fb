/*
 * Turns a list of scene objects and a set of look fields into one call of the engine's outline
 * renderer. Draw gathers the mesh renderers through CollectRenderers, builds the parameters
 * through Settings and hands both on. CollectRenderers also prunes the stored list, and Draw
 * changes the enabled state of scene renderers for the length of the render call.
 */
#include "rendering/OutlineObjects.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <bit>

namespace Brenvik::Rendering {

// A mask of 0b1100 gives layer 2 and sets the flag; a mask with all 32 bits set gives 0 and leaves
// the flag false.
int OutlineObjects::OutlineLayerOf(std::uint32_t mask, bool* several) {
    if (several) {
        *several = std::popcount(mask) > 1 && mask != 0xFFFFFFFFu;
    }
    // std::countr_zero(0) would return 32, which is no layer index, so the empty mask has to leave
    // here.
    if (mask == 0 || mask == 0xFFFFFFFFu) {
        return 0;
    }
    return std::countr_zero(mask);
}

engine::OutlineSettings OutlineObjects::Settings() const {
    engine::OutlineSettings settings;
    settings.color = _colorOutline;
    settings.width = std::max(_fOutlineWidth, 0.0f);
    settings.mode = _eOutlineMode == EOutlineMode::Occluded ? engine::OutlineMode::Occluded
                                                            : engine::OutlineMode::NotOccluded;
    // The style crosses over by number, so both enums must keep equal values; the mode above is
    // mapped by name.
    settings.style = static_cast<engine::OutlineStyle>(static_cast<int>(_eOutlineStyle));
    settings.intensity = _fCreaseIntensity;
    settings.iterations = std::max(_iCreaseSoftness, 1);
    settings.textureSizeFactor = _fTextureSizeFactor;
    // The field names layers to leave out, hence the inversion: 0 lets all layers occlude, 0x8
    // gives 0xFFFFFFF7.
    settings.occluderLayers = ~_ignoredOcclusionLayer;
    return settings;
}

std::vector<engine::MeshRenderer*> OutlineObjects::CollectRenderers() {
    // Destroyed entries go first, walking from the end.
    for (std::size_t i = _outlineObjects.size(); i-- > 0;) {
        // Erasing shifts only entries already visited, so none is skipped, and the loop below can
        // dereference every entry unchecked.
        if (!_outlineObjects[i]) {
            _outlineObjects.erase(_outlineObjects.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::vector<engine::MeshRenderer*> renderers;
    for (const engine::Ref<engine::SceneObject>& object : _outlineObjects) {
        for (engine::MeshRenderer* renderer : object->getComponents<engine::MeshRenderer>()) {
            renderers.push_back(renderer);
        }
        if (_bDoActivationOfInactiveMeshrenderer) {
            for (engine::MeshRenderer* below :
                 object->getComponentsInChildren<engine::MeshRenderer>()) {
                // Leaves out the object's own renderers, taken above whether enabled or not, and
                // those another listed object already brought in.
                if (!below->enabled() && &below->sceneObject() != object.get() &&
                    std::find(renderers.begin(), renderers.end(), below) == renderers.end()) {
                    renderers.push_back(below);
                }
            }
        }
    }
    return renderers;
}

bool OutlineObjects::Draw(engine::OutlineRenderer& renderer, engine::Camera& camera,
                          engine::RenderTexture& target, const engine::World& world) {
    std::vector<engine::MeshRenderer*> renderers = CollectRenderers();
    if (renderers.empty()) {
        return true;
    }
    bool several = false;
    OutlineLayerOf(_lmOutlineLayer, &several);
    if (several) {
        engine::log::warning("HighlightObjects: more than one highlight layer selected", this);
    }
    // The default fields give 4 / 5 = 0.8; a zero factor falls back to the width instead of
    // dividing.
    _fSpread = _fToSpreadFactor != 0.0f ? _fOutlineWidth / _fToSpreadFactor : _fOutlineWidth;
    // Disabled renderers below the outlined objects draw into the mask, then go off again.
    std::vector<engine::MeshRenderer*> switchedOn;
    for (engine::MeshRenderer* each : renderers) {
        if (_bDoActivationOfInactiveMeshrenderer && !each->enabled()) {
            each->setEnabled(true);
            switchedOn.push_back(each);
        }
    }
    const std::vector<const engine::MeshRenderer*> drawn(renderers.begin(), renderers.end());
    // The result is held back so that the renderers switched on above go off again after a failure
    // too.
    const bool ok = renderer.render(camera, drawn, Settings(), target, &world);
    for (engine::MeshRenderer* each : switchedOn) {
        each->setEnabled(false);
    }
    return ok;
}

} // namespace Brenvik::Rendering
