// Shader programs of the OpenGL device's draw paths.
#pragma once
#include <epoxy/gl.h>

namespace platform::gfx {

// Compiles and links a vertex and a fragment shader into one program; 0 when
// either does not compile or the program does not link (nothing is left).
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace platform::gfx
