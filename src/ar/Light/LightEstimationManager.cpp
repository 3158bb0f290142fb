/*
 * Polls the AR engine's light estimate each frame and passes changed values on to the linked
 * shader settings. Enabling the component picks up the current engine and listens for its start;
 * the start event confirms that an estimate exists and sets the two flags that open the per-frame
 * update. That update tracks availability first, then stores the values, and forwards them only
 * when they differ from the last pair applied.
 */
#include "ar/Light/LightEstimationManager.h"

#include "engine/ar/ArEngine.h"
#include "engine/core/Log.h"
#include "rendering/ShaderKeywords.h"

#include <string>

namespace Brenvik::AR {

namespace {

// Holds a pointer without owning it; the manager created last takes the slot.
LightEstimationManager*& lightManagerSlot() {
    static LightEstimationManager* manager = nullptr;
    return manager;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

} // namespace

LightEstimationManager::~LightEstimationManager() {
    // Clears the slot only if it is still this manager's, so destroying an older one does not
    // unregister its successor.
    if (lightManagerSlot() == this) {
        lightManagerSlot() = nullptr;
    }
}

LightEstimationManager* LightEstimationManager::Instance() {
    return lightManagerSlot();
}

void LightEstimationManager::onCreate() {
    lightManagerSlot() = this;
}

void LightEstimationManager::onEnable() {
    // Looked up on each enabling, as onDisable drops the pointer. The status flags are kept, so
    // after a disable and enable the updates go on without a new start event.
    _engine = engine::ArEngine::current();
    if (!_engine) {
        engine::log::info("[LightEstimationManager] no AR engine runs: no light estimate", this);
        return;
    }
    _startedListener = _engine->started.addListener([this] { OnArEngineStarted(); });
}

void LightEstimationManager::onDisable() {
    // Listeners are removed only from an engine that is still current; another pointer value may
    // refer to one already destroyed.
    if (_engine && engine::ArEngine::current() == _engine) {
        _engine->started.removeListener(_startedListener);
    }
    _engine = nullptr;
}

void LightEstimationManager::OnArEngineStarted() {
    engine::log::info("[LightEstimationManager] AR engine started", this);
    // Without an estimate at start neither flag is set here, and an uninitialized manager stays
    // idle in onUpdate.
    if (!_engine || !_engine->illumination()) {
        engine::log::error("[LightEstimationManager] no illumination source found at engine start",
                           this);
        return;
    }
    isLightEstimationCalculationActive = true;
    isArEngineInitialized = true;
}

void LightEstimationManager::SetLightEstimationCalculation(bool isActive) {
    // Switching off freezes the last values rather than clearing them; the next successful engine
    // start switches the calculation on again.
    isLightEstimationCalculationActive = isActive;
    engine::log::info(std::string("Light Estimation calculation is set to: ") + TrueFalse(isActive),
                      this);
}

void LightEstimationManager::onUpdate() {
    // The comparison with the current engine comes before any call through the stored pointer,
    // which may have outlived its engine.
    if (!isLightEstimationCalculationActive || !isArEngineInitialized || !_engine ||
        engine::ArEngine::current() != _engine) {
        return;
    }
    const std::optional<engine::ArIllumination> light = _engine->illumination();
    // A missing estimate and an estimate without this value both end up as an empty optional, so
    // the code below handles them alike.
    const std::optional<float> reportedIntensity = light ? light->ambientIntensity : std::nullopt;
    const std::optional<float> reportedTemperature =
        light ? light->ambientColorTemperature : std::nullopt;
    const bool temperatureAvailable = reportedTemperature.has_value();
    const bool intensityAvailable = reportedIntensity.has_value();
    // Compared with the previous frame's flags, which must therefore be overwritten only after
    // both checks.
    if (temperatureAvailable != isColorTemperatureAvailable) {
        engine::log::info(std::string("Ambient Illumination info avilability changed. Is now color "
                                      "temperature available? ") +
                              TrueFalse(temperatureAvailable),
                          this);
    }
    if (intensityAvailable != isIntensityAvailable) {
        engine::log::info(
            std::string("Ambient Illumination info changed. Is now intensity available? ") +
                TrueFalse(intensityAvailable),
            this);
    }
    isColorTemperatureAvailable = temperatureAvailable;
    isIntensityAvailable = intensityAvailable;
    // The two values are used as a pair, so one alone updates nothing.
    if (!temperatureAvailable || !intensityAvailable) {
        return;
    }
    // A reported 850 is stored as 0.85.
    intensity = *reportedIntensity / 1000.0f;
    colorTemperature = *reportedTemperature;
    // The key light follows each new estimate (not every frame: the values rarely change).
    if (colorTemperature != _appliedTemperature || intensity != _appliedIntensity) {
        // The applied values start empty, so the first full estimate counts as new. They are
        // recorded even with no settings linked; settings linked later receive the next estimate
        // that differs.
        _appliedTemperature = colorTemperature;
        _appliedIntensity = intensity;
        if (Rendering::ShaderKeywords* keywords = shaderSettings.get()) {
            // Receives the engine's own intensity, not the value divided by 1000.
            keywords->ApplyLightEstimate(*colorTemperature, *reportedIntensity);
        }
    }
}

} // namespace Brenvik::AR
