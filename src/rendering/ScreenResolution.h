#pragma once
// The resolution the 3D view is drawn at, as components ask for it, and the component through
// which an outside caller (the web build's host page) sets it by text.
//
//     ScreenResolution().Set(1280, 720, true, 60);   // what DynamicResolution does
//     float scale = ScreenResolution().ScaleFor(1920, 1080); // the window: 0.667, then clamped
//     manager.SetScreenResolution("1280x720");       // by name, from the host page
//
// The view keeps its window or canvas size: a requested size smaller than it means the renderer
// draws fewer pixels and scales them up (engine/gpu/ResolutionScaler.h), never more than the
// quality settings' render scale limits allow.

#include "engine/core/Component.h"

#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Rendering {

struct ResolutionSize;

class ScreenResolutionRequest {
public:
    void Set(int width, int height, bool fullScreen, int refreshRate);
    void Clear() { *this = ScreenResolutionRequest{}; }

    bool IsSet() const { return _bSet; }
    int Width() const { return _iWidth; }
    int Height() const { return _iHeight; }
    bool FullScreen() const { return _bFullScreen; }
    int RefreshRate() const { return _iRefreshRate; }
    // Whether dynamic resolution may change the size (toggleDynamicResolution).
    bool allowDynamicResolution = true;

    // The render scale for a view of this size: the requested height over the view's (1 when
    // nothing is requested or dynamic resolution is forbidden), within the quality settings'
    // render scale limits.
    float ScaleFor(int viewWidth, int viewHeight) const;

private:
    bool _bSet = false;
    int _iWidth = 0;
    int _iHeight = 0;
    bool _bFullScreen = true;
    int _iRefreshRate = 60;
};

// The one request of the process.
ScreenResolutionRequest& ScreenResolution();

// "1280x720" as a size; none unless the text is two positive integers joined by "x".
std::optional<ResolutionSize> ParseResolution(std::string_view text);

class ScreenResolutionManager : public engine::Component {
public:
    const char* typeName() const override { return "ScreenResolutionManager"; }
    // Sets the resolution a text names, keeping the full-screen state; another text is logged
    // and ignored.
    void SetScreenResolution(const std::string& message);
};

// Lifts the frame-rate cap when it is created.
class AdjustQualitySettings : public engine::Component {
public:
    const char* typeName() const override { return "AdjustQualitySettings"; }

protected:
    void onCreate() override;
};

} // namespace Brenvik::Rendering
