#pragma once
// The room's brightness measured in the AR camera's own image, driving the scene's ambient and
// reflection light and an optional light.
//
//     auto& estimator = scene.createObject("Estimator").addComponent<ArLightEstimator>();
//     estimator.ambientLight = &fillLight;      // optional
//
// When the running AR engine starts, the estimator asks its camera device for RGB images; on
// every trackables-updated notification (one per camera frame) it measures every framesToSkip-th
// image: the mean luma (0.299 R + 0.587 G + 0.114 B) of a sample of pixels, scaled so that a mid
// grey image gives 1. Every notification then sets, with t = that brightness clamped to [0, 1]:
// the render settings' ambient intensity 0.3 + 0.7 t, reflection intensity 0.3 + 0.5 t, and the
// ambient light's intensity 0.5 t. Pause drops the image format and resume asks for it again;
// while the engine delivers no images nothing changes.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {
class ArEngine;
class Light;
} // namespace engine

namespace Brenvik::AR {

class ArLightEstimator : public engine::Component {
public:
    const char* typeName() const override { return "ArLightEstimator"; }

    engine::Ref<engine::Light> ambientLight;
    int framesToSkip = 5;
    bool mAccessCameraImage = true;
    bool mFormatRegistered = false;
    double totalLuminance = 0.0;
    int frameCount = 0;

    void OnArEngineStarted() { RegisterFormat(); }
    void OnTrackablesUpdated();
    void OnPause(bool paused);
    void RegisterFormat();
    void UnregisterFormat();

    // The brightness of RGB bytes as measured here (see above).
    static double MeasureLuminance(const std::vector<std::uint8_t>& rgb);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::ArEngine* _engine = nullptr;
    engine::ListenerId _started = 0, _updated = 0, _paused = 0;
};

} // namespace Brenvik::AR
