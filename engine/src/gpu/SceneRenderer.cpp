#include "engine/gpu/SceneRenderer.h"

#include "GlProgram.h"
#include "GpuCache.h"
#include "RenderTextureParts.h"
#include "Shaders.h"
#include "ShadowMap.h"
#include "StudioEnvironment.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Floor.h"
#include "engine/render/Light.h"
#include "engine/render/Lightmaps.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <utility>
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
constexpr int shadowUnit = 8;
constexpr int lightmapUnit = 9;
constexpr int shadowDepthUnit = 10;
constexpr int contactDepthUnit = 11;

// The tone curves the global keywords choose, in the order the first enabled one wins, with
// the tone map shader's number for each.
constexpr std::array<std::pair<const char*, int>, 10> toneMapKeywords{{
    {"_TONEMAP_OFF", 0},
    {"_TONEMAP_ACESEXP", 3},
    {"_TONEMAP_ACESCHEAP", 4},
    {"_TONEMAP_REINHARD", 5},
    {"_TONEMAP_REINJODIE", 6},
    {"_TONEMAP_UNCHARTED2", 7},
    {"_TONEMAP_ROMBINDA", 8},
    {"_TONEMAP_HEJLDAWSON2", 9},
    {"_TONEMAP_HABLE2", 10},
    {"_TONEMAP_REINHARD2", 11},
}};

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
    const Texture* lightmapKey;
    std::shared_ptr<Texture> lightmap;
    glm::vec4 lightmapScaleOffset;
    GLuint reflection; // prefiltered cube
    float reflectionIntensity;
};

struct GatheredLight {
    glm::vec4 position;
    glm::vec4 direction;
    glm::vec3 color;
    glm::vec2 cone;
    std::uint32_t cullingMask;
    bool shadows;
    float shadowStrength;
};

// The probe a renderer reflects: its anchor's, else the one whose box holds the point (highest
// importance, then smallest box), else none.
const ReflectionProbe* probeFor(const MeshRenderer& renderer,
                                const std::vector<ReflectionProbe*>& probes,
                                const glm::vec3& point) {
    if (SceneObject* anchor = renderer.probeAnchor.get()) {
        if (auto* probe = anchor->getComponent<ReflectionProbe>();
            probe && probe->isActiveAndEnabled()) {
            return probe;
        }
    }
    const ReflectionProbe* best = nullptr;
    float bestVolume = 0.0f;
    for (const ReflectionProbe* probe : probes) {
        const glm::vec3 centre = probe->transform().position() + probe->center;
        const glm::vec3 half = glm::abs(probe->size) * 0.5f;
        const glm::vec3 d = glm::abs(point - centre);
        if (d.x > half.x || d.y > half.y || d.z > half.z) {
            continue;
        }
        const float volume = half.x * half.y * half.z;
        if (!best || probe->importance > best->importance ||
            (probe->importance == best->importance && volume < bestVolume)) {
            best = probe;
            bestVolume = volume;
        }
    }
    return best;
}

} // namespace

struct SceneRenderer::State {
    GpuContext* context = nullptr;
    gl::Program pbr;
    gl::Program skybox;
    gl::Program toneMap;
    gl::Program floor;
    gl::StudioEnvironment studio;
    gl::ShadowMap shadowMap;
    gl::ShadowMap contactMap; // the casters seen from overhead, for the floor's contact shadow
    gl::GpuCache cache;
    GLuint emptyVertexArray = 0;
    RenderStatistics statistics;
    // Custom probe cube maps prefiltered for rough reflections, per cube map.
    struct ProbeEntry {
        std::weak_ptr<Cubemap> owner;
        GLuint prefiltered = 0;
    };
    std::map<const Cubemap*, ProbeEntry> probes;

    ~State() {
        studio.release();
        for (auto& [key, entry] : probes) {
            glDeleteTextures(1, &entry.prefiltered);
        }
        glDeleteVertexArrays(1, &emptyVertexArray);
    }

    // The prefiltered reflection of a probe: its own cube map's, or the studio's.
    GLuint reflectionOf(const ReflectionProbe* probe) {
        if (!probe || probe->mode != ReflectionProbeMode::Custom || !probe->customBakedTexture) {
            return studio.prefiltered;
        }
        const std::shared_ptr<Cubemap>& cubemap = probe->customBakedTexture;
        auto found = probes.find(cubemap.get());
        if (found != probes.end() && found->second.owner.lock() == cubemap) {
            return found->second.prefiltered != 0 ? found->second.prefiltered : studio.prefiltered;
        }
        if (found != probes.end()) {
            glDeleteTextures(1, &found->second.prefiltered);
            probes.erase(found);
        }
        ProbeEntry entry;
        entry.owner = cubemap;
        glActiveTexture(GL_TEXTURE0);
        int size = 0;
        if (const GLuint source = cache.cubemap(cubemap, &size); source != 0) {
            entry.prefiltered = studio.prefilter(source, size);
            if (entry.prefiltered == 0) {
                log::error("[gpu] Cube map '" + cubemap->name() + "' cannot be prefiltered");
            }
        }
        probes.emplace(cubemap.get(), entry);
        return entry.prefiltered != 0 ? entry.prefiltered : studio.prefiltered;
    }

    void sweepProbes() {
        for (auto it = probes.begin(); it != probes.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.prefiltered);
                it = probes.erase(it);
            } else {
                ++it;
            }
        }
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
            gathered.shadows = light->shadows && light->type == LightType::Directional;
            gathered.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
            lights.push_back(gathered);
        }
        return lights;
    }

    // shadowLight: the index in lights of the one with the shadow map, or -1.
    void setLights(const std::vector<GatheredLight>& lights, std::uint32_t layerBit,
                   int shadowLight) {
        std::array<glm::vec4, maxLights> positions{};
        std::array<glm::vec4, maxLights> directions{};
        std::array<glm::vec3, maxLights> colors{};
        std::array<glm::vec2, maxLights> cones{};
        int count = 0;
        int shadowIndex = -1;
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const GatheredLight& light = lights[i];
            if ((light.cullingMask & layerBit) == 0) {
                continue;
            }
            if (static_cast<int>(i) == shadowLight) {
                shadowIndex = count;
            }
            positions[count] = light.position;
            directions[count] = light.direction;
            colors[count] = light.color;
            cones[count] = light.cone;
            ++count;
        }
        glUniform1i(pbr.uniform("uLightCount"), count);
        glUniform1i(pbr.uniform("uShadowLight"), shadowIndex);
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

    // backgroundAlpha: how opaque the camera's background is; over a transparent one only the
    // shadow is drawn.
    void drawFloors(const std::vector<Floor*>& floors, const glm::mat4& viewProjection,
                    bool shadowed, float lightShadowStrength, float backgroundAlpha,
                    const Bounds& casterBounds, const glm::vec3& lightDirection) {
        floor.use();
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUniformMatrix4fv(floor.uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniform1i(floor.uniform("uHasShadow"), shadowed ? 1 : 0);
        if (shadowed) {
            shadowMap.bind(shadowUnit, shadowDepthUnit);
            glUniformMatrix4fv(floor.uniform("uShadowMatrix"), 1, GL_FALSE,
                               glm::value_ptr(shadowMap.matrix()));
            glUniform3f(floor.uniform("uShadowScale"), 1.0f / gl::ShadowMap::size,
                        shadowMap.widthMetres(), shadowMap.depthMetres());
            contactMap.bind(-1, contactDepthUnit);
            glUniformMatrix4fv(floor.uniform("uContactMatrix"), 1, GL_FALSE,
                               glm::value_ptr(contactMap.matrix()));
            glUniform3f(floor.uniform("uContactScale"), 1.0f / gl::ShadowMap::size,
                        contactMap.widthMetres(), contactMap.depthMetres());
            glUniform4f(floor.uniform("uCasterArea"), casterBounds.min.x, casterBounds.min.z,
                        casterBounds.max.x, casterBounds.max.z);
        }
        glBindVertexArray(emptyVertexArray);
        for (const Floor* each : floors) {
            glUniform3fv(floor.uniform("uCentre"), 1, glm::value_ptr(each->transform().position()));
            glUniform1f(floor.uniform("uRadius"), std::max(each->radius, 0.01f));
            if (shadowed) {
                // Where on this floor the casters' shadow can fall: their box swept along the
                // light down to the floor, widened by the widest penumbra.
                const float y = each->transform().position().y;
                glm::vec2 low(casterBounds.min.x, casterBounds.min.z);
                glm::vec2 high(casterBounds.max.x, casterBounds.max.z);
                const glm::vec3 d = glm::normalize(lightDirection);
                if (d.y < -0.05f) {
                    for (int corner = 0; corner < 8; ++corner) {
                        const glm::vec3 c((corner & 1) ? casterBounds.max.x : casterBounds.min.x,
                                          (corner & 2) ? casterBounds.max.y : casterBounds.min.y,
                                          (corner & 4) ? casterBounds.max.z : casterBounds.min.z);
                        const glm::vec3 hit = c + d * ((y - c.y) / d.y);
                        low = glm::min(low, glm::vec2(hit.x, hit.z));
                        high = glm::max(high, glm::vec2(hit.x, hit.z));
                    }
                } else {
                    low = glm::vec2(-1e9f);
                    high = glm::vec2(1e9f);
                }
                const float margin = 24.0f * shadowMap.widthMetres() / gl::ShadowMap::size;
                glUniform4f(floor.uniform("uShadowArea"), low.x - margin, low.y - margin,
                            high.x + margin, high.y + margin);
            }
            glm::vec4 colour = each->color;
            colour.w *= std::clamp(backgroundAlpha, 0.0f, 1.0f);
            glUniform4fv(floor.uniform("uColor"), 1, glm::value_ptr(colour));
            glUniform1f(floor.uniform("uStrength"),
                        std::clamp(each->shadowStrength, 0.0f, 1.0f) * lightShadowStrength);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            ++statistics.drawCalls;
        }
        glBindVertexArray(0);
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
        const glm::vec4 tint = shaderGlobals().getVector("_SKYBOXBGCOLOR", glm::vec4(1.0f));
        glUniform3f(skybox.uniform("uTint"), tint.x, tint.y, tint.z);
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
                              "tone map", error) ||
        !state->floor.build(version, shaders::floorVertex, shaders::floorFragment, "floor",
                            error) ||
        !state->shadowMap.create(version, error) || !state->contactMap.create(version, error)) {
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
    glUniform1i(state->pbr.uniform("uShadowMap"), shadowUnit);
    glUniform1i(state->pbr.uniform("uLightmap"), lightmapUnit);
    state->floor.use();
    glUniform1i(state->floor.uniform("uShadowMap"), shadowUnit);
    glUniform1i(state->floor.uniform("uShadowDepth"), shadowDepthUnit);
    glUniform1i(state->floor.uniform("uContactDepth"), contactDepthUnit);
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
    s.sweepProbes();
    RenderTexture::Parts& parts = target.parts();
    camera.setTargetSize(parts.width, parts.height);
    const PixelRect viewport = camera.pixelRect();
    if (viewport.width <= 0 || viewport.height <= 0) {
        return true; // nothing of the target is the camera's
    }
    const RenderSettings& settings = renderSettings();
    const ShaderGlobals& globals = shaderGlobals();
    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 viewProjection = camera.projectionMatrix() * view;
    const glm::vec3 cameraPosition = camera.transform().position();

    // Lights, and which one casts the shadow: the first directional one that asks for it.
    std::vector<GatheredLight> lights;
    if (!globals.isKeywordEnabled("_ONLYIBL_ON")) {
        lights = s.gatherLights(world);
    }
    const glm::vec4 temperature = globals.getVector("_COLORTEMPMODIFIER", glm::vec4(1.0f));
    int shadowLight = -1;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        lights[i].color *= glm::vec3(temperature);
        if (shadowLight < 0 && lights[i].shadows) {
            shadowLight = static_cast<int>(i);
        }
    }
    s.statistics.lights = static_cast<int>(lights.size());

    std::vector<ReflectionProbe*> probes;
    for (ReflectionProbe* probe : world.findAll<ReflectionProbe>()) {
        if (probe->isActiveAndEnabled()) {
            probes.push_back(probe);
        }
    }
    const std::vector<LightmapData>& lightmaps = lightmapSettings().lightmaps;

    // What to draw, opaque and masked first, blended after them from the back; and what casts
    // the key light's shadow.
    std::vector<Draw> draws;
    std::vector<gl::ShadowCaster> casters;
    Bounds casterBounds;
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
        const std::uint32_t layerBit = 1u << static_cast<unsigned>(std::clamp(layer, 0, 31));
        const ReflectionProbe* probe = probeFor(*renderer, probes, centre);
        const GLuint reflection = s.reflectionOf(probe);
        const float reflectionIntensity = probe ? std::max(probe->intensity, 0.0f) : 1.0f;
        std::shared_ptr<Texture> lightmap;
        if (renderer->lightmapIndex >= 0 &&
            static_cast<std::size_t>(renderer->lightmapIndex) < lightmaps.size()) {
            lightmap = lightmaps[static_cast<std::size_t>(renderer->lightmapIndex)].lightmapColor;
        }
        const bool casts = shadowLight >= 0 &&
                           (lights[static_cast<std::size_t>(shadowLight)].cullingMask & layerBit);
        bool cast = false;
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
            draw.layerBit = layerBit;
            draw.alphaMode =
                std::clamp(static_cast<int>(floatOr(*material, "_AlphaMode", 0.0f)), 0, 2);
            draw.doubleSided = floatOr(*material, "_DoubleSided", 0.0f) != 0.0f;
            draw.distance = glm::dot(toCentre, toCentre);
            draw.lightmapKey = lightmap.get();
            draw.lightmap = lightmap;
            draw.lightmapScaleOffset = renderer->lightmapScaleOffset;
            draw.reflection = reflection;
            draw.reflectionIntensity = reflectionIntensity;
            draws.push_back(draw);
            if (casts && draw.alphaMode != 2) {
                casters.push_back({draw.primitive, model});
                cast = true;
            }
        }
        if (cast && !bounds.empty) {
            casterBounds.extend(bounds.min);
            casterBounds.extend(bounds.max);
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
    std::vector<Floor*> floors;
    for (Floor* floor : world.findAll<Floor>()) {
        if (floor->isActiveAndEnabled() && camera.showsLayer(floor->sceneObject().layer())) {
            floors.push_back(floor);
        }
    }

    // The key light's shadow map, before the camera's target is bound.
    const bool shadowed = shadowLight >= 0 && !casters.empty() && !casterBounds.empty;
    if (shadowed) {
        s.shadowMap.render(casters,
                           glm::vec3(lights[static_cast<std::size_t>(shadowLight)].direction),
                           casterBounds.min, casterBounds.max);
        s.statistics.drawCalls += static_cast<int>(casters.size());
        if (!floors.empty()) {
            s.contactMap.render(casters, glm::vec3(0.0f, -1.0f, 0.0f), casterBounds.min,
                                casterBounds.max);
            s.statistics.drawCalls += static_cast<int>(casters.size());
        }
    }
    const float lightShadowStrength =
        shadowed ? lights[static_cast<std::size_t>(shadowLight)].shadowStrength : 0.0f;
    const glm::vec3 shadowDirection =
        shadowed ? glm::vec3(lights[static_cast<std::size_t>(shadowLight)].direction)
                 : glm::vec3(0.0f, -1.0f, 0.0f);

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
    const bool skyboxShown = settings.skybox && !globals.isKeywordEnabled("_SKYBOX_OFF");
    const bool skybox = camera.clearFlags == CameraClearFlags::Skybox && skyboxShown;
    if (skybox) {
        s.drawSkybox(camera);
    }

    auto usePbr = [&] {
        s.pbr.use();
        glUniformMatrix4fv(s.pbr.uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniform3fv(s.pbr.uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
        glUniform1f(s.pbr.uniform("uPrefilteredLods"),
                    static_cast<float>(s.studio.prefilteredLevels - 1));
        glUniform1f(s.pbr.uniform("uAmbientIntensity"), settings.ambientIntensity);
        glActiveTexture(GL_TEXTURE0 + irradianceUnit);
        glBindTexture(GL_TEXTURE_CUBE_MAP, s.studio.irradiance);
        glActiveTexture(GL_TEXTURE0 + brdfLutUnit);
        glBindTexture(GL_TEXTURE_2D, s.studio.brdfLut);
        s.shadowMap.bind(shadowUnit, -1);
        glUniformMatrix4fv(s.pbr.uniform("uShadowMatrix"), 1, GL_FALSE,
                           glm::value_ptr(s.shadowMap.matrix()));
        glUniform2f(s.pbr.uniform("uShadowTexel"), 1.0f / gl::ShadowMap::size,
                    s.shadowMap.widthMetres() / gl::ShadowMap::size);
        glUniform1f(s.pbr.uniform("uShadowStrength"), lightShadowStrength);
        glUniform1i(s.pbr.uniform("uSoftDiffuse"),
                    globals.isKeywordEnabled("_SOFTDIFFUSELIGHTING") ? 1 : 0);
        glUniform1f(s.pbr.uniform("uDirectSpecular"),
                    globals.getFloat("_DIRECTSPECULARINTENSITY", 1.0f));
        glUniform1f(s.pbr.uniform("uIndirectDiffuseDesaturation"),
                    globals.getFloat("_INDIRECTDIFF_DESATURATION", 0.0f));
        glUniform1f(s.pbr.uniform("uIndirectSpecularDesaturation"),
                    globals.getFloat("_INDIRECTSPEC_DESATURATION", 0.0f));
        glUniform1f(s.pbr.uniform("uIndirectSpecularBoost"),
                    globals.getFloat("_INDIRECTSPEC_BOOST", 1.0f));
        glUniform1f(s.pbr.uniform("uIndirectSpecularPower"),
                    std::max(globals.getFloat("_INDIRECTSPEC_POWER", 1.0f), 0.01f));
    };
    usePbr();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    std::uint32_t lightsForLayer = 0;
    bool lightsSet = false;
    const Material* lastMaterial = nullptr;
    GLuint lastReflection = 0;
    float lastReflectionIntensity = -1.0f;
    const Texture* lastLightmap = nullptr;
    bool lightmapSet = false;
    bool floorsDrawn = floors.empty();
    const float floorBackdrop =
        camera.clearFlags == CameraClearFlags::SolidColor ? camera.backgroundColor.w : 1.0f;
    for (const Draw& draw : draws) {
        if (draw.alphaMode == 2 && !floorsDrawn) {
            // The floor after the solid surfaces, before what shows through glass.
            s.drawFloors(floors, viewProjection, shadowed, lightShadowStrength, floorBackdrop,
                         casterBounds, shadowDirection);
            floorsDrawn = true;
            usePbr();
            lightsSet = false;
            lastMaterial = nullptr;
            lastReflection = 0;
            lastReflectionIntensity = -1.0f;
            lightmapSet = false;
        }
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
            s.setLights(lights, draw.layerBit, shadowed ? shadowLight : -1);
            lightsForLayer = draw.layerBit;
            lightsSet = true;
        }
        if (draw.material != lastMaterial) {
            s.setMaterial(*draw.material);
            lastMaterial = draw.material;
        }
        if (draw.reflection != lastReflection) {
            glActiveTexture(GL_TEXTURE0 + prefilteredUnit);
            glBindTexture(GL_TEXTURE_CUBE_MAP, draw.reflection);
            lastReflection = draw.reflection;
        }
        if (draw.reflectionIntensity != lastReflectionIntensity) {
            glUniform1f(s.pbr.uniform("uReflectionIntensity"),
                        settings.reflectionIntensity * draw.reflectionIntensity);
            lastReflectionIntensity = draw.reflectionIntensity;
        }
        if (!lightmapSet || draw.lightmapKey != lastLightmap) {
            glActiveTexture(GL_TEXTURE0 + lightmapUnit);
            const GLuint texture = draw.lightmap ? s.cache.texture(draw.lightmap, true) : 0;
            glBindTexture(GL_TEXTURE_2D, texture);
            glUniform1i(s.pbr.uniform("uHasLightmap"), texture != 0 ? 1 : 0);
            lastLightmap = draw.lightmapKey;
            lightmapSet = true;
        }
        if (draw.lightmap) {
            glUniform4fv(s.pbr.uniform("uLightmapScaleOffset"), 1,
                         glm::value_ptr(draw.lightmapScaleOffset));
        }
        glUniform1i(s.pbr.uniform("uHasUv2"), draw.primitive->hasUv2 ? 1 : 0);
        glUniform1i(s.pbr.uniform("uHasTangents"), draw.primitive->hasTangents ? 1 : 0);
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
    if (!floorsDrawn) {
        s.drawFloors(floors, viewProjection, shadowed, lightShadowStrength, floorBackdrop,
                     casterBounds, shadowDirection);
    }
    // The shadow map's samplers would override the sampling of other textures on their units.
    glBindSampler(shadowUnit, 0);
    glBindSampler(shadowDepthUnit, 0);
    glBindSampler(contactDepthUnit, 0);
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
    glUniform1f(s.toneMap.uniform("uExposure"),
                std::max(settings.exposure * globals.getFloat("_EXPOSURE", 1.0f), 0.0f));
    int toneMapping = static_cast<int>(settings.toneMapping);
    for (const auto& [keyword, curve] : toneMapKeywords) {
        if (globals.isKeywordEnabled(keyword)) {
            toneMapping = curve;
            break;
        }
    }
    glUniform1i(s.toneMap.uniform("uToneMapping"), toneMapping);
    const glm::vec4 acesOne =
        globals.getVector("ACESValuesOne", glm::vec4(2.51f, 0.03f, 2.43f, 0.59f));
    glUniform4fv(s.toneMap.uniform("uAcesOne"), 1, glm::value_ptr(acesOne));
    glUniform1f(s.toneMap.uniform("uAcesTwo"), globals.getFloat("ACESValueTwo", 0.14f));
    glUniform1f(s.toneMap.uniform("uBlackLevel"),
                std::clamp(globals.getFloat("_BLACKLEVEL", 0.0f), 0.0f, 0.9f));
    const bool solid = camera.clearFlags == CameraClearFlags::SolidColor ||
                       (camera.clearFlags == CameraClearFlags::Skybox && !skyboxShown);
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
