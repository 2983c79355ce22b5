/*
 * Implements a FEAL block cipher on 64-bit blocks, with an even number of rounds from 2 to 24,
 * plus a chained message mode. PreparaChiave expands an 8-byte key into 32 16-bit subkeys, also
 * kept as bytes in chiave_byte_ for the block routines, and must run before any other call. Catena
 * chains whole blocks, treats the last, possibly short, block as a keystream XOR, and leaves a
 * 4-byte code in firma_.
 */
#include "main/protocollo/feal.h"

#include <algorithm>
#include <stdexcept>

// Works byte by byte, so out may be the same buffer as a or b.
void XorBlocco(std::size_t n, uint8_t* out, const uint8_t* a, const uint8_t* b) {
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(a[i] ^ b[i]);
}

namespace {

inline uint8_t Rot2(uint8_t x) { return static_cast<uint8_t>((x << 2) | (x >> 6)); }
inline uint8_t S0(uint8_t a, uint8_t b) { return Rot2(static_cast<uint8_t>(a + b)); }
inline uint8_t S1(uint8_t a, uint8_t b) { return Rot2(static_cast<uint8_t>(a + b + 1)); }

using Parola = std::array<uint8_t, 4>;

// Key-schedule function fK(alpha, beta).
Parola FK(const Parola& a, const Parola& b) {
  uint8_t k1 = static_cast<uint8_t>(a[1] ^ a[0]);
  uint8_t k2 = static_cast<uint8_t>(a[2] ^ a[3]);
  k1 = S1(k1, static_cast<uint8_t>(k2 ^ b[0]));
  k2 = S0(k2, static_cast<uint8_t>(k1 ^ b[1]));
  return {S0(a[0], static_cast<uint8_t>(k1 ^ b[2])), k1, k2, S1(a[3], static_cast<uint8_t>(k2 ^ b[3]))};
}

inline Parola Xor(const Parola& a, const Parola& b) {
  return {static_cast<uint8_t>(a[0] ^ b[0]), static_cast<uint8_t>(a[1] ^ b[1]),
          static_cast<uint8_t>(a[2] ^ b[2]), static_cast<uint8_t>(a[3] ^ b[3])};
}

}  // namespace

// Odd round counts and counts outside 2..24 throw.
Feal::Feal(int round) : round_(round) {
  if (round < 2 || round > 24 || round % 2 != 0) throw std::invalid_argument("FEAL: numero di round non valido");
}

void Feal::PreparaChiave(const Chiave& chiave) {
  // The schedule depends on the key alone: a key already scheduled is kept.
  if (chiave_pronta_ && chiave == chiave_) return;
  chiave_ = chiave;
  chiave_pronta_ = true;
  Parola a{chiave[0], chiave[1], chiave[2], chiave[3]};
  Parola b{chiave[4], chiave[5], chiave[6], chiave[7]};
  Parola d{};
  // Sixteen steps of 4 bytes each give 32 subkeys: two per round, then eight for the whitening
  // words starting at subkey n.
  for (int i = 0; i < 16; ++i) {
    Parola nuovo_b = FK(a, Xor(b, d));
    d = a;
    a = b;
    b = nuovo_b;
    sotto_chiavi_[static_cast<std::size_t>(2 * i)] = static_cast<uint16_t>((b[0] << 8) | b[1]);
    sotto_chiavi_[static_cast<std::size_t>(2 * i + 1)] = static_cast<uint16_t>((b[2] << 8) | b[3]);
    for (std::size_t j = 0; j < 4; ++j) chiave_byte_[4 * static_cast<std::size_t>(i) + j] = b[j];
  }
}

namespace {
inline uint8_t Rot2b(uint8_t x) { return static_cast<uint8_t>((x << 2) | (x >> 6)); }

// One round on bytes kept in registers: l ^= f(r, (b0, b1)). Two calls with
// the halves exchanged make two rounds without moving any byte.
inline void Round(uint8_t& l0, uint8_t& l1, uint8_t& l2, uint8_t& l3, uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3,
                  uint8_t b0, uint8_t b1) {
  uint8_t f1 = static_cast<uint8_t>(r1 ^ b0 ^ r0);
  uint8_t f2 = static_cast<uint8_t>(r2 ^ b1 ^ r3);
  f1 = Rot2b(static_cast<uint8_t>(f1 + f2 + 1));
  f2 = Rot2b(static_cast<uint8_t>(f2 + f1));
  l0 ^= Rot2b(static_cast<uint8_t>(r0 + f1));
  l1 ^= f1;
  l2 ^= f2;
  l3 ^= Rot2b(static_cast<uint8_t>(r3 + f2 + 1));
}
}  // namespace

// The subkeys as bytes, first byte high: k[2i], k[2i + 1] of subkey i; the
// pair of subkeys (i, i + 1) is the word k[2i .. 2i + 3].
void Feal::CriptaBlocco(const uint8_t in[8], uint8_t out[8]) const {
  const uint8_t* k = chiave_byte_.data();
  const std::size_t n = static_cast<std::size_t>(round_);
  const uint8_t* w = k + 2 * n;  // the words of subkeys n, n + 2, n + 4, n + 6
  // Input whitening: l takes w[0..3], and r takes w[4..7] and then l as well, folding the left
  // half into the right.
  uint8_t l0 = in[0] ^ w[0], l1 = in[1] ^ w[1], l2 = in[2] ^ w[2], l3 = in[3] ^ w[3];
  uint8_t r0 = in[4] ^ w[4] ^ l0, r1 = in[5] ^ w[5] ^ l1, r2 = in[6] ^ w[6] ^ l2, r3 = in[7] ^ w[7] ^ l3;
  // Each pass does two rounds with the halves swapping roles, so no final swap is needed; e.g. n =
  // 8 takes 4 passes over subkeys 0..7.
  for (std::size_t i = 0; i < n; i += 2) {
    Round(l0, l1, l2, l3, r0, r1, r2, r3, k[2 * i], k[2 * i + 1]);
    Round(r0, r1, r2, r3, l0, l1, l2, l3, k[2 * i + 2], k[2 * i + 3]);
  }
  // The output puts the right half first, then left XOR right, each with the post-whitening bytes
  // w[8..15].
  out[0] = r0 ^ w[8], out[1] = r1 ^ w[9], out[2] = r2 ^ w[10], out[3] = r3 ^ w[11];
  out[4] = l0 ^ r0 ^ w[12], out[5] = l1 ^ r1 ^ w[13], out[6] = l2 ^ r2 ^ w[14], out[7] = l3 ^ r3 ^ w[15];
}

void Feal::DecriptaBlocco(const uint8_t in[8], uint8_t out[8]) const {
  const uint8_t* k = chiave_byte_.data();
  const std::size_t n = static_cast<std::size_t>(round_);
  const uint8_t* w = k + 2 * n;
  // Decryption starts from the post-whitening bytes that encryption applied last.
  uint8_t l0 = in[0] ^ w[8], l1 = in[1] ^ w[9], l2 = in[2] ^ w[10], l3 = in[3] ^ w[11];
  uint8_t r0 = in[4] ^ w[12] ^ l0, r1 = in[5] ^ w[13] ^ l1, r2 = in[6] ^ w[14] ^ l2, r3 = in[7] ^ w[15] ^ l3;
  // Subkey pairs are used from the last to the first. Because n is even and at least 2, i reaches
  // exactly 0 and the loop ends.
  for (std::size_t i = n; i >= 2; i -= 2) {
    Round(l0, l1, l2, l3, r0, r1, r2, r3, k[2 * (i - 1)], k[2 * (i - 1) + 1]);
    Round(r0, r1, r2, r3, l0, l1, l2, l3, k[2 * (i - 2)], k[2 * (i - 2) + 1]);
  }
  out[0] = r0 ^ w[0], out[1] = r1 ^ w[1], out[2] = r2 ^ w[2], out[3] = r3 ^ w[3];
  out[4] = l0 ^ r0 ^ w[4], out[5] = l1 ^ r1 ^ w[5], out[6] = l2 ^ r2 ^ w[6], out[7] = l3 ^ r3 ^ w[7];
}

// An exact multiple of 8 keeps the final full block as the last block; e.g. 16 bytes give 1
// chained block and a last block of 8, while 19 bytes give 2 and a last of 3.
void Feal::ImpostaCatena(std::size_t lunghezza, uint8_t iv1, uint8_t iv2) {
  numero_blocchi_ = static_cast<int>(lunghezza / 8);
  lunghezza_ultimo_ = static_cast<int>(lunghezza % 8);
  if (lunghezza_ultimo_ == 0) {
    --numero_blocchi_;
    lunghezza_ultimo_ = 8;
  }
  // The IV alternates iv1 and iv2 across the 8 bytes.
  for (std::size_t i = 0; i < 8; i += 2) {
    vettore_iniziale_[i] = iv1;
    vettore_iniziale_[i + 1] = iv2;
  }
}

std::vector<uint8_t> Feal::PreparaCatena(std::size_t lunghezza, const uint8_t* testo, uint8_t iv1, uint8_t iv2) {
  ImpostaCatena(lunghezza, iv1, iv2);
  // Zero-pads a copy up to whole blocks; e.g. 19 bytes become 24.
  std::vector<uint8_t> copia(static_cast<std::size_t>(numero_blocchi_ + 1) * 8, 0);
  std::copy(testo, testo + lunghezza, copia.begin());
  return copia;
}

void Feal::Catena(std::size_t lunghezza, const uint8_t* in, uint8_t* out, uint8_t iv1, uint8_t iv2, bool cripta) {
  // Empty input leaves out untouched and clears the code.
  if (lunghezza == 0) {
    firma_ = {};
    return;
  }
  ImpostaCatena(lunghezza, iv1, iv2);
  Blocco precedente = vettore_iniziale_;  // C(i-1)
  Blocco tmp{};
  // CBC: each plain block is XORed with the previous cipher block (the IV first), then encrypted.
  for (int i = 0; i < numero_blocchi_; ++i) {
    const std::size_t base = static_cast<std::size_t>(i) * 8;
    if (cripta) {
      XorBlocco(8, tmp.data(), in + base, precedente.data());
      CriptaBlocco(tmp.data(), out + base);
      std::copy(out + base, out + base + 8, precedente.begin());
    } else {
      Blocco cifrato;  // kept before out, which may be in itself, is written
      std::copy(in + base, in + base + 8, cifrato.begin());
      DecriptaBlocco(cifrato.data(), tmp.data());
      XorBlocco(8, out + base, tmp.data(), precedente.data());
      precedente = cifrato;
    }
  }
  // Last block: XOR with E(Clast); both directions are the same operation.
  const std::size_t base = static_cast<std::size_t>(numero_blocchi_) * 8;
  const std::size_t resto = static_cast<std::size_t>(lunghezza_ultimo_);
  Blocco ultimo{};  // the last input block padded with zeros
  std::copy(in + base, in + base + resto, ultimo.begin());
  Blocco flusso{};
  // The keystream depends only on the previous cipher block, or on the IV when there is one block,
  // so both directions can compute it.
  CriptaBlocco(precedente.data(), flusso.data());
  XorBlocco(resto, out + base, ultimo.data(), flusso.data());
  // Authentication code over the plain last block padded with zeros.
  Blocco ultimo_chiaro{};
  // When encrypting the plain last block is already at hand; when decrypting it is read back from
  // out, just written.
  if (cripta)
    ultimo_chiaro = ultimo;
  else
    std::copy(out + base, out + base + resto, ultimo_chiaro.begin());
  // The code encrypts the plain last block XOR the previous cipher block and keeps the first 4
  // bytes.
  XorBlocco(8, tmp.data(), ultimo_chiaro.data(), precedente.data());
  Blocco codice{};
  CriptaBlocco(tmp.data(), codice.data());
  std::copy(codice.begin(), codice.begin() + 4, firma_.begin());
}

void Feal::CriptaMessaggio(std::size_t lunghezza, const uint8_t* chiaro, uint8_t* cifrato, uint8_t iv1, uint8_t iv2) {
  Catena(lunghezza, chiaro, cifrato, iv1, iv2, true);
}

void Feal::DecriptaMessaggio(std::size_t lunghezza, const uint8_t* cifrato, uint8_t* chiaro, uint8_t iv1,
                             uint8_t iv2) {
  Catena(lunghezza, cifrato, chiaro, iv1, iv2, false);
}

std::string Feal::CriptaMessaggio(std::string_view chiaro, uint8_t iv1, uint8_t iv2) {
  // The output is sized to the input; the code is left in firma_.
  std::string out(chiaro.size(), '\0');
  CriptaMessaggio(chiaro.size(), reinterpret_cast<const uint8_t*>(chiaro.data()),
                  reinterpret_cast<uint8_t*>(out.data()), iv1, iv2);
  return out;
}

std::string Feal::DecriptaMessaggio(std::string_view cifrato, uint8_t iv1, uint8_t iv2) {
  std::string out(cifrato.size(), '\0');
  DecriptaMessaggio(cifrato.size(), reinterpret_cast<const uint8_t*>(cifrato.data()),
                    reinterpret_cast<uint8_t*>(out.data()), iv1, iv2);
  return out;
}
