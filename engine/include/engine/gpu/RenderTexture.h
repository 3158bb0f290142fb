#pragma once
// An off-screen target the renderer draws into, and reading its pixels back.
//
//     std::string why;
//     auto target = RenderTexture::create(1280, 720, 4, &why);  // 4 samples per pixel
//     renderer.render(world, camera, *target);                   // SceneRenderer.h
//     Image shot = target->readPixels();                          // 8-bit sRGB RGBA, top row first
//
// On screen: target->presentToScreen() after the render copies the result to the window or canvas.
//
// Inside it holds a high-range colour buffer with depth (multisampled when asked, resolved
// before tone mapping) and the 8-bit sRGB result that readPixels() returns. The alpha of the
// result is coverage where the camera cleared to a transparent colour. Made, used and destroyed
// on the thread of the GPU context (GpuContext.h), while that context lives.

#include "engine/gpu/Image.h"

#include <memory>
#include <string>

namespace engine {

class RenderTexture {
public:
    // Samples 1 draws without multisampling; more are clamped to what the driver offers. Null,
    // with the reason in *error, for a size of 0 or one beyond the driver's limit, or a driver
    // that cannot render to a high-range colour buffer.
    static std::unique_ptr<RenderTexture> create(int width, int height, int samples = 4,
                                                 std::string* error = nullptr);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const;
    int height() const;
    int samples() const;

    // The 8-bit result as it is now; empty (logged) when the GPU cannot give it.
    Image readPixels() const;
    // Copies the 8-bit result into the lower left of the context's own framebuffer (a window's
    // or the web page's canvas), pixel for pixel; false (logged) when the GPU refused.
    bool presentToScreen() const;

    struct Parts; // the GL objects, for the renderer
    Parts& parts() const { return *m_parts; }

private:
    explicit RenderTexture(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> m_parts;
};

} // namespace engine
