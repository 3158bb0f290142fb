#include "engine/input/GlfwInputSource.h"

#include "engine/core/Log.h"

#include <GLFW/glfw3.h>
#include <map>

namespace engine {

struct GlfwInputSource::Previous {
    GLFWcursorposfun cursor = nullptr;
    GLFWmousebuttonfun button = nullptr;
    GLFWscrollfun scroll = nullptr;
    GLFWkeyfun key = nullptr;
    GLFWframebuffersizefun size = nullptr;
    GLFWwindowfocusfun focus = nullptr;
    GLFWcharfun character = nullptr;
};

namespace {
// Callbacks find their source through the window; the window's user pointer stays its owner's.
std::map<GLFWwindow*, GlfwInputSource*>& sources() {
    static std::map<GLFWwindow*, GlfwInputSource*> map;
    return map;
}
} // namespace

GlfwInputSource::GlfwInputSource(GLFWwindow* window) : m_window(window), m_previous(new Previous) {
    if (!m_window) {
        log::error("[GlfwInputSource] No window: no input will arrive");
        return;
    }
    sources()[m_window] = this;
    int width = 0, height = 0;
    glfwGetFramebufferSize(m_window, &width, &height);
    m_events.resized({width, height});
    m_events.display({width, height}, false);
    m_previous->cursor = glfwSetCursorPosCallback(m_window, onCursor);
    m_previous->button = glfwSetMouseButtonCallback(m_window, onButton);
    m_previous->scroll = glfwSetScrollCallback(m_window, onScroll);
    m_previous->key = glfwSetKeyCallback(m_window, onKey);
    m_previous->size = glfwSetFramebufferSizeCallback(m_window, onSize);
    m_previous->focus = glfwSetWindowFocusCallback(m_window, onFocus);
    m_previous->character = glfwSetCharCallback(m_window, onChar);
}

GlfwInputSource::~GlfwInputSource() {
    if (m_window) {
        glfwSetCursorPosCallback(m_window, m_previous->cursor);
        glfwSetMouseButtonCallback(m_window, m_previous->button);
        glfwSetScrollCallback(m_window, m_previous->scroll);
        glfwSetKeyCallback(m_window, m_previous->key);
        glfwSetFramebufferSizeCallback(m_window, m_previous->size);
        glfwSetWindowFocusCallback(m_window, m_previous->focus);
        glfwSetCharCallback(m_window, m_previous->character);
        sources().erase(m_window);
    }
    delete m_previous;
}

RawInput GlfwInputSource::sample() {
    if (m_window) {
        GLFWmonitor* monitor = glfwGetWindowMonitor(m_window);
        GLFWmonitor* shown = monitor ? monitor : glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = shown ? glfwGetVideoMode(shown) : nullptr;
        int width = 0, height = 0;
        glfwGetFramebufferSize(m_window, &width, &height);
        m_events.display(mode ? glm::ivec2(mode->width, mode->height) : glm::ivec2(width, height),
                         monitor != nullptr);
    }
    return m_events.sample();
}

glm::vec2 GlfwInputSource::cursorScale() const {
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    glfwGetWindowSize(m_window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(m_window, &pixelWidth, &pixelHeight);
    return {windowWidth > 0 ? float(pixelWidth) / float(windowWidth) : 1.0f,
            windowHeight > 0 ? float(pixelHeight) / float(windowHeight) : 1.0f};
}

GlfwInputSource* GlfwInputSource::sourceOf(GLFWwindow* window) {
    auto it = sources().find(window);
    return it == sources().end() ? nullptr : it->second;
}

void GlfwInputSource::onCursor(GLFWwindow* window, double x, double y) {
    if (GlfwInputSource* source = sourceOf(window)) {
        const glm::vec2 scale = source->cursorScale();
        source->m_events.mouseMovedTopLeft(float(x) * scale.x, float(y) * scale.y);
        if (source->m_previous->cursor) {
            source->m_previous->cursor(window, x, y);
        }
    }
}

void GlfwInputSource::onButton(GLFWwindow* window, int button, int action, int mods) {
    if (GlfwInputSource* source = sourceOf(window)) {
        // GLFW numbers buttons left 0, right 1, middle 2: the engine's order.
        source->m_events.mouseButton(button, action == GLFW_PRESS);
        if (source->m_previous->button) {
            source->m_previous->button(window, button, action, mods);
        }
    }
}

void GlfwInputSource::onScroll(GLFWwindow* window, double dx, double dy) {
    if (GlfwInputSource* source = sourceOf(window)) {
        source->m_events.wheel(float(dy));
        if (source->m_previous->scroll) {
            source->m_previous->scroll(window, dx, dy);
        }
    }
}

void GlfwInputSource::onKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (GlfwInputSource* source = sourceOf(window)) {
        if (action != GLFW_REPEAT) {
            source->m_events.key(keyFromGlfw(key), action == GLFW_PRESS);
        }
        if (source->m_previous->key) {
            source->m_previous->key(window, key, scancode, action, mods);
        }
    }
}

void GlfwInputSource::onChar(GLFWwindow* window, unsigned int codePoint) {
    if (GlfwInputSource* source = sourceOf(window)) {
        source->m_events.typed(static_cast<char32_t>(codePoint));
        if (source->m_previous->character) {
            source->m_previous->character(window, codePoint);
        }
    }
}

void GlfwInputSource::onSize(GLFWwindow* window, int width, int height) {
    if (GlfwInputSource* source = sourceOf(window)) {
        source->m_events.resized({width, height});
        if (source->m_previous->size) {
            source->m_previous->size(window, width, height);
        }
    }
}

void GlfwInputSource::onFocus(GLFWwindow* window, int focused) {
    if (GlfwInputSource* source = sourceOf(window)) {
        if (!focused) {
            source->m_events.focusLost();
        }
        if (source->m_previous->focus) {
            source->m_previous->focus(window, focused);
        }
    }
}

} // namespace engine
