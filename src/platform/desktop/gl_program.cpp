// GLSL program building.
#define GL_GLEXT_PROTOTYPES 1
#include "desktop/gl_program.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace desktop {

// Each stage is compiled by the same lambda, which writes `error` itself and returns 0, a name GL
// does not give to a shader.
unsigned BuildProgram(const char* vertex, const char* fragment, std::string& error) {
    auto compile = [&](GLenum type, const char* src) -> GLuint {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // The info log is cut to fit the buffer and is always terminated. It must be read
            // before the shader is deleted.
            char log[2048];
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader: ") + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it. GL frees it together with the program, so this is
    // right whether the link worked or not.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace desktop
