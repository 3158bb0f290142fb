#pragma once
// The key light's shadow map: the depth of the shadow casters as a directional light sees them,
// fitted around their bounds, for soft percentage-closer filtering in the lit and floor shaders.

#include "Gl.h"
#include "GlProgram.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine::gl {

struct GpuPrimitive;

struct ShadowCaster {
    const GpuPrimitive* primitive;
    glm::mat4 model;
};

class ShadowMap {
public:
    static constexpr int size = 1024;

    ~ShadowMap();
    // The depth texture, its two samplers and the depth program; false with the reason.
    bool create(const char* versionLine, std::string* error);

    // Draws the casters' depth as seen along the light's direction, fitted to the box
    // (min, max) around them. Leaves framebuffer 0 bound.
    void render(const std::vector<ShadowCaster>& casters, const glm::vec3& direction,
                const glm::vec3& boundsMin, const glm::vec3& boundsMax);

    // Binds the map for comparisons (sampler2DShadow) and for its depths, each to its unit when
    // that is not negative.
    void bind(int compareUnit, int rawUnit) const;

    // World to map: xy the map's coordinates, z the depth, all 0..1.
    const glm::mat4& matrix() const { return m_matrix; }
    // The metres one map unit spans across, and along the light.
    float widthMetres() const { return m_width; }
    float depthMetres() const { return m_depth; }

private:
    Program m_program;
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    GLuint m_compareSampler = 0;
    GLuint m_rawSampler = 0;
    glm::mat4 m_matrix{1.0f};
    float m_width = 1.0f;
    float m_depth = 1.0f;
};

} // namespace engine::gl
