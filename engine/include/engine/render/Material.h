#pragma once
// Textures and materials: what a renderer needs to know to draw a surface, as plain data.
//
// A material is a name plus named properties of four kinds: colours, floats, vectors and
// textures (each texture with an offset and a scale for its coordinates). Property names follow
// the shader conventions the content uses: "_Color" is the main colour, "_MainTex" the main
// texture, "_Metallic" and "_Roughness" the PBR factors.
//
//     auto oak = std::make_shared<Material>("Oak");
//     oak->setMainColor({0.8f, 0.6f, 0.4f, 1.0f});
//     oak->setFloat("_Roughness", 0.7f);
//     oak->setTexture("_MainTex", grain);
//     std::shared_ptr<Material> tinted = oak->copy();  // a new material, same properties
//     tinted->setMainColor({1, 0, 0, 1});               // oak is unchanged
//
// Materials are always held as std::shared_ptr<Material>: renderers and components share one
// material by pointer, and changing it changes every surface drawn with it. A component field
// of that type is written in scene and template files as {"material": "Oak"} or null; the name is
// looked up in the package the template comes from (Package.h). Where no package resolves names
// (plain scene files), or the package has no such material, the field reads null with one
// logged error at its JSON path; the enclosing record or list still loads.

#include "engine/core/Object.h"
#include "engine/scene/FieldCodec.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An image as its encoded PNG bytes; decoding is the renderer's business.
class Texture : public Object {
public:
    Texture() = default;
    Texture(std::string name, std::vector<std::uint8_t> png);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::vector<std::uint8_t>& png() const { return m_png; }
    void setPng(std::vector<std::uint8_t> png) { m_png = std::move(png); }

private:
    std::string m_name;
    std::vector<std::uint8_t> m_png;
};

// A texture property: the texture and how its coordinates are placed (uv * scale + offset).
struct TextureSlot {
    std::shared_ptr<Texture> texture;
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
};

class Material : public Object {
public:
    // Properties by name, sorted, so walking them is the same on every run.
    template <class T>
    using Properties = std::map<std::string, T, std::less<>>;

    Material() = default;
    explicit Material(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // A new material (its own identity) with the same name and properties; textures are shared.
    std::shared_ptr<Material> copy() const;

    // Each getter gives the property's value, or the fallback when the material lacks it:
    // white for colours, 0 for floats and vectors, no texture, offset 0 and scale 1.
    bool hasColor(std::string_view name) const;
    glm::vec4 color(std::string_view name) const;
    void setColor(std::string_view name, const glm::vec4& value);

    bool hasFloat(std::string_view name) const;
    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);

    bool hasVector(std::string_view name) const;
    glm::vec4 vector(std::string_view name) const;
    void setVector(std::string_view name, const glm::vec4& value);

    bool hasTexture(std::string_view name) const;
    std::shared_ptr<Texture> texture(std::string_view name) const;
    // Sets the texture and keeps the property's offset and scale.
    void setTexture(std::string_view name, std::shared_ptr<Texture> texture);
    glm::vec2 textureOffset(std::string_view name) const;
    void setTextureOffset(std::string_view name, const glm::vec2& offset);
    glm::vec2 textureScale(std::string_view name) const;
    void setTextureScale(std::string_view name, const glm::vec2& scale);

    // The colour "_Color".
    glm::vec4 mainColor() const { return color("_Color"); }
    void setMainColor(const glm::vec4& value) { setColor("_Color", value); }

    // Every property, for renderers and tools that walk them all.
    const Properties<glm::vec4>& colors() const { return m_colors; }
    const Properties<float>& floats() const { return m_floats; }
    const Properties<glm::vec4>& vectors() const { return m_vectors; }
    const Properties<TextureSlot>& textures() const { return m_textures; }

private:
    TextureSlot& slot(std::string_view name);
    const TextureSlot* findSlot(std::string_view name) const;

    std::string m_name;
    Properties<glm::vec4> m_colors;
    Properties<float> m_floats;
    Properties<glm::vec4> m_vectors;
    Properties<TextureSlot> m_textures;
};

// Material fields: {"material": name} or null, resolved through the read context (see above).
// Copies share the material.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, std::shared_ptr<Material>& value, ReadContext& context);
    static JsonTree write(const std::shared_ptr<Material>& value, WriteContext& context);
};

} // namespace engine
