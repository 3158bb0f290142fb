// One picture per SKU: an off-screen render of the current camera, or the next finished frame.

#include "sharing/SkuScreenshots.h"

#include "BCamera/CameraManager.h"
#include "BCamera/EngineCameraLens.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace Brenvik::Sharing {

void TakeArticleScreenshot::OnSKU(const Zelvar::ArticleSKU& sku) {
    TakeScreenshot(sku.SKU());
}

engine::Camera* CurrentExportCamera(engine::World& world) {
    if (BCamera::CameraLens* lens = BCamera::CameraManager::CurrentCameraLens()) {
        if (auto* engineLens = dynamic_cast<BCamera::EngineCameraLens*>(lens)) {
            if (engine::Camera* camera = engineLens->EngineCamera()) {
                return camera;
            }
        }
    }
    if (engine::SceneObject* main = world.findWithTag("MainCamera")) {
        return main->getComponent<engine::Camera>();
    }
    return nullptr;
}

std::optional<engine::Image> CurrentCameraPicture(engine::World& world, int width, int height,
                                                  const glm::vec4& background, int samples,
                                                  std::string* error) {
    const auto fail = [&](const char* why) -> std::optional<engine::Image> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    engine::Camera* camera = CurrentExportCamera(world);
    if (!camera) {
        return fail("there is no current camera");
    }
    const engine::CameraImageRenderer& draw = engine::cameraImageRenderer();
    if (!draw) {
        return fail("no renderer is installed for off-screen pictures");
    }
    if (width <= 0 || height <= 0) {
        return fail("the picture has no size");
    }
    engine::CameraShot shot;
    shot.width = width;
    shot.height = height;
    shot.samples = std::max(1, samples);
    shot.background = background;
    engine::Image image = draw(world, *camera, shot);
    if (image.empty()) {
        return fail("the renderer gave no image");
    }
    return image;
}

bool TakeArticleScreenshot::TakeScreenshot(const std::string& sku) {
    const auto fail = [&](const std::string& why) {
        engine::log::error("No article screenshot for " + sku + ": " + why, this);
        return false;
    };
    const engine::ScreenCapture& screen = engine::screenCapture();
    if (CurrentExportCamera(world()) && engine::cameraImageRenderer() &&
        (screen.frameWidth() <= 0 || screen.frameHeight() <= 0)) {
        return fail("the screen's size is not known yet (no frame was finished)");
    }
    const float multiplier = std::clamp(_fResolutionMultiplier, 0.01f, 16.0f);
    const int width = std::max(1, static_cast<int>(std::lround(screen.frameWidth() * multiplier)));
    const int height =
        std::max(1, static_cast<int>(std::lround(screen.frameHeight() * multiplier)));
    std::string why;
    const std::optional<engine::Image> picture =
        CurrentCameraPicture(world(), width, height, _colorBackground, _iSamples, &why);
    if (!picture) {
        return fail(why);
    }
    const engine::Image& image = *picture;
    engine::ScreenshotRequest request;
    request.fileType = "png";
    request.exactPath = _sFolder + "/" + engine::safeFileName(sku) + ".png";
    const engine::ScreenshotResult result = engine::saveScreenshot(image, request);
    if (!result.ok) {
        return fail(result.error);
    }
    engine::log::info("Article screenshot written to " + result.path, this);
    return true;
}

void SkuScreenshotExporter::OnSKU(const Zelvar::ArticleSKU& sku) {
    ExportScreenshot(sku.SKU());
}

void SkuScreenshotExporter::ExportScreenshot(const std::string& sku) {
    engine::log::info("Starting Screenshot for " + sku, this);
    engine::ScreenCapture& capture = engine::screenCapture();
    if (capture.isRecording()) {
        // The pending capture takes this frame; this SKU would get the same picture.
        engine::log::error("No screenshot for " + sku + ": another capture is being recorded",
                           this);
        return;
    }
    engine::ScreenshotRequest request;
    request.fileType = "png";
    request.exactPath = Path + "/" + engine::safeFileName(sku) + ".png";
    capture.request(request);
    engine::log::info("Writing Screenshot for " + sku, this);
}

} // namespace Brenvik::Sharing
