// The generated fixed-function program of the OpenGL device: vertex
// blending through the world palette, per-vertex lighting, texture
// coordinate generation and transforms for two stages, and the two stages'
// colour and alpha operations with specular and the alpha test.
#pragma once

namespace platform::gfx {

extern const char* const kFixedFunctionVertexShader;
extern const char* const kFixedFunctionFragmentShader;

}  // namespace platform::gfx
