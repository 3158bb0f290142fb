// zelvar-cli ar-play: plays an AR scenario headless on the simulated engine, brought up as the
// AR view brings it up, prints every notification it sends with its frame and time, and writes
// each frame of the AR view (the camera feed, and a marker on the floor point under the view
// centre) as a PNG file. With --place, catalogue articles are put into the room by scripted taps
// through the AR view's placer.

#include "ArPlay.h"

#include "BInput/InputProcessor.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "ar/Placement/FurniturePlacer.h"
#include "ar/Selection/GetSceneObject.h"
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
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Floor.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace engine;

constexpr int kExitOK = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintArPlayUsage(std::FILE* out) {
    std::fputs(
        "usage: zelvar-cli ar-play SCENARIO [--frames N] [--out DIR] [--size WxH] [--fps N]\n"
        "                          [--data FOLDER] [--place ARTICLE]...\n"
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
        "  --place ARTICLE  put a catalogue article (TableArvelund, LampHeddrup, ...) into the\n"
        "               room: once the floor (or an image target) is under the view centre, the\n"
        "               article follows it and a scripted tap 0.6 s later puts it down; several\n"
        "               --place options place their articles one after the other, side by side\n"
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
    std::vector<std::string> places;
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
        } else if (argument == "--place") {
            if (!hasValue || !Brenvik::Zelvar::ArticleFromName(argv[i + 1])) {
                std::string names;
                for (const std::string_view n : Brenvik::Zelvar::ArticleNames()) {
                    names += (names.empty() ? "" : ", ") + std::string(n);
                }
                return fail("--place needs a catalogue article: " + names);
            }
            if (places.size() >= 4) {
                return fail("--place: four articles at most");
            }
            places.emplace_back(argv[++i]);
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

    // With articles to place, the world is the application's main scene (its loaders, selection
    // and key light); its studio floor is the 3D view's and stays out of the AR view.
    std::unique_ptr<Brenvik::Zelvar::ArticleApplySession> session;
    std::unique_ptr<World> ownWorld;
    if (!places.empty()) {
        session = std::make_unique<Brenvik::Zelvar::ArticleApplySession>(data);
        if (!session->Ready()) {
            std::fprintf(stderr, "zelvar-cli ar-play: %s\n", session->Error().c_str());
            return kExitFailed;
        }
    } else {
        ownWorld = std::make_unique<World>();
    }
    World& world = session ? session->GetWorld() : *ownWorld;
    std::vector<Brenvik::Zelvar::ArticleInstance*> articles;
    for (const std::string& name : places) {
        Brenvik::Zelvar::ArticleInstance* spawned =
            session->Spawn(*Brenvik::Zelvar::ArticleFromName(name));
        if (!spawned) {
            std::fprintf(stderr, "zelvar-cli ar-play: %s: %s\n", name.c_str(),
                         session->Error().c_str());
            return kExitFailed;
        }
        spawned->sceneObject().setActive(false); // until its turn
        articles.push_back(spawned);
    }
    for (Floor* studioFloor : world.findAll<Floor>()) {
        studioFloor->sceneObject().setActive(false);
    }
    ScriptedInputSource* taps = nullptr;
    std::unique_ptr<Input> input;
    if (session) {
        auto source = std::make_unique<ScriptedInputSource>(glm::ivec2{width, height});
        taps = source.get();
        input = std::make_unique<Input>(world, std::move(source));
        world.createObject("ArInput").addComponent<Brenvik::BInput::InputProcessor>();
        for (Light* light : world.findAll<Light>()) {
            light->shadows = light->shadows || light->type == LightType::Directional;
        }
    }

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

    Brenvik::AR::FurniturePlacer* placer = nullptr;
    if (session) {
        placer =
            &world.createObject("FurniturePlacer").addComponent<Brenvik::AR::FurniturePlacer>();
        placer->arCamera = &camera;
        placer->_selectionScript = world.findFirst<Brenvik::AR::GetSceneObject>();
    }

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
        const auto* current = placer ? placer->CurrentArticleInstance() : nullptr;
        marker.setActive(!placer ||
                         (current && current->PlacementMode ==
                                         Brenvik::Zelvar::PlacementMode::InitialPlacement));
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
    // The placing script: the next article's turn starts when the floor is under the view
    // centre; its tap follows 0.6 s later, side by side for several articles.
    std::size_t next = 0;
    long long tapFrame = -1;
    const int tapDelay = std::max(1, static_cast<int>(std::lround(0.6 * fps)));
    for (frame = 1; frame <= frames; ++frame) {
        if (placer && tapFrame == frame) {
            const float n = static_cast<float>(articles.size());
            const float x = static_cast<float>(width) *
                            (0.5f + (static_cast<float>(next) - (n - 1.0f) * 0.5f) * 0.28f);
            taps->touchDown(1, {x, static_cast<float>(height) * 0.4f});
        } else if (placer && tapFrame + 1 == frame) {
            taps->touchUp(1);
        }
        world.step(1.0f / static_cast<float>(fps));
        if (placer && next < articles.size()) {
            Brenvik::Zelvar::ArticleInstance* article = articles[next];
            if (tapFrame < 0 && placer->GetRayCollision()) {
                article->sceneObject().setActive(true);
                placer->AddFurniture(nullptr, article->sceneObject());
                tapFrame = frame + tapDelay;
                say("placing " + places[next] +
                    (placer->IsImageTargetMode() ? ": it stands on the image target"
                                                 : ": it follows the view centre"));
            } else if (tapFrame >= 0 && frame > tapFrame + 1) {
                const glm::vec3 at = article->transform().position();
                char where[128];
                if (article->PlacementMode == Brenvik::Zelvar::PlacementMode::Positioned) {
                    std::snprintf(where, sizeof where, "placed %s at %.2f %.2f %.2f",
                                  places[next].c_str(), at.x, at.y, at.z);
                    ++next;
                    tapFrame = -1;
                } else {
                    std::snprintf(where, sizeof where, "the tap did not place %s; tapping again",
                                  places[next].c_str());
                    tapFrame = frame + tapDelay;
                }
                say(where);
            }
        }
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
