#include "app/Headless/ArticlePhotograph.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/OutlineRenderer.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/ResolutionScaler.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldCodec.h"
#include "rendering/ArticleSelectionVisualisationOutline.h"
#include "rendering/OutlineObjects.h"
#include "rendering/UIArticleSelectionBrackets.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

namespace Brenvik::Zelvar {

namespace {

struct Sphere {
    glm::vec3 centre{0.0f};
    float radius = 0.5f;
};

// The sphere around the boxes of the model's active renderers (the whole world's when the
// instance holds none).
Sphere BoundingSphere(const ArticleInstance& instance) {
    std::vector<engine::MeshRenderer*> renderers =
        instance.sceneObject().getComponentsInChildren<engine::MeshRenderer>();
    if (renderers.empty() && engine::World::current()) {
        renderers = engine::World::current()->findAll<engine::MeshRenderer>();
    }
    engine::Bounds all;
    for (const engine::MeshRenderer* renderer : renderers) {
        if (!renderer->isActiveAndEnabled()) {
            continue;
        }
        const engine::Bounds box = renderer->worldBounds();
        if (!box.empty) {
            all.extend(box.min);
            all.extend(box.max);
        }
    }
    Sphere sphere;
    if (!all.empty) {
        sphere.centre = all.center();
        sphere.radius = std::max(glm::length(all.size()) * 0.5f, 0.01f);
    }
    return sphere;
}

glm::vec3 OrbitPosition(const OrbitPose& pose, const glm::vec3& target) {
    const float azimuth = glm::radians(pose.azimuthDegrees);
    const float polar = glm::radians(pose.polarDegrees);
    return target + pose.radius * glm::vec3(std::sin(polar) * std::sin(azimuth), std::cos(polar),
                                            std::sin(polar) * std::cos(azimuth));
}

float SrgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

} // namespace

std::optional<glm::vec4> ParseBackground(const std::string& text) {
    if (text == "transparent") {
        return glm::vec4(0.0f);
    }
    std::optional<glm::vec4> colour =
        text.size() == 7 ? engine::detail::parseHexColour(text) : std::nullopt; // "#rrggbb" only
    if (!colour) {
        return std::nullopt;
    }
    // The text is an sRGB colour, as pickers give it; the camera takes linear light.
    for (int channel = 0; channel < 3; ++channel) {
        (*colour)[channel] = SrgbToLinear((*colour)[channel]);
    }
    colour->w = 1.0f;
    return colour;
}

OrbitPose ArticlePhotoStudio::Framing(const ArticleInstance& instance,
                                      const PhotoSettings& settings, glm::vec3* target) {
    const Sphere sphere = BoundingSphere(instance);
    if (target) {
        *target = settings.target.value_or(sphere.centre);
    }
    OrbitPose pose = settings.orbit.value_or(OrbitPose{});
    if (!settings.orbit) {
        // Far enough that the sphere fits the narrower of the two view angles, with a margin.
        const float aspect = settings.height > 0 ? static_cast<float>(settings.width) /
                                                       static_cast<float>(settings.height)
                                                 : 1.0f;
        const float halfVertical =
            glm::radians(std::clamp(settings.fieldOfView, 1.0f, 170.0f)) * 0.5f;
        const float halfHorizontal = std::atan(std::tan(halfVertical) * aspect);
        const float half = std::min(halfVertical, halfHorizontal);
        pose.radius = sphere.radius / std::sin(half) * 1.08f;
    }
    return pose;
}

struct ArticlePhotoStudio::Parts {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::SceneRenderer> renderer;
    std::unique_ptr<engine::OutlineRenderer> outline; // made on the first marked picture
    engine::ResolutionScaler scaler;
};

std::unique_ptr<ArticlePhotoStudio> ArticlePhotoStudio::Create(std::string* error) {
    std::string why;
    std::unique_ptr<engine::GpuContext> context = engine::createHeadlessGpuContext(&why);
    if (!context) {
        if (error) {
            *error = "no headless GPU context: " + why;
        }
        return nullptr;
    }
    return Create(std::move(context), error);
}

std::unique_ptr<ArticlePhotoStudio>
ArticlePhotoStudio::Create(std::unique_ptr<engine::GpuContext> context, std::string* error) {
    auto parts = std::make_unique<Parts>();
    std::string why;
    parts->context = std::move(context);
    parts->renderer = engine::SceneRenderer::create(*parts->context, &why);
    if (!parts->renderer) {
        if (error) {
            *error = "the renderer cannot start on " + parts->context->description() + ": " + why;
        }
        return nullptr;
    }
    return std::unique_ptr<ArticlePhotoStudio>(new ArticlePhotoStudio(std::move(parts)));
}

std::optional<engine::Image> ArticlePhotoStudio::Photograph(engine::World& world,
                                                            const ArticleInstance& instance,
                                                            const PhotoSettings& settings,
                                                            std::string* error) {
    std::string why;
    auto target =
        engine::RenderTexture::create(settings.width, settings.height, settings.samples, &why);
    if (!target) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    }
    if (!Render(world, instance, settings, *target, error)) {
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

bool ArticlePhotoStudio::Render(engine::World& world, const ArticleInstance& instance,
                                const PhotoSettings& settings, engine::RenderTexture& target,
                                std::string* error) {
    glm::vec3 lookAt(0.0f);
    const OrbitPose pose = Framing(instance, settings, &lookAt);
    const Sphere sphere = BoundingSphere(instance);

    engine::SceneObject& object = world.createObject("PhotoCamera");
    auto& camera = object.addComponent<engine::Camera>();
    camera.fieldOfView = settings.fieldOfView;
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = settings.background;
    const glm::vec3 position = OrbitPosition(pose, lookAt);
    object.transform().setPosition(position);
    const float polar = std::fmod(std::abs(pose.polarDegrees), 180.0f);
    const glm::vec3 up = (polar < 0.01f || polar > 179.99f) ? glm::vec3(0.0f, 0.0f, -1.0f)
                                                            : glm::vec3(0.0f, 1.0f, 0.0f);
    object.transform().lookAt(lookAt, up);
    // Near and far planes around the model, so depth keeps its precision.
    const float distance = glm::length(position - sphere.centre);
    camera.farClipPlane = distance + sphere.radius * 4.0f + 1.0f;
    camera.nearClipPlane = std::clamp(distance - sphere.radius * 2.0f, 0.01f, distance * 0.5f);
    camera.setTargetSize(settings.width, settings.height);

    engine::updateLodGroups(world, camera);
    std::string why;
    engine::RenderTexture* draw = _parts->scaler.begin(target, settings.renderScale, &why);
    bool drawn =
        draw && _parts->renderer->render(world, camera, *draw) && _parts->scaler.finish(target);
    if (drawn && (settings.outline || settings.brackets)) {
        drawn = Mark(world, instance, settings, object, camera, target, &why);
    }
    world.destroyImmediate(object);
    if (!drawn) {
        if (error) {
            *error = why.empty() ? "rendering failed (see the log)" : why;
        }
        return false;
    }
    return true;
}

bool ArticlePhotoStudio::Mark(engine::World& world, const ArticleInstance& instance,
                              const PhotoSettings& settings, engine::SceneObject& cameraObject,
                              engine::Camera& camera, engine::RenderTexture& target,
                              std::string* error) {
    if (!_parts->outline) {
        _parts->outline =
            engine::OutlineRenderer::create(*_parts->context, *_parts->renderer, error);
        if (!_parts->outline) {
            return false;
        }
    }
    // The article as the selected one: the outline effect on the camera, fed by the selection's
    // outline visualisation, and the brackets measured around it.
    auto& selected = const_cast<ArticleInstance&>(instance);
    bool ok = true;
    if (settings.outline) {
        auto& effect = cameraObject.addComponent<Rendering::OutlineObjects>();
        effect._colorOutline = settings.outlineColor;
        auto& visualisation =
            cameraObject.addComponent<Rendering::ArticleSelectionVisualisationOutline>();
        visualisation._cameras = {&camera};
        visualisation.SetArticleInstanceCurrent(&selected);
        ok = effect.Draw(*_parts->outline, camera, target, world);
    }
    if (ok && settings.brackets) {
        engine::SceneObject& holder = world.createObject("PhotoBrackets");
        auto& brackets = holder.addComponent<Rendering::UIArticleSelectionBrackets>();
        brackets.SetArticleInstanceCurrent(&selected);
        engine::BracketStyle style;
        style.color = settings.outlineColor;
        ok = _parts->outline->drawBrackets(camera, brackets.Box(), style, target);
        world.destroyImmediate(holder);
    }
    if (!ok && error) {
        *error = "marking the selection failed (see the log)";
    }
    return ok;
}

ArticlePhotoStudio::ArticlePhotoStudio(std::unique_ptr<Parts> parts) : _parts(std::move(parts)) {}

ArticlePhotoStudio::~ArticlePhotoStudio() = default;

} // namespace Brenvik::Zelvar
