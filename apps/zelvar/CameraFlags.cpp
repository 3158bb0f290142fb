#include "CameraFlags.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Reads exactly count finite numbers separated by spaces.
bool ParseNumbers(const char* text, int count, float* out) {
    std::istringstream stream(text);
    for (int i = 0; i < count; ++i) {
        if (!(stream >> out[i]) || !std::isfinite(out[i])) {
            return false;
        }
    }
    std::string rest;
    return !(stream >> rest);
}

CameraFlag Bad(const char* program, const char* flag, const char* takes, const char* value) {
    std::fprintf(stderr, "%s: %s takes %s, not '%s'\n", program, flag, takes, value);
    return CameraFlag::Bad;
}

} // namespace

CameraFlag ReadCameraFlag(const char* program, int argc, char** argv, int& i,
                          Brenvik::Zelvar::PhotoSettings& settings) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
        return CameraFlag::NotOne;
    }
    const char* value = argv[i + 1];
    if (flag == "--size") {
        int width = 0;
        int height = 0;
        char extra = 0;
        if (std::sscanf(value, "%dx%d%c", &width, &height, &extra) != 2 || width <= 0 ||
            height <= 0 || width > 8192 || height > 8192) {
            return Bad(program, argv[i], "WIDTHxHEIGHT in pixels (1 to 8192)", value);
        }
        settings.width = width;
        settings.height = height;
    } else if (flag == "--fov") {
        float fov = 0.0f;
        if (!ParseNumbers(value, 1, &fov) || fov <= 0.0f || fov >= 180.0f) {
            return Bad(program, argv[i], "degrees between 0 and 180", value);
        }
        settings.fieldOfView = fov;
    } else if (flag == "--orbit") {
        float values[3] = {};
        if (!ParseNumbers(value, 3, values) || values[2] <= 0.0f) {
            return Bad(program, argv[i],
                       "\"AZIMUTH POLAR RADIUS\" (degrees, degrees, metres above 0)", value);
        }
        settings.orbit = Brenvik::Zelvar::OrbitPose{values[0], values[1], values[2]};
    } else if (flag == "--target") {
        float values[3] = {};
        if (!ParseNumbers(value, 3, values)) {
            return Bad(program, argv[i], "\"X Y Z\" in metres", value);
        }
        settings.target = glm::vec3(values[0], values[1], values[2]);
    } else if (flag == "--background") {
        const auto background = Brenvik::Zelvar::ParseBackground(value);
        if (!background) {
            return Bad(program, argv[i], "transparent or #rrggbb", value);
        }
        settings.background = *background;
    } else {
        return CameraFlag::NotOne;
    }
    ++i;
    return CameraFlag::Read;
}
