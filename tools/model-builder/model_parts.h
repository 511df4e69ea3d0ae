// Helpers that make the parts of a model description: tracks, nodes and
// geosets authored in the engine's axes, turned back to the file's.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/model/records.h"

namespace VL3D::ModelBuilder {

// A track of the tag's kind; values holds per key the value, then with
// Hermite or Bezier interpolation the in- and the out-tangent.
Qmx::Track MakeTrack(uint32_t tag, uint32_t interpolation, std::vector<uint32_t> frames,
                     std::vector<float> values, int32_t globalSequence = Qmx::kNone);

Qmx::Node MakeNode(std::string name, int32_t objectId, int32_t parentId, Qmx::TrackList tracks = {});

// A vertex authored in the engine's axes.
struct Vertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  uint8_t group = 0;  // matrix group
};

// Appends vertices (turned to the file's axes) and triangles given in the
// engine's axes, clockwise as seen from the front; they are stored in the
// file's order, which reading reverses. The face type and group are kept
// current.
void AddTriangles(Qmx::Geoset& geoset, const std::vector<Vertex>& vertices,
                  const std::vector<uint16_t>& triangles);
// The texture rectangle a face shows: (u0, v0) at its top left.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// An axis-aligned box in the engine's axes with outward faces, each vertex
// in the given matrix group, each face showing the texture rectangle.
void AddBox(Qmx::Geoset& geoset, const Vector3& minimum, const Vector3& maximum, uint8_t group = 0,
            const UvRect& uv = {});
// Sets the geoset's matrix groups, each a list of node indices.
void SetMatrixGroups(Qmx::Geoset& geoset, const std::vector<std::vector<uint32_t>>& groups);

// A model with at least one record of every chunk kind the reader takes, for
// round trips, corruption tests and fuzzing seeds.
Qmx::ModelData SampleModel();

}  // namespace VL3D::ModelBuilder
