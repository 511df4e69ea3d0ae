// The value of an animation track at a frame of a sequence. Keys around the
// frame are found by binary search and fitted to the sequence [start, end]:
//
//   left key L (last at or before the frame), right key R (first at or after;
//   before the first key both are the first, after the last both the last)
//   L > start or L = start, R <= end   interpolate from L to R
//   L = start, R > end                 L's value
//   L < start, R = end                 R's value
//   otherwise                          no value (the caller keeps the rest pose)
//
// By kind and interpolation: none gives L's value; linear and the scalar
// tangent types blend linearly; vectors of 3 use the Hermite spline for type
// 2 and blend linearly for Bezier; rotations use Slerp for linear and
// Bezier, and Squad for Hermite. Tangents pair as a segment from L to R
// needs them: L's out-tangent and R's in-tangent, for vectors and rotations
// alike.
#pragma once
#include <cstdint>

#include "engine/model/track.h"

namespace VL3D::Qmx {

// Writes KindComponents(track.kind) floats to out; false (out untouched)
// when the track gives no value at the frame.
bool InterpolateTrack(const Track& track, uint32_t frame, uint32_t start, uint32_t end, float* out);

}  // namespace VL3D::Qmx
