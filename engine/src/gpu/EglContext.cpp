// The headless context natively: EGL on Mesa's surfaceless platform, no window system and no
// surface (the renderer draws only into framebuffer objects). Also the GL helpers of Gl.h, which
// the web build shares (its context: WebGlContext.cpp).

#include "Gl.h"
#include "engine/core/Log.h"
#include "engine/gpu/GpuContext.h"

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif

#include <cstdio>
#include <string_view>

namespace engine {

namespace gl {

std::string takeError() {
    std::string first;
    for (int guard = 0; guard < 16; ++guard) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        if (first.empty()) {
            switch (error) {
            case GL_INVALID_ENUM:
                first = "GL_INVALID_ENUM";
                break;
            case GL_INVALID_VALUE:
                first = "GL_INVALID_VALUE";
                break;
            case GL_INVALID_OPERATION:
                first = "GL_INVALID_OPERATION";
                break;
            case GL_OUT_OF_MEMORY:
                first = "GL_OUT_OF_MEMORY";
                break;
            case GL_INVALID_FRAMEBUFFER_OPERATION:
                first = "GL_INVALID_FRAMEBUFFER_OPERATION";
                break;
            default: {
                char text[32];
                std::snprintf(text, sizeof text, "GL error 0x%04x", error);
                first = text;
            }
            }
        }
    }
    return first;
}

ColorFormat highRangeColorFormat() {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLint previous = 0;
    GLint previousTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, 1, 1, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool renderable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    takeError();
    if (renderable) {
        return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    }
    static bool told = false;
    if (!told) {
        told = true;
        log::info("[gpu] The context cannot render to half floats; drawing in RGBA8 (light above "
                  "1 is clipped before tone mapping)");
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

} // namespace gl

#ifndef __EMSCRIPTEN__

namespace {

std::string eglErrorText(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", what, eglGetError());
    return text;
}

class EglSurfacelessContext final : public GpuContext {
public:
    EglSurfacelessContext(EGLDisplay display, EGLContext context)
        : m_display(display), m_context(context) {}
    ~EglSurfacelessContext() override {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
        // The display stays initialised: EGL hands the same one to the next context, and
        // terminating it unloads the driver with allocations still held (leak reports).
    }

    bool makeCurrent() override {
        if (eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) != EGL_TRUE) {
            log::error("[gpu] " + eglErrorText("eglMakeCurrent"));
            return false;
        }
        return true;
    }
    const char* shaderVersionLine() const override { return "#version 300 es"; }
    std::string description() const override { return gl::rendererDescription(); }

private:
    EGLDisplay m_display;
    EGLContext m_context;
};

} // namespace

std::unique_ptr<GpuContext> createHeadlessGpuContext(std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<GpuContext> {
        if (error) {
            *error = std::move(why);
        }
        return nullptr;
    };
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions ||
        std::string_view(clientExtensions).find("EGL_MESA_platform_surfaceless") ==
            std::string_view::npos) {
        return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        return fail("EGL has no eglGetPlatformDisplayEXT");
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        return fail(eglErrorText("eglGetPlatformDisplayEXT (surfaceless)"));
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        return fail(eglErrorText("eglInitialize"));
    }
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        const std::string why = eglErrorText("eglBindAPI (OpenGL ES)");
        eglTerminate(display);
        return fail(why);
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount < 1) {
        config = nullptr; // EGL_KHR_no_config_context: a context without a config
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        const std::string why = eglErrorText("eglCreateContext (OpenGL ES 3.0)");
        eglTerminate(display);
        return fail(why);
    }
    auto result = std::make_unique<EglSurfacelessContext>(display, context);
    if (!result->makeCurrent()) {
        return fail("the surfaceless context cannot be made current");
    }
    return result;
}

#endif

} // namespace engine
