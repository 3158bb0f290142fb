#include "GlProgram.h"

#include <vector>

namespace engine::gl {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint compile(GLenum stage, const char* versionLine, const char* source, std::string* error) {
    const GLuint shader = glCreateShader(stage);
    const char* parts[] = {versionLine, "\n", source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) {
            *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                     " shader: " + infoLog(shader, false);
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

Program::~Program() {
    if (m_program) {
        glDeleteProgram(m_program);
    }
}

bool Program::build(const char* versionLine, const char* vertex, const char* fragment,
                    const std::string& name, std::string* error) {
    std::string why;
    const GLuint vs = compile(GL_VERTEX_SHADER, versionLine, vertex, &why);
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, versionLine, fragment, &why) : 0;
    if (!vs || !fs) {
        if (vs) {
            glDeleteShader(vs);
        }
        if (error) {
            *error = "program '" + name + "': " + why;
        }
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) {
            *error = "program '" + name + "' does not link: " + infoLog(m_program, true);
        }
        glDeleteProgram(m_program);
        m_program = 0;
        return false;
    }
    return true;
}

GLint Program::uniform(std::string_view name) {
    auto found = m_uniforms.find(name);
    if (found != m_uniforms.end()) {
        return found->second;
    }
    const std::string key(name);
    const GLint location = glGetUniformLocation(m_program, key.c_str());
    m_uniforms.emplace(key, location);
    return location;
}

} // namespace engine::gl
