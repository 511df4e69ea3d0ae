// Four-character tags of the model format, as the little-endian word their
// characters make in file order.
#pragma once
#include <cstdint>
#include <string>

namespace VL3D::Qmx {

// Packs the characters so the first is the lowest byte, which makes the result equal to the word
// the four bytes form when read little-endian from the file; Tag("ABCD") is 0x44434241. Only four
// characters are used; the array's fifth element is the literal's terminator.
constexpr uint32_t Tag(const char (&t)[5]) {
  return uint32_t{static_cast<uint8_t>(t[0])} | uint32_t{static_cast<uint8_t>(t[1])} << 8 |
         uint32_t{static_cast<uint8_t>(t[2])} << 16 | uint32_t{static_cast<uint8_t>(t[3])} << 24;
}

// The reverse of Tag: the low byte becomes the first character, so TagText(Tag("VERS")) is "VERS".
// Each char cast keeps only the low 8 bits of its shift.
inline std::string TagText(uint32_t tag) {
  return {static_cast<char>(tag), static_cast<char>(tag >> 8), static_cast<char>(tag >> 16),
          static_cast<char>(tag >> 24)};
}

// Top-level chunk tags, compared against each chunk's leading word.
inline constexpr uint32_t kTagMDLX = Tag("MDLX");
inline constexpr uint32_t kTagVERS = Tag("VERS");
inline constexpr uint32_t kTagMODL = Tag("MODL");
inline constexpr uint32_t kTagSEQS = Tag("SEQS");
inline constexpr uint32_t kTagGLBS = Tag("GLBS");
inline constexpr uint32_t kTagTEXS = Tag("TEXS");
inline constexpr uint32_t kTagMTLS = Tag("MTLS");
inline constexpr uint32_t kTagLAYS = Tag("LAYS");
inline constexpr uint32_t kTagTXAN = Tag("TXAN");
inline constexpr uint32_t kTagGEOS = Tag("GEOS");
inline constexpr uint32_t kTagGEOA = Tag("GEOA");
inline constexpr uint32_t kTagBONE = Tag("BONE");
inline constexpr uint32_t kTagHELP = Tag("HELP");
inline constexpr uint32_t kTagATCH = Tag("ATCH");
inline constexpr uint32_t kTagPIVT = Tag("PIVT");
inline constexpr uint32_t kTagPRE2 = Tag("PRE2");
inline constexpr uint32_t kTagRIBB = Tag("RIBB");
inline constexpr uint32_t kTagCLID = Tag("CLID");

// Geoset sub-chunks.
inline constexpr uint32_t kTagVRTX = Tag("VRTX");
inline constexpr uint32_t kTagNRMS = Tag("NRMS");
inline constexpr uint32_t kTagPTYP = Tag("PTYP");
inline constexpr uint32_t kTagPCNT = Tag("PCNT");
inline constexpr uint32_t kTagPVTX = Tag("PVTX");
inline constexpr uint32_t kTagGNDX = Tag("GNDX");
inline constexpr uint32_t kTagMTGC = Tag("MTGC");
inline constexpr uint32_t kTagMATS = Tag("MATS");
inline constexpr uint32_t kTagUVAS = Tag("UVAS");
inline constexpr uint32_t kTagUVBS = Tag("UVBS");

// Tracks named by the readers and the model.
inline constexpr uint32_t kTagKMTA = Tag("KMTA");  // layer alpha
inline constexpr uint32_t kTagKMTF = Tag("KMTF");  // layer texture id
inline constexpr uint32_t kTagKGAO = Tag("KGAO");  // geoset alpha
inline constexpr uint32_t kTagKGAC = Tag("KGAC");  // geoset colour
inline constexpr uint32_t kTagKGTR = Tag("KGTR");  // node translation
// The only tag that TrackValueKind maps to quaternion values.
inline constexpr uint32_t kTagKGRT = Tag("KGRT");  // node rotation
inline constexpr uint32_t kTagKGSC = Tag("KGSC");  // node scaling
inline constexpr uint32_t kTagKTAT = Tag("KTAT");  // texture translation
inline constexpr uint32_t kTagKTAR = Tag("KTAR");  // texture rotation
inline constexpr uint32_t kTagKTAS = Tag("KTAS");  // texture scaling

inline constexpr uint32_t kModelVersion = 800;

}  // namespace VL3D::Qmx
