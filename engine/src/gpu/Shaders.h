#pragma once
// The renderer's shaders in GLSL ES 3.00, without their #version line (the context gives it, so
// that a desktop GL context can take the same sources).

namespace engine::shaders {

// A triangle over the whole viewport from gl_VertexID alone; passes vUv (0..1).
extern const char* const fullscreenVertex;
// The studio environment drawn into one face of a cube map (uFace 0..5).
extern const char* const studioFragment;
// GGX prefiltering of the environment for one roughness (uRoughness) into one mip level.
extern const char* const prefilterFragment;
// Cosine-weighted diffuse irradiance of the environment.
extern const char* const irradianceFragment;
// The split-sum BRDF table: scale and bias of F0 by (n.v, roughness).
extern const char* const brdfLutFragment;
// Meshes: the metallic-roughness BRDF with image-based and punctual light, into the HDR target.
extern const char* const pbrVertex;
extern const char* const pbrFragment;
// Depth of shadow casters as the key light sees them.
extern const char* const shadowVertex;
extern const char* const shadowFragment;
// The floor disc with its soft shadow (unlit, blended over the background).
extern const char* const floorVertex;
extern const char* const floorFragment;
// The environment behind everything, for cameras that clear to the skybox.
extern const char* const skyboxFragment;
// Exposure, tone mapping and sRGB encoding of the HDR target into the 8-bit one.
extern const char* const toneMapFragment;

} // namespace engine::shaders
