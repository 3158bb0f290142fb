#pragma once
// A desktop window with its GPU context, made with GLFW on X11: what the renderer draws into
// when the application shows its view on screen. The context is OpenGL ES 3.0 through EGL when
// the driver offers it (shaders then start "#version 300 es"), else desktop OpenGL 3.3 core
// ("#version 330 core"); shaderVersionLine() tells the renderer which.
//
//     std::string why;
//     auto window = GlfwWindow::create({1280, 720, "Zelvar"}, &why);
//     if (!window) { log::info("no window: " + why); ... }   // no display, no driver
//     auto renderer = SceneRenderer::create(*window, &why);
//     while (!window->shouldClose()) {
//         window->pollEvents();
//         renderer->render(world, camera, *frame);            // a RenderTexture of
//         framebufferSize() window->present(*frame);                             // copied to the
//         window, shown
//     }
//
// One window per process (GLFW is initialised with the first and terminated with the last).
// Everything runs on the thread that made it. Built when the build option ZELVAR_GLFW_INPUT is
// on (native builds; engine/input/GlfwInputSource.h feeds the window's input to engine Input).

#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct GLFWwindow;

namespace engine {

struct WindowSettings {
    int width = 1280; // window units (pixels unless the screen scales)
    int height = 720;
    std::string title = "Zelvar";
    bool visible = true;
    bool vsync = true; // swap once per screen refresh
};

class GlfwWindow final : public GpuContext {
public:
    // Null, with the reason in *error, when there is no display (no $DISPLAY, or the X server
    // cannot be reached) or no context of either kind can be made.
    static std::unique_ptr<GlfwWindow> create(const WindowSettings& settings,
                                              std::string* error = nullptr);
    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    bool makeCurrent() override;
    const char* shaderVersionLine() const override;
    std::string description() const override;

    GLFWwindow* handle() const { return m_window; }
    // Whether the user asked the window to close (or requestClose() did).
    bool shouldClose() const;
    void requestClose();
    void setTitle(const std::string& title);
    // Handles the window system's events (input callbacks run in here).
    void pollEvents();
    // The drawable size in pixels (larger than the window size on a scaling screen).
    glm::ivec2 framebufferSize() const;
    // Copies the frame into the window (stretched when the sizes differ) and shows it. False
    // (logged) when the GPU failed.
    bool present(const RenderTexture& frame);

private:
    GlfwWindow(GLFWwindow* window, bool desktopGl);
    GLFWwindow* m_window;
    bool m_desktopGl;
};

} // namespace engine
