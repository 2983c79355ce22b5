#pragma once
// FEAL-N block cipher (64-bit key, the program uses N = 16), the chaining mode
// of the panel session and its 4-byte message authentication code.
//
// Chaining of a message of n >= 1 bytes: the message is cut into whole blocks
// followed by one last block of 1..8 bytes; the whole blocks are enciphered in
// CBC mode from an initial value made of the two IV bytes repeated four
// times; the last block is XORed with the encipherment of the last cipher
// block, so the cipher text is as long as the plain text; the authentication
// code is the first 4 bytes of E(last plain block padded with zeros XOR last
// cipher block).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Blocco = std::array<uint8_t, 8>;
using Chiave = std::array<uint8_t, 8>;

// out[i] = a[i] XOR b[i] for i below n.
void XorBlocco(std::size_t n, uint8_t* out, const uint8_t* a, const uint8_t* b);

class Feal {
 public:
  static constexpr int RoundProgramma = 16;

  // Number of rounds: an even number from 2 to 24 (the schedule gives 32 subkeys).
  explicit Feal(int round = RoundProgramma);

  // Computes the subkey schedule of `chiave`; callers prepare the key they
  // need immediately before each operation (a key already scheduled costs nothing).
  void PreparaChiave(const Chiave& chiave);

  void CriptaBlocco(const uint8_t in[8], uint8_t out[8]) const;
  void DecriptaBlocco(const uint8_t in[8], uint8_t out[8]) const;

  // Enciphers `lunghezza` bytes of `chiaro` into `cifrato` (same length; the
  // same buffer too, or one that does not overlap) and leaves the
  // authentication code in FirmaMessaggio(). A zero length enciphers nothing
  // and leaves a code of four zero bytes.
  void CriptaMessaggio(std::size_t lunghezza, const uint8_t* chiaro, uint8_t* cifrato, uint8_t iv1,
                       uint8_t iv2);
  // The inverse; recomputes the authentication code of the plain text.
  void DecriptaMessaggio(std::size_t lunghezza, const uint8_t* cifrato, uint8_t* chiaro, uint8_t iv1,
                         uint8_t iv2);
  // Text forms of the two operations above.
  std::string CriptaMessaggio(std::string_view chiaro, uint8_t iv1, uint8_t iv2);
  std::string DecriptaMessaggio(std::string_view cifrato, uint8_t iv1, uint8_t iv2);

  // Sets NumeroBlocchi, LunghezzaUltimoBlocco and VettoreIniziale for a
  // message of `lunghezza` bytes and returns the working copy of `testo`
  // padded with zero bytes to a whole number of blocks.
  std::vector<uint8_t> PreparaCatena(std::size_t lunghezza, const uint8_t* testo, uint8_t iv1, uint8_t iv2);

  // The authentication code of the last message enciphered or deciphered.
  const std::array<uint8_t, 4>& FirmaMessaggio() const { return firma_; }
  std::string FirmaMessaggioTesto() const { return std::string(firma_.begin(), firma_.end()); }

  int NumeroBlocchi() const { return numero_blocchi_; }
  int LunghezzaUltimoBlocco() const { return lunghezza_ultimo_; }
  const Blocco& VettoreIniziale() const { return vettore_iniziale_; }

 private:
  int round_;
  std::array<uint8_t, 64> chiave_byte_{};  // the 32 subkeys as byte pairs, first byte high
  // Per direction, the subkey bytes the rounds fold in: those of the first
  // round, then per round the change of subkey of the half it writes, then
  // those of the last round (see feal.cpp).
  std::array<uint8_t, 4 + 2 * 24> passi_cifra_{}, passi_decifra_{};
  std::array<uint8_t, 4> firma_{};
  Blocco vettore_iniziale_{};
  int numero_blocchi_ = 0;
  int lunghezza_ultimo_ = 0;
  Chiave chiave_{};
  bool chiave_pronta_ = false;

  void ImpostaCatena(std::size_t lunghezza, uint8_t iv1, uint8_t iv2);

  void Catena(std::size_t lunghezza, const uint8_t* in, uint8_t* out, uint8_t iv1, uint8_t iv2, bool cripta);
};
