#pragma once
// A configuration record where every byte holds a value of its own (drawn
// from a seed) and every text that travels in an element message is a valid
// one: printable (accented Windows-1252 letters included), without "|", ";"
// or blanks at its ends; access codes and PINs are scrambled numbers without
// leading zeros, card numbers decimal texts. Shared by the codec tests, the
// export tests and the benchmark.

#include <cstdint>
#include <random>
#include <string>

#include "model/configurazione.h"
#include "model/password.h"

namespace prova {

class Casuale {
 public:
  explicit Casuale(uint32_t seme) : rng_(seme) {}
  uint32_t operator()(uint32_t limite) { return static_cast<uint32_t>(rng_() % limite); }
  uint8_t Byte() { return static_cast<uint8_t>(rng_()); }

  // A text of 0..massimo characters (never empty when !vuotoAmmesso).
  std::string Testo(std::size_t massimo, bool vuotoAmmesso = true) {
    static const std::string alfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .-_/()\xE0\xE8\xF9";
    std::size_t n = (*this)(8) == 0 ? massimo : (*this)(static_cast<uint32_t>(massimo + 1));
    if (n == 0 && !vuotoAmmesso) n = 1;
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
      char c = alfabeto[(*this)(static_cast<uint32_t>(alfabeto.size()))];
      if ((i == 0 || i + 1 == n) && c == ' ') c = 'x';
      s += c;
    }
    return s;
  }
  // A decimal number of 1..cifre digits without leading zeros.
  std::string Numero(std::size_t cifre) {
    std::size_t n = 1 + (*this)(static_cast<uint32_t>(cifre));
    std::string s(1, static_cast<char>('1' + (*this)(9)));
    while (s.size() < n) s += static_cast<char>('0' + (*this)(10));
    return s;
  }

 private:
  std::mt19937 rng_;
};

inline void Popola(TConfigurazione& c, uint32_t seme) {
  Casuale r(seme);
  auto* byte = reinterpret_cast<uint8_t*>(&c);
  for (std::size_t i = 0; i < sizeof c; ++i) byte[i] = r.Byte();

  c.data_compilazione = r.Testo(24);
  c.descrizione = r.Testo(70);
  std::string chiave;
  for (int i = 0; i < 16; ++i) chiave += "0123456789ABCDEF"[r(16)];
  c.chiave_crypto = chiave;
  for (std::size_t k = 1; k <= 512; ++k) c.Sensori[k].descrizione = r.Testo(40);
  for (std::size_t k = 1; k <= 256; ++k) c.Uscite[k].descrizione = r.Testo(40);
  for (std::size_t k = 1; k <= 64; ++k) c.Concentratori[k].descrizione = r.Testo(40);
  for (std::size_t k = 1; k <= 32; ++k) c.Aree[k].descrizione = r.Testo(40);
  for (std::size_t k = 1; k <= 256; ++k) c.TimerPLC[k].descrizione = r.Testo(40);
  for (std::size_t k = 1; k <= 256; ++k) c.RegistriPLC[k].descrizione = r.Testo(40);
  for (std::size_t k = 1; k <= 16; ++k) {
    // the last password has no code
    c.Password[k].codice = k == 16 ? std::string() : CodificaPassword(r.Numero(8), static_cast<int>(k));
    c.Password[k].descrizione = r.Testo(16);
  }
  for (std::size_t k = 1; k <= 7; ++k) {
    std::string numero(1, '0');  // a leading zero that must survive
    numero += r.Numero(14);
    c.Telefoni[k].numero = numero;
  }
  for (std::size_t k = 1; k <= 3; ++k) c.GruppiTest[k].descrizione = r.Testo(40);
  for (std::size_t k = 1; k <= 32; ++k) c.Varchi[k].descrizione = r.Testo(40);
  for (std::size_t k = 1; k <= 6000; ++k) {
    auto& u = c.Utenti[k];
    const int i = static_cast<int>(k);
    u.descrizione = r.Testo(40);
    u.tessera = r(10) == 0 ? std::string("0") : r.Numero(16);
    u.PIN = CodificaPassword(r.Numero(8), i);
    u.PIN_inserimento = CodificaPassword(r.Numero(8), i);
    u.PIN_disinserimento = r(10) == 0 ? std::string() : CodificaPassword(r.Numero(8), i);
  }
}

}  // namespace prova
