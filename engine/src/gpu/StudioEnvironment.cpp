/*
 * Renders lighting textures by drawing a viewport-filling triangle into each cube face or table.
 * generate builds the programs, draws the environment cube and its mips, and then derives the
 * prefiltered and irradiance cubes from it, so that order matters; the BRDF table does not read
 * the environment. The prefilter program stays in a member, so prefilter works only after generate
 * has built it. The four textures belong to the struct until release, while the cube that
 * prefilter returns belongs to the caller.
 */
#include "StudioEnvironment.h"

#include "GlProgram.h"
#include "Shaders.h"

#include <algorithm>

namespace engine::gl {

namespace {

constexpr int environmentSize = 128;
constexpr int prefilteredSize = 64;
constexpr int prefilteredLevelCount = 6; // 64 down to 2
constexpr int irradianceSize = 16;
constexpr int brdfLutSize = 64;

// Allocates a cube with a full mip chain or a single level. The loop counts halvings down to 1: a
// size of 128 takes seven, giving 8 levels. The levels have storage but no content yet. The new
// cube stays bound on the active unit, in place of what was there.
GLuint makeCube(GLenum highRange, int size, bool mipmapped) {
    GLuint cube = 0;
    glGenTextures(1, &cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    int levels = 1;
    if (mipmapped) {
        for (int s = size; s > 1; s /= 2) {
            ++levels;
        }
    }
    glTexStorage2D(GL_TEXTURE_CUBE_MAP, levels, highRange, size, size);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    return cube;
}

// Runs the program over every face of one mip level of a cube; false when the framebuffer
// cannot take it.
bool drawFaces(GLuint framebuffer, GLuint cube, int level, int size, Program& program) {
    // The program must be in use and a vertex array bound before the call. The vertices need no
    // attributes, since the vertex shader works from gl_VertexID. A failure at one face leaves the
    // earlier faces drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size, size);
    for (int face = 0; face < 6; ++face) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                               static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), cube,
                               level);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            return false;
        }
        glUniform1i(program.uniform("uFace"), face);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    return true;
}

// The storage stops at 2x2, one level short of a full chain, and the maximum level is set to
// match. Trilinear filtering blends neighbouring roughnesses: 0.5 falls at level 2.5, half way
// between the faces of 16 and 8 pixels.
GLuint makePrefiltered(GLenum highRange) {
    GLuint cube = 0;
    glGenTextures(1, &cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glTexStorage2D(GL_TEXTURE_CUBE_MAP, prefilteredLevelCount, highRange, prefilteredSize,
                   prefilteredSize);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, prefilteredLevelCount - 1);
    return cube;
}

// The GGX prefiltered mip chain of the source cube, one roughness per level.
bool prefilterInto(GLuint framebuffer, GLuint source, int sourceSize, GLuint target,
                   Program& prefilter) {
    prefilter.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, source);
    glUniform1i(prefilter.uniform("uEnvironment"), 0);
    glUniform1f(prefilter.uniform("uSourceSize"), static_cast<float>(sourceSize));
    bool ok = true;
    for (int level = 0; level < prefilteredLevelCount && ok; ++level) {
        // Roughness runs evenly from 0 at level 0 to 1 at level 5; level 3 gets 3 / 5 = 0.6 and
        // faces of 64 >> 3 = 8 pixels.
        const float roughness =
            static_cast<float>(level) / static_cast<float>(prefilteredLevelCount - 1);
        glUniform1f(prefilter.uniform("uRoughness"), roughness);
        ok =
            drawFaces(framebuffer, target, level, std::max(1, prefilteredSize >> level), prefilter);
    }
    return ok;
}

} // namespace

// Follows the same steps as generate, with a temporary framebuffer and vertex array. The vertex
// array stays empty, but core desktop GL refuses to draw without one. Depth test, blending,
// culling and scissor test are left off afterwards.
GLuint StudioEnvironment::prefilter(GLuint source, int sourceSize) {
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    GLuint target = makePrefiltered(highRangeColorFormat().internalFormat);
    const bool ok = prefilterInto(framebuffer, source, sourceSize, target, m_prefilter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    // A GL error counts as failure even when the framebuffer was complete for each face, so the
    // caller does not get a cube with doubtful content.
    if (!ok || !takeError().empty()) {
        glDeleteTextures(1, &target);
        return 0;
    }
    return target;
}

bool StudioEnvironment::generate(const char* versionLine, std::string* error) {
    const GLenum highRange = highRangeColorFormat().internalFormat;
    Program studio;
    Program& prefilter = m_prefilter;
    Program irradianceProgram;
    Program brdf;
    if (!studio.build(versionLine, shaders::fullscreenVertex, shaders::studioFragment, "studio",
                      error) ||
        !prefilter.build(versionLine, shaders::fullscreenVertex, shaders::prefilterFragment,
                         "prefilter", error) ||
        !irradianceProgram.build(versionLine, shaders::fullscreenVertex,
                                 shaders::irradianceFragment, "irradiance", error) ||
        !brdf.build(versionLine, shaders::fullscreenVertex, shaders::brdfLutFragment, "brdf",
                    error)) {
        return false;
    }
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    // After a failure the later draws are skipped but the textures are still created; release at
    // the end then frees them together.
    bool ok = true;
    environment = makeCube(highRange, environmentSize, true);
    studio.use();
    ok = ok && drawFaces(framebuffer, environment, 0, environmentSize, studio);
    glBindTexture(GL_TEXTURE_CUBE_MAP, environment);
    // The draw filled level 0 alone. The other levels have to be made from it before the passes
    // below sample the cube.
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);

    prefiltered = makePrefiltered(highRange);
    ok = ok && prefilterInto(framebuffer, environment, environmentSize, prefiltered, prefilter);
    prefilteredLevels = prefilteredLevelCount;

    irradiance = makeCube(highRange, irradianceSize, false);
    irradianceProgram.use();
    // makeCube has just bound the irradiance cube on this unit, so the environment must be bound
    // again, or the pass would read the cube it draws into. Unit 0 is still active from
    // prefilterInto, which is why the uniform is 0.
    glBindTexture(GL_TEXTURE_CUBE_MAP, environment);
    glUniform1i(irradianceProgram.uniform("uEnvironment"), 0);
    glUniform1f(irradianceProgram.uniform("uSourceSize"), static_cast<float>(environmentSize));
    ok = ok && drawFaces(framebuffer, irradiance, 0, irradianceSize, irradianceProgram);

    glGenTextures(1, &brdfLut);
    glBindTexture(GL_TEXTURE_2D, brdfLut);
    glTexStorage2D(GL_TEXTURE_2D, 1, highRange, brdfLutSize, brdfLutSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (ok) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, brdfLut, 0);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok) {
            glViewport(0, 0, brdfLutSize, brdfLutSize);
            brdf.use();
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    const std::string glError = takeError();
    if (!ok || !glError.empty()) {
        if (error) {
            *error = "the studio lighting cannot be made: the driver cannot render to "
                     "high-range cube maps" +
                     (glError.empty() ? std::string() : " (" + glError + ")");
        }
        release();
        return false;
    }
    return true;
}

// GL ignores zero names, so this also works after a generate that failed early. Clearing the names
// makes a second call harmless, as GL may have given the old names to other textures by then.
void StudioEnvironment::release() {
    const GLuint textures[] = {environment, prefiltered, irradiance, brdfLut};
    glDeleteTextures(4, textures);
    environment = prefiltered = irradiance = brdfLut = 0;
    prefilteredLevels = 0;
}

} // namespace engine::gl
