#pragma once
// A linked shader program with its uniform locations looked up once by name.

#include "Gl.h"

#include <map>
#include <string>
#include <string_view>

namespace engine::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles both stages with the version line in front and links them; false with the
    // compiler's log in *error.
    bool build(const char* versionLine, const char* vertex, const char* fragment,
               const std::string& name, std::string* error);

    GLuint id() const { return m_program; }
    void use() const { glUseProgram(m_program); }
    // -1 for a uniform the program does not have (the GL calls then do nothing).
    GLint uniform(std::string_view name);

private:
    GLuint m_program = 0;
    std::map<std::string, GLint, std::less<>> m_uniforms;
};

} // namespace engine::gl
