#include "app/Window/ConfiguratorWindow.h"

#ifdef ZELVAR_GLFW_INPUT

#include "BCamera/CameraManager.h"
#include "BCamera/CameraOrbit.h"
#include "BCamera/CameraOrbitPreset.h"
#include "BCamera/EngineCameraLens.h"
#include "BInput/InputProcessor.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceOption.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "app/Headless/ArticleApply.h"
#include "app/Headless/ArticlePhotograph.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/gpu/GlfwWindow.h"
#include "engine/gpu/OutlineRenderer.h"
#include "engine/gpu/ResolutionScaler.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/input/GlfwInputSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/render/QualitySettings.h"
#include "rendering/ArticleSelectionVisualisationOutline.h"
#include "rendering/DynamicResolution.h"
#include "rendering/OutlineObjects.h"
#include "rendering/ScreenResolution.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace Brenvik::App {

namespace {

using BCamera::CameraOrbit::CameraOrbit;
using BCamera::CameraOrbit::CameraOrbitPreset;
using Zelvar::ApplyChoice;
using Zelvar::ArticleApplySession;
using Zelvar::ArticleInstance;

constexpr float kFieldOfView = 30.0f;

// The option groups of the instance's configuration that have an ID and options.
std::vector<std::shared_ptr<Zelvar::ArticleConfigurationOptionGroup>>
OptionGroups(const ArticleInstance& instance) {
    std::vector<std::shared_ptr<Zelvar::ArticleConfigurationOptionGroup>> groups;
    const auto& configuration = instance.ArticleConfigurationCurrent();
    if (!configuration) {
        return groups;
    }
    for (const auto& group : configuration->ArticelConfigurationOptionGroups()) {
        if (group && group->IDName() && group->OptionCollectionAllOptions() &&
            !group->OptionCollectionAllOptions()->Options().empty()) {
            groups.push_back(group);
        }
    }
    return groups;
}

std::string ChosenOption(const ArticleInstance& instance, const std::string& groupID) {
    const Zelvar::ArticleInstanceOption* option = instance.GetArticleInstanceOption(groupID);
    return option && option->SKU() ? *option->SKU() : std::string("none");
}

// Everything the window shows, and the keys' state.
class ConfiguratorView {
public:
    ConfiguratorView(ArticleApplySession& session, engine::GlfwWindow& window)
        : _session(session), _window(window), _world(session.GetWorld()) {}

    // The input processor, the camera rig and the manager that starts the orbit.
    void BuildRig() {
        _world.createObject("Input").addComponent<BInput::InputProcessor>();
        engine::SceneObject& cameraObject = _world.createObject("Camera");
        _camera = &cameraObject.addComponent<engine::Camera>();
        _camera->fieldOfView = kFieldOfView;
        _camera->clearFlags = engine::CameraClearFlags::SolidColor;
        _camera->backgroundColor = {0.93f, 0.93f, 0.93f, 1.0f};
        _camera->nearClipPlane = 0.02f;
        _camera->farClipPlane = 200.0f;
        cameraObject.addComponent<BCamera::EngineCameraLens>();
        _orbit = &cameraObject.addComponent<CameraOrbit>();
        _presetObject = &_world.createObject("ArticleView");
        _fallbackPreset = &_presetObject->addComponent<CameraOrbitPreset>();
        _bounds = &_presetObject->addComponent<engine::BoxCollider>();
        auto& manager = _world.createObject("Cameras").addComponent<BCamera::CameraManager>();
        manager._ccCameraController = _orbit;
        // The shown article is the selected one: outlined in an accent that stands out from the
        // light background (the effect's own default, white, would not).
        _outline = &cameraObject.addComponent<Rendering::OutlineObjects>();
        _outline->_colorOutline = {0.05f, 0.35f, 0.85f, 1.0f};
        _outline->_fOutlineWidth = 3.0f;
        _selection = &_world.createObject("Selection")
                          .addComponent<Rendering::ArticleSelectionVisualisationOutline>();
        _selection->_cameras = {_camera};
        // Fewer pixels when the frame rate drops, changed while the article is shown.
        auto& dynamic =
            _world.createObject("DynamicResolution").addComponent<Rendering::DynamicResolution>();
        const glm::ivec2 size = _window.framebufferSize();
        dynamic.SetScreenSize(size.x, size.y);
        dynamic.OnlyOnSceneChange = false;
        dynamic.InvokeRecursively = -1;
        dynamic.EnableText = false;
    }

    bool Show(Zelvar::ArticlePrefab::EArticle article, bool glide) {
        if (_instance) {
            _world.destroyImmediate(_instance->sceneObject());
            _instance = nullptr;
        }
        _instance = _session.Spawn(article);
        _selection->SetArticleInstanceCurrent(_instance);
        if (!_instance) {
            std::fprintf(stderr, "zelvar: %s\n", _session.Error().c_str());
            return false;
        }
        _articleName = std::string(engine::enumName(article));
        _group = 0;
        AimAtArticle(glide);
        _window.setTitle("Zelvar - " + _articleName);
        std::printf("%s: %s, %.2f\n", _articleName.c_str(), _instance->ArticleSKU().SKU().c_str(),
                    static_cast<double>(_instance->Price()));
        std::fflush(stdout);
        return true;
    }

    // The model's own orbit preset, else one framed to the model's bounds.
    void AimAtArticle(bool glide) {
        CameraOrbitPreset* preset =
            _instance->sceneObject().getComponentInChildren<CameraOrbitPreset>(true);
        if (!preset) {
            Zelvar::PhotoSettings framing;
            framing.fieldOfView = kFieldOfView;
            const glm::ivec2 size = _window.framebufferSize();
            framing.width = std::max(size.x, 1);
            framing.height = std::max(size.y, 1);
            glm::vec3 centre{0.0f};
            const Zelvar::OrbitPose pose =
                Zelvar::ArticlePhotoStudio::Framing(*_instance, framing, &centre);
            preset = _fallbackPreset;
            _presetObject->transform().setPosition(centre);
            // The photograph's azimuth counts from +z, the orbit's puts the camera at −z.
            preset->_fRotateX = pose.azimuthDegrees + 180.0f;
            preset->_fRotateY = 90.0f - pose.polarDegrees;
            preset->_fDistance = pose.radius;
            preset->_fDistanceMin = pose.radius * 0.4f;
            preset->_fDistanceMax = pose.radius * 2.5f;
            preset->_fFOV = kFieldOfView;
            _bounds->size = glm::vec3(pose.radius); // pans keep the target near the model
        }
        _orbit->SetOrbitPreset(preset, glide);
    }

    void StepGroup(int direction) {
        const auto groups = OptionGroups(*_instance);
        if (groups.empty()) {
            std::printf("%s has no options\n", _articleName.c_str());
            return;
        }
        const int count = static_cast<int>(groups.size());
        _group = ((_group + direction) % count + count) % count;
        const std::string id = *groups[_group]->IDName();
        std::printf("%s: group %s (%d of %d), chosen %s\n", _articleName.c_str(), id.c_str(),
                    _group + 1, count, ChosenOption(*_instance, id).c_str());
    }

    // The group's next option on offer with the other choices.
    void NextOption() {
        const auto groups = OptionGroups(*_instance);
        if (groups.empty()) {
            std::printf("%s has no options\n", _articleName.c_str());
            return;
        }
        _group = std::min(_group, static_cast<int>(groups.size()) - 1);
        const std::string id = *groups[_group]->IDName();
        std::vector<std::string> skus;
        for (const auto& option : groups[_group]->OptionCollectionAllOptions()->Options()) {
            if (option && option->SKU()) {
                skus.push_back(*option->SKU());
            }
        }
        const std::string chosen = ChosenOption(*_instance, id);
        const auto at = std::find(skus.begin(), skus.end(), chosen);
        std::size_t next = at == skus.end() ? 0 : static_cast<std::size_t>(at - skus.begin()) + 1;
        for (std::size_t tried = 0; tried < skus.size(); ++tried, ++next) {
            const std::string& sku = skus[next % skus.size()];
            if (sku == chosen) {
                continue;
            }
            if (!ApplyChoice(*_instance, id, sku)) {
                std::printf("%s: %s = %s, %s %.2f\n", _articleName.c_str(), id.c_str(), sku.c_str(),
                            _instance->ArticleSKU().SKU().c_str(),
                            static_cast<double>(_instance->Price()));
                return;
            }
        }
        std::printf("%s: group %s offers no other option now\n", _articleName.c_str(), id.c_str());
    }

    engine::Camera& Camera() { return *_camera; }
    CameraOrbit& Orbit() { return *_orbit; }
    Rendering::OutlineObjects& Outline() { return *_outline; }

private:
    ArticleApplySession& _session;
    engine::GlfwWindow& _window;
    engine::World& _world;
    engine::Camera* _camera = nullptr;
    CameraOrbit* _orbit = nullptr;
    engine::SceneObject* _presetObject = nullptr;
    CameraOrbitPreset* _fallbackPreset = nullptr;
    engine::BoxCollider* _bounds = nullptr;
    ArticleInstance* _instance = nullptr;
    Rendering::OutlineObjects* _outline = nullptr;
    Rendering::ArticleSelectionVisualisationOutline* _selection = nullptr;
    std::string _articleName;
    int _group = 0;
};

} // namespace

int RunConfiguratorWindow(const WindowRunSettings& settings, std::string* why) {
    using namespace Zelvar;
    const auto started = settings.started;
    auto since = [started] {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - started)
                                  .count());
    };
    std::string steps; // when each part of the start was done, for the log
    const std::vector<std::string_view> names = ArticleNames();
    std::size_t current = 0;
    if (!settings.article.empty()) {
        const auto found = std::find(names.begin(), names.end(), settings.article);
        if (found == names.end()) {
            std::string list;
            for (std::string_view name : names) {
                list += (list.empty() ? "" : ", ") + std::string(name);
            }
            std::fprintf(stderr, "zelvar: no catalogue article named '%s'; the catalogue has %s\n",
                         settings.article.c_str(), list.c_str());
            return 2;
        }
        current = static_cast<std::size_t>(found - names.begin());
    }

    engine::WindowSettings windowSettings;
    windowSettings.title = "Zelvar";
    windowSettings.visible = settings.visible;
    std::unique_ptr<engine::GlfwWindow> window = engine::GlfwWindow::create(windowSettings, why);
    if (!window) {
        return kNoWindow;
    }
    steps += "window " + since() + " ms";
    std::string problem;
    auto renderer = engine::SceneRenderer::create(*window, &problem);
    if (!renderer) {
        std::fprintf(stderr, "zelvar: cannot draw in the window (%s): %s\n",
                     window->description().c_str(), problem.c_str());
        return 1;
    }
    auto outline = engine::OutlineRenderer::create(*window, *renderer, &problem);
    if (!outline) {
        std::fprintf(stderr, "zelvar: cannot draw the selection outline (%s): %s\n",
                     window->description().c_str(), problem.c_str());
        return 1;
    }
    engine::ResolutionScaler scaler;
    steps += ", renderer " + since() + " ms";
    ArticleApplySession session(settings.dataFolder);
    if (!session.Ready()) {
        std::fprintf(stderr, "zelvar: %s\n", session.Error().c_str());
        return 1;
    }
    steps += ", scene " + since() + " ms";
    engine::World& world = session.GetWorld();
    engine::Input input(world, std::make_unique<engine::GlfwInputSource>(window->handle()));
    ConfiguratorView view(session, *window);
    view.BuildRig();
    std::printf("zelvar: drag to orbit, right or two-finger drag to pan, wheel or pinch to zoom; "
                "Left/Right article, Up/Down option group, Space next option, Esc quits\n");
    if (!view.Show(*ArticleFromName(names[current]), false)) {
        return 3;
    }
    steps += ", article " + since() + " ms";

    std::unique_ptr<engine::RenderTexture> frame;
    int frameSamples = 0; // what the frame was made with
    auto previous = std::chrono::steady_clock::now();
    int status = 0;
    for (long long count = 0; settings.frames < 0 || count < settings.frames; ++count) {
        window->pollEvents();
        if (window->shouldClose()) {
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        const float seconds =
            std::clamp(std::chrono::duration<float>(now - previous).count(), 0.0f, 0.1f);
        previous = now;
        world.step(count == 0 ? 1.0f / 60.0f : seconds);

        const int step = input.keyDown(engine::Key::Right)  ? 1
                         : input.keyDown(engine::Key::Left) ? -1
                                                            : 0;
        if (step != 0) {
            const std::size_t n = names.size();
            current = (current + n + static_cast<std::size_t>(step + static_cast<int>(n))) % n;
            if (!view.Show(*ArticleFromName(names[current]), true)) {
                status = 3;
                break;
            }
        }
        if (input.keyDown(engine::Key::Up) || input.keyDown(engine::Key::Down)) {
            view.StepGroup(input.keyDown(engine::Key::Up) ? -1 : 1);
        }
        if (input.keyDown(engine::Key::Space)) {
            view.NextOption();
        }
        if (input.keyDown(engine::Key::Escape) || input.keyDown(engine::Key::Q)) {
            window->requestClose();
        }
        std::fflush(stdout);

        const glm::ivec2 size = window->framebufferSize();
        if (size.x > 0 && size.y > 0) {
            // The first frame without multisampling: it shows a good 100 ms sooner on a software
            // rasteriser; the frames after it are smoothed.
            const int samples =
                count == 0 ? 1 : engine::msaaSamples(engine::qualitySettings().antiAliasing);
            if (!frame || frame->width() != size.x || frame->height() != size.y ||
                frameSamples != samples) {
                frameSamples = samples;
                frame = engine::RenderTexture::create(size.x, size.y, samples, &problem);
                if (!frame) {
                    std::fprintf(stderr, "zelvar: cannot draw at %d x %d: %s\n", size.x, size.y,
                                 problem.c_str());
                    status = 1;
                    break;
                }
            }
            // Drawn at the dynamic resolution's scale, scaled up, then outlined at full size.
            engine::Camera& camera = view.Camera();
            engine::updateLodGroups(world, camera);
            const float scale = Rendering::ScreenResolution().ScaleFor(size.x, size.y);
            engine::RenderTexture* draw = scaler.begin(*frame, scale, &problem);
            if (!draw) {
                draw = frame.get(); // no smaller texture: full size still draws
            }
            renderer->render(world, camera, *draw);
            scaler.finish(*frame);
            view.Outline().Draw(*outline, camera, *frame, world);
            camera.setTargetSize(size.x, size.y); // pointer maths in window pixels
            window->present(*frame);
        }
        if (count == 0) {
            engine::log::info("[zelvar] First frame in the window after " + since() + " ms (" +
                              window->description() + "; " + steps + ")");
        }
    }
    const glm::vec3 position = view.Camera().transform().position();
    engine::log::info("[zelvar] Window closed; camera at (" + std::to_string(position.x) + ", " +
                      std::to_string(position.y) + ", " + std::to_string(position.z) +
                      "), orbit azimuth " + std::to_string(view.Orbit().Azimut()) + ", elevation " +
                      std::to_string(view.Orbit().Elevation()) + ", distance " +
                      std::to_string(view.Orbit().Distance()));
    return status;
}

} // namespace Brenvik::App

#else

namespace Brenvik::App {

int RunConfiguratorWindow(const WindowRunSettings&, std::string* why) {
    if (why) {
        *why = "this build has no window (built without GLFW)";
    }
    return kNoWindow;
}

} // namespace Brenvik::App

#endif
