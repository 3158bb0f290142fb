#pragma once
// The scene's lightmap list: baked light as textures, which renderers point into with their
// lightmap index and scale/offset (MeshRenderer.h) through their second texture coordinates.
//
//     LightmapSettings& settings = lightmapSettings();
//     settings.lightmaps.push_back({baked});          // entry 0
//     renderer.lightmapIndex = 0;
//     renderer.lightmapScaleOffset = {0.5f, 0.5f, 0.5f, 0.0f}; // its quarter of the texture
//
// A lit renderer reads the colour lightmap (sRGB) at uv2 * scale + offset (the first coordinate
// set where its mesh has no second one) and takes it as the diffuse light that the environment
// gives otherwise: black in the lightmap is no ambient light there, white the light of a white
// sky. Punctual lights and reflections are added as before. An index outside the list, or an
// entry without a texture, leaves the renderer lit by the environment. One list per process,
// as a scene has one; tests call reset().

#include <memory>
#include <vector>

namespace engine {

class Texture;

struct LightmapData {
    std::shared_ptr<Texture> lightmapColor;
};

struct LightmapSettings {
    std::vector<LightmapData> lightmaps;

    void reset() { lightmaps.clear(); }
};

LightmapSettings& lightmapSettings();

} // namespace engine
