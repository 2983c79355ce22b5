/*
 * Computes MD5 in pieces. Aggiungi gathers bytes into a 64-byte buffer and passes each full buffer
 * to Blocco, which mixes it into the four-word state. Fine pads the message, appends its bit
 * length and reads the state out. MD5Esadecimale and DigestEsadecimale wrap this for one-shot
 * hashing and hex text.
 */
#include "protocollo/md5.h"

#include "model/utilita.h"

#include <algorithm>
#include <cstring>

namespace {
// One additive constant per step of Blocco, indexed by the step number.
constexpr uint32_t K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Left-rotation count per step; each group of 16 steps repeats four counts.
constexpr int R[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Every count in R lies between 4 and 23, so neither shift reaches 32.
uint32_t Ruota(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
}  // namespace

// The standard MD5 starting state; the buffer starts zeroed.
MD5Contesto::MD5Contesto() : stato_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, buffer_{} {}

void MD5Contesto::Blocco(const uint8_t* p) {
  uint32_t m[16];
  // Each 32-bit word is read little-endian: bytes 01 02 03 04 give 0x04030201.
  for (int i = 0; i < 16; ++i)
    m[i] = uint32_t(p[i * 4]) | uint32_t(p[i * 4 + 1]) << 8 | uint32_t(p[i * 4 + 2]) << 16 | uint32_t(p[i * 4 + 3]) << 24;
  uint32_t a = stato_[0], b = stato_[1], c = stato_[2], d = stato_[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    // Each round of 16 steps has its own mixing function and its own order of message words; for
    // example, step 17 reads word (5*17+1)%16 = 6.
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    uint32_t t = d;
    d = c;
    c = b;
    // The four registers rotate one place; only b takes the newly mixed value.
    b = b + Ruota(a + f + K[i] + m[g], R[i]);
    a = t;
  }
  stato_[0] += a;
  stato_[1] += b;
  stato_[2] += c;
  stato_[3] += d;
}

void MD5Contesto::Aggiungi(const void* dati, std::size_t n) {
  const auto* p = static_cast<const uint8_t*>(dati);
  // Counts every byte, including the padding that Fine feeds later.
  lunghezza_ += n;
  while (n > 0) {
    // Copies only what fits in the buffer, so a long input is processed one 64-byte block per
    // pass.
    std::size_t k = std::min(n, sizeof buffer_ - inBuffer_);
    std::memcpy(buffer_ + inBuffer_, p, k);
    inBuffer_ += k;
    p += k;
    n -= k;
    if (inBuffer_ == sizeof buffer_) {
      Blocco(buffer_);
      inBuffer_ = 0;
    }
  }
}

std::array<uint8_t, 16> MD5Contesto::Fine() {
  // The length is captured before padding, because padding through Aggiungi also raises
  // lunghezza_.
  uint64_t bit = lunghezza_ * 8;
  const uint8_t uno = 0x80;
  Aggiungi(&uno, 1);
  const uint8_t zero = 0;
  while (inBuffer_ != 56) Aggiungi(&zero, 1);
  uint8_t lun[8];
  for (int i = 0; i < 8; ++i) lun[i] = static_cast<uint8_t>(bit >> (8 * i));
  // The 8 length bytes bring the buffer to 64, so the last block is processed here.
  Aggiungi(lun, 8);
  std::array<uint8_t, 16> r{};
  // Each state word is emitted low byte first, so stato_[0] gives digest bytes 0 to 3.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[i * 4 + j] = static_cast<uint8_t>(stato_[i] >> (8 * j));
  return r;
}

std::string DigestEsadecimale(const std::array<uint8_t, 16>& digest) {
  return EsaDeiByte(std::string(digest.begin(), digest.end()));
}

std::string MD5Esadecimale(std::string_view dati) {
  MD5Contesto c;
  c.Aggiungi(dati);
  return DigestEsadecimale(c.Fine());
}
