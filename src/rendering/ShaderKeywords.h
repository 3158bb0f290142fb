#pragma once
// The scene's global shader settings: which tone curve, image-light-only, soft diffuse light,
// skybox, multisampling and background-exclusion keywords are on, and the global values the
// shaders read (exposure, black level, indirect light desaturation and boost, the second
// specular direction, colour temperature, skybox background colour, the ACES curve). Also feeds
// a real-world light estimate into them.
//
//     auto& keywords = scene.addComponent<ShaderKeywords>();
//     keywords.tonemapper = ShaderKeywords::ToneMapper::ACESControllable;
//     keywords.GlobalExposure = 1.2f;
//     keywords.ApplyAllSettings();   // also on create, start and every enable
//     keywords.ApplyLightEstimate(4000.0f, 1800.0f); // colour temperature K, intensity (lumen)
//
// Everything goes to engine::shaderGlobals() (and the skybox switch to the render settings), so
// the renderer's tone mapping, image light and skybox follow at once. With useLightEstimation,
// the estimate an AR session reports each frame is passed to ApplyLightEstimate; without it the
// call does nothing.

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>

namespace Brenvik::Rendering {

class ShaderKeywords : public engine::Component {
public:
    enum class ToneMapper : int {
        Off = 0,
        ACESExpensive = 1,
        ACESControllable = 2,
        Reinhard = 3,
        ReinhardJodie = 4,
        Uncharted2 = 5,
        RomBinDaHouse = 6,
        HejlDawson2 = 7,
        Hable2 = 8,
        Reinhard2 = 9,
    };

    ToneMapper tonemapper = ToneMapper::Off;
    float aces1 = 2.51f, aces2 = 0.03f, aces3 = 2.43f, aces4 = 0.59f, aces5 = 0.14f;
    bool UseOnlyIBL = false;
    bool softDiffuseDirectLight = false;
    bool DisableSkyboxIngame = false;
    bool enableMultiSampling = false;
    engine::Ref<engine::Light> mainLight;
    engine::Ref<engine::SceneObject> secondaryLightDummy;
    float GlobalExposure = 1.35f;
    float GlobalBlackLevel = 0.02f;
    float IndirectDiffDesaturation = 0.6f;
    float IndirectSpecDesaturation = 0.7f;
    float IndirectSpecBoost = 1.0f;
    float IndirectSpecPower = 1.0f;
    float DirectSpecIntensity = 1.0f;
    glm::vec4 SkyboxBackgroundColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 colorTemperatureRGB{1.0f};
    float realWorldLightIntensity = 1.0f;
    glm::vec3 SecondSpecularDirection{0.4f, 0.075f, 0.2f};
    bool PostProcessAlphablend = false;
    // Forces the AR camera image to its RGB shader variant: the running AR engine's four YUV
    // background keywords off and its RGB one on (engine/ar/ArEngine.h); false changes nothing.
    bool ArForceVideobackgroundRGB = false;
    bool useLightEstimation = false;

    const char* typeName() const override { return "ShaderKeywords"; }

    // Writes every keyword and value to the engine's shader globals (see above).
    void ApplyAllSettings();
    // The second specular direction: the dummy's forward direction when one is set, otherwise
    // SecondSpecularDirection, normalised.
    glm::vec3 GetSecondaryLightDirection() const;
    // One frame's light estimate (only with useLightEstimation): a colour temperature in kelvin
    // makes the indirect diffuse light fully desaturated and tints the lights with the black
    // body's colour; an intensity I sets the factor clamp(lerp(0.35, GlobalExposure, I / 2500),
    // 0.35, 1) as realWorldLightIntensity and ambient intensity and scales mainLight's
    // intensity, from the intensity it had when the first estimate came (not compounding).
    void ApplyLightEstimate(std::optional<float> colorTemperature, std::optional<float> intensity);

    // The colour of a black body at this correlated colour temperature (1000 K to 40000 K), as
    // linear RGB with its largest component 1 (6600 K is about white).
    static glm::vec4 ColorTemperatureToRGB(float kelvin);

protected:
    void onCreate() override;
    void onStart() override { ApplyAllSettings(); }
    void onEnable() override { ApplyAllSettings(); }

private:
    std::optional<float> _mainLightBaseIntensity;
};

ENGINE_REFLECT_ENUM(ShaderKeywords::ToneMapper, Off, ACESExpensive, ACESControllable, Reinhard,
                    ReinhardJodie, Uncharted2, RomBinDaHouse, HejlDawson2, Hable2, Reinhard2)

} // namespace Brenvik::Rendering
