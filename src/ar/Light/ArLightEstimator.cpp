/*
 * Turns the AR camera's picture into a brightness and writes it to the scene's lighting. Engine
 * events drive it: start and resume request the RGB format, pause gives it up, and each trackables
 * update may measure an image and then applies the latest value. Updates are ignored unless the
 * format request succeeded.
 */
#include "ar/Light/ArLightEstimator.h"

#include "engine/ar/ArEngine.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <string>

namespace Brenvik::AR {

void ArLightEstimator::onStart() {
    _engine = engine::ArEngine::current();
    if (!_engine) {
        engine::log::info("[ArLightEstimator] no AR engine runs: the image light stays as it is",
                          this);
        return;
    }
    _started = _engine->started.addListener([this] { OnArEngineStarted(); });
    _updated = _engine->trackablesUpdated.addListener([this] { OnTrackablesUpdated(); });
    _paused = _engine->paused.addListener([this](bool paused) { OnPause(paused); });
    // An engine that is already running has sent its started event, so the format is requested
    // here directly.
    if (_engine->isCameraEnabled()) {
        RegisterFormat(); // started before this component
    }
}

void ArLightEstimator::onDestroy() {
    // The stored pointer is used only while it is still the current engine, since an engine that
    // has gone may no longer exist.
    if (_engine && engine::ArEngine::current() == _engine) {
        _engine->started.removeListener(_started);
        _engine->trackablesUpdated.removeListener(_updated);
        _engine->paused.removeListener(_paused);
        UnregisterFormat();
    }
    _engine = nullptr;
}

void ArLightEstimator::RegisterFormat() {
    // A refused request leaves the flag false, and OnTrackablesUpdated then does nothing.
    mFormatRegistered = _engine && _engine->setFrameFormat(engine::ArPixelFormat::Rgb888, true);
}

void ArLightEstimator::UnregisterFormat() {
    if (_engine) {
        _engine->setFrameFormat(engine::ArPixelFormat::Rgb888, false);
    }
    mFormatRegistered = false;
}

void ArLightEstimator::OnPause(bool paused) {
    if (paused) {
        UnregisterFormat();
    } else {
        RegisterFormat();
    }
}

double ArLightEstimator::MeasureLuminance(const std::vector<std::uint8_t>& rgb) {
    const std::size_t n = rgb.size();
    // Fewer than 16 bytes would make the divisor below zero.
    if (n / 16 == 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < n; i += 64) {
        // Every 64th byte, taken as the pixel it belongs to so that the weights meet their
        // channels (64 is not a multiple of 3).
        const std::size_t p = i - i % 3;
        // Skips a sample whose three channels would run past the end of the buffer.
        if (p + 2 < n) {
            sum += 0.299 * rgb[p] + 0.587 * rgb[p + 1] + 0.114 * rgb[p + 2];
        }
    }
    // One byte in 64 is sampled but the sum is divided by n / 16, giving a quarter of the mean;
    // times 8 that is twice the mean. For 6400 bytes of grey 127.5, 100 samples sum to 12750; /
    // 400 / 255 * 8 gives 1.
    return sum / static_cast<double>(n / 16) / 255.0 * 8.0;
}

void ArLightEstimator::OnTrackablesUpdated() {
    if (!mFormatRegistered || !mAccessCameraImage || !_engine) {
        return;
    }
    if (frameCount < 1) {
        // The counter restarts before the image is fetched, so a missing image also waits a full
        // interval. With 5, the decrement at the end leads to a measurement on every fifth update;
        // 0 or less measures on each one.
        frameCount = framesToSkip;
        if (std::optional<engine::ArCameraImage> image =
                _engine->cameraImage(engine::ArPixelFormat::Rgb888);
            image && !image->pixels.empty()) {
            totalLuminance = MeasureLuminance(image->pixels);
            engine::log::debug("[ArLightEstimator] current " + std::to_string(totalLuminance),
                               this);
        }
    }
    // Bright images can measure up to about 2, hence the clamp. A t of 0.5 gives light 0.25,
    // ambient 0.65 and reflection 0.55.
    const float t = static_cast<float>(std::clamp(totalLuminance, 0.0, 1.0));
    if (engine::Light* light = ambientLight.get()) {
        light->intensity = 0.5f * t;
    }
    engine::renderSettings().ambientIntensity = 0.3f + 0.7f * t;
    engine::renderSettings().reflectionIntensity = 0.3f + 0.5f * t;
    --frameCount;
}

} // namespace Brenvik::AR
