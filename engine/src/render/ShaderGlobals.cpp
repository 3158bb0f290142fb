#include "engine/render/ShaderGlobals.h"

namespace engine {

void ShaderGlobals::enableKeyword(std::string_view keyword) {
    m_keywords.emplace(keyword);
}

void ShaderGlobals::disableKeyword(std::string_view keyword) {
    if (auto found = m_keywords.find(keyword); found != m_keywords.end()) {
        m_keywords.erase(found);
    }
}

void ShaderGlobals::setKeyword(std::string_view keyword, bool enabled) {
    if (enabled) {
        enableKeyword(keyword);
    } else {
        disableKeyword(keyword);
    }
}

bool ShaderGlobals::isKeywordEnabled(std::string_view keyword) const {
    return m_keywords.find(keyword) != m_keywords.end();
}

void ShaderGlobals::setFloat(std::string_view name, float value) {
    if (auto found = m_floats.find(name); found != m_floats.end()) {
        found->second = value;
    } else {
        m_floats.emplace(std::string(name), value);
    }
}

bool ShaderGlobals::hasFloat(std::string_view name) const {
    return m_floats.find(name) != m_floats.end();
}

float ShaderGlobals::getFloat(std::string_view name, float fallback) const {
    auto found = m_floats.find(name);
    return found != m_floats.end() ? found->second : fallback;
}

void ShaderGlobals::setVector(std::string_view name, const glm::vec4& value) {
    if (auto found = m_vectors.find(name); found != m_vectors.end()) {
        found->second = value;
    } else {
        m_vectors.emplace(std::string(name), value);
    }
}

bool ShaderGlobals::hasVector(std::string_view name) const {
    return m_vectors.find(name) != m_vectors.end();
}

glm::vec4 ShaderGlobals::getVector(std::string_view name, const glm::vec4& fallback) const {
    auto found = m_vectors.find(name);
    return found != m_vectors.end() ? found->second : fallback;
}

void ShaderGlobals::reset() {
    m_keywords.clear();
    m_floats.clear();
    m_vectors.clear();
}

ShaderGlobals& shaderGlobals() {
    static ShaderGlobals globals;
    return globals;
}

} // namespace engine
