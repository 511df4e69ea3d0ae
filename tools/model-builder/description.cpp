/*
 * Parses a line-based model description into ModelData. ParseDescription clears the model, strips
 * '#' comments and blank lines, and passes each line to Parser::Statement, which dispatches on the
 * first word to a handler that appends to the model's lists. Geometry statements (box, quad,
 * groups) act on the last geoset declared. Key statements act on the tracks of the last bone,
 * helper or attachment, and an emitter clears that target. Texture lines carrying colours also add
 * TextureFile entries to the caller's optional list. After the last line, geosets with no matrix
 * groups get one group of node 0, and the model's box is computed from all vertices.
 */
#include "tools/model-builder/description.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/model-builder/model_parts.h"
#include "tools/model-builder/texture_patterns.h"

namespace VL3D::ModelBuilder {
namespace {

using namespace VL3D::Qmx;

// Shading bits that MaterialLine ORs into a layer for the words twosided and unlit.
constexpr uint32_t kTwoSidedShading = 0x10;
constexpr uint32_t kUnlitShading = 0x20;

// The statement being parsed and the model it adds to.
class Parser {
 public:
  // textures may be null: texture records still go into the model, but no TextureFile entries are
  // collected.
  Parser(ModelData& model, std::vector<TextureFile>* textures) : m_(model), textureFiles_(textures) {}

  // Each handler returns false only through Fail, so Error() then holds the message for the caller
  // to prefix with the line number.
  bool Statement(std::istringstream& in) {
    std::string word;
    in >> word;
    if (word == "model") return Model(in);
    if (word == "sequence") return SequenceLine(in);
    if (word == "texture") return Texture(in);
    if (word == "material") return MaterialLine(in);
    if (word == "geoset") return GeosetLine(in);
    if (word == "box") return BoxLine(in);
    if (word == "quad") return QuadLine(in);
    if (word == "groups") return Groups(in);
    if (word == "bone" || word == "helper" || word == "attach") return Object(word, in);
    if (word == "translation" || word == "scaling" || word == "rotation") return Key(word, in);
    if (word == "collide") return Collide(in);
    if (word == "particle") return Particle(in);
    if (word == "ribbon") return Ribbon(in);
    return Fail("unknown statement \"" + word + "\"");
  }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  // Accepts exactly eight hex digits, which always fit stoul's unsigned long, so it cannot throw:
  // "FF8040C0" gives 0xFF8040C0.
  static bool Colour(const std::string& text, uint32_t& colour) {
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    colour = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
    return true;
  }
  static bool Point(std::istringstream& in, Vector3& p) { return static_cast<bool>(in >> p.x >> p.y >> p.z); }
  // Grows pivots so objectId is a valid index, leaving default vectors in any gap; callers keep
  // ids within 0 to 4095.
  void SetPivot(int32_t objectId, const Vector3& pivot) {
    if (m_.pivots.size() <= size_t(objectId)) m_.pivots.resize(objectId + 1);
    m_.pivots[objectId] = pivot;
  }
  Geoset* CurrentGeoset() { return m_.geosets.empty() ? nullptr : &m_.geosets.back(); }

  bool Model(std::istringstream& in) {
    m_.hasInfo = true;
    // The "|| Fail(...)" form returns false with a usage message when a field is missing.
    return (in >> m_.info.name >> m_.info.boundsRadius) || Fail("model <name> <radius>");
  }

  bool SequenceLine(std::istringstream& in) {
    Sequence s;
    if (!(in >> s.name >> s.startFrame >> s.endFrame) || s.endFrame < s.startFrame) {
      return Fail("sequence <name> <start> <end>");
    }
    // Options after the frames: "once" sets flag 1, and "speed" must be followed by a number; any
    // other word fails.
    for (std::string word; in >> word;) {
      if (word == "once") {
        s.flags = 1;
      } else if (word != "speed" || !(in >> s.moveSpeed)) {
        return Fail("sequence options: once, speed <v>");
      }
    }
    // The radius is copied as it stands now, so only a model line placed before the sequence
    // affects it.
    s.boundsRadius = m_.info.boundsRadius;
    m_.sequencesTaken = true;
    m_.sequences.push_back(s);
    return true;
  }

  bool Texture(std::istringstream& in) {
    TextureRecord t;
    if (!(in >> t.fileName))
      return Fail("texture <file name> [flags] [replaceable <id>] [colour <AARRGGBB> [<AARRGGBB>]]");
    std::string word;
    // Optional parts come in a fixed order: a flags number, then "replaceable <id>", then "colour
    // ...". A first word that is neither keyword is taken as the flags.
    if (in >> word && word != "colour" && word != "replaceable") {
      try {
        t.flags = static_cast<uint32_t>(std::stoul(word));
      } catch (...) {
        return Fail("texture flags: a number");
      }
      word.clear();
      in >> word;
    }
    if (word == "replaceable") {
      if (!(in >> t.replaceableId)) return Fail("texture replaceable: a number");
      word.clear();
      in >> word;
    }
    // One colour paints the texture plainly, and a second colour turns on the checker. A following
    // "pattern <name>" must be known to KnownPattern and switches the checker off, because the
    // pattern takes precedence.
    if (word == "colour") {
      TextureFile file;
      file.fileName = t.fileName;
      std::string first, next;
      if (!(in >> first) || !Colour(first, file.colour))
        return Fail("texture colour: AARRGGBB in hexadecimal");
      if (in >> next && next != "pattern") {
        if (!Colour(next, file.secondColour)) return Fail("texture colour: AARRGGBB in hexadecimal");
        file.checker = true;
        next.clear();
        in >> next;
      }
      if (next == "pattern") {
        if (!(in >> file.pattern) || !KnownPattern(file.pattern))
          return Fail("texture pattern: wood, fabric, grass, plaster, avatar, ring or spot");
        file.checker = false;
      } else if (!next.empty()) {
        return Fail("texture ... colour <AARRGGBB> [<AARRGGBB>] [pattern <name>]");
      }
      // The file entry is kept only when the caller collects files; the TextureRecord below is
      // added either way.
      if (textureFiles_) textureFiles_->push_back(file);
    } else if (!word.empty()) {
      return Fail("texture <file name> [flags] [replaceable <id>] [colour <AARRGGBB> [<AARRGGBB>]]");
    }
    m_.texturesTaken = true;
    m_.textures.push_back(t);
    return true;
  }

  bool MaterialLine(std::istringstream& in) {
    Layer layer;
    if (!(in >> layer.textureId)) return Fail("material <texture id>");
    for (std::string word; in >> word;) {
      if (word == "twosided") {
        layer.shadingFlags |= kTwoSidedShading;
      } else if (word == "unlit") {
        layer.shadingFlags |= kUnlitShading;
      } else if (!((word == "filter" && in >> layer.filterMode) || (word == "alpha" && in >> layer.alpha))) {
        return Fail("material options: filter <mode>, alpha <a>, twosided, unlit");
      }
    }
    m_.materialsTaken = true;
    m_.materials.push_back({0, 0, {layer}});
    return true;
  }

  bool GeosetLine(std::istringstream& in) {
    Geoset g;
    if (!(in >> g.materialId)) return Fail("geoset <material id>");
    // Each geoset starts as triangles with one face group and one UV set; box and quad lines add
    // geometry to it.
    g.faceTypes = {kFaceTypeTriangles};
    g.faceGroups = {0};
    g.uvSetCount = 1;
    m_.geosetsTaken = true;
    m_.geosets.push_back(g);
    return true;
  }

  // "group <g>" and "uv <u0 v0 u1 v1>" at the end of a geometry statement,
  // each at most once, in either order.
  static bool GeometryOptions(std::istringstream& in, uint8_t& group, UvRect& uv) {
    for (std::string word; in >> word;) {
      if (word == "group") {
        unsigned value = 0;
        if (!(in >> value) || value > 255) return false;
        group = static_cast<uint8_t>(value);
      } else if (word == "uv") {
        if (!(in >> uv.u0 >> uv.v0 >> uv.u1 >> uv.v1)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  bool BoxLine(std::istringstream& in) {
    Vector3 lo, hi;
    uint8_t group = 0;
    UvRect uv;
    // The geoset check comes before parsing, so geometry placed before any geoset line reports
    // that error rather than a usage message.
    if (!CurrentGeoset()) return Fail("box outside a geoset");
    if (!Point(in, lo) || !Point(in, hi) || !GeometryOptions(in, group, uv))
      return Fail("box <x y z> <x y z> [group g] [uv u0 v0 u1 v1]");
    AddBox(*CurrentGeoset(), lo, hi, group, uv);
    return true;
  }

  bool QuadLine(std::istringstream& in) {
    Vector3 p[4];
    uint8_t group = 0;
    if (!CurrentGeoset()) return Fail("quad outside a geoset");
    for (Vector3& corner : p) {
      if (!Point(in, corner)) return Fail("quad <four corners>");
    }
    UvRect uv;
    if (!GeometryOptions(in, group, uv)) return Fail("quad ... [group g] [uv u0 v0 u1 v1]");
    // The normal is the cross product of the first two edges, so the winding of the corners
    // decides which side faces out.
    const Vector3 normal = Vec3Normalize(Vec3Cross(p[1] - p[0], p[2] - p[0]));
    // Corner 0 takes (u0, v1), 1 takes (u0, v0), 2 takes (u1, v0) and 3 takes (u1, v1). Triangles
    // 0-1-2 and 0-2-3 then cover the quad.
    const Vector2 uvs[] = {{uv.u0, uv.v1}, {uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}};
    std::vector<Vertex> vertices;
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i], normal, uvs[i], group});
    AddTriangles(*CurrentGeoset(), vertices, {0, 1, 2, 0, 2, 3});
    return true;
  }

  bool Groups(std::istringstream& in) {
    if (!CurrentGeoset()) return Fail("groups outside a geoset");
    std::vector<std::vector<uint32_t>> groups;
    // Each whitespace-separated word is one group of comma-separated node indices: "0,1 2" gives
    // {{0, 1}, {2}}. An empty piece such as "0,,1" makes stoul throw, and the line fails.
    for (std::string word; in >> word;) {
      std::istringstream list(word);
      auto& group = groups.emplace_back();
      for (std::string index; std::getline(list, index, ',');) {
        try {
          group.push_back(static_cast<uint32_t>(std::stoul(index)));
        } catch (...) {
          return Fail("groups: node indices separated by commas");
        }
      }
    }
    SetMatrixGroups(*CurrentGeoset(), groups);
    return true;
  }

  bool Object(const std::string& kind, std::istringstream& in) {
    Node node;
    std::string at;
    Vector3 pivot;
    if (!(in >> node.objectId >> node.parentId >> node.name >> at) || at != "at" || !Point(in, pivot) ||
        node.objectId < 0 || node.objectId > 4095) {
      return Fail(kind + " <id> <parent> <name> at <x y z>");
    }
    // The pivot is indexed by object id rather than by order of declaration.
    SetPivot(node.objectId, pivot);
    if (kind == "bone") {
      m_.bones.push_back({node, kNone, kNone});
      // Later translation, scaling and rotation lines add keys to this node.
      tracks_ = &m_.bones.back().node.tracks;
    } else if (kind == "helper") {
      m_.helpers.push_back({node});
      tracks_ = &m_.helpers.back().node.tracks;
    } else {
      // The attachment's index is the count before it is added, so attachments are numbered 0, 1,
      // 2 in the order they appear.
      Attachment a{node, "", 0, static_cast<uint32_t>(m_.attachments.size())};
      std::string word;
      if (in >> word && (word != "path" || !(in >> a.path))) return Fail("attach ... [path <file>]");
      m_.attachments.push_back(a);
      tracks_ = &m_.attachments.back().node.tracks;
    }
    return true;
  }

  // Keys go to the last object's track of the tag, made linear on first use.
  bool Key(const std::string& kind, std::istringstream& in) {
    if (!tracks_) return Fail(kind + " before any bone, helper or attachment");
    uint32_t frame = 0;
    Vector3 v;
    if (!(in >> frame) || !Point(in, v)) return Fail(kind + " <frame> <x y z>");
    std::vector<float> values;
    uint32_t tag = kTagKGTR;
    if (kind == "rotation") {
      float degrees = 0;
      if (!(in >> degrees)) return Fail("rotation <frame> <axis> <degrees>");
      // The angle is converted from degrees to radians, then the rotation is converted to file
      // axes, the reverse of the TurnPoint that SetModelBox applies to file positions.
      const Quaternion q = UnturnRotation(QuaternionRotationAxis(v, degrees * 3.14159265f / 180.0f));
      values = {q.x, q.y, q.z, q.w};
      tag = kTagKGRT;
    } else {
      // Translations are converted like points, while scaling only permutes its components:
      // scaling 1 2 3 is stored as (3, 1, 2).
      const Vector3 stored = kind == "translation" ? UnturnPoint(v) : Vector3{v.z, v.x, v.y};
      values = {stored.x, stored.y, stored.z};
      if (kind == "scaling") tag = kTagKGSC;
    }
    Track* track = nullptr;
    // Finds this object's track for the tag; if there is none, a linear track with no keys is
    // created.
    for (Track& t : *tracks_) {
      if (t.tag == tag) track = &t;
    }
    if (!track) track = &tracks_->emplace_back(MakeTrack(tag, kInterpolationLinear, {}, {}));
    // Frames must rise strictly within one track: a key at frame 10 after one at 10 or at 20
    // fails.
    if (!track->frames.empty() && frame <= track->frames.back()) return Fail(kind + ": frames must rise");
    track->frames.push_back(frame);
    track->values.insert(track->values.end(), values.begin(), values.end());
    return true;
  }

  // "<id> <parent> <name> at <x y z>" of an emitter; its pivot is set.
  bool EmitterNode(const std::string& kind, std::istringstream& in, Node& node) {
    std::string at;
    Vector3 pivot;
    if (!(in >> node.objectId >> node.parentId >> node.name >> at) || at != "at" || !Point(in, pivot) ||
        node.objectId < 0 || node.objectId > 4095) {
      return Fail(kind + " <id> <parent> <name> at <x y z> [<setting> <values>...]");
    }
    SetPivot(node.objectId, pivot);
    return true;
  }

  // particle <id> <parent> <name> at <x y z>, then settings: texture <id>,
  // filter <mode>, rate, life, speed, variation, latitude <degrees>,
  // area <x extent> <z extent>, middle <fraction of life>, tail <length>,
  // cells <rows> <columns>, show head|tail|both, squirt, xy, and per
  // segment: colours <r g b> x 3, alphas <0-255> x 3, sizes <s> x 3,
  // headcells and tailcells <start end repeat>.
  bool Particle(std::istringstream& in) {
    ParticleEmitter e;
    if (!EmitterNode("particle", in, e.node)) return false;
    ParticleEmitterData& d = e.data;
    // Defaults: one texture cell, white in all three segments, alpha fading 255, 255, 0, size 1,
    // and a middle at half the life.
    d.rows = d.columns = 1;
    d.segmentColors = {Vector3{1, 1, 1}, Vector3{1, 1, 1}, Vector3{1, 1, 1}};
    d.segmentAlphas = {255, 255, 0};
    d.segmentScaling = {1, 1, 1};
    d.time = 0.5f;
    for (std::string key; in >> key;) {
      bool ok = true;
      unsigned a[3] = {};
      if (key == "texture")
        ok = static_cast<bool>(in >> d.textureId);
      else if (key == "filter")
        ok = static_cast<bool>(in >> d.filterMode);
      else if (key == "rate")
        ok = static_cast<bool>(in >> d.emissionRate);
      else if (key == "life")
        ok = static_cast<bool>(in >> d.lifespan);
      else if (key == "speed")
        ok = static_cast<bool>(in >> d.speed);
      else if (key == "variation")
        ok = static_cast<bool>(in >> d.variation);
      else if (key == "latitude")
        ok = static_cast<bool>(in >> d.latitude);
      else if (key == "area")
        ok = static_cast<bool>(in >> d.length >> d.width);
      else if (key == "middle")
        ok = static_cast<bool>(in >> d.time);
      else if (key == "tail")
        ok = static_cast<bool>(in >> d.tailLength);
      else if (key == "cells")
        ok = static_cast<bool>(in >> d.rows >> d.columns);
      else if (key == "squirt")
        d.squirt = 1;
      else if (key == "xy")
        e.node.flags |= 1u << 20;
      else if (key == "show") {
        std::string what;
        // An unrecognised word leaves ok false, and the line then fails below.
        ok = in >> what && (what == "head" || what == "tail" || what == "both");
        d.headOrTail = what == "head" ? 0 : what == "tail" ? 1 : 2;
      } else if (key == "colours") {
        for (Vector3& c : d.segmentColors) ok = ok && Point(in, c);
      } else if (key == "alphas") {
        // Each alpha is checked below 256 before it is narrowed to a byte.
        ok = in >> a[0] >> a[1] >> a[2] && a[0] < 256 && a[1] < 256 && a[2] < 256;
        for (int i = 0; i < 3; ++i) d.segmentAlphas[i] = static_cast<uint8_t>(a[i]);
      } else if (key == "sizes")
        ok = Point(in, d.segmentScaling);
      else if (key == "headcells")
        ok = static_cast<bool>(in >> d.headIntervals[0] >> d.headIntervals[1] >> d.headIntervals[2]);
      else if (key == "tailcells")
        ok = static_cast<bool>(in >> d.tailIntervals[0] >> d.tailIntervals[1] >> d.tailIntervals[2]);
      else
        return Fail("particle: unknown setting \"" + key + "\"");
      if (!ok) return Fail("particle: bad values for " + key);
    }
    m_.particleEmitters.push_back(e);
    // Clears the key target, so a key line after an emitter fails rather than reaching an earlier
    // object.
    tracks_ = nullptr;
    return true;
  }

  // ribbon <id> <parent> <name> at <x y z>, then settings: material <id>,
  // above <height>, below <height>, alpha, colour <r g b>, life, rate
  // <per second>, gravity, strip <slot> <columns>.
  bool Ribbon(std::istringstream& in) {
    RibbonEmitter e;
    if (!EmitterNode("ribbon", in, e.node)) return false;
    RibbonEmitterData& d = e.data;
    // Defaults: fully opaque, white, and one texture cell.
    d.alpha = 1.0f;
    d.color = {1, 1, 1};
    d.rows = d.columns = 1;
    for (std::string key; in >> key;) {
      bool ok = true;
      if (key == "material")
        ok = static_cast<bool>(in >> d.materialId);
      else if (key == "above")
        ok = static_cast<bool>(in >> d.heightAbove);
      else if (key == "below")
        ok = static_cast<bool>(in >> d.heightBelow);
      else if (key == "alpha")
        ok = static_cast<bool>(in >> d.alpha);
      else if (key == "colour")
        ok = Point(in, d.color);
      else if (key == "life")
        ok = static_cast<bool>(in >> d.lifespan);
      else if (key == "rate")
        ok = static_cast<bool>(in >> d.emissionRate);
      else if (key == "gravity")
        ok = static_cast<bool>(in >> d.gravity);
      else if (key == "strip")
        ok = static_cast<bool>(in >> d.textureSlot >> d.columns);
      else
        return Fail("ribbon: unknown setting \"" + key + "\"");
      if (!ok) return Fail("ribbon: bad values for " + key);
    }
    m_.ribbonEmitters.push_back(e);
    tracks_ = nullptr;
    return true;
  }

  bool Collide(std::istringstream& in) {
    CollisionShape s;
    std::string type;
    // The common fields are read first; the sizes that follow depend on the shape type.
    if (!(in >> type >> s.node.objectId >> s.node.name) || !Point(in, s.point)) {
      return Fail("collide <type> <id> <name> <x y z> ...");
    }
    bool ok = false;
    if (type == "box") {
      s.type = kShapeBox;
      ok = Point(in, s.point2);
    } else if (type == "sphere") {
      s.type = kShapeSphere;
      ok = static_cast<bool>(in >> s.radius);
    } else if (type == "cylinder") {
      s.type = kShapeCylinder;
      ok = static_cast<bool>(in >> s.height >> s.radius);
    }
    if (!ok || s.node.objectId < 0 || s.node.objectId > 4095)
      return Fail("collide box|sphere|cylinder with its sizes");
    // A box is pivoted at the middle of its two corners: (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
    // Spheres and cylinders are pivoted at their point.
    SetPivot(s.node.objectId, s.type == kShapeBox ? (s.point + s.point2) * 0.5f : s.point);
    m_.collisionShapes.push_back(s);
    return true;
  }

  ModelData& m_;
  std::vector<TextureFile>* textureFiles_;
  TrackList* tracks_ = nullptr;
  std::string error_;
};

// The model's box (what picking tests rays against) spans every vertex of
// its geosets, in engine axes.
void SetModelBox(ModelData& model) {
  // The first vertex sets both lo and hi, and later vertices widen them. A model with no vertices
  // keeps whatever minimum and maximum it already had.
  bool any = false;
  Vector3 lo, hi;
  for (const Geoset& g : model.geosets) {
    for (const Vector3& file : g.positions) {
      const Vector3 p = TurnPoint(file);
      lo = any ? Vector3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
      hi = any ? Vector3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
      any = true;
    }
  }
  if (!any) return;
  model.info.minimum = lo;
  model.info.maximum = hi;
}

}  // namespace

bool ParseDescription(std::string_view text, ModelData& model, std::string& error,
                      std::vector<TextureFile>* textures) {
  // Both outputs are reset before parsing, so a failed parse leaves the model partly filled with
  // the lines before the error.
  model = ModelData{};
  if (textures) textures->clear();
  Parser parser(model, textures);
  std::istringstream lines{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    // Everything from '#' on is dropped. Blank lines are skipped but still counted, so the line
    // number in an error matches the text.
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream in(line);
    if (!parser.Statement(in)) {
      error = "line " + std::to_string(number) + ": " + parser.Error();
      return false;
    }
  }
  for (Geoset& g : model.geosets) {
    // A geoset given no groups line gets one matrix group holding node 0.
    if (g.matrixGroupSizes.empty()) SetMatrixGroups(g, {{0}});
  }
  SetModelBox(model);
  return true;
}

}  // namespace VL3D::ModelBuilder
