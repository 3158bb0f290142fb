#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

QualitySettings& qualitySettings() {
    static QualitySettings settings;
    return settings;
}

const std::vector<QualityLevel>& qualityLevels() {
    static const std::vector<QualityLevel> levels{
        {"Low", 0, 0.5f, 1.0f, false, 1},
        {"Medium", 2, 0.6f, 1.0f, true, 0},
        {"High", 4, 0.75f, 1.0f, true, 0},
        {"Ultra", 8, 1.0f, 1.0f, true, 0},
    };
    return levels;
}

std::optional<QualityLevel> findQualityLevel(std::string_view name) {
    for (const QualityLevel& level : qualityLevels()) {
        if (level.name == name) {
            return level;
        }
    }
    return std::nullopt;
}

bool applyQualityLevel(std::string_view name) {
    const std::optional<QualityLevel> level = findQualityLevel(name);
    if (!level) {
        std::string known;
        for (const QualityLevel& each : qualityLevels()) {
            known += (known.empty() ? "" : ", ") + each.name;
        }
        log::error("[QualitySettings] Unknown quality level \"" + std::string(name) +
                   "\" (known: " + known + ")");
        return false;
    }
    QualitySettings& settings = qualitySettings();
    settings.level = level->name;
    settings.antiAliasing = level->antiAliasing;
    settings.minimumRenderScale = level->minimumRenderScale;
    settings.maximumRenderScale = level->maximumRenderScale;
    settings.shadows = level->shadows;
    settings.maximumLODLevel = level->maximumLODLevel;
    return true;
}

int msaaSamples(int antiAliasing) {
    if (antiAliasing >= 8) {
        return 8;
    }
    if (antiAliasing >= 4) {
        return 4;
    }
    return antiAliasing >= 2 ? 2 : 1;
}

float clampRenderScale(float scale) {
    const QualitySettings& settings = qualitySettings();
    const float low = std::clamp(settings.minimumRenderScale, 0.1f, 1.0f);
    const float high = std::clamp(settings.maximumRenderScale, low, 1.0f);
    if (!std::isfinite(scale)) {
        return high;
    }
    return std::clamp(scale, low, high);
}

} // namespace engine
