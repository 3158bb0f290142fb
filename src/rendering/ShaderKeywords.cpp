/*
 * Publishes the component's lighting fields as global shader keywords, floats and vectors.
 * ApplyAllSettings writes the full set and runs once on creation; after changing a field in code,
 * it has to be called again for shaders to see the change. ApplyLightEstimate updates only the
 * values that depend on the measured light, and stores some of them in the fields so that a later
 * full apply does not undo them.
 */
#include "rendering/ShaderKeywords.h"

#include "engine/ar/ArEngine.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

namespace Brenvik::Rendering {

namespace {

// The tone-mapping keyword of each ToneMapper value, by value.
constexpr std::array<const char*, 10> kToneMapKeywords = {
    "_TONEMAP_OFF",       "_TONEMAP_ACESEXP",    "_TONEMAP_ACESCHEAP", "_TONEMAP_REINHARD",
    "_TONEMAP_REINJODIE", "_TONEMAP_UNCHARTED2", "_TONEMAP_ROMBINDA",  "_TONEMAP_HEJLDAWSON2",
    "_TONEMAP_HABLE2",    "_TONEMAP_REINHARD2"};

// Switches `on` on and `off` off, or the reverse when the flag is false.
void SetPair(engine::ShaderGlobals& globals, bool flag, const char* on, const char* off) {
    // Both keywords are written on every call, so exactly one of the pair is on whatever was set
    // before.
    globals.setKeyword(on, flag);
    globals.setKeyword(off, !flag);
}

} // namespace

void ShaderKeywords::onCreate() {
    if (const engine::SceneObject* dummy = secondaryLightDummy.get()) {
        // Keeps the dummy's direction as a fallback: GetSecondaryLightDirection reads the dummy
        // itself while it exists and this copy once it is gone.
        SecondSpecularDirection = dummy->transform().forward();
    }
    colorTemperatureRGB = glm::vec4(1.0f);
    ApplyAllSettings();
}

void ShaderKeywords::ApplyAllSettings() {
    engine::ShaderGlobals& globals = engine::shaderGlobals();
    SetPair(globals, UseOnlyIBL, "_ONLYIBL_ON", "_ONLYIBL_OFF");
    SetPair(globals, enableMultiSampling, "_MULTISAMPLE_ON", "_MULTISAMPLE_OFF");
    globals.setKeyword("_SOFTDIFFUSELIGHTING", softDiffuseDirectLight);

    // The value doubles as the index into kToneMapKeywords, so the array order must follow the
    // enum. A negative value turns into a huge index and is caught by the range check below.
    const auto chosen = static_cast<std::size_t>(tonemapper);
    for (std::size_t i = 0; i < kToneMapKeywords.size(); ++i) {
        globals.setKeyword(kToneMapKeywords[i], i == chosen);
    }
    if (chosen >= kToneMapKeywords.size()) {
        // A value from a newer file: no curve of ours, so none but "off" is on.
        globals.enableKeyword("_TONEMAP_OFF");
    }

    SetPair(globals, !DisableSkyboxIngame, "_SKYBOX_ON", "_SKYBOX_OFF");
    if (DisableSkyboxIngame) {
        // The skybox is only switched off here, never on, so a scene that has it off already stays
        // that way.
        engine::renderSettings().skybox = false;
    }
    SetPair(globals, PostProcessAlphablend, "_EXCLUDEBACKGROUND_ON", "_EXCLUDEBACKGROUND_OFF");

    globals.setFloat("_EXPOSURE", GlobalExposure);
    globals.setFloat("_BLACKLEVEL", GlobalBlackLevel);
    globals.setFloat("_INDIRECTDIFF_DESATURATION", IndirectDiffDesaturation);
    globals.setFloat("_INDIRECTSPEC_DESATURATION", IndirectSpecDesaturation);
    globals.setFloat("_INDIRECTSPEC_BOOST", IndirectSpecBoost);
    globals.setFloat("_INDIRECTSPEC_POWER", IndirectSpecPower);
    globals.setVector("_SECONDSPECDIRECTION", glm::vec4(GetSecondaryLightDirection(), 0.0f));
    globals.setFloat("_DIRECTSPECULARINTENSITY", DirectSpecIntensity);
    globals.setVector("_COLORTEMPMODIFIER", colorTemperatureRGB);
    globals.setVector("_SKYBOXBGCOLOR", SkyboxBackgroundColor);
    globals.setVector("ACESValuesOne", {aces1, aces2, aces3, aces4});
    globals.setFloat("ACESValueTwo", aces5);

    // The AR engine's camera-image background in its RGB variant; unforced, it stays as it is.
    if (engine::ArEngine* ar = engine::ArEngine::current(); ar && ArForceVideobackgroundRGB) {
        // The four YUV variants go off before RGB goes on, so the variants are not enabled side by
        // side.
        for (std::string_view yuv :
             {engine::ArVideoKeyword::YuvNv12, engine::ArVideoKeyword::YuvNv21,
              engine::ArVideoKeyword::YuvI420, engine::ArVideoKeyword::YuvYv12}) {
            ar->setVideoBackgroundKeyword(yuv, false);
        }
        ar->setVideoBackgroundKeyword(engine::ArVideoKeyword::Rgb, true);
    }
}

glm::vec3 ShaderKeywords::GetSecondaryLightDirection() const {
    glm::vec3 direction = SecondSpecularDirection;
    if (const engine::SceneObject* dummy = secondaryLightDummy.get()) {
        direction = dummy->transform().forward();
    }
    const float length = glm::length(direction);
    // A zero vector stays zero instead of becoming NaN through a division by 0; (0, 0, 2) becomes
    // (0, 0, 1).
    return length > 0.0f ? direction / length : glm::vec3(0.0f);
}

// Each estimate is optional and handled separately; a missing one leaves its earlier values in
// force.
void ShaderKeywords::ApplyLightEstimate(std::optional<float> colorTemperature,
                                        std::optional<float> intensity) {
    if (!useLightEstimation) {
        return;
    }
    engine::ShaderGlobals& globals = engine::shaderGlobals();
    if (colorTemperature) {
        // The field is changed along with the shader value, so a later ApplyAllSettings uploads 1
        // again and not the old setting.
        IndirectDiffDesaturation = 1.0f;
        globals.setFloat("_INDIRECTDIFF_DESATURATION", 1.0f);
        colorTemperatureRGB = ColorTemperatureToRGB(*colorTemperature);
        globals.setVector("_COLORTEMPMODIFIER", colorTemperatureRGB);
    }
    if (intensity) {
        // Runs linearly from 0.35 at intensity 0 to GlobalExposure at 2500, then is held within
        // 0.35 to 1. With an exposure of 1, an intensity of 1250 gives 0.35 + 0.65 * 0.5 = 0.675.
        const float t = *intensity / 2500.0f;
        const float factor = std::clamp(0.35f + (GlobalExposure - 0.35f) * t, 0.35f, 1.0f);
        realWorldLightIntensity = factor;
        engine::renderSettings().ambientIntensity = factor;
        if (engine::Light* light = mainLight.get()) {
            // The light's own intensity is remembered once, so repeated estimates do not compound:
            // a base of 2 with factor 0.5 stays at 1 on every call.
            if (!_mainLightBaseIntensity) {
                _mainLightBaseIntensity = light->intensity;
            }
            light->intensity = *_mainLightBaseIntensity * factor;
        }
    }
}

glm::vec4 ShaderKeywords::ColorTemperatureToRGB(float kelvin) {
    // A fit of the black-body curve in sRGB (per 100 K), then taken to linear light.
    const float t = std::clamp(kelvin, 1000.0f, 40000.0f) / 100.0f;
    float r = 255.0f, g = 0.0f, b = 255.0f;
    // Up to 6600 K red stays at 255 and blue is fitted; above that blue stays at 255 and red is
    // fitted. Blue is cut to 0 up to 1900 K, which also keeps log(t - 10) away from 0 at the
    // lowest temperature.
    if (t <= 66.0f) {
        g = 99.4708025861f * std::log(t) - 161.1195681661f;
        b = t <= 19.0f ? 0.0f : 138.5177312231f * std::log(t - 10.0f) - 305.0447927307f;
    } else {
        r = 329.698727446f * std::pow(t - 60.0f, -0.1332047592f);
        g = 288.1221695283f * std::pow(t - 60.0f, -0.0755148492f);
    }
    auto linear = [](float c) {
        // The fit can overshoot, for example to a red of about 260 just above 6600 K, so it is
        // clamped before the sRGB curve is undone.
        const float s = std::clamp(c, 0.0f, 255.0f) / 255.0f;
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    glm::vec3 rgb(linear(r), linear(g), linear(b));
    // Keeps the brightest channel at 1, so the tint shifts colour without raising any channel
    // above 1; 6500 K comes out near (1, 0.99, 0.96).
    const float largest = std::max({rgb.x, rgb.y, rgb.z});
    if (largest > 0.0f) {
        rgb /= largest;
    }
    return {rgb, 1.0f};
}

} // namespace Brenvik::Rendering
