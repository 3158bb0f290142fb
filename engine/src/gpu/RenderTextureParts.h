#pragma once
// What a RenderTexture is made of, for the renderer that draws into it.

#include "Gl.h"
#include "engine/gpu/RenderTexture.h"

namespace engine {

struct RenderTexture::Parts {
    int width = 0;
    int height = 0;
    int samples = 1;
    // Where the scene is drawn: high-range colour and depth, multisampled when samples > 1.
    GLuint sceneFramebuffer = 0;
    GLuint sceneColor = 0; // renderbuffer (multisampled) or, with one sample, the resolved texture
    GLuint sceneDepth = 0; // renderbuffer
    // The resolved high-range colour the tone map reads.
    GLuint resolvedFramebuffer = 0;
    GLuint resolvedColor = 0; // texture
    // The 8-bit sRGB-encoded result.
    GLuint outputFramebuffer = 0;
    GLuint outputColor = 0; // texture
};

} // namespace engine
