#include "model/password.h"

#include <cctype>
#include <cstdint>
#include <charconv>
#include <cstdio>

#include "model/costanti.h"
#include "model/utilita.h"

namespace {
std::string& Testo() {
  static std::string t(TestoCodificaDefault);
  return t;
}

// XOR of the first 8 characters of t (blank-padded) with the low bytes of the
// CRC table at (scramble character + indice) mod 256, into out. The XOR undoes itself.
void MescolaIn(std::string_view t, int indice, char out[8]) {
  const std::string& chiave = Testo();
  for (std::size_t i = 0; i < 8; ++i) {
    const unsigned char c = i < t.size() ? static_cast<unsigned char>(t[i]) : ' ';
    const unsigned k = (static_cast<unsigned char>(chiave[i]) + static_cast<unsigned>(indice)) & 0xFF;
    out[i] = static_cast<char>(c ^ (TabellaCRC16[k] & 0xFF));
  }
}

std::string Mescola(std::string_view t, int indice) {
  if (t.empty()) return {};
  char s[8];
  MescolaIn(t, indice, s);
  return std::string(s, 8);
}

// The PIN of a stored code as the panel reads it: its leading digits (after
// the padding blanks are removed), as a 32-bit value.
// numerico tells whether the plain code is digits only.
uint32_t ValorePin(std::string_view memorizzato, int indice, bool& numerico) {
  char chiaro[8];
  MescolaIn(memorizzato, indice, chiaro);
  const std::string_view p = TogliSpazi(std::string_view(chiaro, 8));
  uint64_t v = 0;
  numerico = true;
  for (char c : p) {
    if (c < '0' || c > '9') {  // a code is digits only; stop at anything else
      numerico = false;
      break;
    }
    if (v > 0xFFFFFFFFull) continue;  // past 32 bits only the check of the digits goes on
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return static_cast<uint32_t>(v & 0xFFFFFFFFu);
}

}  // namespace

void ImpostaTestoCodifica(std::string_view testo) {
  // Always exactly 8 characters: a shorter setting is blank-padded so the
  // scrambling never reads past the text.
  std::string t(testo.substr(0, 8));
  t.resize(8, ' ');
  Testo() = t;
}

const std::string& TestoCodifica() { return Testo(); }

std::string CodificaPassword(const std::string& testo, int indice) { return Mescola(testo, indice); }

std::string DecodificaPassword(const std::string& memorizzato, int indice) { return Mescola(memorizzato, indice); }

std::string CodificaPasswordTrasmissione(const std::string& testo) { return Mescola(testo, 0); }

std::string DecodificaPasswordRicezione(const std::string& ricevuto) { return Mescola(ricevuto, 0); }

bool AppendiPasswordHex(std::string& out, std::string_view memorizzato, int indice) {
  if (memorizzato.empty()) return true;
  bool numerico;
  std::string h;
  AppendiEsa(h, ValorePin(memorizzato, indice, numerico), 8);
  char mescolato[8];
  MescolaIn(h, indice, mescolato);
  AppendiEsaDeiByte(out, std::string_view(mescolato, 8));
  return numerico;
}

std::string PasswordToHex(const std::string& memorizzato, int indice) {
  std::string r;
  AppendiPasswordHex(r, memorizzato, indice);
  return r;
}

bool HexToPassword(std::string_view esa16, int indice, std::string& memorizzato) {
  if (esa16.size() < 16) return false;
  char byte[8];
  for (std::size_t i = 0; i < 8; ++i) {
    const int a = ValoreCifraEsa(esa16[2 * i]), b = ValoreCifraEsa(esa16[2 * i + 1]);
    if (a < 0 || b < 0) return false;
    byte[i] = static_cast<char>(a * 16 + b);
  }
  char h[8];
  MescolaIn(std::string_view(byte, 8), indice, h);
  uint64_t v = 0;
  for (char c : h) {
    const int d = ValoreCifraEsa(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  char decimale[24] = {};
  const auto fine = std::to_chars(decimale, decimale + sizeof decimale, v).ptr;
  char s[8];
  MescolaIn(std::string_view(decimale, static_cast<std::size_t>(fine - decimale)), indice, s);
  memorizzato.assign(s, 8);
  return true;
}

std::string HexToPassword(std::string& testo, int indice) {
  std::string risultato;
  if (!testo.empty() && testo[0] != '|') {
    std::string memorizzato;
    if (HexToPassword(testo, indice, memorizzato)) risultato = memorizzato;
    testo.erase(0, testo.size() >= 16 ? 16 : testo.size());
  }
  if (!testo.empty()) testo.erase(0, 1);
  return risultato;
}
