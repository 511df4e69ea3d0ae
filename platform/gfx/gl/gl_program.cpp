/*
 * Compiles a vertex and a fragment shader and links them only when both compiled, returning the
 * program or 0. Both shader objects are deleted after linking on every path; while attached they
 * live on with the program. A failed link deletes the program too, so a 0 result leaves no GL
 * object behind.
 */
#include "platform/gfx/gl/gl_program.h"

namespace platform::gfx {

namespace {

GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  // A shader that fails to compile is deleted at once, and 0 makes LinkProgram skip creating the
  // program.
  if (ok != GL_TRUE) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  GLuint program = 0;
  if (vertex && fragment) {
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
  }
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  if (program) glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE && program) {
    glDeleteProgram(program);
    program = 0;
  }
  return program;
}

}  // namespace platform::gfx
