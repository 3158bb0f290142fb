#include "engine/gpu/RenderTexture.h"

#include "RenderTextureParts.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

GLuint makeTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                 type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void release(RenderTexture::Parts& parts) {
    const GLuint framebuffers[] = {parts.sceneFramebuffer, parts.resolvedFramebuffer,
                                   parts.outputFramebuffer};
    glDeleteFramebuffers(3, framebuffers);
    if (parts.samples > 1) {
        glDeleteRenderbuffers(1, &parts.sceneColor);
    }
    glDeleteRenderbuffers(1, &parts.sceneDepth);
    const GLuint textures[] = {parts.resolvedColor, parts.outputColor};
    glDeleteTextures(2, textures);
    parts = RenderTexture::Parts{};
}

} // namespace

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height, int samples,
                                                     std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<RenderTexture> {
        if (error) {
            *error = std::move(why);
        }
        return nullptr;
    };
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        return fail("a render texture of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels is not possible (1 to " +
                    std::to_string(maxSize) + " each way)");
    }
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    auto parts = std::make_unique<Parts>();
    parts->width = width;
    parts->height = height;
    parts->samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));

    const gl::ColorFormat highRange = gl::highRangeColorFormat();
    parts->resolvedColor =
        makeTexture(highRange.internalFormat, highRange.format, highRange.type, width, height);
    glGenFramebuffers(1, &parts->resolvedFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, parts->resolvedFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           parts->resolvedColor, 0);

    glGenRenderbuffers(1, &parts->sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, parts->sceneDepth);
    if (parts->samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, parts->samples, GL_DEPTH_COMPONENT24,
                                         width, height);
        glGenRenderbuffers(1, &parts->sceneColor);
        glBindRenderbuffer(GL_RENDERBUFFER, parts->sceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, parts->samples, highRange.internalFormat,
                                         width, height);
        glGenFramebuffers(1, &parts->sceneFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, parts->sceneFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  parts->sceneColor);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        parts->sceneFramebuffer = parts->resolvedFramebuffer;
        parts->resolvedFramebuffer = 0;
        glGenFramebuffers(1, &parts->resolvedFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, parts->resolvedFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               parts->resolvedColor, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, parts->sceneFramebuffer);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              parts->sceneDepth);
    const GLenum sceneStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);

    parts->outputColor = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
    glGenFramebuffers(1, &parts->outputFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, parts->outputFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, parts->outputColor,
                           0);
    const GLenum outputStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, parts->resolvedFramebuffer);
    const GLenum resolvedStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::string glError = gl::takeError();
    if (sceneStatus != GL_FRAMEBUFFER_COMPLETE || outputStatus != GL_FRAMEBUFFER_COMPLETE ||
        resolvedStatus != GL_FRAMEBUFFER_COMPLETE || !glError.empty()) {
        release(*parts);
        return fail("the driver cannot render to a high-range colour buffer with depth" +
                    (glError.empty() ? std::string() : " (" + glError + ")"));
    }
    return std::unique_ptr<RenderTexture>(new RenderTexture(std::move(parts)));
}

RenderTexture::RenderTexture(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

RenderTexture::~RenderTexture() {
    release(*m_parts);
}

int RenderTexture::width() const {
    return m_parts->width;
}
int RenderTexture::height() const {
    return m_parts->height;
}
int RenderTexture::samples() const {
    return m_parts->samples;
}

bool RenderTexture::presentToScreen() const {
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_parts->outputFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_parts->width, m_parts->height, 0, 0, m_parts->width, m_parts->height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const std::string error = gl::takeError(); !error.empty()) {
        log::error("[gpu] Cannot copy the render texture to the screen: " + error);
        return false;
    }
    return true;
}

Image RenderTexture::readPixels() const {
    Image image;
    image.width = m_parts->width;
    image.height = m_parts->height;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, m_parts->outputFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const std::string error = gl::takeError(); !error.empty()) {
        log::error("[gpu] Cannot read the render texture back: " + error);
        return Image{};
    }
    // GL's rows run from the bottom; images from the top.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* top = image.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom =
            image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

} // namespace engine
