#pragma once
// The image-based lighting of the neutral studio, made on the GPU when the renderer starts: the
// environment itself (a cube map with mips), its GGX-prefiltered mip chain for specular light,
// its diffuse irradiance and the split-sum BRDF table.

#include "Gl.h"
#include "GlProgram.h"

#include <string>

namespace engine::gl {

struct StudioEnvironment {
    GLuint environment = 0; // cube, RGBA16F, mipmapped
    GLuint prefiltered = 0; // cube, RGBA16F, mip level i for roughness i / (levels - 1)
    GLuint irradiance = 0;  // cube, RGBA16F
    GLuint brdfLut = 0;     // 2D, RG in RGBA16F: scale and bias of F0 by (n.v, roughness)
    int prefilteredLevels = 0;

    // Draws all four; false with the reason in *error. Leaves the default framebuffer bound.
    bool generate(const char* versionLine, std::string* error);
    void release();

    // Another environment cube (mipmapped, faces of sourceSize) prefiltered as the studio's is,
    // into a new cube with prefilteredLevels levels that the caller owns; 0 when the driver
    // cannot. Leaves the default framebuffer bound and changes the bound program.
    GLuint prefilter(GLuint source, int sourceSize);

private:
    Program m_prefilter;
};

} // namespace engine::gl
