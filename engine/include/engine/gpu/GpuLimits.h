#pragma once
// What the current context can take, and waiting for it: for loaders that check a model against
// the GPU before uploading it, and for timing frames.
//
//     auto context = createHeadlessGpuContext(&why);        // GpuContext.h
//     options.maxTextureSize = maxTextureSize();             // e.g. 16384
//     renderer->render(world, camera, *target); finishGpu(); // the frame is done on the GPU
//
// Both need a context current on the calling thread.

namespace engine {

// The largest texture side in pixels the context takes (GL_MAX_TEXTURE_SIZE); 0 without one.
int maxTextureSize();
// Returns once the GPU has done everything asked of it so far (glFinish).
void finishGpu();

} // namespace engine
