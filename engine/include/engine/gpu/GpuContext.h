#pragma once
// A current OpenGL ES 3.0 (or WebGL2) context: what the renderer draws with.
//
//     std::string why;
//     std::unique_ptr<GpuContext> context = createHeadlessGpuContext(&why);
//     if (!context) { log::error("no GPU: " + why); ... }   // no display, no driver
//     auto renderer = SceneRenderer::create(*context, &why); // draws into render textures
//
// Natively the headless context comes from EGL without any window system (Mesa's surfaceless
// platform): everything is drawn into off-screen render textures. A window's context (GLFW) or
// the browser's (WebGL2) is another implementation of this interface; the renderer needs no
// more than a context that is current on the calling thread and the shader version line it takes.
// Every GPU call happens on the thread that made the context.

#include <memory>
#include <string>

namespace engine {

class GpuContext {
public:
    virtual ~GpuContext() = default;

    // Makes the context current on the calling thread; false (logged) when it cannot.
    virtual bool makeCurrent() = 0;
    // The first line of every shader, for the language this context takes ("#version 300 es"
    // on OpenGL ES and WebGL2; a desktop GL context would give "#version 330 core").
    virtual const char* shaderVersionLine() const = 0;
    // The driver's name and version, for logs ("llvmpipe ... OpenGL ES 3.2 Mesa ...").
    virtual std::string description() const = 0;
    // After the platform gave a lost context back (a web page's WebGL context): makes it current
    // and turns on again the extensions it had. Everything made on it before is gone; a new
    // renderer and new render textures are needed. False (logged) when it cannot.
    virtual bool restore() { return makeCurrent(); }
};

// A context with no window, current on the calling thread; null, with the reason in *error,
// when the machine cannot make one (no EGL, no driver, or the web build, which has no headless
// context: there the renderer draws on a page's canvas, createCanvasGpuContext).
std::unique_ptr<GpuContext> createHeadlessGpuContext(std::string* error = nullptr);

// The web build: a WebGL2 context on the page's canvas that the CSS selector names ("#view"),
// current on the calling (main) thread, with no multisampling of its own (render textures do
// that) and its pixels kept between frames so the page can read them. Draw with
// RenderTexture::presentToScreen(). Null, with the reason in *error, when the browser gives no
// WebGL2 for that canvas; natively always null (a window's context comes from the window).
std::unique_ptr<GpuContext> createCanvasGpuContext(const char* canvasSelector,
                                                   std::string* error = nullptr);

} // namespace engine
