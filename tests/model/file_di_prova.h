/*
 * Reads and writes whole files as byte vectors and copies a configuration record's raw bytes, so
 * file tests can compare saved files byte for byte.
 */
#pragma once
// Byte-level file helpers shared by the file tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "model/configurazione.h"

namespace prova {

using Byte = std::vector<uint8_t>;

// Reads in binary to end of file; a file that cannot be opened yields an empty vector.
inline Byte LeggiFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Byte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void ScriviFile(const std::filesystem::path& p, const Byte& b) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Copies all sizeof r bytes of the record as they lie in memory, padding included.
inline Byte ByteDi(const TConfigurazione& r) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
  return Byte(p, p + sizeof r);
}

}  // namespace prova
