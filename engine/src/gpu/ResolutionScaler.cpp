#include "engine/gpu/ResolutionScaler.h"

#include "RenderTextureParts.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderTexture* ResolutionScaler::begin(RenderTexture& target, float scale, std::string* error) {
    m_scaled = false;
    m_scale = 1.0f;
    if (!(scale < 1.0f)) {
        return &target;
    }
    const float s = std::max(scale, 0.01f);
    const int width =
        std::max(1, static_cast<int>(std::lround(s * static_cast<float>(target.width()))));
    const int height =
        std::max(1, static_cast<int>(std::lround(s * static_cast<float>(target.height()))));
    if (width >= target.width() && height >= target.height()) {
        return &target;
    }
    if (!m_small || m_small->width() != width || m_small->height() != height ||
        m_small->samples() != target.samples()) {
        m_small.reset();
        m_small = RenderTexture::create(width, height, target.samples(), error);
        if (!m_small) {
            return nullptr;
        }
    }
    m_scaled = true;
    m_scale = static_cast<float>(height) / static_cast<float>(target.height());
    return m_small.get();
}

bool ResolutionScaler::finish(RenderTexture& target) {
    if (!m_scaled || !m_small) {
        return true;
    }
    const RenderTexture::Parts& from = m_small->parts();
    const RenderTexture::Parts& to = target.parts();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.outputFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.outputFramebuffer);
    glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const std::string error = gl::takeError(); !error.empty()) {
        log::error("[gpu] Cannot scale the frame up: " + error);
        return false;
    }
    return true;
}

} // namespace engine
