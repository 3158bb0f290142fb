#pragma once
// Input from a desktop GLFW window: installs the window's cursor, button, scroll, key, character,
// size and focus callbacks and feeds an EventInputSource (EventInputSource.h) with pixels (cursor
// positions scaled to the framebuffer on HiDPI screens). Callbacks the window had before keep
// being called. Built when the build option ZELVAR_GLFW_INPUT is on (native builds only).
//
//     GLFWwindow* window = glfwCreateWindow(1280, 720, "Zelvar", nullptr, nullptr);
//     engine::Input input(world, std::make_unique<engine::GlfwInputSource>(window));
//     // the window's owner keeps calling glfwPollEvents() once per frame
//
// The source must not outlive its window; destroying it restores the previous callbacks.

#include "engine/input/EventInputSource.h"

struct GLFWwindow;

namespace engine {

class GlfwInputSource final : public InputSource {
public:
    explicit GlfwInputSource(GLFWwindow* window);
    ~GlfwInputSource() override;
    GlfwInputSource(const GlfwInputSource&) = delete;
    GlfwInputSource& operator=(const GlfwInputSource&) = delete;

    RawInput sample() override;

    EventInputSource& events() { return m_events; }
    GLFWwindow* window() const { return m_window; }

private:
    struct Previous; // the callbacks installed before
    static GlfwInputSource* sourceOf(GLFWwindow* window);
    static void onCursor(GLFWwindow* window, double x, double y);
    static void onButton(GLFWwindow* window, int button, int action, int mods);
    static void onScroll(GLFWwindow* window, double dx, double dy);
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onChar(GLFWwindow* window, unsigned int codePoint);
    static void onSize(GLFWwindow* window, int width, int height);
    static void onFocus(GLFWwindow* window, int focused);
    // Window coordinates to framebuffer pixels (2 on a HiDPI screen).
    glm::vec2 cursorScale() const;

    GLFWwindow* m_window;
    EventInputSource m_events;
    Previous* m_previous;
};

} // namespace engine
