// Compiling and linking a GLSL program, with the compiler's words in the error. Needs a current
// GL context.
#pragma once
#include <string>

namespace desktop {

// 0 on failure, with `error` saying why.
unsigned BuildProgram(const char* vertex, const char* fragment, std::string& error);

}  // namespace desktop
