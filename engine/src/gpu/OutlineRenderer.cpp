#include "engine/gpu/OutlineRenderer.h"

#include "GlProgram.h"
#include "GpuCache.h"
#include "RenderTextureParts.h"
#include "SceneRendererInternals.h"
#include "Shaders.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <set>

namespace engine {

namespace {

// The meshes as a mask: a constant value wherever they cover the view.
const char* const maskVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";
const char* const maskFragment = R"(
precision mediump float;
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// One axis of the separable filter. R dilates the mask; G dilates its complement (an eroded mask
// seen from outside), which the inner styles need. Taps fade over the last texel of the radius so
// the ring's edge is smooth. The first pass reads the raw mask from R.
const char* const filterFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
uniform float uRadius;
uniform int uFirst;
out vec4 outColor;
vec2 readAt(vec2 uv) {
    vec4 t = texture(uSource, uv);
    return uFirst == 1 ? vec2(t.r, 1.0 - t.r) : t.rg;
}
void main() {
    vec2 best = readAt(vUv);
    for (int i = 1; i <= 64; ++i) {
        float d = float(i);
        if (d > uRadius + 0.5) { break; }
        float w = clamp(uRadius + 0.5 - d, 0.0, 1.0);
        best = max(best, readAt(vUv + uStep * d) * w);
        best = max(best, readAt(vUv - uStep * d) * w);
    }
    outColor = vec4(best, 0.0, 1.0);
}
)";

// The ring over the frame: outside the silhouette (dilated minus mask), inside it (mask where the
// outside is near), or both. The colour arrives sRGB-encoded, as the target holds it.
const char* const compositeFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uMask;
uniform sampler2D uFiltered;
uniform vec4 uColor;
uniform float uIntensity;
uniform int uStyle;
out vec4 outColor;
void main() {
    float m = texture(uMask, vUv).r;
    vec2 f = texture(uFiltered, vUv).rg;
    float outside = max(f.r - m, 0.0);
    float inside = m * f.g;
    float ring = uStyle == 2 ? outside : (uStyle == 1 ? inside : max(outside, inside));
    outColor = vec4(uColor.rgb, clamp(ring * uIntensity, 0.0, 1.0) * uColor.a);
}
)";

// Bracket strokes, already in clip space.
const char* const bracketVertex = R"(
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)";
const char* const bracketFragment = R"(
precision mediump float;
uniform vec4 uColor;
out vec4 outColor;
void main() { outColor = uColor; }
)";

float linearToSrgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

glm::vec4 encoded(const glm::vec4& linear) {
    return {linearToSrgb(linear.x), linearToSrgb(linear.y), linearToSrgb(linear.z),
            std::clamp(linear.w, 0.0f, 1.0f)};
}

GLuint makeTexture(int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

GLuint framebufferFor(GLuint texture) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
}

// The mask and the two textures the filter passes between, kept while the size stays.
struct MaskTargets {
    int width = 0;
    int height = 0;
    GLuint mask = 0;
    GLuint depth = 0;
    GLuint maskFramebuffer = 0;
    std::array<GLuint, 2> pass{0, 0};
    std::array<GLuint, 2> passFramebuffer{0, 0};

    void release() {
        glDeleteFramebuffers(1, &maskFramebuffer);
        glDeleteFramebuffers(2, passFramebuffer.data());
        glDeleteTextures(1, &mask);
        glDeleteTextures(2, pass.data());
        glDeleteRenderbuffers(1, &depth);
        *this = MaskTargets{};
    }

    bool ensure(int w, int h) {
        if (w == width && h == height && mask != 0) {
            return true;
        }
        release();
        width = w;
        height = h;
        mask = makeTexture(w, h);
        maskFramebuffer = framebufferFor(mask);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        for (std::size_t i = 0; i < 2; ++i) {
            pass[i] = makeTexture(w, h);
            passFramebuffer[i] = framebufferFor(pass[i]);
            complete =
                complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            release();
        }
        return complete;
    }
};

void drawPrimitives(gl::Program& program, const std::vector<gl::GpuPrimitive>& primitives,
                    const glm::mat4& model, int* counter) {
    glUniformMatrix4fv(program.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    for (const gl::GpuPrimitive& primitive : primitives) {
        if (!primitive.valid) {
            continue;
        }
        glBindVertexArray(primitive.vertexArray);
        if (primitive.indexed) {
            glDrawElements(GL_TRIANGLES, primitive.count, GL_UNSIGNED_INT, nullptr);
        } else {
            glDrawArrays(GL_TRIANGLES, 0, primitive.count);
        }
        ++*counter;
    }
}

bool drawable(const MeshRenderer* renderer) {
    return renderer && renderer->isActiveAndEnabled() && renderer->mesh();
}

// A blended surface (glass, a lamp shade) lets the outline through.
bool opaque(const MeshRenderer& renderer) {
    for (const auto& material : renderer.sharedMaterials()) {
        if (material && material->hasFloat("_AlphaMode") &&
            static_cast<int>(material->getFloat("_AlphaMode")) == 2) {
            return false;
        }
    }
    return true;
}

// A rectangle of mask texels, origin bottom left.
struct TexelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The part of the mask the ring can reach: the outlined renderers' boxes on screen widened by
// the margin, within the mask; the whole mask when a box reaches behind the camera, and an
// empty rectangle when every box is off screen. The filter and the composite are limited to it,
// which on a software rasteriser is most of their cost.
TexelRect reach(const std::vector<const MeshRenderer*>& renderers, const glm::mat4& viewProjection,
                const OutlineTextureSize& size, float margin) {
    const TexelRect whole{0, 0, size.width, size.height};
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(-std::numeric_limits<float>::max());
    for (const MeshRenderer* renderer : renderers) {
        const Bounds box = renderer->worldBounds();
        if (box.empty) {
            return whole;
        }
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point((corner & 1) ? box.max.x : box.min.x,
                                  (corner & 2) ? box.max.y : box.min.y,
                                  (corner & 4) ? box.max.z : box.min.z);
            const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
            if (!(clip.w > 1e-4f)) {
                return whole;
            }
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            low = glm::min(low, ndc);
            high = glm::max(high, ndc);
        }
    }
    const glm::vec2 texels(static_cast<float>(size.width), static_cast<float>(size.height));
    const glm::vec2 from = glm::floor((low * 0.5f + 0.5f) * texels - margin);
    const glm::vec2 to = glm::ceil((high * 0.5f + 0.5f) * texels + margin);
    const auto clampTo = [](float value, int limit) {
        return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(limit)));
    };
    TexelRect rect;
    rect.x = clampTo(from.x, size.width);
    rect.y = clampTo(from.y, size.height);
    rect.width = clampTo(to.x, size.width) - rect.x;
    rect.height = clampTo(to.y, size.height) - rect.y;
    return rect;
}

} // namespace

OutlineTextureSize outlineTextureSize(float factor, int pixelWidth, int pixelHeight) {
    const double f =
        std::isfinite(factor) ? std::clamp(static_cast<double>(factor), 0.1, 2.0) : 1.0;
    OutlineTextureSize size;
    const int width = static_cast<int>(f * std::max(pixelWidth, 0));
    size.width = std::max(width - width % 4, 4);
    size.height = std::max(static_cast<int>(f * std::max(pixelHeight, 0)), 1);
    return size;
}

struct OutlineRenderer::State {
    SceneRenderer* scene = nullptr;
    gl::Program mask;
    gl::Program filter;
    gl::Program composite;
    gl::Program bracket;
    MaskTargets targets;
    GLuint emptyVertexArray = 0;
    GLuint bracketVertexArray = 0;
    GLuint bracketBuffer = 0;
    OutlineStatistics statistics;

    ~State() {
        targets.release();
        glDeleteVertexArrays(1, &emptyVertexArray);
        glDeleteVertexArrays(1, &bracketVertexArray);
        glDeleteBuffers(1, &bracketBuffer);
    }

    void fullscreen() {
        glBindVertexArray(emptyVertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
};

std::unique_ptr<OutlineRenderer> OutlineRenderer::create(GpuContext& context, SceneRenderer& scene,
                                                         std::string* error) {
    auto state = std::make_unique<State>();
    state->scene = &scene;
    const char* version = context.shaderVersionLine();
    if (!state->mask.build(version, maskVertex, maskFragment, "outline mask", error) ||
        !state->filter.build(version, shaders::fullscreenVertex, filterFragment, "outline filter",
                             error) ||
        !state->composite.build(version, shaders::fullscreenVertex, compositeFragment,
                                "outline composite", error) ||
        !state->bracket.build(version, bracketVertex, bracketFragment, "brackets", error)) {
        return nullptr;
    }
    glGenVertexArrays(1, &state->emptyVertexArray);
    glGenVertexArrays(1, &state->bracketVertexArray);
    glGenBuffers(1, &state->bracketBuffer);
    glBindVertexArray(state->bracketVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, state->bracketBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (const std::string glError = gl::takeError(); !glError.empty()) {
        if (error) {
            *error = "the outline cannot be set up: " + glError;
        }
        return nullptr;
    }
    return std::unique_ptr<OutlineRenderer>(new OutlineRenderer(std::move(state)));
}

OutlineRenderer::OutlineRenderer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

OutlineRenderer::~OutlineRenderer() = default;

const OutlineStatistics& OutlineRenderer::lastStatistics() const {
    return m_state->statistics;
}

bool OutlineRenderer::render(Camera& camera, const std::vector<const MeshRenderer*>& renderers,
                             const OutlineSettings& settings, RenderTexture& target,
                             const World* world) {
    State& s = *m_state;
    s.statistics = OutlineStatistics{};
    RenderTexture::Parts& parts = target.parts();
    camera.setTargetSize(parts.width, parts.height);
    const PixelRect viewport = camera.pixelRect();
    std::vector<const MeshRenderer*> outlined;
    for (const MeshRenderer* renderer : renderers) {
        if (drawable(renderer)) {
            outlined.push_back(renderer);
        }
    }
    if (outlined.empty() || viewport.width <= 0 || viewport.height <= 0) {
        return true;
    }
    const OutlineTextureSize size =
        outlineTextureSize(settings.textureSizeFactor, viewport.width, viewport.height);
    s.statistics.mask = size;
    if (!s.targets.ensure(size.width, size.height)) {
        log::error("[gpu] The outline's mask texture of " + std::to_string(size.width) + " x " +
                   std::to_string(size.height) + " cannot be made: " + gl::takeError());
        return false;
    }
    gl::GpuCache& cache = gpuCacheOf(*s.scene);
    const glm::mat4 viewProjection = camera.viewProjectionMatrix();

    // The mask: occluders into depth only, then the outlined meshes where they are in front.
    glBindFramebuffer(GL_FRAMEBUFFER, s.targets.maskFramebuffer);
    glViewport(0, 0, size.width, size.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    s.mask.use();
    glUniformMatrix4fv(s.mask.uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    if (settings.mode == OutlineMode::Occluded && world) {
        const std::set<const MeshRenderer*> chosen(outlined.begin(), outlined.end());
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        for (const MeshRenderer* renderer : world->findAll<MeshRenderer>()) {
            if (!drawable(renderer) || chosen.count(renderer) != 0 ||
                !camera.showsLayer(renderer->sceneObject().layer()) || !opaque(*renderer)) {
                continue;
            }
            const int layer = std::clamp(renderer->sceneObject().layer(), 0, 31);
            if ((settings.occluderLayers & (1u << static_cast<unsigned>(layer))) == 0) {
                continue;
            }
            drawPrimitives(s.mask, cache.mesh(renderer->mesh()),
                           renderer->transform().localToWorldMatrix(),
                           &s.statistics.occluderPrimitives);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    for (const MeshRenderer* renderer : outlined) {
        drawPrimitives(s.mask, cache.mesh(renderer->mesh()),
                       renderer->transform().localToWorldMatrix(),
                       &s.statistics.outlinedPrimitives);
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);

    // Dilation: horizontal then vertical, as many times as asked, between the two pass textures.
    const float radius = std::clamp(
        settings.width * (static_cast<float>(size.width) / static_cast<float>(viewport.width)),
        0.0f, 64.0f);
    const int passes = std::clamp(settings.iterations, 1, 16);
    const TexelRect rect =
        reach(outlined, viewProjection, size, radius * static_cast<float>(passes) + 2.0f);
    s.statistics.filteredTexels = rect.width * rect.height;
    if (rect.width <= 0 || rect.height <= 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true; // all of it off screen
    }
    // Outside the rectangle the passes hold what they hold far from any mask: nothing dilated
    // (R) and all of the complement (G).
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    for (GLuint framebuffer : s.targets.passFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.width, rect.height);
    s.filter.use();
    glUniform1i(s.filter.uniform("uSource"), 0);
    glUniform1f(s.filter.uniform("uRadius"), radius);
    glActiveTexture(GL_TEXTURE0);
    GLuint source = s.targets.mask;
    bool first = true;
    for (int pass = 0; pass < passes; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            glBindFramebuffer(GL_FRAMEBUFFER, s.targets.passFramebuffer[axis]);
            glBindTexture(GL_TEXTURE_2D, source);
            glUniform1i(s.filter.uniform("uFirst"), first ? 1 : 0);
            const glm::vec2 step = axis == 0 ? glm::vec2(1.0f / static_cast<float>(size.width), 0)
                                             : glm::vec2(0, 1.0f / static_cast<float>(size.height));
            glUniform2fv(s.filter.uniform("uStep"), 1, glm::value_ptr(step));
            s.fullscreen();
            source = s.targets.pass[axis];
            first = false;
        }
    }

    // The ring over the frame's 8-bit result, keeping coverage in alpha.
    glBindFramebuffer(GL_FRAMEBUFFER, parts.outputFramebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    const float toPixelsX = static_cast<float>(viewport.width) / static_cast<float>(size.width);
    const float toPixelsY = static_cast<float>(viewport.height) / static_cast<float>(size.height);
    const int left = viewport.x + static_cast<int>(std::floor(rect.x * toPixelsX));
    const int bottom = viewport.y + static_cast<int>(std::floor(rect.y * toPixelsY));
    const int right = viewport.x + static_cast<int>(std::ceil((rect.x + rect.width) * toPixelsX));
    const int top = viewport.y + static_cast<int>(std::ceil((rect.y + rect.height) * toPixelsY));
    glScissor(left, bottom, right - left, top - bottom);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    s.composite.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.targets.mask);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(s.composite.uniform("uMask"), 0);
    glUniform1i(s.composite.uniform("uFiltered"), 1);
    const glm::vec4 colour = encoded(settings.color);
    glUniform4fv(s.composite.uniform("uColor"), 1, glm::value_ptr(colour));
    glUniform1f(s.composite.uniform("uIntensity"), std::max(settings.intensity, 0.0f));
    glUniform1i(s.composite.uniform("uStyle"), static_cast<int>(settings.style));
    s.fullscreen();
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const std::string glError = gl::takeError(); !glError.empty()) {
        log::error("[gpu] Drawing the outline failed: " + glError);
        return false;
    }
    return true;
}

bool OutlineRenderer::drawBrackets(Camera& camera, const OrientedBox& box,
                                   const BracketStyle& style, RenderTexture& target) {
    State& s = *m_state;
    RenderTexture::Parts& parts = target.parts();
    camera.setTargetSize(parts.width, parts.height);
    const PixelRect viewport = camera.pixelRect();
    if (viewport.width <= 0 || viewport.height <= 0) {
        return true;
    }
    const glm::mat4 viewProjection = camera.viewProjectionMatrix();
    const glm::vec2 pixels(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    const glm::vec3 axes[3] = {box.rotation * glm::vec3(1, 0, 0), box.rotation * glm::vec3(0, 1, 0),
                               box.rotation * glm::vec3(0, 0, 1)};
    const float fraction = std::clamp(style.lengthFraction, 0.0f, 0.5f);
    const float halfWidth = std::max(style.widthPixels, 0.5f) * 0.5f;
    std::vector<float> vertices;
    auto stroke = [&](const glm::vec3& from, const glm::vec3& to) {
        glm::vec4 a = viewProjection * glm::vec4(from, 1.0f);
        glm::vec4 b = viewProjection * glm::vec4(to, 1.0f);
        // Clipped at the near plane (z = -w in GL's clip space).
        const float da = a.z + a.w;
        const float db = b.z + b.w;
        if (da < 0.0f && db < 0.0f) {
            return;
        }
        if (da < 0.0f) {
            a = glm::mix(a, b, da / (da - db));
        } else if (db < 0.0f) {
            b = glm::mix(b, a, db / (db - da));
        }
        const float wa = std::max(a.w, 1e-6f);
        const float wb = std::max(b.w, 1e-6f);
        const glm::vec2 pa = glm::vec2(a) / wa * 0.5f * pixels;
        const glm::vec2 pb = glm::vec2(b) / wb * 0.5f * pixels;
        const glm::vec2 along = pb - pa;
        const float length = glm::length(along);
        if (!(length > 1e-3f)) {
            return;
        }
        const glm::vec2 d = along / length * halfWidth;
        const glm::vec2 n(-d.y, d.x);
        const glm::vec2 corners[4] = {pa - d - n, pa - d + n, pb + d + n, pb + d - n};
        for (int index : {0, 1, 2, 0, 2, 3}) {
            const glm::vec2 ndc = corners[index] / (0.5f * pixels);
            vertices.push_back(ndc.x);
            vertices.push_back(ndc.y);
        }
    };
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 signs((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                              (corner & 4) ? 1.0f : -1.0f);
        glm::vec3 point = box.center;
        for (int axis = 0; axis < 3; ++axis) {
            point += axes[axis] * (signs[axis] * box.halfExtents[axis]);
        }
        for (int axis = 0; axis < 3; ++axis) {
            const glm::vec3 inward =
                axes[axis] * (-signs[axis] * 2.0f * box.halfExtents[axis] * fraction);
            stroke(point, point + inward);
        }
    }
    if (vertices.empty()) {
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, parts.outputFramebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    s.bracket.use();
    const glm::vec4 colour = encoded(style.color);
    glUniform4fv(s.bracket.uniform("uColor"), 1, glm::value_ptr(colour));
    glBindVertexArray(s.bracketVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, s.bracketBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 2));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const std::string glError = gl::takeError(); !glError.empty()) {
        log::error("[gpu] Drawing the selection brackets failed: " + glError);
        return false;
    }
    return true;
}

} // namespace engine
