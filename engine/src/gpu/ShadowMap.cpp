/*
 * Draws the depth of shadow casters as a directional light sees them into a square texture, for
 * later passes to sample. create must succeed before render, which fits an orthographic view round
 * the given bounds, fills the texture and stores the matrix and spans needed to look it up. bind
 * then puts that one texture on up to two units, with a different sampler for each way of reading.
 * The GL objects last until the destructor, which needs the context current.
 */
#include "ShadowMap.h"

#include "GpuCache.h"
#include "Shaders.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {

ShadowMap::~ShadowMap() {
    glDeleteSamplers(1, &m_compareSampler);
    glDeleteSamplers(1, &m_rawSampler);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_texture);
}

bool ShadowMap::create(const char* versionLine, std::string* error) {
    if (!m_program.build(versionLine, shaders::shadowVertex, shaders::shadowFragment, "shadow",
                         error)) {
        return false;
    }
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // One texture, two ways to read it: filtered comparisons, and plain depths for the floor's
    // search for casters.
    glGenSamplers(1, &m_compareSampler);
    // A sampler overrides the texture's own settings on its unit. This one yields the result of
    // reference <= stored depth, so 1 means lit, and linear filtering lets the driver blend
    // neighbouring results.
    glSamplerParameteri(m_compareSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(m_compareSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_compareSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_compareSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_compareSampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(m_compareSampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenSamplers(1, &m_rawSampler);
    // Without comparison a depth texture has to be read with nearest filtering; under ES 3.0 a
    // linear filter makes it incomplete.
    glSamplerParameteri(m_rawSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(m_rawSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(m_rawSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_rawSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::string glError = takeError();
    if (!complete || !glError.empty()) {
        if (error) {
            *error = "the shadow map cannot be made: the driver cannot render depth textures" +
                     (glError.empty() ? std::string() : " (" + glError + ")");
        }
        return false;
    }
    return true;
}

void ShadowMap::render(const std::vector<ShadowCaster>& casters, const glm::vec3& direction,
                       const glm::vec3& boundsMin, const glm::vec3& boundsMax) {
    // The sphere round the box is fitted, so the map's span does not change with the light's
    // direction. A box from (-1, -1, -1) to (1, 1, 1) gives a radius of about 1.73. The minimum of
    // 0.01 keeps the projection from collapsing when the box is a point.
    const glm::vec3 centre = (boundsMin + boundsMax) * 0.5f;
    const float radius = std::max(glm::length(boundsMax - boundsMin) * 0.5f, 0.01f);
    glm::vec3 d =
        glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0.0f, -1.0f, 0.0f);
    // lookAt breaks down when up is parallel to the view, so a light within about 8 degrees of
    // vertical takes x as up.
    const glm::vec3 up =
        std::abs(d.y) > 0.99f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 view = glm::lookAt(centre - d * radius * 2.0f, centre, up);
    // The near plane just before the casters; the far one well behind them, so the floor under
    // them is still inside the map's depth.
    const float nearPlane = radius * 0.9f;
    // The eye is 2 radii from the centre, so the casters lie 1 to 3 radii away. With a radius of 2
    // the planes are at 1.8 and 8, and m_depth becomes 6.2.
    const float farPlane = radius * 4.0f;
    const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, nearPlane, farPlane);
    const glm::mat4 viewProjection = projection * view;
    // Takes -1..1 to 0..1 by halving and then adding 0.5. The draw below uses viewProjection
    // without this step, since the rasteriser does its own mapping.
    const glm::mat4 toUnit =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    m_matrix = toUnit * viewProjection;
    m_width = radius * 2.0f;
    m_depth = farPlane - nearPlane;

    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, size, size);
    // glClear obeys the scissor test and the depth mask, so both are set before it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that rounding does not
    // make a lit surface shadow itself.
    glPolygonOffset(1.5f, 2.0f);
    m_program.use();
    glUniformMatrix4fv(m_program.uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    for (const ShadowCaster& caster : casters) {
        glUniformMatrix4fv(m_program.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(caster.model));
        glBindVertexArray(caster.primitive->vertexArray);
        if (caster.primitive->indexed) {
            glDrawElements(GL_TRIANGLES, caster.primitive->count, GL_UNSIGNED_INT, nullptr);
        } else {
            glDrawArrays(GL_TRIANGLES, 0, caster.primitive->count);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The sampler stays on its unit after the call and overrides the settings of a texture bound there
// later, until another sampler or 0 replaces it.
void ShadowMap::bind(int compareUnit, int rawUnit) const {
    if (compareUnit >= 0) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(compareUnit));
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindSampler(static_cast<GLuint>(compareUnit), m_compareSampler);
    }
    if (rawUnit >= 0) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(rawUnit));
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindSampler(static_cast<GLuint>(rawUnit), m_rawSampler);
    }
}

} // namespace engine::gl
