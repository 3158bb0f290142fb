// The desktop window's input source (built with ZELVAR_GLFW_INPUT): its callbacks feed the
// frame's input in engine pixels. Runs its window case only where a display is available.
#ifdef ZELVAR_GLFW_INPUT

#include "engine/input/GlfwInputSource.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(GlfwInputSource, WithoutAWindowReportsNothing) {
    CapturingLogSink log;
    World world;
    Input input(world, std::make_unique<GlfwInputSource>(nullptr));
    world.step(0.02f);
    EXPECT_EQ(input.touchCount(), 0u);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(GlfwInputSource, WindowCallbacksBecomeInput) {
    if (!glfwInit()) {
        GTEST_SKIP() << "no display for a window";
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    GLFWwindow* window = glfwCreateWindow(320, 200, "input", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        GTEST_SKIP() << "no window";
    }
    {
        World world;
        Input input(world, std::make_unique<GlfwInputSource>(window));
        // The installed callbacks, called as the window would call them.
        GLFWcursorposfun cursor = glfwSetCursorPosCallback(window, nullptr);
        glfwSetCursorPosCallback(window, cursor);
        GLFWscrollfun scroll = glfwSetScrollCallback(window, nullptr);
        glfwSetScrollCallback(window, scroll);
        GLFWmousebuttonfun button = glfwSetMouseButtonCallback(window, nullptr);
        glfwSetMouseButtonCallback(window, button);
        GLFWcharfun character = glfwSetCharCallback(window, nullptr);
        glfwSetCharCallback(window, character);
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        cursor(window, 0.0, 0.0);
        scroll(window, 0.0, 1.0);
        button(window, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
        character(window, 0x00DF); // ß
        character(window, 0x20AC); // €
        world.step(0.02f);
        EXPECT_EQ(input.mousePosition(), glm::vec2(0.0f, float(height))); // top left, y up
        EXPECT_FLOAT_EQ(input.axis("Mouse ScrollWheel"), 0.1f);
        EXPECT_TRUE(input.mouseButtonDown(1));
        EXPECT_EQ(input.typedText(), "ß€");
    }
    glfwDestroyWindow(window);
    glfwTerminate();
}

} // namespace

#endif
