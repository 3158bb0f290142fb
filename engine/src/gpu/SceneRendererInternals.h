#pragma once
// What the renderer's companions (the outline) share with it: its GPU copies of meshes, so that a
// mesh drawn by both is uploaded once.

#include "GpuCache.h"

namespace engine {
class SceneRenderer;

gl::GpuCache& gpuCacheOf(SceneRenderer& renderer);
} // namespace engine
