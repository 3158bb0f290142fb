#include "engine/gpu/ArBackground.h"

#include "engine/ar/ArEngine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"

#include <utility>

namespace engine {

bool renderArView(SceneRenderer& renderer, ArEngine& engine, const World& world, Camera& camera,
                  RenderTexture& target) {
    const std::optional<ArCameraFeed> feed = engine.cameraFeed();
    if (!feed || !feed->world || !feed->camera) {
        return renderer.render(world, camera, target);
    }
    if (!engine.videoBackgroundKeywords().contains(ArVideoKeyword::Rgb)) {
        static bool told = false;
        if (!told) {
            told = true;
            log::error("[ArBackground] The camera feed is RGB but the background's RGB keyword "
                       "is off: the camera image is not drawn");
        }
        return renderer.render(world, camera, target);
    }

    // The room as the camera sees it, lit as a photograph is: not by the scene's settings.
    const RenderSettings sceneSettings = renderSettings();
    const ShaderGlobals sceneGlobals = shaderGlobals();
    renderSettings().reset();
    shaderGlobals().reset();
    renderSettings().skybox = false;
    renderSettings().ambientIntensity = feed->ambientIntensity;
    renderSettings().reflectionIntensity = feed->ambientIntensity;
    feed->camera->rect = camera.rect;
    const bool feedDrawn = renderer.render(*feed->world, *feed->camera, target);
    renderSettings() = sceneSettings;
    shaderGlobals() = sceneGlobals;
    if (feedDrawn && engine.wantsCameraImage()) {
        Image image = target.readPixels();
        if (!image.empty()) {
            engine.deliverCameraImage(image.width, image.height, std::move(image.rgba));
        }
    }

    const CameraClearFlags clear = camera.clearFlags;
    camera.clearFlags = CameraClearFlags::Depth;
    const bool worldDrawn = renderer.render(world, camera, target);
    camera.clearFlags = clear;
    return feedDrawn && worldDrawn;
}

} // namespace engine
