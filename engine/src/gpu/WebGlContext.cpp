// The web build's context: WebGL2 on a canvas of the page, through Emscripten's HTML5 API.
// Natively there is no canvas, and no headless context in the web build (node has no WebGL).

#include "Gl.h"
#include "engine/core/Log.h"
#include "engine/gpu/GpuContext.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

// Rendering to half floats (the high-range buffers) is an extension in WebGL2; without it
// the renderer falls back to 8-bit buffers (gl::highRangeColorFormat).
void enableExtensions(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) {
    if (!emscripten_webgl_enable_extension(context, "EXT_color_buffer_float")) {
        emscripten_webgl_enable_extension(context, "EXT_color_buffer_half_float");
    }
}

class WebGlCanvasContext final : public GpuContext {
public:
    explicit WebGlCanvasContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : m_context(context) {}
    ~WebGlCanvasContext() override { emscripten_webgl_destroy_context(m_context); }

    bool makeCurrent() override {
        const EMSCRIPTEN_RESULT result = emscripten_webgl_make_context_current(m_context);
        if (result != EMSCRIPTEN_RESULT_SUCCESS) {
            log::error("[gpu] Cannot make the WebGL2 context current (result " +
                       std::to_string(result) + ")");
            return false;
        }
        return true;
    }
    bool restore() override {
        if (!makeCurrent()) {
            return false;
        }
        enableExtensions(m_context); // extensions are turned off with the lost context
        return true;
    }
    const char* shaderVersionLine() const override { return "#version 300 es"; }
    std::string description() const override { return gl::rendererDescription(); }

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_context;
};

} // namespace

std::unique_ptr<GpuContext> createHeadlessGpuContext(std::string* error) {
    if (error) {
        *error = "the web build has no headless GPU context";
    }
    return nullptr;
}

std::unique_ptr<GpuContext> createCanvasGpuContext(const char* canvasSelector, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE; // the render textures multisample; the canvas takes a copy
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvasSelector, &attributes);
    if (context <= 0) {
        if (error) {
            *error = std::string("the browser gives no WebGL2 context for the canvas '") +
                     canvasSelector + "' (result " + std::to_string(context) + ")";
        }
        return nullptr;
    }
    auto result = std::make_unique<WebGlCanvasContext>(context);
    if (!result->makeCurrent()) {
        if (error) {
            *error = "the WebGL2 context cannot be made current";
        }
        return nullptr;
    }
    enableExtensions(context);
    return result;
}

#else

std::unique_ptr<GpuContext> createCanvasGpuContext(const char* canvasSelector, std::string* error) {
    if (error) {
        *error = std::string("no page canvas ('") + canvasSelector + "') outside the web build";
    }
    return nullptr;
}

#endif

} // namespace engine
