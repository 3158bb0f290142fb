// The window context: GLFW on X11, OpenGL ES 3.0 through EGL first (the API the renderer is
// written for), desktop OpenGL 3.3 core through GLX when EGL cannot make one.

#include "../Gl.h"
#include "../RenderTextureParts.h"
#include "engine/core/Log.h"
#include "engine/gpu/GlfwWindow.h"

#include <GLFW/glfw3.h>
#include <cstdlib>

namespace engine {

namespace {

std::string g_lastGlfwError;

void onGlfwError(int code, const char* description) {
    g_lastGlfwError =
        std::string(description ? description : "?") + " (GLFW error " + std::to_string(code) + ")";
}

GLFWwindow* tryWindow(const WindowSettings& settings, bool desktopGl) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, settings.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0); // the renderer draws into its own targets
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    if (desktopGl) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    } else {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    }
    return glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr,
                            nullptr);
}

} // namespace

std::unique_ptr<GlfwWindow> GlfwWindow::create(const WindowSettings& settings, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<GlfwWindow> {
        if (error) {
            *error = std::move(why);
        }
        return nullptr;
    };
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        return fail("no display ($DISPLAY is not set)");
    }
    if (settings.width <= 0 || settings.height <= 0) {
        return fail("a window needs a size above 0");
    }
    glfwSetErrorCallback(onGlfwError);
#if GLFW_VERSION_MAJOR > 3 || (GLFW_VERSION_MAJOR == 3 && GLFW_VERSION_MINOR >= 4)
    glfwInitHint(GLFW_PLATFORM, GLFW_PLATFORM_X11);
#endif
    g_lastGlfwError.clear();
    if (glfwInit() != GLFW_TRUE) {
        return fail("cannot open the display '" + std::string(display) + "': " + g_lastGlfwError);
    }
    bool desktopGl = false;
    GLFWwindow* window = tryWindow(settings, false);
    const std::string esError = g_lastGlfwError;
    if (!window) {
        desktopGl = true;
        window = tryWindow(settings, true);
    }
    if (!window) {
        const std::string why = "no OpenGL ES 3.0 context (" + esError +
                                ") and no OpenGL 3.3 core one (" + g_lastGlfwError + ")";
        glfwTerminate();
        return fail(why);
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(settings.vsync ? 1 : 0);
    return std::unique_ptr<GlfwWindow>(new GlfwWindow(window, desktopGl));
}

GlfwWindow::GlfwWindow(GLFWwindow* window, bool desktopGl)
    : m_window(window), m_desktopGl(desktopGl) {}

GlfwWindow::~GlfwWindow() {
    glfwDestroyWindow(m_window);
    glfwTerminate();
}

bool GlfwWindow::makeCurrent() {
    glfwMakeContextCurrent(m_window);
    if (glfwGetCurrentContext() != m_window) {
        log::error("[gpu] The window's context cannot be made current");
        return false;
    }
    return true;
}

const char* GlfwWindow::shaderVersionLine() const {
    return m_desktopGl ? "#version 330 core" : "#version 300 es";
}

std::string GlfwWindow::description() const {
    return gl::rendererDescription() + " (window)";
}

bool GlfwWindow::shouldClose() const {
    return glfwWindowShouldClose(m_window) == GLFW_TRUE;
}

void GlfwWindow::requestClose() {
    glfwSetWindowShouldClose(m_window, GLFW_TRUE);
}

void GlfwWindow::setTitle(const std::string& title) {
    glfwSetWindowTitle(m_window, title.c_str());
}

void GlfwWindow::pollEvents() {
    glfwPollEvents();
}

glm::ivec2 GlfwWindow::framebufferSize() const {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(m_window, &width, &height);
    return {width, height};
}

bool GlfwWindow::present(const RenderTexture& frame) {
    const RenderTexture::Parts& parts = frame.parts();
    const glm::ivec2 size = framebufferSize();
    if (size.x > 0 && size.y > 0) {
        // Both the frame's rows and the window's run from the bottom: a straight copy.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, parts.outputFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, parts.width, parts.height, 0, 0, size.x, size.y,
                          GL_COLOR_BUFFER_BIT,
                          parts.width == size.x && parts.height == size.y ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    const std::string glError = gl::takeError();
    glfwSwapBuffers(m_window);
    if (!glError.empty()) {
        log::error("[gpu] Showing the frame failed: " + glError);
        return false;
    }
    return true;
}

} // namespace engine
