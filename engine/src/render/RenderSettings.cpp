#include "engine/render/RenderSettings.h"

namespace engine {

RenderSettings& renderSettings() {
    static RenderSettings settings;
    return settings;
}

} // namespace engine
