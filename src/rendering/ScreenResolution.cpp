/*
 * Holds one shared request for a drawing size and turns it into a render scale. Text goes through
 * ParseResolution and SetScreenResolution into Set, and ScaleFor later weighs the stored height
 * against the actual view. Storing a size does no drawing work itself; it counts once ScaleFor is
 * asked.
 */
#include "rendering/ScreenResolution.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "rendering/DynamicResolutionSteps.h"

#include <charconv>

namespace Brenvik::Rendering {

void ScreenResolutionRequest::Set(int width, int height, bool fullScreen, int refreshRate) {
    // A size without two positive sides is stored but does not count as set, so ScaleFor then
    // starts from 1.
    _bSet = width > 0 && height > 0;
    _iWidth = width;
    _iHeight = height;
    _bFullScreen = fullScreen;
    _iRefreshRate = refreshRate;
}

float ScreenResolutionRequest::ScaleFor(int viewWidth, int viewHeight) const {
    if (!_bSet || !allowDynamicResolution || viewWidth <= 0 || viewHeight <= 0) {
        return engine::clampRenderScale(1.0f);
    }
    // Only heights are compared: 720 over 1080 gives 0.667 before the clamp, whatever the widths
    // are.
    return engine::clampRenderScale(static_cast<float>(_iHeight) / static_cast<float>(viewHeight));
}

ScreenResolutionRequest& ScreenResolution() {
    static ScreenResolutionRequest request;
    return request;
}

std::optional<ResolutionSize> ParseResolution(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    auto number = [](std::string_view part) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be consumed, so "1280x720x2" fails on "720x2". A number too large
        // for int sets error, and "-5" parses but fails the range check.
        if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
            value <= 0) {
            return std::nullopt;
        }
        return value;
    };
    const std::optional<int> width = number(text.substr(0, x));
    const std::optional<int> height = number(text.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return ResolutionSize{*width, *height};
}

void ScreenResolutionManager::SetScreenResolution(const std::string& message) {
    const std::optional<ResolutionSize> size = ParseResolution(message);
    if (!size) {
        engine::log::warning("[ScreenResolutionManager] Ignoring \"" + message +
                             "\": not a width and a height joined by \"x\"");
        return;
    }
    engine::log::info("set resolution to: " + std::to_string(size->width) + " : " +
                      std::to_string(size->height));
    ScreenResolutionRequest& request = ScreenResolution();
    // Set overwrites every field it takes, so the current full-screen state and refresh rate are
    // passed back in.
    request.Set(size->width, size->height, request.FullScreen(), request.RefreshRate());
}

void AdjustQualitySettings::onCreate() {
    world().mutableTime().targetFrameRate = -1;
}

} // namespace Brenvik::Rendering
