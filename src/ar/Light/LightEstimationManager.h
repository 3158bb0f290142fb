#pragma once
// The room's light as the AR engine estimates it, and the scene's key light following it.
//
//     auto& light = scene.createObject("Light").addComponent<LightEstimationManager>();
//     light.shaderSettings = &shaderKeywords;   // optional: tint and scale the key light
//     // every frame once the engine has started:
//     if (auto k = LightEstimationManager::Instance()->colorTemperature) { ... }
//
// Once the running AR engine (engine::ArEngine::current) has started and offers an estimate,
// the manager reads it every frame while isLightEstimationCalculationActive is set. While both
// the ambient intensity and the colour temperature are reported, `intensity` (the engine's
// value ÷ 1000, about 1 for a lit room) and `colorTemperature` (kelvin) follow them; while either
// is missing both keep their last values. A change of availability is logged once per change.
//
// The key light: with shaderSettings linked (rendering/ShaderKeywords with useLightEstimation),
// each new estimate goes to its ApplyLightEstimate, which tints the scene's lights with the
// estimate's black-body colour and scales the main light's intensity by the room's brightness.
// Without an engine, or one that estimates no light, the manager stays idle (logged once).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <optional>

namespace engine {
class ArEngine;
}
namespace Brenvik::Rendering {
class ShaderKeywords;
}

namespace Brenvik::AR {

class LightEstimationManager : public engine::Component {
public:
    ~LightEstimationManager() override;
    const char* typeName() const override { return "LightEstimationManager"; }

    // The manager of the scene; null when there is none.
    static LightEstimationManager* Instance();

    engine::Ref<Rendering::ShaderKeywords> shaderSettings;

    std::optional<float> colorTemperature; // kelvin
    std::optional<float> intensity;        // the engine's ambient intensity ÷ 1000
    bool isLightEstimationCalculationActive = false;
    bool isArEngineInitialized = false;
    bool isColorTemperatureAvailable = false;
    bool isIntensityAvailable = false;

    void SetLightEstimationCalculation(bool isActive);
    void OnArEngineStarted();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    engine::ArEngine* _engine = nullptr;
    engine::ListenerId _startedListener = 0;
    std::optional<float> _appliedTemperature;
    std::optional<float> _appliedIntensity;
};

} // namespace Brenvik::AR
