#pragma once
// Quality settings: how much the GPU is asked to do. One set per process, as the renderer has
// one; a named level fills them all at once, and each value can still be changed alone.
//
//     applyQualityLevel("Low");                        // weak device: fewer samples, coarser LOD
//     int samples = msaaSamples(qualitySettings().antiAliasing); // for RenderTexture::create
//     float scale = clampRenderScale(0.4f);           // within the level's render scale limits
//
// antiAliasing is the multisample count as the settings name it: 0 (off), 2, 4 or 8 (1 reads as
// off, other values as the next lower of these). maximumLODLevel is the finest level of detail a
// LOD group may show (0 = the full mesh; 1 skips it for the next coarser one; LodGroup.h). The
// render scale limits bound dynamic resolution (the fraction of the target's pixels drawn before
// scaling up). shadows says whether shadows are drawn where the renderer has them.
//
// Levels, coarsest first: "Low" (no MSAA, scale 0.5 to 1, no shadows, LOD 1 and coarser),
// "Medium" (2 samples, 0.6 to 1, shadows), "High" (4 samples, 0.75 to 1, shadows; the default),
// "Ultra" (8 samples, always full resolution, shadows).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct QualityLevel {
    std::string name;
    int antiAliasing = 4;
    float minimumRenderScale = 0.75f;
    float maximumRenderScale = 1.0f;
    bool shadows = true;
    int maximumLODLevel = 0;
};

struct QualitySettings {
    std::string level = "High"; // the name of the level last applied
    int antiAliasing = 4;
    float minimumRenderScale = 0.75f;
    float maximumRenderScale = 1.0f;
    bool shadows = true;
    int maximumLODLevel = 0;

    // Back to the default level.
    void reset() { *this = QualitySettings{}; }
};

QualitySettings& qualitySettings();

// The named levels, coarsest first.
const std::vector<QualityLevel>& qualityLevels();
// The level of this name (ordinal, case-sensitive); none for another name.
std::optional<QualityLevel> findQualityLevel(std::string_view name);
// Makes the named level current; false (logged, settings unchanged) for an unknown name.
bool applyQualityLevel(std::string_view name);

// The sample count a render texture takes for an anti-aliasing setting: 1 for 0 or 1, else the
// largest of 2, 4, 8 not above it.
int msaaSamples(int antiAliasing);
// The scale within the current settings' limits (the limits themselves kept within 0.1 to 1).
float clampRenderScale(float scale);

} // namespace engine
