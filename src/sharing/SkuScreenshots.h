#pragma once
// Developer exports of one picture per SKU, bound in the scene to the configuration iterator's
// SKU event (ArticleInstanceConfigIterator::_onArticleSKUSet) so that stepping through every SKU
// writes <folder>/<SKU>.png for each.
//
//     exporter.Path = "/tmp/shots";
//     iterator._onArticleSKUSet.addListener([&](const ArticleSKU& sku) { exporter.OnSKU(sku); });
//
// TakeArticleScreenshot draws the current camera (the camera manager's current controller, else
// the camera tagged "MainCamera") once off screen at the screen's size times
// _fResolutionMultiplier, cleared to _colorBackground, through the renderer the app installs
// (engine/gpu/ScreenCapture.h, setCameraImageRenderer); the camera itself is left untouched.
// SkuScreenshotExporter takes the screen as the next finished frame shows it. Both write
// PNG files into their folder (created when missing); the SKU becomes a file name with its
// separators replaced. Failures are logged with the SKU and the cause.

#include "engine/core/Component.h"
#include "engine/gpu/Image.h"

#include <glm/vec4.hpp>
#include <optional>
#include <string>

namespace Brenvik::Zelvar {
class ArticleSKU;
}
namespace engine {
class Camera;
class World;
} // namespace engine

namespace Brenvik::Sharing {

// The camera exports draw: the camera manager's current controller's, else the camera tagged
// "MainCamera" in the world; null when there is neither.
engine::Camera* CurrentExportCamera(engine::World& world);

// That camera drawn once off screen at this size, cleared to the background, through the
// installed renderer (the camera is left as it was); none, with the cause in *error, without a
// camera or renderer, or when the render fails.
std::optional<engine::Image> CurrentCameraPicture(engine::World& world, int width, int height,
                                                  const glm::vec4& background, int samples,
                                                  std::string* error);

class TakeArticleScreenshot : public engine::Component {
public:
    const char* typeName() const override { return "TakeArticleScreenshot"; }

    void OnSKU(const Zelvar::ArticleSKU& sku);
    // The same for a SKU text; false (logged) when nothing could be drawn or written.
    bool TakeScreenshot(const std::string& sku);

    // Set in the scene.
    float _fResolutionMultiplier = 1.0f;
    glm::vec4 _colorBackground{0, 0, 0, 1};
    std::string _sFolder = "Screenshots"; // relative paths are taken from the working folder
    int _iSamples = 4;
};

class SkuScreenshotExporter : public engine::Component {
public:
    const char* typeName() const override { return "SkuScreenshotExporter"; }

    void OnSKU(const Zelvar::ArticleSKU& sku);
    void ExportScreenshot(const std::string& sku);

    // Set in the scene: the folder the pictures go to.
    std::string Path = "Screenshots";
};

} // namespace Brenvik::Sharing
