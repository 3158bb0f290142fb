#pragma once
// Global shader keywords and values: engine-wide switches and numbers that every shader of the
// renderer reads, set by name as content scripts set them.
//
//     ShaderGlobals& globals = shaderGlobals();
//     globals.enableKeyword("_TONEMAP_REINHARD");
//     globals.disableKeyword("_TONEMAP_OFF");
//     globals.setFloat("_EXPOSURE", 1.35f);
//     globals.setVector("_COLORTEMPMODIFIER", {1.0f, 0.9f, 0.8f, 1.0f});
//
// Any name is kept: keywords and values the renderer has no feature for are stored and read back
// but change nothing. What the renderer (SceneRenderer.h) does with the ones it knows:
//   "_ONLYIBL_ON"            punctual lights (and their shadows) are left out; image light only
//   "_SOFTDIFFUSELIGHTING"   direct diffuse light wraps softly around surfaces
//   "_SKYBOX_OFF"            no skybox behind skybox cameras (their background colour instead)
//   "_TONEMAP_OFF", "_TONEMAP_ACESEXP", "_TONEMAP_ACESCHEAP", "_TONEMAP_REINHARD",
//   "_TONEMAP_REINJODIE", "_TONEMAP_UNCHARTED2", "_TONEMAP_ROMBINDA", "_TONEMAP_HEJLDAWSON2",
//   "_TONEMAP_HABLE2", "_TONEMAP_REINHARD2"
//                            the tone curve (the first enabled in this order wins; with none of
//                            them, RenderSettings::toneMapping); "_TONEMAP_ACESCHEAP" takes its
//                            curve from the vector "ACESValuesOne" (a, b, c, d) and the float
//                            "ACESValueTwo" (e): x (a x + b) / (x (c x + d) + e)
//   floats "_EXPOSURE" (times the render settings' exposure, 1), "_BLACKLEVEL" (lifted black
//   taken off after tone mapping, 0), "_INDIRECTDIFF_DESATURATION" and
//   "_INDIRECTSPEC_DESATURATION" (0 keeps the image light's colour, 1 makes it grey; 0),
//   "_INDIRECTSPEC_BOOST" (times the reflected image light, 1), "_INDIRECTSPEC_POWER" (the
//   reflected image light raised to it, 1), "_DIRECTSPECULARINTENSITY" (times the punctual
//   lights' highlights, 1); vectors "_COLORTEMPMODIFIER" (times the punctual lights' colour,
//   white) and "_SKYBOXBGCOLOR" (times the skybox, white). The value in brackets is what an
//   unset name reads as.
// One set per process, as keywords are global; tests call reset(). Main thread only.

#include <glm/vec4.hpp>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class ShaderGlobals {
public:
    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    void setKeyword(std::string_view keyword, bool enabled);
    bool isKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& enabledKeywords() const { return m_keywords; }

    void setFloat(std::string_view name, float value);
    bool hasFloat(std::string_view name) const;
    // The value, or the fallback when none was set.
    float getFloat(std::string_view name, float fallback = 0.0f) const;

    void setVector(std::string_view name, const glm::vec4& value);
    bool hasVector(std::string_view name) const;
    glm::vec4 getVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;

    // No keywords, no values.
    void reset();

private:
    std::set<std::string, std::less<>> m_keywords;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, glm::vec4, std::less<>> m_vectors;
};

ShaderGlobals& shaderGlobals();

} // namespace engine
