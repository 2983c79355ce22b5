/*
 * Computes the two frame checks. The first is a table-driven CRC-16/ARC that folds input sixteen
 * bytes at a time, then eight, then one. The second is a plain byte sum. The Calcola functions
 * return either check as two big-endian characters covering every byte after the first.
 */
#include "protocollo/crc.h"

#include <cstddef>

namespace {
// Sixteen tables of the reflected 0xA001 step, so that sixteen bytes are
// folded in at a time (table 0 is the byte-wise table).
struct TabelleCRC {
  uint16_t t[16][256];
  constexpr TabelleCRC() : t() {
    for (unsigned i = 0; i < 256; ++i) {
      uint16_t c = static_cast<uint16_t>(i);
      for (int b = 0; b < 8; ++b) c = static_cast<uint16_t>((c & 1) ? (c >> 1) ^ 0xA001 : c >> 1);
      t[0][i] = c;
    }
    // Table k gives the effect of byte i followed by k zero bytes: entry k-1 is advanced one more
    // byte through table 0. This lets each byte of a block be looked up on its own, by its
    // distance from the end of the block.
    for (unsigned i = 0; i < 256; ++i)
      for (int k = 1; k < 16; ++k) t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  }
};
// Being constexpr, all 16×256 entries are built at compile time.
constexpr TabelleCRC Tabelle;
}  // namespace

uint16_t Crc16Arc(std::string_view dati) {
  uint32_t crc = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(dati.data());
  std::size_t n = dati.size();
  const auto& t = Tabelle.t;
  for (; n >= 16; n -= 16, p += 16) {
    // Only the first two bytes mix with the running CRC, because the CRC holds 16 bits. The
    // remaining bytes index their tables directly.
    crc = t[15][(crc ^ p[0]) & 0xFF] ^ t[14][((crc >> 8) ^ p[1]) & 0xFF] ^ t[13][p[2]] ^ t[12][p[3]] ^
          t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^ t[5][p[10]] ^
          t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
  }
  for (; n >= 8; n -= 8, p += 8) {
    crc = t[7][(crc ^ p[0]) & 0xFF] ^ t[6][((crc >> 8) ^ p[1]) & 0xFF] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  // The remaining 0..7 bytes go through the byte-wise step. For example, 21 bytes take one 16-byte
  // block, no 8-byte block and then 5 single steps.
  for (; n > 0; --n, ++p) crc = (crc >> 8) ^ t[0][(crc ^ *p) & 0xFF];
  return static_cast<uint16_t>(crc);
}

uint16_t Somma16(std::string_view dati) {
  uint16_t somma = 0;
  for (unsigned char c : dati) somma = static_cast<uint16_t>(somma + c);
  return somma;
}

namespace {
std::string DueByte(uint16_t v) {
  return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}
}  // namespace

std::string CalcolaCRC16(std::string_view trama) {
  // A frame of STX plus one byte checks that single byte. An empty or one-byte frame gives two
  // zero characters.
  return DueByte(trama.size() < 2 ? 0 : Crc16Arc(trama.substr(1)));
}

std::string CalcolaSomma16(std::string_view trama) {
  return DueByte(trama.size() < 2 ? 0 : Somma16(trama.substr(1)));
}
