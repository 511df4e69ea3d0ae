#include "platform/gfx/gl/gl_fixed_function_shader.h"

namespace platform::gfx {

// Matrices go up as Direct3D stores them (rows of a row-vector matrix), which
// GLSL reads as the columns of the same map applied as M * p. Lighting runs
// per vertex in camera space (Direct3D's: left-handed, looking along +z),
// with the lights already carried there by the device.
const char* const kFixedFunctionVertexShader = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 weights;
layout(location = 2) in vec4 indices;
layout(location = 3) in vec4 diffuse;
layout(location = 4) in vec2 uv0;
layout(location = 5) in vec3 normal;
layout(location = 6) in vec4 specularIn;
layout(location = 7) in vec2 uv1;
layout(std140, binding = 0) uniform Palette { mat4 world[256]; };
// Matrices from here on were never set: the identity they start as (the
// block's storage past them holds whatever was there).
uniform int worldCount;
uniform mat4 view;
uniform mat4 projection;
uniform int weightCount;   // blend weights in use (0: world[0] alone)
uniform int indexed;       // matrices picked by the vertex's indices
// Per stage: the coordinate set and generation (texture coordinate index),
// the transform flags and the transform.
uniform ivec2 coordinateIndex[2];
uniform ivec2 transformFlags[2];
uniform mat4 textureMatrix[2];

uniform int lighting;
uniform int normalizeNormals;
uniform int localViewer;
uniform int specularOn;
uniform vec4 globalAmbient;
// Where each material colour comes from: 0 the material, 1 the vertex's
// diffuse colour, 2 its specular colour (resolved against the vertex format).
uniform ivec4 colourSources;  // diffuse, ambient, specular, emissive
uniform vec4 material[4];     // diffuse, ambient, specular, emissive
uniform float power;
uniform int lightCount;
uniform vec4 lightDiffuse[8];
uniform vec4 lightSpecular[8];
uniform vec4 lightAmbient[8];
uniform vec4 lightPosition[8];   // xyz camera space, w the light type
uniform vec4 lightDirection[8];  // xyz camera space, normalised
uniform vec4 lightRange[8];      // range, falloff, cos(theta / 2), cos(phi / 2)
uniform vec4 lightFalloff[8];    // attenuation 0, 1, 2

out vec4 colour;
out vec4 specular;
out vec2 texCoord[2];

mat4 Matrix(int k) {
  int i = indexed != 0 ? int(indices[k] + 0.5) : k;
  return i < worldCount ? world[i] : mat4(1.0);
}

vec4 Source(int source) {
  if (source == 1) return diffuse;
  if (source == 2) return specularIn;
  return vec4(0.0);
}

vec4 MaterialColour(int which) {
  return colourSources[which] == 0 ? material[which] : Source(colourSources[which]);
}

// What light i, of the given type, adds to the ambient, diffuse and
// highlight sums at p: nothing past a point or spot light's range or
// outside a spotlight's cone, no diffuse or highlight facing away.
void AddLight(int i, int type, vec3 p, vec3 n, vec3 toEye, inout vec3 ambient, inout vec3 lit,
              inout vec3 shine) {
  vec3 l;
  float strength = 1.0;
  bool reached = true;
  if (type == 3) {
    l = -lightDirection[i].xyz;
  } else {
    vec3 toLight = lightPosition[i].xyz - p;
    float d = length(toLight);
    reached = !(d > lightRange[i].x);
    l = d > 0.0 ? toLight / d : vec3(0.0, 0.0, -1.0);
    float a = lightFalloff[i].x + lightFalloff[i].y * d + lightFalloff[i].z * d * d;
    strength = a > 0.0 ? 1.0 / a : 1.0;
    if (type == 2) {
      float rho = dot(-l, lightDirection[i].xyz);
      float inner = lightRange[i].z;
      float outer = lightRange[i].w;
      reached = reached && !(rho <= outer);
      if (rho < inner) strength *= pow((rho - outer) / max(inner - outer, 1e-6), lightRange[i].y);
    }
  }
  if (!reached) return;
  ambient += strength * lightAmbient[i].rgb;
  float facing = dot(n, l);
  if (facing <= 0.0) return;
  lit += strength * facing * lightDiffuse[i].rgb;
  if (specularOn != 0) {
    float highlight = max(dot(n, normalize(toEye + l)), 0.0);
    if (highlight > 0.0) shine += strength * pow(highlight, power) * lightSpecular[i].rgb;
  }
}

// The lit diffuse colour and the specular colour of one vertex.
void Light(vec3 p, vec3 n) {
  vec4 cd = MaterialColour(0);
  vec4 ca = MaterialColour(1);
  vec4 cs = MaterialColour(2);
  vec4 ce = MaterialColour(3);
  vec3 ambient = globalAmbient.rgb;
  vec3 lit = vec3(0.0);
  vec3 shine = vec3(0.0);
  vec3 toEye = localViewer != 0 ? normalize(-p) : vec3(0.0, 0.0, -1.0);
  for (int i = 0; i < lightCount; ++i) AddLight(i, int(lightPosition[i].w + 0.5), p, n, toEye, ambient, lit, shine);
  colour = vec4(clamp(ce.rgb + ca.rgb * ambient + cd.rgb * lit, 0.0, 1.0), clamp(cd.a, 0.0, 1.0));
  specular = vec4(clamp(cs.rgb * shine, 0.0, 1.0), 0.0);
}

// Generated coordinates: 0 the vertex's own set, 0x10000 the camera-space
// normal, 0x20000 the camera-space position, 0x30000 the camera-space
// reflection vector.
vec2 Coordinates(int stage, vec3 p, vec3 n) {
  int generation = coordinateIndex[stage].y;
  vec4 v;
  if (generation == 1) {
    v = vec4(n, 1.0);
  } else if (generation == 2) {
    v = vec4(p, 1.0);
  } else if (generation == 3) {
    vec3 e = localViewer != 0 ? normalize(-p) : vec3(0.0, 0.0, -1.0);
    v = vec4(2.0 * dot(e, n) * n - e, 1.0);
  } else {
    // A stored pair goes through the transform as (u, v, 1, 0).
    v = vec4(coordinateIndex[stage].x == 1 ? uv1 : uv0, 1.0, 0.0);
  }
  int count = transformFlags[stage].x;
  if (count < 1 || count > 4) return v.xy;
  vec4 t = textureMatrix[stage] * v;
  // A projected transform divides by its last component.
  if (transformFlags[stage].y != 0 && count > 1) {
    float w = t[count - 1];
    return w != 0.0 ? t.xy / w : t.xy;
  }
  return t.xy;
}

void main() {
  vec4 p = vec4(position, 1.0);
  vec4 placed;
  vec3 turned;
  if (weightCount == 0) {
    placed = Matrix(0) * p;
    turned = mat3(Matrix(0)) * normal;
  } else {
    // Matrix weightCount takes what the weights leave. A matrix of weight 0
    // adds nothing, so the sum stops after the last weighted one: a rigid
    // piece's vertices (one matrix of weight 1) read one matrix, not all.
    float rest = 1.0;
    int last = -1;
    for (int k = 0; k < weightCount; ++k) {
      rest -= weights[k];
      if (weights[k] != 0.0) last = k;
    }
    if (rest != 0.0) last = weightCount;
    // The first matrix always counts (with every weight 0 the rest is 1),
    // and is read outside the loop: a batch of rigid vertices then never
    // enters it, which a software rasteriser's vertex stage pays for per
    // batch.
    placed = weights[0] * (Matrix(0) * p);
    turned = weights[0] * (mat3(Matrix(0)) * normal);
    for (int k = 1; k <= last; ++k) {
      float weight = k < weightCount ? weights[k] : rest;
      placed += weight * (Matrix(k) * p);
      turned += weight * (mat3(Matrix(k)) * normal);
    }
  }
  vec4 eye = view * placed;
  vec3 n = mat3(view) * turned;
  if (normalizeNormals != 0 && dot(n, n) > 0.0) n = normalize(n);
  gl_Position = projection * eye;
  if (lighting != 0) {
    Light(eye.xyz, n);
  } else {
    colour = diffuse;
    specular = specularIn;
  }
  for (int s = 0; s < 2; ++s) texCoord[s] = Coordinates(s, eye.xyz, n);
}
)";

// Two stages, each combining its arguments by its colour and alpha
// operations, then the specular colour when highlights are on, then the
// alpha test.
const char* const kFixedFunctionFragmentShader = R"(#version 450 core
in vec4 colour;
in vec4 specular;
in vec2 texCoord[2];
uniform sampler2D stageTexture[2];
uniform ivec2 textured;          // per stage: a texture is bound
uniform ivec3 colourStage[2];    // operation, argument 1, argument 2
uniform ivec3 alphaStage[2];
uniform vec4 textureFactor;
uniform vec4 stageConstant[2];
uniform int specularOn;
uniform int alphaTest;           // the compare function, 0 when off
uniform float alphaReference;
out vec4 result;

vec4 Argument(int stage, int argument, vec4 current, vec4 texel) {
  int source = argument & 15;
  vec4 value;
  if (source == 0) value = colour;              // diffuse
  else if (source == 1) value = current;        // what the stage before made
  else if (source == 2) value = texel;          // texture
  else if (source == 3) value = textureFactor;  // texture factor
  else if (source == 4) value = specular;       // specular
  else if (source == 6) value = stageConstant[stage];
  else value = vec4(1.0);
  if ((argument & 0x10) != 0) value = vec4(1.0) - value;  // complement
  if ((argument & 0x20) != 0) value = vec4(value.a);      // alpha replicate
  return value;
}

vec4 Combine(int stage, ivec3 op, vec4 current, vec4 texel) {
  vec4 a = Argument(stage, op.y, current, texel);
  vec4 b = Argument(stage, op.z, current, texel);
  if (op.x == 2) return a;
  if (op.x == 3) return b;
  if (op.x == 4) return a * b;
  if (op.x == 5) return a * b * 2.0;
  if (op.x == 6) return a * b * 4.0;
  if (op.x == 7) return a + b;
  if (op.x == 8) return a + b - 0.5;
  if (op.x == 9) return (a + b - 0.5) * 2.0;
  if (op.x == 10) return a - b;
  if (op.x == 11) return a + b - a * b;
  if (op.x == 12) return mix(b, a, colour.a);
  if (op.x == 13) return mix(b, a, texel.a);
  if (op.x == 14) return mix(b, a, textureFactor.a);
  if (op.x == 15) return a + b * (1.0 - texel.a);
  if (op.x == 16) return mix(b, a, current.a);
  return current;
}

bool Passes(float alpha) {
  if (alphaTest == 1) return false;
  if (alphaTest == 2) return alpha < alphaReference;
  if (alphaTest == 3) return alpha == alphaReference;
  if (alphaTest == 4) return alpha <= alphaReference;
  if (alphaTest == 5) return alpha > alphaReference;
  if (alphaTest == 6) return alpha != alphaReference;
  if (alphaTest == 7) return alpha >= alphaReference;
  return true;
}

void main() {
  vec4 current = colour;
  for (int s = 0; s < 2; ++s) {
    // A disabled stage ends the chain; the first one passes the diffuse
    // colour on.
    if (colourStage[s].x <= 1) break;
    vec4 texel = textured[s] != 0 ? texture(stageTexture[s], texCoord[s]) : vec4(1.0);
    vec4 rgb = Combine(s, colourStage[s], current, texel);
    vec4 alpha = alphaStage[s].x <= 1 ? current : Combine(s, alphaStage[s], current, texel);
    current = clamp(vec4(rgb.rgb, alpha.a), 0.0, 1.0);
  }
  if (specularOn != 0) current.rgb = min(current.rgb + specular.rgb, vec3(1.0));
  result = current;
  if (alphaTest != 0 && !Passes(floor(result.a * 255.0 + 0.5))) discard;
}
)";

}  // namespace platform::gfx
