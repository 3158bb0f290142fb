#pragma once
// Marks chosen renderers on a finished frame: an outline around their silhouette, and selection
// brackets at the corners of a box.
//
//     auto outline = OutlineRenderer::create(*context, &why);         // after SceneRenderer
//     renderer->render(world, camera, *target);                       // the frame itself
//     OutlineSettings look;                                           // white, 4 px, outside
//     outline->render(camera, {&seat, &legs}, look, *target);         // drawn over the frame
//     outline->drawBrackets(camera, box, BracketStyle{}, *target);    // box from world bounds
//
// The outline: the renderers' meshes are drawn into a mask texture of outlineTextureSize() for
// the camera's viewport (8-bit, with its own depth buffer), the mask is dilated (and, for the
// inner styles, eroded) by a separable filter in as many passes as `iterations`, and the ring is
// blended over the viewport of the target's 8-bit result in the outline colour. In Occluded mode
// the mask is what of the renderers is in view: the world's other opaque renderers on layers the
// camera shows and the settings' occluderLayers hold are drawn into the mask's depth first and
// hide what lies behind them; NotOccluded marks the whole silhouette, also through what stands in
// front. Where the target was cleared to a transparent colour the outline writes its own alpha,
// so it shows on cut-out screenshots.
//
// Brackets: three short strokes at each of the box's eight corners along its edges, a fixed
// number of pixels wide, drawn on top of everything (no depth test), clipped at the near plane.
//
// Everything runs on the context's thread after the frame's SceneRenderer::render. Renderers
// that are gone, inactive or without a mesh are left out; an empty list draws nothing.

#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class SceneRenderer;
class World;

// Whether objects in front of the outlined ones hide their outline.
enum class OutlineMode { Occluded = 0, NotOccluded = 1 };
// Which side of the silhouette the ring lies on.
enum class OutlineStyle { InAndOut = 0, In = 1, Out = 2 };

struct OutlineSettings {
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; // linear RGBA; alpha scales the ring
    float width = 4.0f;                      // ring width in pixels of the target, per pass
    OutlineMode mode = OutlineMode::Occluded;
    OutlineStyle style = OutlineStyle::Out;
    float intensity = 2.0f;         // multiplies the ring's soft edge before clamping to 1
    int iterations = 1;             // filter passes (at least 1): the ring grows by width each
    float textureSizeFactor = 1.0f; // mask size relative to the camera's viewport (0.1 to 2)
    std::uint32_t occluderLayers = 0xFFFFFFFFu; // layers that may hide the ring (Occluded mode)
};

// The mask texture's size for a viewport of this many pixels: the integer part of factor x
// width rounded down to a multiple of 4, and the integer part of factor x height; each at least
// 4 and 1 so that a tiny viewport still has a mask. Plain arithmetic, no GPU needed.
struct OutlineTextureSize {
    int width = 0;
    int height = 0;
};
OutlineTextureSize outlineTextureSize(float factor, int pixelWidth, int pixelHeight);

// A box in the world: centre, half its size along its own axes, and its rotation.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BracketStyle {
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; // linear RGBA
    float lengthFraction = 0.25f;            // each stroke's length relative to its edge
    float widthPixels = 2.0f;
};

// What the last render() did, for tests and logs.
struct OutlineStatistics {
    int outlinedPrimitives = 0;
    int occluderPrimitives = 0;
    OutlineTextureSize mask;
    int filteredTexels = 0; // the part of the mask the ring can reach, filtered and composited
};

class OutlineRenderer {
public:
    // Compiles the mask, filter, composite and bracket shaders; it shares the scene renderer's
    // GPU copies of meshes, so it must not outlive it. Null, with the reason in *error, when the
    // driver refuses a shader.
    static std::unique_ptr<OutlineRenderer> create(GpuContext& context, SceneRenderer& scene,
                                                   std::string* error = nullptr);
    ~OutlineRenderer();
    OutlineRenderer(const OutlineRenderer&) = delete;
    OutlineRenderer& operator=(const OutlineRenderer&) = delete;

    // Outlines the renderers over what the target holds, as the camera sees them. In Occluded
    // mode `world` supplies the occluders (null: nothing occludes). False (logged) when the GPU
    // failed; the target then keeps the frame without the outline.
    bool render(Camera& camera, const std::vector<const MeshRenderer*>& renderers,
                const OutlineSettings& settings, RenderTexture& target,
                const World* world = nullptr);

    // Brackets at the box's corners over what the target holds. False (logged) on a GPU error.
    bool drawBrackets(Camera& camera, const OrientedBox& box, const BracketStyle& style,
                      RenderTexture& target);

    const OutlineStatistics& lastStatistics() const;

    struct State;

private:
    explicit OutlineRenderer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace engine
