#include "rendering/DynamicResolution.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "rendering/ScreenResolution.h"

namespace Brenvik::Rendering {

namespace {
constexpr double refreshDelay = 2.0;
}

DynamicResolutionMemory& DynamicResolution::SharedMemory() {
    static DynamicResolutionMemory memory;
    return memory;
}

void DynamicResolution::SetScreenSize(int width, int height) {
    _screenWidth = width;
    _screenHeight = height;
}

void DynamicResolution::onStart() {
    if (!DisableResolutionChangesAndEvaluation) {
        sceneObject().setActive(true);
    }
    if (_screenWidth <= 0 || _screenHeight <= 0) {
        for (engine::Camera* camera : world().findAll<engine::Camera>()) {
            _screenWidth = camera->targetWidth();
            _screenHeight = camera->targetHeight();
            break;
        }
    }
    DynamicResolutionOptions options;
    options.DisableResolutionChangesAndEvaluation = DisableResolutionChangesAndEvaluation;
    options.StartingRatioOverride = StartingRatioOverride;
    options.StaticResolution = StaticResolution;
    options.BasedOnSceneAvg = BasedOnSceneAvg;
    options.InvokeRecursively = InvokeRecursively;
    options.OnlyOnSceneChange = OnlyOnSceneChange;
    options.InferiorFpsLimit = InferiorFpsLimit;
    options.SuperiorFpsLimit = SuperiorFpsLimit;
    _steps = std::make_unique<DynamicResolutionSteps>(options, SharedMemory());
    const double now = world().time().unscaledTime;
    if (const std::optional<ResolutionSize> size =
            _steps->Start(_screenWidth, _screenHeight, now)) {
        Apply(*size);
    }
    _nextRefresh = _steps->ShouldRefreshAfterStart() ? now + refreshDelay : -1.0;
}

void DynamicResolution::onUpdate() {
    if (!_steps) {
        return;
    }
    const engine::Time& time = world().time();
    _steps->Frame(time.unscaledTime, time.sceneTime);
    if (_nextRefresh >= 0.0 && time.unscaledTime >= _nextRefresh) {
        if (const std::optional<ResolutionSize> size = _steps->Refresh()) {
            Apply(*size);
        }
        _nextRefresh = _steps->ShouldRefreshAgain() ? _nextRefresh + refreshDelay : -1.0;
    }
}

void DynamicResolution::Apply(const ResolutionSize& size) {
    engine::log::info("resizing to " + std::to_string(size.width) + "x" +
                      std::to_string(size.height));
    ScreenResolution().Set(size.width, size.height, true, TargetFps);
}

void DynamicResolution::toggleDynamicResolution() {
    const bool active = !sceneObject().activeSelf();
    sceneObject().setActive(active);
    ScreenResolution().allowDynamicResolution = active;
}

std::string DynamicResolution::OverlayText() const {
    return EnableText && _steps ? _steps->OverlayText() : std::string();
}

} // namespace Brenvik::Rendering
