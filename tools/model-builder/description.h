// Model descriptions: a small line-based text from which the builder makes
// models. Points are in the engine's axes (x right, y up, z forward) and are
// turned to the file's when written. One statement per line, '#' starts a
// comment:
//
//   model <name> <bounds radius>
//   sequence <name> <start> <end> [once] [speed <units per second>]
//   texture <file name> [flags] [replaceable <id>] [colour <AARRGGBB> [<AARRGGBB>]
//           [pattern <name>]]              a file made of one colour, a checker of two,
//                                            or a pattern painted in them (texture_patterns.h)
//   material <texture id> [filter <mode>] [alpha <a>] [twosided] [unlit]
//   geoset <material id>                     starts a geoset
//   box <x0 y0 z0> <x1 y1 z1> [group <g>] [uv <u0 v0 u1 v1>]  outward faces, in matrix group g,
//                                            each face showing the texture's rectangle u0 v0 to
//                                            u1 v1 (0 0 1 1: all of it; past 1 it repeats)
//   quad <x0 y0 z0> <x1 y1 z1> <x2 y2 z2> <x3 y3 z3> [group <g>] [uv ...]  clockwise from the front
//   groups <i,j,...> ...                     the geoset's matrix groups (node indices)
//   bone|helper <id> <parent id|-1> <name> at <x y z>
//   attach <id> <parent id|-1> <name> at <x y z> [path <file>]
//   translation|scaling <frame> <x y z>      keys of the last node, linear
//   rotation <frame> <axis x y z> <degrees>
//   collide box <id> <name> <x0 y0 z0> <x1 y1 z1>
//   collide sphere <id> <name> <x y z> <radius>
//   collide cylinder <id> <name> <x y z> <height> <radius>
//
// Pivots come from the "at" of each object, by object id (a collision
// shape's: its point, or its box's centre).
#pragma once
#include <string>
#include <string_view>

#include "engine/model/records.h"
#include "tools/model-builder/dds_writer.h"

namespace VL3D::ModelBuilder {

// Parses a description into a model; false with a message naming the line
// on the first statement it cannot read.
// Textures given a colour are added to textures, when given, to be written
// beside the model.
bool ParseDescription(std::string_view text, Qmx::ModelData& model, std::string& error,
                      std::vector<TextureFile>* textures = nullptr);

}  // namespace VL3D::ModelBuilder
