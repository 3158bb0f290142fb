#include "engine/render/Material.h"

namespace engine {

namespace {

template <class T>
bool has(const Material::Properties<T>& properties, std::string_view name) {
    return properties.find(name) != properties.end();
}

template <class T>
T valueOr(const Material::Properties<T>& properties, std::string_view name, const T& fallback) {
    const auto found = properties.find(name);
    return found == properties.end() ? fallback : found->second;
}

template <class T>
void set(Material::Properties<T>& properties, std::string_view name, const T& value) {
    const auto found = properties.find(name);
    if (found != properties.end()) {
        found->second = value;
    } else {
        properties.emplace(std::string(name), value);
    }
}

} // namespace

Texture::Texture(std::string name, std::vector<std::uint8_t> png)
    : m_name(std::move(name)), m_png(std::move(png)) {}

std::shared_ptr<Material> Material::copy() const {
    auto result = std::make_shared<Material>(m_name);
    result->m_colors = m_colors;
    result->m_floats = m_floats;
    result->m_vectors = m_vectors;
    result->m_textures = m_textures;
    return result;
}

bool Material::hasColor(std::string_view name) const {
    return has(m_colors, name);
}
glm::vec4 Material::color(std::string_view name) const {
    return valueOr(m_colors, name, glm::vec4(1.0f));
}
void Material::setColor(std::string_view name, const glm::vec4& value) {
    set(m_colors, name, value);
}

bool Material::hasFloat(std::string_view name) const {
    return has(m_floats, name);
}
float Material::getFloat(std::string_view name) const {
    return valueOr(m_floats, name, 0.0f);
}
void Material::setFloat(std::string_view name, float value) {
    set(m_floats, name, value);
}

bool Material::hasVector(std::string_view name) const {
    return has(m_vectors, name);
}
glm::vec4 Material::vector(std::string_view name) const {
    return valueOr(m_vectors, name, glm::vec4(0.0f));
}
void Material::setVector(std::string_view name, const glm::vec4& value) {
    set(m_vectors, name, value);
}

const TextureSlot* Material::findSlot(std::string_view name) const {
    const auto found = m_textures.find(name);
    return found == m_textures.end() ? nullptr : &found->second;
}

TextureSlot& Material::slot(std::string_view name) {
    auto found = m_textures.find(name);
    if (found == m_textures.end()) {
        found = m_textures.emplace(std::string(name), TextureSlot{}).first;
    }
    return found->second;
}

bool Material::hasTexture(std::string_view name) const {
    return findSlot(name) != nullptr;
}
std::shared_ptr<Texture> Material::texture(std::string_view name) const {
    const TextureSlot* found = findSlot(name);
    return found ? found->texture : nullptr;
}
void Material::setTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    slot(name).texture = std::move(texture);
}
glm::vec2 Material::textureOffset(std::string_view name) const {
    const TextureSlot* found = findSlot(name);
    return found ? found->offset : glm::vec2(0.0f);
}
void Material::setTextureOffset(std::string_view name, const glm::vec2& offset) {
    slot(name).offset = offset;
}
glm::vec2 Material::textureScale(std::string_view name) const {
    const TextureSlot* found = findSlot(name);
    return found ? found->scale : glm::vec2(1.0f);
}
void Material::setTextureScale(std::string_view name, const glm::vec2& scale) {
    slot(name).scale = scale;
}

} // namespace engine
