#include "engine/gpu/GpuLimits.h"

#include "Gl.h"

namespace engine {

int maxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    gl::takeError();
    return size;
}

void finishGpu() {
    glFinish();
}

} // namespace engine
