// The UI renderer: one program, one streamed vertex buffer, textures per sprite and atlas.

#include "engine/gpu/UiRenderer.h"

#include "GlProgram.h"
#include "RenderTextureParts.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Turns positions in target pixels into clip space: with uScreen 1920 wide, x = 960 gives 960 /
// 1920 * 2 - 1 = 0, the middle. y = 0 is clip space's bottom edge, as nothing flips it. The
// locations must match the attributes set up in create.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The mode picks the source: below 0.5 the vertex colour alone, below 1.5 the sprite times that
// colour, and above that the distance field in the atlas. Having the three in one program lets a
// batch mix them without a switch. The output has straight alpha, which the blend function in draw
// expects.
const char* const kUiFragment = R"(
precision highp float;
uniform sampler2D uSprite;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in float vMode;
out vec4 fragColor;
void main() {
    if (vMode < 0.5) {
        fragColor = vColor;
    } else if (vMode < 1.5) {
        fragColor = texture(uSprite, vUv) * vColor;
    } else {
        // Distance field: 128 is the edge; the ramp is one screen pixel wide.
        float d = texture(uAtlas, vUv).r;
        float w = max(fwidth(d) * 0.5, 1.0 / 255.0);
        float coverage = smoothstep(128.0 / 255.0 - w, 128.0 / 255.0 + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * coverage);
    }
}
)";

// An uploaded texture and what it was made from. The revision is compared with the source's to
// find changed pixels. The weak pointer shows that a sprite has died without keeping it alive;
// atlas entries leave isSprite false, so collect passes over them.
struct CachedTexture {
    GLuint texture = 0;
    std::uint64_t revision = 0;
    std::weak_ptr<const ui::Sprite> sprite; // what an entry of a sprite follows
    bool isSprite = false;
    bool used = false;
};

} // namespace

struct UiRenderer::State {
    gl::Program program;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::size_t vertexCapacity = 0;
    std::size_t indexCapacity = 0;
    GLuint white = 0;
    // Keyed by the address of a sprite or an atlas. An address can be reused after its sprite
    // dies, so spriteTexture checks the weak pointer as well.
    std::unordered_map<const void*, CachedTexture> textures;
    ui::DrawList list;
    std::vector<const ui::Canvas*> canvases;
    UiStatistics statistics;

    // The GL context must still be current here. Names not yet made are 0, which GL ignores, so a
    // create that fails halfway can end here too.
    ~State() {
        for (auto& [key, cached] : textures) {
            glDeleteTextures(1, &cached.texture);
        }
        glDeleteTextures(1, &white);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
        glDeleteVertexArrays(1, &vertexArray);
    }

    // Rows come without padding, so the unpack alignment is 1; with the default of 4, an atlas 5
    // pixels wide would be read in steps of 8 bytes and come out skewed. The new texture stays
    // bound on the active unit.
    static GLuint makeTexture(GLenum internalFormat, GLenum format, int width, int height,
                              const std::uint8_t* pixels) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                     GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return texture;
    }

    // Gives white for a missing or empty sprite, since white times the vertex colour leaves that
    // colour as it is. Code that edits a sprite's pixels must also change its revision, or the old
    // image stays.
    GLuint spriteTexture(const ui::Sprite* sprite) {
        if (!sprite || sprite->rgba.empty()) {
            return white;
        }
        CachedTexture& cached = textures[sprite];
        cached.used = true;
        // A new entry's weak pointer is empty and so counts as expired. Sprites need a shared_ptr
        // owner: without one weak_from_this gives an empty pointer, and the pixels are uploaded
        // again for each batch that uses them.
        const bool stale = cached.sprite.expired() || cached.sprite.lock().get() != sprite;
        if (cached.texture == 0 || cached.revision != sprite->revision || stale) {
            if (cached.texture == 0) {
                cached.texture = makeTexture(GL_RGBA8, GL_RGBA, sprite->width, sprite->height,
                                             sprite->rgba.data());
            } else {
                glBindTexture(GL_TEXTURE_2D, cached.texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, sprite->rgba.data());
            }
            cached.revision = sprite->revision;
            cached.sprite = sprite->weak_from_this();
            cached.isSprite = true;
            ++statistics.uploads;
        }
        return cached.texture;
    }

    // Judges by the revision alone, without following the atlas's lifetime; the entries last until
    // the State is destroyed.
    GLuint atlasTexture(const FontAtlas* atlas) {
        if (!atlas || atlas->pixels.empty()) {
            return white;
        }
        CachedTexture& cached = textures[atlas];
        cached.used = true;
        if (cached.texture == 0 || cached.revision != atlas->revision) {
            if (cached.texture == 0) {
                cached.texture =
                    makeTexture(GL_R8, GL_RED, atlas->width, atlas->height, atlas->pixels.data());
            } else {
                glBindTexture(GL_TEXTURE_2D, cached.texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width, atlas->height, 0, GL_RED,
                             GL_UNSIGNED_BYTE, atlas->pixels.data());
            }
            cached.revision = atlas->revision;
            ++statistics.uploads;
        }
        return cached.texture;
    }

    // Drops the textures of sprites that are gone.
    void collect() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.isSprite && it->second.sprite.expired()) {
                glDeleteTextures(1, &it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Draws the built list over what the target already holds, without clearing it. An empty list
    // counts as success and returns before GL state is touched.
    bool draw(RenderTexture& target) {
        const auto& vertices = list.vertices();
        const auto& indices = list.indices();
        if (indices.empty()) {
            return true;
        }
        const RenderTexture::Parts& parts = target.parts();
        glBindFramebuffer(GL_FRAMEBUFFER, parts.outputFramebuffer);
        glViewport(0, 0, parts.width, parts.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has a source factor of 1 so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 *
        // 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        program.use();
        glUniform2f(program.uniform("uScreen"), static_cast<float>(parts.width),
                    static_cast<float>(parts.height));
        glUniform1i(program.uniform("uSprite"), 0);
        glUniform1i(program.uniform("uAtlas"), 1);

        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        const std::size_t vertexBytes = vertices.size() * sizeof(ui::DrawVertex);
        // At least doubles, so that slow growth does not reallocate on each draw: a capacity of
        // 1000 facing 1200 vertices becomes 2000, and facing 2500 becomes 2500. The buffer keeps
        // its name, so the attribute pointers set in create stay valid.
        if (vertices.size() > vertexCapacity) {
            vertexCapacity = std::max(vertices.size(), vertexCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(vertexCapacity * sizeof(ui::DrawVertex)), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices.data());
        // The index buffer binding is part of the vertex array's state, so this has to follow
        // glBindVertexArray.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        if (indices.size() > indexCapacity) {
            indexCapacity = std::max(indices.size(), indexCapacity * 2);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(indexCapacity * sizeof(std::uint32_t)), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                        indices.data());

        for (const ui::DrawBatch& batch : list.batches()) {
            // Batches keep their list order, because later ones blend over earlier ones. The unit
            // is made active before the lookup since an upload binds its texture on the active
            // unit; an atlas upload with unit 0 active would displace the sprite.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, spriteTexture(batch.sprite));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, atlasTexture(batch.atlas));
            // The last argument is a byte offset into the index buffer: firstIndex 6 gives 6 * 4 =
            // 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(batch.firstIndex * sizeof(std::uint32_t)));
            ++statistics.drawCalls;
        }
        statistics.quads += static_cast<int>(list.quadCount());
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        const std::string failure = gl::takeError();
        if (!failure.empty()) {
            log::error("[UiRenderer] Drawing the UI failed: " + failure);
            return false;
        }
        return true;
    }
};

UiRenderer::UiRenderer(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// Defaulted here, where State is a complete type, as unique_ptr needs that to destroy it.
UiRenderer::~UiRenderer() = default;

std::unique_ptr<UiRenderer> UiRenderer::create(GpuContext& context, std::string* error) {
    auto state = std::make_unique<State>();
    std::string why;
    if (!state->program.build(context.shaderVersionLine(), kUiVertex, kUiFragment, "ui", &why)) {
        if (error) {
            *error = why;
        }
        log::error("[UiRenderer] The UI shaders do not build: " + why);
        return nullptr;
    }
    glGenVertexArrays(1, &state->vertexArray);
    glGenBuffers(1, &state->vertexBuffer);
    glGenBuffers(1, &state->indexBuffer);
    glBindVertexArray(state->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, state->vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(ui::DrawVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ui::DrawVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ui::DrawVertex, u)));
    glEnableVertexAttribArray(2);
    // The four colour bytes are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ui::DrawVertex, rgba)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ui::DrawVertex, mode)));
    glBindVertexArray(0);
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    state->white = State::makeTexture(GL_RGBA8, GL_RGBA, 1, 1, whitePixel);
    const std::string failure = gl::takeError();
    if (!failure.empty()) {
        if (error) {
            *error = failure;
        }
        log::error("[UiRenderer] Setting up failed: " + failure);
        return nullptr;
    }
    return std::unique_ptr<UiRenderer>(new UiRenderer(std::move(state)));
}

// Draws the root overlay canvases of this world, lowest sorting order first, so that higher ones
// land on top. They share one list, cleared once and drawn once. The counters start again from
// zero with each call.
bool UiRenderer::render(const World& world, RenderTexture& target, float dpi) {
    State& s = *m_state;
    s.statistics = {};
    s.canvases.clear();
    for (const ui::Canvas* canvas : ui::Canvas::all()) {
        if (&canvas->world() == &world && canvas->isRootCanvas() &&
            canvas->renderMode == ui::RenderMode::ScreenSpaceOverlay) {
            s.canvases.push_back(canvas);
        }
    }
    // Insertion sort by sorting order: stable, and no allocation.
    for (std::size_t i = 1; i < s.canvases.size(); ++i) {
        const ui::Canvas* canvas = s.canvases[i];
        std::size_t j = i;
        // Strictly greater, so canvases of equal order keep their sequence: orders 2, 1, 1 become
        // 1, 1, 2 without the two 1s changing places.
        for (; j > 0 && s.canvases[j - 1]->sortingOrder > canvas->sortingOrder; --j) {
            s.canvases[j] = s.canvases[j - 1];
        }
        s.canvases[j] = canvas;
    }
    const glm::vec2 size{static_cast<float>(target.width()), static_cast<float>(target.height())};
    s.list.clear();
    for (const ui::Canvas* canvas : s.canvases) {
        // settle receives the target's size and the dpi before the list is built from the canvas.
        // The cast is needed because the canvases are held as const here.
        const_cast<ui::Canvas*>(canvas)->settle(size, dpi);
        s.list.build(*canvas);
        ++s.statistics.canvases;
    }
    s.collect();
    return s.draw(target);
}

// Draws one canvas as it stands: there is no settle, so the caller must have prepared it for this
// target, and no test of world or render mode. collect is not called either, so textures of dead
// sprites wait for the next render.
bool UiRenderer::renderCanvas(const ui::Canvas& canvas, RenderTexture& target) {
    State& s = *m_state;
    s.statistics = {};
    s.list.clear();
    s.list.build(canvas);
    s.statistics.canvases = 1;
    return s.draw(target);
}

// The reference points into the live State, and the next render or renderCanvas resets it; copy
// the values to keep them.
const UiStatistics& UiRenderer::lastStatistics() const {
    return m_state->statistics;
}

} // namespace engine
