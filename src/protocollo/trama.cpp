#include "protocollo/trama.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
bool DaProteggere(char c) { return c == STX || c == ETX || c == DLE; }

// Sixteen bytes at a time (the GCC/Clang vector extension: SIMD where the
// processor has it): true when one of them is STX, ETX or DLE.
using Sedici = unsigned char __attribute__((vector_size(16)));
inline bool ConProtetti(const char* p) {
  Sedici x;
  std::memcpy(&x, p, sizeof x);
  const auto uguali = (x == static_cast<unsigned char>(STX)) | (x == static_cast<unsigned char>(ETX)) |
                      (x == static_cast<unsigned char>(DLE));
  uint64_t parti[2];
  std::memcpy(parti, &uguali, sizeof parti);
  return (parti[0] | parti[1]) != 0;
}

// The first byte of [i, fine) that needs an escape, or fine.
const char* ProssimoDaProteggere(const char* i, const char* fine) {
  for (; fine - i >= 16; i += 16)
    if (ConProtetti(i)) break;
  return std::find_if(i, fine, DaProteggere);
}
}  // namespace

std::string InserisciDLE(std::string_view trama) {
  std::string out;
  InserisciDLE(trama, out);
  return out;
}

void InserisciDLE(std::string_view trama, std::string& out) {
  out.clear();
  if (trama.size() <= 2) {
    out.assign(trama);
    return;
  }
  out.reserve(trama.size() + trama.size() / 8 + 2);
  out += trama.front();
  // Runs of bytes that need no escape are copied whole.
  const char* i = trama.data() + 1;
  const char* const fine = trama.data() + trama.size() - 1;
  while (i != fine) {
    const char* j = ProssimoDaProteggere(i, fine);
    out.append(i, static_cast<std::size_t>(j - i));
    if (j == fine) break;
    out += DLE;
    out += static_cast<char>(static_cast<unsigned char>(*j) | 0x80);
    i = j + 1;
  }
  out += trama.back();
}

std::string RimuoviDLE(std::string_view testo) {
  std::string out;
  RimuoviDLE(testo, out);
  return out;
}

void RimuoviDLE(std::string_view testo, std::string& out) {
  out.clear();
  out.reserve(testo.size());
  std::size_t i = 0;
  while (i < testo.size()) {
    std::size_t j = testo.find(DLE, i);
    if (j == std::string_view::npos) j = testo.size();
    out.append(testo, i, j - i);
    if (j == testo.size()) break;
    if (j + 1 < testo.size()) out += static_cast<char>(static_cast<unsigned char>(testo[j + 1]) & 0x7F);
    i = j + 2;
  }
}
