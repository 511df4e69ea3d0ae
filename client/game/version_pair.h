// The client's version pair: "config.vlp" begins with 16 bytes holding two
// texts joined by a comma, the client's version and the updater's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace VL3D::Game {

// Both texts come from the 16 bytes, so neither is longer than 14 characters.
struct VersionPair {
  std::string client;
  std::string updater;
};

inline constexpr size_t kVersionPairBytes = 16;

// Reads the pair from the first 16 bytes of data. False when fewer than 16
// bytes are given, or the text has no comma, or the comma is its first or
// last character. The 16 bytes need no terminator.
bool ParseVersionPair(const uint8_t* data, size_t length, VersionPair& out);

}  // namespace VL3D::Game
