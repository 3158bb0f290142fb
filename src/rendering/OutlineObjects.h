#pragma once
// The outline effect on a camera: which scene objects are outlined and how the outline looks.
// It holds the list and the settings; the frame's drawing asks it for both after the camera's
// picture is drawn (Draw, over engine/gpu/OutlineRenderer.h).
//
//     auto& effect = cameraObject.addComponent<OutlineObjects>();
//     effect.OutlineObjectsList() = {seat, legs};          // ArticleSelectionVisualisationOutline
//     effect.Draw(*outlineRenderer, camera, *target, world); // after SceneRenderer::render
//
// Each listed object's own mesh renderers are outlined (its children only when they are listed
// too); with _bDoActivationOfInactiveMeshrenderer the disabled mesh renderers below a listed
// object are switched on for the mask and off again. Destroyed entries are dropped before each
// frame's work; an empty list draws nothing. The outline layer is the lowest layer in
// _lmOutlineLayer (0 for none or every layer); more than one logs a warning each frame. Objects on
// _ignoredOcclusionLayer never hide the outline (Occluded mode).
//
// Scene-file fields: "_colorOutline", "_fOutlineWidth", "_fOutlineGlow", "_eOutlineMode"
// ("Occluded", "NotOccluded"), "_eOutlineStyle" ("InAndOut", "In", "Out"), "_fCreaseIntensity",
// "_iCreaseSoftness", "_fToSpreadFactor", "_bAdditive", "_fTextureSizeFactor",
// "_bDoActivationOfInactiveMeshrenderer", "_lmOutlineLayer", "_ignoredOcclusionLayer",
// "_coloredOcclusionLayer".

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/gpu/OutlineRenderer.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {
class Camera;
class MeshRenderer;
class RenderTexture;
class SceneObject;
class World;
} // namespace engine

namespace Brenvik::Rendering {

enum class EOutlineMode { Occluded = 0, NotOccluded = 1 };
ENGINE_REFLECT_ENUM(EOutlineMode, Occluded, NotOccluded)
enum class EOutlineStyle { InAndOut = 0, In = 1, Out = 2 };
ENGINE_REFLECT_ENUM(EOutlineStyle, InAndOut, In, Out)

class OutlineObjects : public engine::Component {
public:
    glm::vec4 _colorOutline{1.0f, 1.0f, 1.0f, 1.0f};
    float _fOutlineWidth = 4.0f;
    float _fOutlineGlow = 1.0f; // kept for scene files; the outline does not use it
    EOutlineMode _eOutlineMode = EOutlineMode::Occluded;
    EOutlineStyle _eOutlineStyle = EOutlineStyle::Out;
    float _fCreaseIntensity = 2.0f;
    int _iCreaseSoftness = 1;
    float _fSpread = 1.0f; // width / _fToSpreadFactor, computed each frame
    float _fToSpreadFactor = 5.0f;
    bool _bAdditive = false;
    float _fTextureSizeFactor = 1.0f;
    bool _bDoActivationOfInactiveMeshrenderer = true;
    std::uint32_t _lmOutlineLayer = 0;
    std::uint32_t _ignoredOcclusionLayer = 0;
    std::uint32_t _coloredOcclusionLayer = 0;

    const char* typeName() const override { return "OutlineObjects"; }

    // The objects to outline; empty at first.
    std::vector<engine::Ref<engine::SceneObject>>& OutlineObjectsList() { return _outlineObjects; }

    // The lowest layer of a mask (0 for none or every layer); *several tells whether it holds
    // more than one.
    static int OutlineLayerOf(std::uint32_t mask, bool* several = nullptr);
    // The renderer's settings from the fields.
    engine::OutlineSettings Settings() const;
    // The mesh renderers the mask is drawn from, after dropping destroyed entries.
    std::vector<engine::MeshRenderer*> CollectRenderers();

    // The outline over the camera's picture in the target; true when there was nothing to do.
    // False (logged by the renderer) when the GPU failed.
    bool Draw(engine::OutlineRenderer& renderer, engine::Camera& camera,
              engine::RenderTexture& target, const engine::World& world);

private:
    std::vector<engine::Ref<engine::SceneObject>> _outlineObjects;
};

} // namespace Brenvik::Rendering
