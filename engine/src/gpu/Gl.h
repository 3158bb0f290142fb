#pragma once
// The OpenGL ES 3.0 API, as natively (libGLESv2) and in the web build (WebGL2) alike.

#include <GLES3/gl3.h>
#include <string>

namespace engine::gl {

// The first pending GL error as text ("GL_INVALID_OPERATION"), or empty; clears every pending one.
std::string takeError();

// The colour format of the renderer's high-range buffers (the scene before tone mapping, the
// studio environment): RGBA16F where the context can render to it (OpenGL ES with
// EXT_color_buffer_half_float or _float, WebGL2 with EXT_color_buffer_float), else RGBA8, which
// clips light above 1 but still draws. Probed on the current context with a 1 x 1 framebuffer.
struct ColorFormat {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};
ColorFormat highRangeColorFormat();

// "<renderer>, <version>" of the current context, as contexts describe themselves.
inline std::string rendererDescription() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

} // namespace engine::gl
