// zelvar-cli ar-play: plays an AR scenario headless on the simulated engine, brought up as the
// AR view brings it up, prints every notification it sends with its frame and time, and writes
// each frame of the AR view (the camera feed, and a marker on the floor point under the view
// centre) as a PNG file.

#include "ArPlay.h"

#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/ArBackground.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace engine;

constexpr int kExitOK = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintArPlayUsage(std::FILE* out) {
    std::fputs(
        "usage: zelvar-cli ar-play SCENARIO [--frames N] [--out DIR] [--size WxH] [--fps N]\n"
        "                          [--data FOLDER]\n"
        "\n"
        "Plays an AR scenario (a name from the data's ar folder, such as living-room, or a\n"
        "JSON file) on the simulated AR engine and prints its notifications, one per line:\n"
        "frame, scenario time and what happened. With --out, each frame of the AR view is\n"
        "written as DIR/frame-0001.png and so on: the camera picture of the room, with a marker\n"
        "on the floor point under the view centre once the floor is found.\n"
        "  --frames N   frames to play (default 60)\n"
        "  --fps N      frames per second of the world clock (default 30)\n"
        "  --size WxH   picture size (default 640x480)\n"
        "  --data DIR   the shipped data (default: the build's)\n"
        "exit status 1: the scenario has a fault or a frame could not be drawn; 2: bad arguments\n",
        out);
}

// A flat ring of 0.25 m on the floor, the placement marker.
std::shared_ptr<Mesh> Marker() {
    MeshPrimitive p;
    constexpr int kSegments = 32;
    for (int i = 0; i <= kSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        for (const float r : {0.20f, 0.25f}) {
            p.positions.insert(p.positions.end(), {r * std::cos(a), 0.005f, r * std::sin(a)});
            p.normals.insert(p.normals.end(), {0.0f, 1.0f, 0.0f});
        }
    }
    for (std::uint32_t i = 0; i < kSegments; ++i) {
        const std::uint32_t k = i * 2;
        p.indices.insert(p.indices.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
    }
    p.material = 0;
    return std::make_shared<Mesh>(MeshData{"Marker", {p}});
}

const char* Status(ArPoseStatus status) {
    constexpr const char* names[] = {"no pose", "limited", "detected", "tracked",
                                     "extended tracked"};
    return names[static_cast<int>(status)];
}

const char* Detail(ArStatusDetail detail) {
    constexpr const char* names[] = {"normal",
                                     "unknown",
                                     "initialising",
                                     "relocalising",
                                     "excessive motion",
                                     "insufficient features",
                                     "insufficient light",
                                     "no detection (guidance recommended)",
                                     "wrong scale"};
    return names[static_cast<int>(detail)];
}

} // namespace

int RunArPlay(int argc, char** argv, const std::string& defaultData) {
    std::string scenarioName;
    std::string out;
    std::string data = defaultData;
    int frames = 60;
    int width = 640;
    int height = 480;
    int fps = 30;
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "zelvar-cli ar-play: %s (see zelvar-cli ar-play --help)\n",
                     message.c_str());
        return kExitUsage;
    };
    auto number = [](std::string_view text, int& into, int min, int max) {
        int value = 0;
        if (text.empty() || text.size() > 6) {
            return false;
        }
        for (const char c : text) {
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        if (value < min || value > max) {
            return false;
        }
        into = value;
        return true;
    };
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            PrintArPlayUsage(stdout);
            return kExitOK;
        } else if (argument == "--frames") {
            if (!hasValue || !number(argv[++i], frames, 1, 100000)) {
                return fail("--frames needs a number of frames from 1 to 100000");
            }
        } else if (argument == "--fps") {
            if (!hasValue || !number(argv[++i], fps, 1, 240)) {
                return fail("--fps needs frames per second from 1 to 240");
            }
        } else if (argument == "--out") {
            if (!hasValue || std::string_view(argv[i + 1]).empty()) {
                return fail("--out needs a folder");
            }
            out = argv[++i];
        } else if (argument == "--data") {
            if (!hasValue) {
                return fail("--data needs a folder");
            }
            data = argv[++i];
        } else if (argument == "--size") {
            const std::string_view size = hasValue ? std::string_view(argv[++i]) : "";
            const auto x = size.find('x');
            if (x == std::string_view::npos || !number(size.substr(0, x), width, 16, 4096) ||
                !number(size.substr(x + 1), height, 16, 4096)) {
                return fail("--size needs WIDTHxHEIGHT, each from 16 to 4096");
            }
        } else if (argument.starts_with("--")) {
            return fail("unknown option " + std::string(argument));
        } else if (scenarioName.empty()) {
            scenarioName = argument;
        } else {
            return fail("one scenario only");
        }
    }
    if (scenarioName.empty()) {
        return fail("no scenario");
    }
    const bool isFile =
        scenarioName.find('/') != std::string::npos || scenarioName.ends_with(".json");
    const std::string path = isFile ? scenarioName : data + "/ar/" + scenarioName + ".json";
    ArScenarioResult loaded = loadArScenario(path);
    if (!loaded.scenario) {
        return kExitFailed; // the one error is logged: file and JSON path
    }

    std::string why;
    std::unique_ptr<GpuContext> context;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<RenderTexture> target;
    if (!out.empty()) {
        if (const FileStatus made = files::createDirectories(out); !made) {
            std::fprintf(stderr, "zelvar-cli ar-play: %s\n", made.error.c_str());
            return kExitFailed;
        }
        context = createHeadlessGpuContext(&why);
        renderer = context ? SceneRenderer::create(*context, &why) : nullptr;
        target = renderer ? RenderTexture::create(width, height, 4, &why) : nullptr;
        if (!target) {
            std::fprintf(stderr, "zelvar-cli ar-play: no pictures without a GPU context: %s\n",
                         why.c_str());
            return kExitFailed;
        }
    }

    World world;
    SceneObject& eye = world.createObject("ARCamera");
    Camera& camera = eye.addComponent<Camera>();
    camera.setTargetSize(width, height);
    camera.nearClipPlane = 0.05f;
    SimulatedArEngine& ar = eye.addComponent<SimulatedArEngine>();
    ar.setScenario(std::move(*loaded.scenario));

    SceneObject& marker = world.createObject("PlacementMarker");
    auto& markerRenderer = marker.addComponent<MeshRenderer>();
    markerRenderer.setMesh(Marker());
    auto glow = std::make_shared<Material>("Marker");
    glow->setMainColor({0.1f, 0.8f, 1.0f, 1.0f});
    glow->setColor("_EmissionColor", {0.05f, 0.5f, 0.7f, 1.0f});
    glow->setFloat("_DoubleSided", 1.0f);
    markerRenderer.setSharedMaterials({glow});
    marker.setActive(false);

    long long frame = 0;
    auto say = [&](const std::string& what) {
        std::printf("frame %lld t=%.3f %s\n", frame, ar.scenarioTime(), what.c_str());
    };
    ar.initialized.addListener([&] {
        say("initialised");
        ar.setCameraEnabled(true);
    });
    ar.started.addListener([&] {
        say("started");
        if (!ar.initDeviceTracker() || !ar.startDeviceTracker()) {
            say("no device tracker");
        } else if (ar.hasTerrainTracker() && ar.startTerrainTracker()) {
            ar.setPlaneFinderEnabled(true);
        } else {
            say("no terrain tracker: image targets only");
        }
    });
    ar.devicePoseStatusChanged.addListener([&](ArPoseStatus status, ArStatusDetail detail) {
        say(std::string("device pose ") + Status(status) + ", " + Detail(detail));
    });
    ar.trackableStatusChanged.addListener([&](int id, ArPoseStatus from, ArPoseStatus to) {
        for (const ArTrackable& t : ar.trackables()) {
            if (t.id == id) {
                say("image target " + t.trackableName + ": " + Status(from) + " -> " + Status(to));
            }
        }
    });
    bool floorSeen = false;
    ar.automaticHitTest.addListener([&](const ArHitResult& hit) {
        if (!floorSeen) {
            floorSeen = true;
            char where[96];
            std::snprintf(where, sizeof where,
                          "floor found under the view centre at %.2f %.2f %.2f",
                          hit.pose.position.x, hit.pose.position.y, hit.pose.position.z);
            say(where);
        }
        marker.setActive(true);
        marker.transform().setPosition(hit.pose.position);
    });
    std::optional<float> lastIntensity;
    ar.trackablesUpdated.addListener([&] {
        const std::optional<ArIllumination> light = ar.illumination();
        const std::optional<float> intensity = light ? light->ambientIntensity : std::nullopt;
        if (intensity != lastIntensity) {
            lastIntensity = intensity;
            char text[96];
            if (intensity) {
                std::snprintf(text, sizeof text, "light estimate %.0f, %.0f K", *intensity,
                              light->ambientColorTemperature.value_or(0.0f));
            } else {
                std::snprintf(text, sizeof text, "no light estimate");
            }
            say(text);
        }
    });

    ar.initialize();
    int status = kExitOK;
    for (frame = 1; frame <= frames; ++frame) {
        world.step(1.0f / static_cast<float>(fps));
        if (!target) {
            continue;
        }
        if (!renderArView(*renderer, ar, world, camera, *target)) {
            status = kExitFailed;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%04lld.png", frame);
        const std::vector<std::uint8_t> png = encodePng(target->readPixels());
        if (const FileStatus written = files::writeBytes(out + name, png); !written) {
            std::fprintf(stderr, "zelvar-cli ar-play: %s\n", written.error.c_str());
            return kExitFailed;
        }
    }
    std::fflush(stdout);
    return status;
}
