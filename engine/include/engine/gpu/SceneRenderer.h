#pragma once
// Draws a world as a camera sees it: the physically based renderer over OpenGL ES 3.0 / WebGL2.
//
//     std::string why;
//     auto context = createHeadlessGpuContext(&why);                  // GpuContext.h
//     auto renderer = SceneRenderer::create(*context, &why);          // shaders, studio lighting
//     auto target = RenderTexture::create(1280, 720, 4, &why);        // RenderTexture.h
//     renderer->render(world, camera, *target);
//     std::vector<std::uint8_t> png = encodePng(target->readPixels());
//
// What it draws: every active MeshRenderer on a layer the camera shows, each primitive of its
// mesh with the material in the same slot (a primitive without a material is skipped). Opaque
// and masked surfaces first, then blended ones sorted back to front by the centre of their world
// bounds. Lights: up to eight active Light components (directional, point with range, spot), each
// lighting only the layers of its culling mask. Image-based light comes from a neutral studio
// environment generated when the renderer is made: a prefiltered specular mip chain, diffuse
// irradiance and the split-sum table. RenderSettings (RenderSettings.h) scales the ambient and
// reflected light and gives exposure and tone mapping; the result is sRGB-encoded.
//
// The shading is the metallic-roughness model as glTF 2.0 defines it. It reads these material
// properties (Material.h); absent ones take the glTF defaults:
//   "_Color" base colour (linear RGBA, white)      "_MainTex" base colour texture (sRGB)
//   "_Metallic" (0 when absent) "_Roughness" (0.5)  "_MetallicGlossMap" (G roughness, B metal)
//   "_BumpMap" normal texture, "_BumpScale" (1)      "_OcclusionMap" (R), "_OcclusionStrength" (1)
//   "_EmissionColor" (linear, black)                 "_EmissionMap" (sRGB)
//   "_AlphaMode" 0 opaque, 1 mask, 2 blend (0)       "_Cutoff" mask threshold (0.5)
//   "_DoubleSided" non-zero draws both faces (0: back faces are culled)
// Each texture's offset and scale place its coordinates. Colour textures are uploaded as sRGB,
// the others as linear data, all mipmapped.
//
// Light units: a light's colour times its intensity is the light reaching a surface facing it,
// so intensity 1 lights a white matte surface to white; point and spot lights fade smoothly
// to nothing at their range.
//
// GPU copies of meshes and textures are made on first use and kept per object; they go when the
// object is gone (checked at each render). Changing a mesh's data in place after it was drawn is
// not seen; give the renderer a new Mesh instead. Everything runs on the context's thread.

#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"

#include <memory>
#include <string>

namespace engine {

class Camera;
class World;
namespace gl {
class GpuCache;
}

struct RenderStatistics {
    int drawCalls = 0;
    int skippedPrimitives = 0; // without a material, or with a mesh the GPU could not take
    int lights = 0;
};

class SceneRenderer {
public:
    // Compiles the shaders and generates the studio environment; null, with the reason in
    // *error, when the context cannot (missing float render targets, a shader the driver
    // refuses).
    static std::unique_ptr<SceneRenderer> create(GpuContext& context, std::string* error = nullptr);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the world as the camera sees it into the camera's viewport of the target, after
    // clearing as the camera's clear flags say. The camera's target size is set to the target's.
    // False (logged) when the GPU failed; the target then holds what was drawn.
    bool render(const World& world, Camera& camera, RenderTexture& target);

    // Every active camera of the world in the order of their depth (lower first; equal depths
    // in hierarchy order), each into its viewport of the target. False when one failed; the
    // others are still drawn.
    bool renderCameras(const World& world, RenderTexture& target);

    // What the last render() drew.
    const RenderStatistics& lastStatistics() const;

    struct State;

private:
    friend gl::GpuCache& gpuCacheOf(SceneRenderer& renderer); // for the outline's mask
    explicit SceneRenderer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace engine
