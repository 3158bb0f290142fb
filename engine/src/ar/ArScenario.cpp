#include "engine/ar/ArScenario.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

namespace engine {

namespace {

constexpr std::pair<std::string_view, ArPoseStatus> kStatuses[] = {
    {"noPose", ArPoseStatus::NoPose},
    {"limited", ArPoseStatus::Limited},
    {"detected", ArPoseStatus::Detected},
    {"tracked", ArPoseStatus::Tracked},
    {"extendedTracked", ArPoseStatus::ExtendedTracked},
};
constexpr std::pair<std::string_view, ArStatusDetail> kDetails[] = {
    {"normal", ArStatusDetail::Normal},
    {"unknown", ArStatusDetail::Unknown},
    {"initializing", ArStatusDetail::Initializing},
    {"relocalizing", ArStatusDetail::Relocalizing},
    {"excessiveMotion", ArStatusDetail::ExcessiveMotion},
    {"insufficientFeatures", ArStatusDetail::InsufficientFeatures},
    {"insufficientLight", ArStatusDetail::InsufficientLight},
    {"noDetection", ArStatusDetail::NoDetectionRecommendingGuidance},
    {"wrongScale", ArStatusDetail::WrongScale},
};
constexpr std::pair<std::string_view, int> kFusions[] = {
    {"vision", ArFusion::VisionOnly},
    {"engineFusion", ArFusion::EngineSensorFusion},
    {"platformFusion", ArFusion::PlatformSensorFusion},
};

template <class T, std::size_t N>
std::string namesOf(const std::pair<std::string_view, T> (&table)[N]) {
    std::string names;
    for (const auto& [name, value] : table) {
        names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    }
    return names;
}

// Reads a document, keeping the JSON path of what it reads; the first fault wins.
class Reader {
public:
    std::optional<std::string> fault;

    bool failed() const { return fault.has_value(); }
    void fail(const std::string& path, const std::string& what) {
        if (!fault) {
            fault = path + ": " + what;
        }
    }

    // Every member of the object must be one of the names.
    bool object(JsonNode node, const std::string& path,
                std::initializer_list<std::string_view> names) {
        if (!node.isObject()) {
            fail(path, "expected an object");
            return false;
        }
        for (JsonMember member : node.members()) {
            if (std::find(names.begin(), names.end(), member.name) == names.end()) {
                std::string known;
                for (std::string_view name : names) {
                    known += (known.empty() ? "" : ", ") + std::string(name);
                }
                fail(path + "." + std::string(member.name),
                     "unknown member (known: " + known + ")");
                return false;
            }
        }
        return true;
    }

    void number(JsonNode node, const std::string& path, double& out, double min = -1e9) {
        if (node.isMissing()) {
            return;
        }
        if (!node.isNumber() || !std::isfinite(*node.number())) {
            fail(path, "expected a number");
            return;
        }
        if (*node.number() < min) {
            fail(path, "expected a number of at least " + std::to_string(min));
            return;
        }
        out = *node.number();
    }
    void number(JsonNode node, const std::string& path, float& out, double min = -1e9) {
        double value = out;
        number(node, path, value, min);
        out = static_cast<float>(value);
    }
    void flag(JsonNode node, const std::string& path, bool& out) {
        if (node.isMissing()) {
            return;
        }
        if (!node.isBool()) {
            fail(path, "expected true or false");
            return;
        }
        out = node.text() == "true";
    }
    void text(JsonNode node, const std::string& path, std::string& out) {
        if (node.isMissing()) {
            return;
        }
        if (!node.isString()) {
            fail(path, "expected a text");
            return;
        }
        out = *node.text();
    }
    template <std::size_t N>
    void floats(JsonNode node, const std::string& path, float (&out)[N]) {
        if (node.isMissing()) {
            return;
        }
        std::array<float, N> read{};
        if (!readFloats(*node.tree(), read)) {
            fail(path, "expected an array of " + std::to_string(N) + " numbers");
            return;
        }
        std::copy(read.begin(), read.end(), out);
    }
    void vec2(JsonNode node, const std::string& path, glm::vec2& out) {
        float v[2] = {out.x, out.y};
        floats(node, path, v);
        out = {v[0], v[1]};
    }
    void vec3(JsonNode node, const std::string& path, glm::vec3& out) {
        float v[3] = {out.x, out.y, out.z};
        floats(node, path, v);
        out = {v[0], v[1], v[2]};
    }
    template <class T, std::size_t N>
    void named(JsonNode node, const std::string& path,
               const std::pair<std::string_view, T> (&table)[N], T& out) {
        if (node.isMissing()) {
            return;
        }
        const std::optional<std::string> name = node.isString() ? node.text() : std::nullopt;
        for (const auto& [known, value] : table) {
            if (name && *name == known) {
                out = value;
                return;
            }
        }
        fail(path, (name ? "unknown value \"" + *name + "\"" : std::string("expected a text")) +
                       " (one of " + namesOf(table) + ")");
    }
    // An array whose elements are read by `element`; times ("at") must not decrease.
    template <class T>
    void steps(JsonNode node, const std::string& path, std::vector<T>& out,
               const std::function<void(JsonNode, const std::string&, T&)>& element) {
        if (node.isMissing()) {
            return;
        }
        if (!node.isArray()) {
            fail(path, "expected an array");
            return;
        }
        for (std::size_t i = 0; i < node.count() && !failed(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            T step;
            element(node[i], at, step);
            if (!failed() && !out.empty() && step.at < out.back().at) {
                fail(at + ".at", "times must not decrease (" + std::to_string(step.at) + " after " +
                                     std::to_string(out.back().at) + ")");
            }
            out.push_back(std::move(step));
        }
    }

    void poseStep(JsonNode node, const std::string& path, ArScenario::PoseStep& step,
                  bool requireDetail) {
        if (!object(node, path, {"at", "status", "detail"})) {
            return;
        }
        if (!node.has("at")) {
            fail(path, "missing \"at\" (seconds)");
        }
        if (!node.has("status")) {
            fail(path, "missing \"status\"");
        }
        if (requireDetail && !node.has("detail")) {
            fail(path, "missing \"detail\"");
        }
        number(node["at"], path + ".at", step.at, 0.0);
        named(node["status"], path + ".status", kStatuses, step.status);
        named(node["detail"], path + ".detail", kDetails, step.detail);
    }
};

void readScenario(Reader& r, JsonNode root, ArScenario& s) {
    if (!r.object(root, "$",
                  {"name", "device", "timeline", "floor", "imageTargets", "illumination",
                   "cameraPath", "camera", "room"})) {
        return;
    }
    r.text(root["name"], "$.name", s.name);

    if (JsonNode device = root["device"]; device.exists()) {
        if (r.object(device, "$.device",
                     {"fusion", "deviceTracker", "terrainTracker", "camera", "cameraPermission",
                      "lightEstimation", "initializeSeconds", "videoModes"})) {
            if (JsonNode fusion = device["fusion"]; fusion.exists()) {
                if (!fusion.isArray()) {
                    r.fail("$.device.fusion", "expected an array of " + namesOf(kFusions));
                } else {
                    s.fusion = 0;
                    for (std::size_t i = 0; i < fusion.count(); ++i) {
                        int bit = 0;
                        r.named(fusion[i], "$.device.fusion[" + std::to_string(i) + "]", kFusions,
                                bit);
                        s.fusion |= bit;
                    }
                }
            }
            r.flag(device["deviceTracker"], "$.device.deviceTracker", s.deviceTracker);
            r.flag(device["terrainTracker"], "$.device.terrainTracker", s.terrainTracker);
            r.flag(device["camera"], "$.device.camera", s.camera);
            r.flag(device["cameraPermission"], "$.device.cameraPermission", s.cameraPermission);
            r.flag(device["lightEstimation"], "$.device.lightEstimation", s.lightEstimation);
            r.number(device["initializeSeconds"], "$.device.initializeSeconds", s.initializeSeconds,
                     0.0);
            if (JsonNode modes = device["videoModes"]; modes.exists()) {
                if (r.object(modes, "$.device.videoModes", {"speed", "default", "quality"})) {
                    const char* names[] = {"speed", "default", "quality"};
                    for (int i = 0; i < 3; ++i) {
                        const std::string path = std::string("$.device.videoModes.") + names[i];
                        float v[3] = {static_cast<float>(s.videoModes[i].width),
                                      static_cast<float>(s.videoModes[i].height),
                                      s.videoModes[i].framesPerSecond};
                        r.floats(modes[names[i]], path, v);
                        if (!r.failed() && (v[0] < 1 || v[1] < 1 || v[2] <= 0)) {
                            r.fail(path, "expected [width, height, frames per second] above 0");
                        }
                        s.videoModes[i] = {static_cast<int>(v[0]), static_cast<int>(v[1]), v[2]};
                    }
                }
            }
        }
    }

    if (!root.has("timeline")) {
        r.fail("$", "missing \"timeline\" (the device's pose reports)");
    }
    r.steps<ArScenario::PoseStep>(root["timeline"], "$.timeline", s.timeline,
                                  [&r](JsonNode node, const std::string& path, auto& step) {
                                      r.poseStep(node, path, step, true);
                                  });

    if (JsonNode floor = root["floor"]; floor.exists()) {
        ArScenario::Floor f;
        if (r.object(floor, "$.floor", {"foundAt", "height", "center", "size"})) {
            r.number(floor["foundAt"], "$.floor.foundAt", f.foundAt, 0.0);
            r.number(floor["height"], "$.floor.height", f.height);
            r.vec2(floor["center"], "$.floor.center", f.center);
            r.vec2(floor["size"], "$.floor.size", f.size);
            if (!r.failed() && (f.size.x <= 0 || f.size.y <= 0)) {
                r.fail("$.floor.size", "expected a width and depth above 0");
            }
        }
        s.floor = f;
    }

    if (JsonNode targets = root["imageTargets"]; targets.exists()) {
        if (!targets.isArray()) {
            r.fail("$.imageTargets", "expected an array");
        }
        for (std::size_t i = 0; i < targets.count() && !r.failed(); ++i) {
            const std::string path = "$.imageTargets[" + std::to_string(i) + "]";
            JsonNode t = targets[i];
            ArScenario::ImageTarget target;
            if (!r.object(t, path, {"name", "size", "position", "rotation", "timeline"})) {
                break;
            }
            if (!t["name"].isString() || t["name"].textOr("").empty()) {
                r.fail(path + ".name", "expected the target's name");
            }
            r.text(t["name"], path + ".name", target.name);
            r.vec2(t["size"], path + ".size", target.size);
            if (!r.failed() && (target.size.x <= 0 || target.size.y <= 0)) {
                r.fail(path + ".size", "expected a width and height above 0");
            }
            r.vec3(t["position"], path + ".position", target.position);
            r.vec3(t["rotation"], path + ".rotation", target.rotationDegrees);
            r.steps<ArScenario::PoseStep>(t["timeline"], path + ".timeline", target.timeline,
                                          [&r](JsonNode node, const std::string& at, auto& step) {
                                              r.poseStep(node, at, step, false);
                                          });
            s.imageTargets.push_back(std::move(target));
        }
    }

    r.steps<ArScenario::LightStep>(
        root["illumination"], "$.illumination", s.illumination,
        [&r](JsonNode node, const std::string& path, auto& step) {
            if (!r.object(node, path, {"at", "intensity", "temperature"})) {
                return;
            }
            r.number(node["at"], path + ".at", step.at, 0.0);
            if (node.has("intensity")) {
                float intensity = 0.0f;
                r.number(node["intensity"], path + ".intensity", intensity, 0.0);
                step.light.ambientIntensity = intensity;
            }
            if (node.has("temperature")) {
                float temperature = 0.0f;
                r.number(node["temperature"], path + ".temperature", temperature, 1.0);
                step.light.ambientColorTemperature = temperature;
            }
        });

    r.steps<ArScenario::CameraPoint>(root["cameraPath"], "$.cameraPath", s.cameraPath,
                                     [&r](JsonNode node, const std::string& path, auto& point) {
                                         if (!r.object(node, path, {"at", "position", "lookAt"})) {
                                             return;
                                         }
                                         r.number(node["at"], path + ".at", point.at, 0.0);
                                         r.vec3(node["position"], path + ".position",
                                                point.position);
                                         r.vec3(node["lookAt"], path + ".lookAt", point.lookAt);
                                     });

    if (JsonNode camera = root["camera"]; camera.exists()) {
        if (r.object(camera, "$.camera", {"fieldOfView"})) {
            r.number(camera["fieldOfView"], "$.camera.fieldOfView", s.fieldOfView, 1.0);
            if (!r.failed() && s.fieldOfView >= 179.0f) {
                r.fail("$.camera.fieldOfView", "expected degrees below 179");
            }
        }
    }

    if (JsonNode room = root["room"]; room.exists()) {
        if (r.object(room, "$.room", {"size", "floorColor", "wallColor", "windowLight"})) {
            r.vec3(room["size"], "$.room.size", s.room.size);
            if (!r.failed() && (s.room.size.x <= 0 || s.room.size.y <= 0 || s.room.size.z <= 0)) {
                r.fail("$.room.size", "expected a width, depth and height above 0");
            }
            r.vec3(room["floorColor"], "$.room.floorColor", s.room.floorColor);
            r.vec3(room["wallColor"], "$.room.wallColor", s.room.wallColor);
            r.number(room["windowLight"], "$.room.windowLight", s.room.windowLight, 0.0);
        }
    }
}

} // namespace

const ArScenario::PoseStep* ArScenario::stepAt(const std::vector<PoseStep>& steps, double t) {
    const PoseStep* found = nullptr;
    for (const PoseStep& step : steps) {
        if (step.at > t) {
            break;
        }
        found = &step;
    }
    return found;
}

const ArScenario::LightStep* ArScenario::lightAt(double t) const {
    const LightStep* found = nullptr;
    for (const LightStep& step : illumination) {
        if (step.at > t) {
            break;
        }
        found = &step;
    }
    return found;
}

ArScenario::CameraPoint ArScenario::cameraAt(double t) const {
    if (cameraPath.empty()) {
        return CameraPoint{t};
    }
    if (t <= cameraPath.front().at) {
        return cameraPath.front();
    }
    for (std::size_t i = 1; i < cameraPath.size(); ++i) {
        const CameraPoint& a = cameraPath[i - 1];
        const CameraPoint& b = cameraPath[i];
        if (t < b.at) {
            const float f = static_cast<float>((t - a.at) / (b.at - a.at));
            return {t, a.position + (b.position - a.position) * f,
                    a.lookAt + (b.lookAt - a.lookAt) * f};
        }
    }
    return cameraPath.back();
}

ArScenarioResult parseArScenario(std::string_view text, std::string_view file) {
    ArScenarioResult result;
    const JsonParseResult doc = parseJson(text);
    Reader reader;
    ArScenario scenario;
    scenario.file = std::string(file);
    if (!doc.ok()) {
        reader.fail("$", describeNotJson(text, *doc.error));
    } else {
        readScenario(reader, doc.root(), scenario);
    }
    if (reader.fault) {
        result.error = std::string(file) + ": " + *reader.fault;
        log::error("[ArScenario] " + result.error);
        return result;
    }
    result.scenario = std::move(scenario);
    return result;
}

std::optional<std::string> shippedArScenarioPath(std::string_view dataFolder,
                                                 std::string_view name) {
    const bool plain =
        !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '_';
        });
    if (!plain) {
        log::error("[ArScenario] \"" + log::excerpt(name, 80) +
                   "\" is no scenario name: letters, digits, '-' and '_' only");
        return std::nullopt;
    }
    return std::string(dataFolder) + "/ar/" + std::string(name) + ".json";
}

ArScenarioResult loadArScenario(std::string_view path) {
    FileResult<std::string> text = files::readText(path);
    if (!text) {
        ArScenarioResult result;
        result.error = std::string(path) + ": $: cannot read the scenario (" + text.error + ")";
        log::error("[ArScenario] " + result.error);
        return result;
    }
    return parseArScenario(text.value, path);
}

} // namespace engine
