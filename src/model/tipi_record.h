#pragma once
// Byte-exact building blocks of the configuration record. Every type here has
// alignment 1 and stores little-endian bytes, so a struct made of them has no
// hidden padding and its memory image is the file image on any host.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

struct U16 {
  uint8_t b[2];
  constexpr operator uint16_t() const { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
  constexpr U16& operator=(uint16_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    return *this;
  }
};

struct U32 {
  uint8_t b[4];
  constexpr operator uint32_t() const {
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  constexpr U32& operator=(uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
};

struct F64 {
  uint8_t b[8];
  operator double() const {
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
  }
  F64& operator=(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
    return *this;
  }
};

// Length-prefixed text of capacity N: one length byte then N character bytes
// (Windows-1252). Characters behind the length are kept as they are.
template <std::size_t N>
struct Testo {
  uint8_t lunghezza;
  char caratteri[N];

  static constexpr std::size_t capacita = N;

  // The stored text; a length byte above the capacity (a damaged file) reads
  // as the whole capacity rather than past the field.
  std::string str() const {
    std::size_t n = lunghezza <= N ? lunghezza : N;
    return std::string(caratteri, n);
  }
  std::size_t size() const { return lunghezza <= N ? lunghezza : N; }
  // The same text without a copy.
  std::string_view vista() const { return std::string_view(caratteri, size()); }
  bool empty() const { return lunghezza == 0; }
  // Assignment truncates to the capacity, as every text field of the record does.
  Testo& operator=(std::string_view s) {
    std::size_t n = s.size() < N ? s.size() : N;
    if (n != 0) std::memcpy(caratteri, s.data(), n);
    lunghezza = static_cast<uint8_t>(n);
    return *this;
  }
  void assegna(std::string_view s) { *this = s; }
  bool operator==(std::string_view s) const { return std::string_view(caratteri, size()) == s; }
};

// A table of the record, addressed from 1 as every caller counts elements.
// An element number outside 1..N is refused rather than reaching another field.
template <typename T, std::size_t N>
struct Tabella {
  T elementi[N];

  static constexpr std::size_t capacita = N;

  T& operator[](std::size_t k) {
    if (k < 1 || k > N) throw std::out_of_range("elemento fuori tabella: " + std::to_string(k));
    return elementi[k - 1];
  }
  const T& operator[](std::size_t k) const {
    if (k < 1 || k > N) throw std::out_of_range("elemento fuori tabella: " + std::to_string(k));
    return elementi[k - 1];
  }
};

template <std::size_t N>
struct Gap {
  uint8_t b[N];
};
