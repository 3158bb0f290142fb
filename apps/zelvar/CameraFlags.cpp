#include "CameraFlags.h"

#include "engine/platform/NumberText.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Reads exactly count finite numbers separated by spaces.
bool ParseNumbers(const char* text, int count, float* out) {
    std::string_view rest(text);
    const auto isSpace = [](char c) {
        return c == ' ' || (c >= '\t' && c <= '\r');
    };
    for (int i = 0; i < count; ++i) {
        while (!rest.empty() && isSpace(rest.front())) {
            rest.remove_prefix(1);
        }
        std::size_t length = 0;
        while (length < rest.size() && !isSpace(rest[length])) {
            ++length;
        }
        const auto number = engine::numbertext::parseNumber(rest.substr(0, length));
        if (!number || !std::isfinite(static_cast<float>(*number))) {
            return false;
        }
        out[i] = static_cast<float>(*number);
        rest.remove_prefix(length);
    }
    while (!rest.empty() && isSpace(rest.front())) {
        rest.remove_prefix(1);
    }
    return rest.empty();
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
