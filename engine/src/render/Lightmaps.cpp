#include "engine/render/Lightmaps.h"

namespace engine {

LightmapSettings& lightmapSettings() {
    static LightmapSettings settings;
    return settings;
}

} // namespace engine
