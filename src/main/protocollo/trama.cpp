/*
 * Escapes a frame for the line and reverses it: InserisciDLE keeps the first and last bytes and
 * turns each STX, ETX or DLE between them into DLE plus that byte with its high bit set;
 * RimuoviDLE drops each DLE and clears the high bit of the byte after it.
 */
#include "main/protocollo/trama.h"

#include <algorithm>

namespace {
bool DaProteggere(char c) { return c == STX || c == ETX || c == DLE; }
}  // namespace

std::string InserisciDLE(std::string_view trama) {
  std::string out;
  out.reserve(trama.size() + trama.size() / 8 + 2);
  // Two bytes or fewer are only the delimiters, returned unchanged.
  if (trama.size() <= 2) return std::string(trama);
  out += trama.front();
  // Runs of bytes that need no escape are copied whole.
  const std::string_view interno = trama.substr(1, trama.size() - 2);
  auto i = interno.begin();
  while (i != interno.end()) {
    auto j = std::find_if(i, interno.end(), DaProteggere);
    out.append(i, j);
    if (j == interno.end()) break;
    out += DLE;
    out += static_cast<char>(static_cast<unsigned char>(*j) | 0x80);
    i = j + 1;
  }
  out += trama.back();
  return out;
}

std::string RimuoviDLE(std::string_view testo) {
  std::string out;
  out.reserve(testo.size());
  std::size_t i = 0;
  while (i < testo.size()) {
    std::size_t j = testo.find(DLE, i);
    if (j == std::string_view::npos) j = testo.size();
    out.append(testo, i, j - i);
    if (j == testo.size()) break;
    // A DLE that ends the text is dropped, with nothing to restore.
    if (j + 1 < testo.size()) out += static_cast<char>(static_cast<unsigned char>(testo[j + 1]) & 0x7F);
    i = j + 2;
  }
  return out;
}
