/*
 * Checks a frame without its first byte, using either a table-driven CRC-16 or a plain 16-bit byte
 * sum. Each result is returned as two bytes, high byte first.
 */
#include "main/protocollo/crc.h"

#include "model/costanti.h"

uint16_t Crc16Arc(std::string_view dati) {
  // TabellaCRC16 holds the reflected 0xA001 step of every byte value.
  uint16_t crc = 0;
  for (unsigned char c : dati) crc = static_cast<uint16_t>((crc >> 8) ^ TabellaCRC16[(crc ^ c) & 0xFF]);
  return crc;
}

uint16_t Somma16(std::string_view dati) {
  uint16_t somma = 0;
  // Wraps modulo 65536; e.g. bytes 0xFF and 0x02 sum to 0x0101.
  for (unsigned char c : dati) somma = static_cast<uint16_t>(somma + c);
  return somma;
}

namespace {
std::string DueByte(uint16_t v) {
  return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}
}  // namespace

std::string CalcolaCRC16(std::string_view trama) {
  // A frame shorter than two bytes gives two zero bytes; the first byte is never covered by the
  // check.
  return DueByte(trama.size() < 2 ? 0 : Crc16Arc(trama.substr(1)));
}

std::string CalcolaSomma16(std::string_view trama) {
  return DueByte(trama.size() < 2 ? 0 : Somma16(trama.substr(1)));
}
