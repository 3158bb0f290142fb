#pragma once
// The OpenGL ES 3.0 API, as natively (libGLESv2) and in the web build (WebGL2) alike.

#include <GLES3/gl3.h>
#include <string>

namespace engine::gl {

// The first pending GL error as text ("GL_INVALID_OPERATION"), or empty; clears every pending one.
std::string takeError();

} // namespace engine::gl
