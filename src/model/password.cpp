#include "model/password.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "model/costanti.h"
#include "model/utilita.h"

namespace {
std::string& Testo() {
  static std::string t(TestoCodificaDefault);
  return t;
}

// XOR of the first 8 characters of t (blank-padded) with the low bytes of the
// CRC table at (scramble character + indice) mod 256. The XOR undoes itself.
std::string Mescola(const std::string& t, int indice) {
  if (t.empty()) return {};
  std::string s = (t + "        ").substr(0, 8);
  const std::string& chiave = Testo();
  for (int i = 0; i < 8; ++i) {
    unsigned k = (static_cast<unsigned char>(chiave[static_cast<size_t>(i)]) + static_cast<unsigned>(indice)) & 0xFF;
    s[static_cast<size_t>(i)] = static_cast<char>(static_cast<unsigned char>(s[static_cast<size_t>(i)]) ^ (TabellaCRC16[k] & 0xFF));
  }
  return s;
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

std::string PasswordToHex(const std::string& memorizzato, int indice) {
  if (memorizzato.empty()) return {};
  std::string p = TogliSpazi(DecodificaPassword(memorizzato, indice));
  uint64_t v = 0;
  for (char c : p) {
    if (c < '0' || c > '9') break;  // a code is digits only; stop at anything else
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > 0xFFFFFFFFull) break;
  }
  char h[9];
  std::snprintf(h, sizeof h, "%08X", static_cast<unsigned>(v & 0xFFFFFFFFu));
  return EsaDeiByte(CodificaPassword(h, indice));
}

std::string HexToPassword(std::string& testo, int indice) {
  std::string risultato;
  if (!testo.empty() && testo[0] != '|') {
    std::string byte;
    size_t letti = 0;
    bool valido = testo.size() >= 16;
    for (size_t i = 0; valido && i < 8; ++i) {
      int a = ValoreCifraEsa(testo[2 * i]), b = ValoreCifraEsa(testo[2 * i + 1]);
      if (a < 0 || b < 0) valido = false;
      else byte += static_cast<char>(a * 16 + b);
    }
    letti = testo.size() >= 16 ? 16 : testo.size();
    if (valido) {
      std::string h = DecodificaPassword(byte, indice);
      uint64_t v = 0;
      bool ok = true;
      for (char c : h) {
        int d = ValoreCifraEsa(c);
        if (d < 0) { ok = false; break; }
        v = v * 16 + static_cast<uint64_t>(d);
      }
      if (ok) risultato = CodificaPassword(std::to_string(v), indice);
    }
    testo.erase(0, letti);
  }
  if (!testo.empty()) testo.erase(0, 1);
  return risultato;
}
