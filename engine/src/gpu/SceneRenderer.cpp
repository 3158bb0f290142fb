#include "engine/gpu/SceneRenderer.h"

#include "GlProgram.h"
#include "GpuCache.h"
#include "RenderTextureParts.h"
#include "Shaders.h"
#include "StudioEnvironment.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace engine {

namespace {

constexpr int maxLights = 8;

// The five texture properties in the order the shader numbers them, and whether each is colour.
struct TextureProperty {
    const char* name;
    const char* sampler;
    bool srgb;
};
constexpr std::array<TextureProperty, 5> textureProperties{{
    {"_MainTex", "uBaseColorTexture", true},
    {"_MetallicGlossMap", "uMetallicRoughnessTexture", false},
    {"_BumpMap", "uNormalTexture", false},
    {"_OcclusionMap", "uOcclusionTexture", false},
    {"_EmissionMap", "uEmissiveTexture", true},
}};
// Texture units: 0-4 the material's, then the lighting.
constexpr int irradianceUnit = 5;
constexpr int prefilteredUnit = 6;
constexpr int brdfLutUnit = 7;

float floatOr(const Material& material, std::string_view name, float fallback) {
    return material.hasFloat(name) ? material.getFloat(name) : fallback;
}

struct Draw {
    const gl::GpuPrimitive* primitive;
    const Material* material;
    glm::mat4 model;
    std::uint32_t layerBit;
    int alphaMode;
    bool doubleSided;
    float distance; // from the camera to the renderer's bounds centre, squared
};

struct GatheredLight {
    glm::vec4 position;
    glm::vec4 direction;
    glm::vec3 color;
    glm::vec2 cone;
    std::uint32_t cullingMask;
};

} // namespace

struct SceneRenderer::State {
    GpuContext* context = nullptr;
    gl::Program pbr;
    gl::Program skybox;
    gl::Program toneMap;
    gl::StudioEnvironment studio;
    gl::GpuCache cache;
    GLuint emptyVertexArray = 0;
    RenderStatistics statistics;

    ~State() {
        studio.release();
        glDeleteVertexArrays(1, &emptyVertexArray);
    }

    std::vector<GatheredLight> gatherLights(const World& world) {
        std::vector<GatheredLight> lights;
        for (Light* light : world.findAll<Light>()) {
            if (!light->isActiveAndEnabled() || lights.size() >= maxLights) {
                continue;
            }
            const Transform& pose = light->transform();
            GatheredLight gathered;
            gathered.position = glm::vec4(pose.position(), static_cast<float>(light->type));
            gathered.direction = glm::vec4(glm::normalize(pose.forward()), light->range);
            gathered.color = glm::vec3(light->color) * std::max(light->intensity, 0.0f);
            const float half = glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f);
            gathered.cone = {std::cos(half), std::cos(half * 0.8f)};
            gathered.cullingMask = light->cullingMask;
            lights.push_back(gathered);
        }
        return lights;
    }

    void setLights(const std::vector<GatheredLight>& lights, std::uint32_t layerBit) {
        std::array<glm::vec4, maxLights> positions{};
        std::array<glm::vec4, maxLights> directions{};
        std::array<glm::vec3, maxLights> colors{};
        std::array<glm::vec2, maxLights> cones{};
        int count = 0;
        for (const GatheredLight& light : lights) {
            if ((light.cullingMask & layerBit) == 0) {
                continue;
            }
            positions[count] = light.position;
            directions[count] = light.direction;
            colors[count] = light.color;
            cones[count] = light.cone;
            ++count;
        }
        glUniform1i(pbr.uniform("uLightCount"), count);
        glUniform4fv(pbr.uniform("uLightPosition"), maxLights, glm::value_ptr(positions[0]));
        glUniform4fv(pbr.uniform("uLightDirection"), maxLights, glm::value_ptr(directions[0]));
        glUniform3fv(pbr.uniform("uLightColor"), maxLights, glm::value_ptr(colors[0]));
        glUniform2fv(pbr.uniform("uLightCone"), maxLights, glm::value_ptr(cones[0]));
    }

    void setMaterial(const Material& material) {
        const glm::vec4 base =
            material.hasColor("_Color") ? material.color("_Color") : glm::vec4(1.0f);
        glUniform4fv(pbr.uniform("uBaseColor"), 1, glm::value_ptr(base));
        glUniform1f(pbr.uniform("uMetallic"), floatOr(material, "_Metallic", 0.0f));
        glUniform1f(pbr.uniform("uRoughness"), floatOr(material, "_Roughness", 0.5f));
        const glm::vec3 emissive = material.hasColor("_EmissionColor")
                                       ? glm::vec3(material.color("_EmissionColor"))
                                       : glm::vec3(0.0f);
        glUniform3fv(pbr.uniform("uEmissive"), 1, glm::value_ptr(emissive));
        glUniform1f(pbr.uniform("uNormalScale"), floatOr(material, "_BumpScale", 1.0f));
        glUniform1f(pbr.uniform("uOcclusionStrength"),
                    floatOr(material, "_OcclusionStrength", 1.0f));
        glUniform1f(pbr.uniform("uAlphaCutoff"), floatOr(material, "_Cutoff", 0.5f));
        glUniform1i(pbr.uniform("uAlphaMode"),
                    std::clamp(static_cast<int>(floatOr(material, "_AlphaMode", 0.0f)), 0, 2));
        std::array<glm::vec4, 5> placements{};
        std::array<GLint, 5> present{};
        for (std::size_t i = 0; i < textureProperties.size(); ++i) {
            const TextureProperty& property = textureProperties[i];
            // The unit first: a texture's first use uploads it, binding it to the active unit,
            // which must not be one the lighting's textures sit in.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            GLuint texture = 0;
            if (std::shared_ptr<Texture> source = material.texture(property.name)) {
                texture = cache.texture(source, property.srgb);
            }
            glBindTexture(GL_TEXTURE_2D, texture);
            present[i] = texture != 0 ? 1 : 0;
            const glm::vec2 scale = material.textureScale(property.name);
            const glm::vec2 offset = material.textureOffset(property.name);
            placements[i] = {scale, offset};
        }
        glUniform4fv(pbr.uniform("uPlacement"), 5, glm::value_ptr(placements[0]));
        glUniform1iv(pbr.uniform("uHasTexture"), 5, present.data());
    }

    void drawSkybox(const Camera& camera) {
        skybox.use();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        const glm::mat4 inverse = glm::inverse(camera.viewProjectionMatrix());
        glUniformMatrix4fv(skybox.uniform("uInverseViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(inverse));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, studio.environment);
        glUniform1i(skybox.uniform("uEnvironment"), 0);
        glUniform1f(skybox.uniform("uLod"), 2.0f);
        glUniform1f(skybox.uniform("uIntensity"), 1.0f);
        glBindVertexArray(emptyVertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
};

std::unique_ptr<SceneRenderer> SceneRenderer::create(GpuContext& context, std::string* error) {
    auto state = std::make_unique<State>();
    state->context = &context;
    const char* version = context.shaderVersionLine();
    if (!state->pbr.build(version, shaders::pbrVertex, shaders::pbrFragment, "pbr", error) ||
        !state->skybox.build(version, shaders::fullscreenVertex, shaders::skyboxFragment, "skybox",
                             error) ||
        !state->toneMap.build(version, shaders::fullscreenVertex, shaders::toneMapFragment,
                              "tone map", error)) {
        return nullptr;
    }
    if (!state->studio.generate(version, error)) {
        return nullptr;
    }
    glGenVertexArrays(1, &state->emptyVertexArray);
    state->pbr.use();
    for (std::size_t i = 0; i < textureProperties.size(); ++i) {
        glUniform1i(state->pbr.uniform(textureProperties[i].sampler), static_cast<GLint>(i));
    }
    glUniform1i(state->pbr.uniform("uIrradiance"), irradianceUnit);
    glUniform1i(state->pbr.uniform("uPrefiltered"), prefilteredUnit);
    glUniform1i(state->pbr.uniform("uBrdfLut"), brdfLutUnit);
    if (const std::string glError = gl::takeError(); !glError.empty()) {
        if (error) {
            *error = "the renderer cannot be set up: " + glError;
        }
        return nullptr;
    }
    return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(state)));
}

SceneRenderer::SceneRenderer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::renderCameras(const World& world, RenderTexture& target) {
    std::vector<Camera*> cameras;
    for (Camera* camera : world.findAll<Camera>()) {
        if (camera->isActiveAndEnabled()) {
            cameras.push_back(camera);
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    bool ok = true;
    for (Camera* camera : cameras) {
        ok = render(world, *camera, target) && ok;
    }
    return ok;
}

const RenderStatistics& SceneRenderer::lastStatistics() const {
    return m_state->statistics;
}

bool SceneRenderer::render(const World& world, Camera& camera, RenderTexture& target) {
    State& s = *m_state;
    s.statistics = RenderStatistics{};
    s.cache.sweep();
    RenderTexture::Parts& parts = target.parts();
    camera.setTargetSize(parts.width, parts.height);
    const PixelRect viewport = camera.pixelRect();
    if (viewport.width <= 0 || viewport.height <= 0) {
        return true; // nothing of the target is the camera's
    }
    const RenderSettings& settings = renderSettings();
    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 viewProjection = camera.projectionMatrix() * view;
    const glm::vec3 cameraPosition = camera.transform().position();

    // What to draw, opaque and masked first, blended after them from the back.
    std::vector<Draw> draws;
    for (MeshRenderer* renderer : world.findAll<MeshRenderer>()) {
        if (!renderer->isActiveAndEnabled() || !renderer->mesh()) {
            continue;
        }
        const int layer = renderer->sceneObject().layer();
        if (!camera.showsLayer(layer)) {
            continue;
        }
        const std::vector<gl::GpuPrimitive>& primitives = s.cache.mesh(renderer->mesh());
        const auto& materials = renderer->sharedMaterials();
        const glm::mat4 model = renderer->transform().localToWorldMatrix();
        const Bounds bounds = renderer->worldBounds();
        const glm::vec3 centre = bounds.empty ? glm::vec3(model[3]) : bounds.center();
        const glm::vec3 toCentre = centre - cameraPosition;
        for (std::size_t i = 0; i < primitives.size(); ++i) {
            const Material* material = i < materials.size() ? materials[i].get() : nullptr;
            if (!primitives[i].valid || !material) {
                ++s.statistics.skippedPrimitives;
                continue;
            }
            Draw draw;
            draw.primitive = &primitives[i];
            draw.material = material;
            draw.model = model;
            draw.layerBit = 1u << static_cast<unsigned>(std::clamp(layer, 0, 31));
            draw.alphaMode =
                std::clamp(static_cast<int>(floatOr(*material, "_AlphaMode", 0.0f)), 0, 2);
            draw.doubleSided = floatOr(*material, "_DoubleSided", 0.0f) != 0.0f;
            draw.distance = glm::dot(toCentre, toCentre);
            draws.push_back(draw);
        }
    }
    std::stable_sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) {
        const bool aBlend = a.alphaMode == 2;
        const bool bBlend = b.alphaMode == 2;
        if (aBlend != bBlend) {
            return !aBlend;
        }
        return aBlend && a.distance > b.distance;
    });
    const std::vector<GatheredLight> lights = s.gatherLights(world);
    s.statistics.lights = static_cast<int>(lights.size());

    // The scene into the high-range buffer, cleared to transparent: the background is added
    // when tone mapping, so that it keeps its exact colour.
    glBindFramebuffer(GL_FRAMEBUFFER, parts.sceneFramebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDepthMask(GL_TRUE);
    const bool clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
    glClear(GL_COLOR_BUFFER_BIT | (clearDepth ? GL_DEPTH_BUFFER_BIT : 0u));
    const bool skybox = camera.clearFlags == CameraClearFlags::Skybox && settings.skybox;
    if (skybox) {
        s.drawSkybox(camera);
    }

    s.pbr.use();
    glUniformMatrix4fv(s.pbr.uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(s.pbr.uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
    glUniform1f(s.pbr.uniform("uPrefilteredLods"),
                static_cast<float>(s.studio.prefilteredLevels - 1));
    glUniform1f(s.pbr.uniform("uAmbientIntensity"), settings.ambientIntensity);
    glUniform1f(s.pbr.uniform("uReflectionIntensity"), settings.reflectionIntensity);
    glActiveTexture(GL_TEXTURE0 + irradianceUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, s.studio.irradiance);
    glActiveTexture(GL_TEXTURE0 + prefilteredUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, s.studio.prefiltered);
    glActiveTexture(GL_TEXTURE0 + brdfLutUnit);
    glBindTexture(GL_TEXTURE_2D, s.studio.brdfLut);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    std::uint32_t lightsForLayer = 0;
    bool lightsSet = false;
    const Material* lastMaterial = nullptr;
    for (const Draw& draw : draws) {
        if (draw.alphaMode == 2) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        if (draw.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        if (!lightsSet || lightsForLayer != draw.layerBit) {
            s.setLights(lights, draw.layerBit);
            lightsForLayer = draw.layerBit;
            lightsSet = true;
        }
        if (draw.material != lastMaterial) {
            s.setMaterial(*draw.material);
            lastMaterial = draw.material;
        }
        // Mirroring transforms turn the winding around.
        const glm::mat3 linear(draw.model);
        glFrontFace(glm::determinant(linear) < 0.0f ? GL_CW : GL_CCW);
        glUniformMatrix4fv(s.pbr.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(draw.model));
        const glm::mat3 normalMatrix = glm::inverseTranspose(linear);
        glUniformMatrix3fv(s.pbr.uniform("uNormalMatrix"), 1, GL_FALSE,
                           glm::value_ptr(normalMatrix));
        glBindVertexArray(draw.primitive->vertexArray);
        if (draw.primitive->indexed) {
            glDrawElements(GL_TRIANGLES, draw.primitive->count, GL_UNSIGNED_INT, nullptr);
        } else {
            glDrawArrays(GL_TRIANGLES, 0, draw.primitive->count);
        }
        ++s.statistics.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    // Multisampled colour resolved into the texture the tone map reads.
    if (parts.samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, parts.sceneFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, parts.resolvedFramebuffer);
        glBlitFramebuffer(viewport.x, viewport.y, viewport.x + viewport.width,
                          viewport.y + viewport.height, viewport.x, viewport.y,
                          viewport.x + viewport.width, viewport.y + viewport.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // Exposure, tone map and sRGB into the 8-bit result, over the background colour.
    glBindFramebuffer(GL_FRAMEBUFFER, parts.outputFramebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    s.toneMap.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, parts.resolvedColor);
    glUniform1i(s.toneMap.uniform("uHdr"), 0);
    const glm::vec4 source(static_cast<float>(viewport.x) / static_cast<float>(parts.width),
                           static_cast<float>(viewport.y) / static_cast<float>(parts.height),
                           static_cast<float>(viewport.width) / static_cast<float>(parts.width),
                           static_cast<float>(viewport.height) / static_cast<float>(parts.height));
    glUniform4fv(s.toneMap.uniform("uSource"), 1, glm::value_ptr(source));
    glUniform1f(s.toneMap.uniform("uExposure"), std::max(settings.exposure, 0.0f));
    glUniform1i(s.toneMap.uniform("uToneMapping"), static_cast<int>(settings.toneMapping));
    const bool solid = camera.clearFlags == CameraClearFlags::SolidColor ||
                       (camera.clearFlags == CameraClearFlags::Skybox && !settings.skybox);
    glUniform1i(s.toneMap.uniform("uComposite"), solid ? 1 : 0);
    glUniform4fv(s.toneMap.uniform("uBackground"), 1, glm::value_ptr(camera.backgroundColor));
    if (!solid && !skybox) {
        // Depth only or nothing: what was drawn goes over what the target holds.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindVertexArray(s.emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const std::string glError = gl::takeError(); !glError.empty()) {
        log::error("[gpu] Rendering failed: " + glError);
        return false;
    }
    return true;
}

} // namespace engine

#include "SceneRendererInternals.h"

namespace engine {
gl::GpuCache& gpuCacheOf(SceneRenderer& renderer) {
    return renderer.m_state->cache;
}
} // namespace engine
