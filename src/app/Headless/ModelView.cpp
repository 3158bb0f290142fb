#include "app/Headless/ModelView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/Image.h"
#include "engine/package/GltfModel.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#ifndef __EMSCRIPTEN__
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/GpuLimits.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace Brenvik::Zelvar {

std::string FrameTimes::Json() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "{\"frames\":%d,\"width\":%d,\"height\":%d,\"median_ms\":%.3f,\"p95_ms\":%.3f}",
                  frames, width, height, medianMs, p95Ms);
    return text;
}

#ifndef __EMSCRIPTEN__

struct ModelView::Parts {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::SceneRenderer> renderer;
    engine::World world;
    engine::SceneObject* root = nullptr;
    std::vector<std::string> problems;
    // The camera for the settings last used, on an object of its own.
    engine::SceneObject* cameraObject = nullptr;

    // The sphere around the model's drawn boxes; a small one at the origin for an empty model.
    void BoundingSphere(glm::vec3& centre, float& radius) const {
        engine::Bounds all;
        if (root) {
            for (const engine::MeshRenderer* renderer :
                 root->getComponentsInChildren<engine::MeshRenderer>()) {
                const engine::Bounds box = renderer->worldBounds();
                if (!box.empty) {
                    all.extend(box.min);
                    all.extend(box.max);
                }
            }
        }
        centre = all.empty ? glm::vec3(0.0f) : all.center();
        radius = all.empty ? 0.5f : std::max(glm::length(all.size()) * 0.5f, 1e-4f);
    }

    engine::Camera& PlaceCamera(const PhotoSettings& settings) {
        if (!cameraObject) {
            cameraObject = &world.createObject("ViewCamera");
            cameraObject->addComponent<engine::Camera>();
        }
        auto& camera = *cameraObject->getComponent<engine::Camera>();
        glm::vec3 centre;
        float radius = 0.0f;
        BoundingSphere(centre, radius);
        const glm::vec3 target = settings.target.value_or(centre);
        OrbitPose pose = settings.orbit.value_or(OrbitPose{});
        if (!settings.orbit) {
            const float aspect = float(settings.width) / float(std::max(settings.height, 1));
            const float halfVertical =
                glm::radians(std::clamp(settings.fieldOfView, 1.0f, 170.0f)) * 0.5f;
            const float half = std::min(halfVertical, std::atan(std::tan(halfVertical) * aspect));
            pose.radius = radius / std::sin(half) * 1.08f;
        }
        const float azimuth = glm::radians(pose.azimuthDegrees);
        const float polar = glm::radians(pose.polarDegrees);
        const glm::vec3 position =
            target + pose.radius * glm::vec3(std::sin(polar) * std::sin(azimuth), std::cos(polar),
                                             std::sin(polar) * std::cos(azimuth));
        camera.fieldOfView = settings.fieldOfView;
        camera.clearFlags = engine::CameraClearFlags::SolidColor;
        camera.backgroundColor = settings.background;
        cameraObject->transform().setPosition(position);
        const float polarDegrees = std::fmod(std::abs(pose.polarDegrees), 180.0f);
        const glm::vec3 up = (polarDegrees < 0.01f || polarDegrees > 179.99f)
                                 ? glm::vec3(0.0f, 0.0f, -1.0f)
                                 : glm::vec3(0.0f, 1.0f, 0.0f);
        cameraObject->transform().lookAt(target, up);
        const float distance = glm::length(position - centre);
        camera.farClipPlane = distance + radius * 4.0f + 1.0f;
        camera.nearClipPlane =
            std::clamp(distance - radius * 2.0f, distance * 1e-4f + 1e-5f, distance * 0.5f);
        camera.setTargetSize(settings.width, settings.height);
        return camera;
    }
};

std::unique_ptr<ModelView> ModelView::Create(std::string* error) {
    auto parts = std::make_unique<Parts>();
    std::string why;
    parts->context = engine::createHeadlessGpuContext(&why);
    if (!parts->context) {
        if (error) {
            *error = "no headless GPU context: " + why;
        }
        return nullptr;
    }
    parts->renderer = engine::SceneRenderer::create(*parts->context, &why);
    if (!parts->renderer) {
        if (error) {
            *error = "the renderer cannot start on " + parts->context->description() + ": " + why;
        }
        return nullptr;
    }
    return std::unique_ptr<ModelView>(new ModelView(std::move(parts)));
}

bool ModelView::Open(const std::string& path, std::string* error) {
    engine::GltfReadOptions options;
    options.maxTextureSize = engine::maxTextureSize();
    engine::GltfReadResult read = engine::readGltfFile(path, options);
    if (!read.model) {
        if (error) {
            *error = read.error;
        }
        return false;
    }
    if (_parts->root) {
        _parts->world.destroyImmediate(*_parts->root);
    }
    _parts->problems = read.model->problems;
    _parts->root = &engine::instantiateGltf(_parts->world, *read.model);
    return true;
}

const std::vector<std::string>& ModelView::Problems() const {
    return _parts->problems;
}

std::optional<engine::Image> ModelView::Render(const PhotoSettings& settings, std::string* error) {
    std::string why;
    auto target =
        engine::RenderTexture::create(settings.width, settings.height, settings.samples, &why);
    if (!target) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    }
    engine::Camera& camera = _parts->PlaceCamera(settings);
    if (!_parts->renderer->render(_parts->world, camera, *target)) {
        if (error) {
            *error = "rendering failed (see the log)";
        }
        return std::nullopt;
    }
    engine::Image image = target->readPixels();
    if (image.empty()) {
        if (error) {
            *error = "the rendered pixels cannot be read back";
        }
        return std::nullopt;
    }
    return image;
}

std::optional<FrameTimes> ModelView::Bench(const PhotoSettings& settings, int frames,
                                           std::string* error) {
    std::string why;
    auto target =
        engine::RenderTexture::create(settings.width, settings.height, settings.samples, &why);
    if (!target || frames <= 0) {
        if (error) {
            *error = target ? "the frame count must be at least 1" : why;
        }
        return std::nullopt;
    }
    engine::Camera& camera = _parts->PlaceCamera(settings);
    // One frame first, untimed: it uploads the meshes and textures.
    _parts->renderer->render(_parts->world, camera, *target);
    engine::finishGpu();
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const auto started = std::chrono::steady_clock::now();
        if (!_parts->renderer->render(_parts->world, camera, *target)) {
            if (error) {
                *error = "rendering failed (see the log)";
            }
            return std::nullopt;
        }
        engine::finishGpu();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
    }
    std::sort(times.begin(), times.end());
    FrameTimes result;
    result.frames = frames;
    result.width = settings.width;
    result.height = settings.height;
    result.medianMs = times.size() % 2
                          ? times[times.size() / 2]
                          : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    result.p95Ms = times[std::size_t(std::ceil(0.95 * double(times.size()))) - 1];
    return result;
}

#else

struct ModelView::Parts {
    std::vector<std::string> problems;
};

std::unique_ptr<ModelView> ModelView::Create(std::string* error) {
    if (error) {
        *error = "the web build cannot render headless";
    }
    return nullptr;
}

bool ModelView::Open(const std::string&, std::string*) {
    return false;
}

const std::vector<std::string>& ModelView::Problems() const {
    return _parts->problems;
}

std::optional<engine::Image> ModelView::Render(const PhotoSettings&, std::string*) {
    return std::nullopt;
}

std::optional<FrameTimes> ModelView::Bench(const PhotoSettings&, int, std::string*) {
    return std::nullopt;
}

#endif

ModelView::ModelView(std::unique_ptr<Parts> parts) : _parts(std::move(parts)) {}

ModelView::~ModelView() = default;

} // namespace Brenvik::Zelvar
