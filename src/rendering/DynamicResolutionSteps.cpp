#include "rendering/DynamicResolutionSteps.h"

#include <algorithm>

namespace Brenvik::Rendering {

namespace {

int Scaled(int value, float factor) {
    return static_cast<int>(static_cast<float>(value) * factor);
}

} // namespace

ResolutionSize DynamicResolutionSteps::Resize(int width, int height) {
    _memory.screenwidth = width;
    _memory.screenheight = height;
    _memory.resized = true;
    return {width, height};
}

std::optional<ResolutionSize> DynamicResolutionSteps::Start(int screenWidth, int screenHeight,
                                                            double now) {
    _memory.fpsMeasurePeriod = 0.5f;
    if (_memory.originalwidth <= 0 || _memory.originalheight <= 0) {
        _memory.originalwidth = screenWidth;
        _memory.originalheight = screenHeight;
    }
    if (_memory.currentwidth <= 0 || _memory.currentheight <= 0) {
        _memory.currentwidth = _memory.originalwidth;
        _memory.currentheight = _memory.originalheight;
    }
    if (_memory.screenwidth <= 0 || _memory.screenheight <= 0) {
        _memory.screenwidth = _memory.originalwidth;
        _memory.screenheight = _memory.originalheight;
    }
    _minimalwidth = Scaled(_memory.originalwidth, 0.6f);
    _minimalheight = Scaled(_memory.originalheight, 0.6f);
    _ratio = _memory.resized ? 1.0f : _options.StartingRatioOverride;
    _fpsNextPeriod = now + _memory.fpsMeasurePeriod;
    if (_options.DisableResolutionChangesAndEvaluation) {
        return std::nullopt;
    }
    if (_ratio != 1.0f && !(_memory.resized && !_options.StaticResolution)) {
        return Resize(Scaled(_memory.currentwidth, _ratio), Scaled(_memory.currentheight, _ratio));
    }
    if (_memory.resized && _options.OnlyOnSceneChange) {
        _memory.lastSceneAvgFps = 0;
        return Resize(_memory.currentwidth, _memory.currentheight);
    }
    return std::nullopt;
}

bool DynamicResolutionSteps::ShouldRefreshAfterStart() const {
    return !_options.DisableResolutionChangesAndEvaluation && !_options.StaticResolution &&
           (_options.InvokeRecursively == -1 || _options.InvokeRecursively > 0);
}

void DynamicResolutionSteps::Frame(double now, double secondsSinceSceneLoad) {
    ++_fpsAccumulator;
    if (now <= _fpsNextPeriod) {
        return;
    }
    const int fps =
        static_cast<int>(static_cast<float>(_fpsAccumulator) / _memory.fpsMeasurePeriod);
    if (fps < _currentFps) {
        _startAvg = true;
    }
    _currentFps = fps;
    _fpsAccumulator = 0;
    _fpsNextPeriod += _memory.fpsMeasurePeriod;
    if (!_options.BasedOnSceneAvg) {
        return;
    }
    if (!_startAvg || secondsSinceSceneLoad <= 2.0) {
        _currentAvgFps = _currentFps;
        _avgFpsAccumulator = secondsSinceSceneLoad * _currentFps;
        return;
    }
    // From here on the frames are counted as they come, so that the average follows the scene.
    _avgFpsAccumulator += static_cast<double>(_currentFps) * _memory.fpsMeasurePeriod;
    _currentAvgFps = static_cast<int>(_avgFpsAccumulator / secondsSinceSceneLoad);
    _memory.lastSceneAvgFps = _currentAvgFps;
}

std::optional<ResolutionSize> DynamicResolutionSteps::Refresh() {
    if (_options.DisableResolutionChangesAndEvaluation || _options.StaticResolution) {
        return std::nullopt;
    }
    int judged = _currentFps;
    if (_options.BasedOnSceneAvg) {
        judged = _memory.lastSceneAvgFps > 0 ? _memory.lastSceneAvgFps : _currentAvgFps;
    }
    bool changed = false;
    std::optional<ResolutionSize> resize;
    if (judged > 0 && judged < _options.InferiorFpsLimit &&
        _memory.currentheight > _minimalheight) {
        const float factor = _memory.resized ? 0.92f : 0.82f;
        _memory.currentheight = std::max(Scaled(_memory.currentheight, factor), _minimalheight);
        _memory.currentwidth = std::max(Scaled(_memory.currentwidth, factor), _minimalwidth);
        changed = true;
    } else if (_memory.resized && judged >= _options.SuperiorFpsLimit &&
               _memory.currentheight < _memory.originalheight) {
        _memory.currentheight =
            std::min(Scaled(_memory.currentheight, 1.1f), _memory.originalheight);
        _memory.currentwidth = std::min(Scaled(_memory.currentwidth, 1.1f), _memory.originalwidth);
        changed = true;
    }
    if (changed && !_options.OnlyOnSceneChange) {
        resize = Resize(_memory.currentwidth, _memory.currentheight);
    }
    _memory.resized = true;
    if (changed && _options.InvokeRecursively > 0) {
        --_options.InvokeRecursively;
    }
    return resize;
}

bool DynamicResolutionSteps::ShouldRefreshAgain() const {
    return _options.InvokeRecursively == -1 || _options.InvokeRecursively > 0;
}

std::string DynamicResolutionSteps::OverlayText() const {
    const auto n = [](auto value) {
        return std::to_string(value);
    };
    std::string text =
        n(_currentFps) + " FPS - " + n(_currentAvgFps) + " Avg FPS\n" +
        "Resolution at next refresh: " + n(_memory.currentwidth) + "x" + n(_memory.currentheight) +
        "\nOriginal resolution: " + n(_memory.originalwidth) + "x" + n(_memory.originalheight) +
        "\nCurrent res and modifier: " + n(_memory.screenwidth) + "x" + n(_memory.screenheight) +
        " * " + n(_ratio);
    text += "\nMode: ";
    text += _options.OnlyOnSceneChange ? "only at scene change" : "can change during scene";
    text += " ";
    if (_options.InvokeRecursively == -1) {
        text += "recursively";
    } else {
        text += n(_options.InvokeRecursively) + " times\n      ";
    }
    if (_options.BasedOnSceneAvg) {
        text += "based on scene average";
    }
    return text;
}

} // namespace Brenvik::Rendering
