#include "main/protocollo/trama.h"

std::string InserisciDLE(std::string_view trama) {
  std::string out;
  out.reserve(trama.size() + trama.size() / 8 + 2);
  for (std::size_t i = 0; i < trama.size(); ++i) {
    char c = trama[i];
    bool estremo = (i == 0 || i + 1 == trama.size());
    if (!estremo && (c == STX || c == ETX || c == DLE)) {
      out.push_back(DLE);
      out.push_back(static_cast<char>(static_cast<unsigned char>(c) | 0x80));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string RimuoviDLE(std::string_view testo) {
  std::string out;
  out.reserve(testo.size());
  for (std::size_t i = 0; i < testo.size(); ++i) {
    if (testo[i] == DLE) {
      if (++i < testo.size()) out.push_back(static_cast<char>(static_cast<unsigned char>(testo[i]) & 0x7F));
    } else {
      out.push_back(testo[i]);
    }
  }
  return out;
}
