#include "protocollo/feal.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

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

// The subkey bytes of round i (0 .. n - 1) of n, enciphering (subkey i) or
// deciphering (subkey n - 1 - i); none before the first and after the last.
const uint8_t* ChiaveRound(const uint8_t* k, std::ptrdiff_t n, bool decifra, std::ptrdiff_t i) {
  static constexpr uint8_t nessuna[2] = {0, 0};
  if (i < 0 || i >= n) return nessuna;
  return k + 2 * static_cast<std::size_t>(decifra ? n - 1 - i : i);
}

// What the rounds fold in (a round only ever XORs subkey bytes into the pair
// XORs of a half): the subkey of round 0, then for each round j the change
// c(j - 1) ^ c(j + 1) that moves the half it writes from the subkey of the
// round that read it last to the one of the round that reads it next, then
// the subkey of the last round, still in its left half at the end.
void PreparaPassi(const uint8_t* k, std::size_t n, bool decifra, uint8_t* passi) {
  const auto sn = static_cast<std::ptrdiff_t>(n);
  auto c = [&](std::ptrdiff_t i) { return ChiaveRound(k, sn, decifra, i); };
  passi[0] = c(0)[0];
  passi[1] = c(0)[1];
  for (std::ptrdiff_t j = 0; j < sn; ++j)
    for (std::size_t b = 0; b < 2; ++b)
      passi[2 + 2 * static_cast<std::size_t>(j) + b] = static_cast<uint8_t>(c(j - 1)[b] ^ c(j + 1)[b]);
  passi[2 + 2 * n] = c(sn - 1)[0];
  passi[3 + 2 * n] = c(sn - 1)[1];
}

}  // namespace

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
  for (int i = 0; i < 16; ++i) {
    Parola nuovo_b = FK(a, Xor(b, d));
    d = a;
    a = b;
    b = nuovo_b;
    for (std::size_t j = 0; j < 4; ++j) chiave_byte_[4 * static_cast<std::size_t>(i) + j] = b[j];
  }
  PreparaPassi(chiave_byte_.data(), static_cast<std::size_t>(round_), false, passi_cifra_.data());
  PreparaPassi(chiave_byte_.data(), static_cast<std::size_t>(round_), true, passi_decifra_.data());
}

namespace {
// Byte lanes: one byte (one block at a time) or sixteen bytes in a vector
// register, the same byte of sixteen independent blocks (the GCC/Clang vector
// extension: plain C++ operators, lowered to SIMD instructions or to scalar
// code where there are none).
using Corsia = uint8_t;
using Corsie = uint8_t __attribute__((vector_size(16)));
inline constexpr std::size_t BlocchiInParallelo = 16;

inline Corsie Rot2(Corsie x) { return (x << 2) | (x >> 6); }

// Hands x on as computed: the compiler may neither regroup the operations
// that made it with later ones nor fold it into them. It holds the order of
// operations that keeps a round's chain of dependent steps shortest, which is
// what bounds a chained (CBC) encipherment. It costs no instruction. Vectors
// serve independent blocks, where the number of operations counts instead.
inline uint8_t Fisso(uint8_t x) {
  __asm__("" : "+r"(x));
  return x;
}
inline Corsie Fisso(Corsie x) { return x; }

// A half block as the round function reads it: its two outer bytes and the
// XOR of each pair with the subkey bytes of the round that reads it next
// (p = a0 ^ a1 ^ k0, q = a2 ^ a3 ^ k1). The function needs nothing else, and
// the next round's pairs follow from its outputs without rebuilding the
// middle bytes.
template <class T>
struct Meta {
  T a0, a3, p, q;
};

// l ^= f(r, k), k being already in r.p and r.q; (d0, d1) moves l's subkey
// from the round that read it last to the round that reads it next.
template <class T>
inline void Round(Meta<T>& l, const Meta<T>& r, uint8_t d0, uint8_t d1) {
  const T f1 = Rot2(static_cast<T>(Fisso(static_cast<T>(r.p + 1)) + r.q));
  const T f2 = Rot2(static_cast<T>(r.q + f1));
  const T f0 = Rot2(static_cast<T>(r.a0 + f1));
  const T f3 = Rot2(static_cast<T>(Fisso(static_cast<T>(r.a3 + 1)) + f2));
  l.a0 ^= f0;
  l.a3 ^= f3;
  l.p = static_cast<T>(Fisso(static_cast<T>(Fisso(static_cast<T>(l.p ^ d0)) ^ f1)) ^ f0);
  l.q = static_cast<T>(Fisso(static_cast<T>(Fisso(static_cast<T>(l.q ^ d1)) ^ f2)) ^ f3);
}

// n rounds (R when not zero: then unrolled) on the N blocks of v in place
// (v[b][j] is byte j of block b, or of each block of lane group b),
// enciphering or deciphering. The subkeys as bytes, first byte high: k[2i],
// k[2i + 1] of subkey i; rounds read subkeys 0 .. n - 1 enciphering, the
// other way round deciphering. Subkeys n .. n + 7 (the words w[0..7],
// w[8..15]) whiten the block on the way in and out, the other way round
// deciphering. Blocks processed together are independent, so their rounds
// overlap in the processor.
template <bool Decifra, std::size_t R, class T, std::size_t N>
[[gnu::always_inline]] inline void Rounds(const uint8_t* k, const uint8_t* passi, std::size_t n, T (&v)[N][8]) {
  if constexpr (R != 0) n = R;
  const uint8_t* w = k + 2 * n;
  const uint8_t* dentro = Decifra ? w + 8 : w;
  const uint8_t* fuori = Decifra ? w : w + 8;
  Meta<T> l[N], r[N];
  for (std::size_t b = 0; b < N; ++b) {
    // l is read first by round 1 (it carries no subkey yet), r by round 0.
    const T l0 = v[b][0] ^ dentro[0], l1 = v[b][1] ^ dentro[1], l2 = v[b][2] ^ dentro[2], l3 = v[b][3] ^ dentro[3];
    const T r0 = v[b][4] ^ dentro[4] ^ l0, r1 = v[b][5] ^ dentro[5] ^ l1, r2 = v[b][6] ^ dentro[6] ^ l2,
            r3 = v[b][7] ^ dentro[7] ^ l3;
    l[b] = {l0, l3, static_cast<T>(l0 ^ l1), static_cast<T>(l2 ^ l3)};
    r[b] = {r0, r3, static_cast<T>(r0 ^ r1 ^ passi[0]), static_cast<T>(r2 ^ r3 ^ passi[1])};
  }
  const uint8_t* d = passi + 2;
  auto due_round = [&](std::size_t i) {
    for (std::size_t b = 0; b < N; ++b) Round(l[b], r[b], d[2 * i], d[2 * i + 1]);
    for (std::size_t b = 0; b < N; ++b) Round(r[b], l[b], d[2 * i + 2], d[2 * i + 3]);
  };
  if constexpr (R != 0) {
#pragma GCC unroll 16
    for (std::size_t i = 0; i < n; i += 2) due_round(i);
  } else {
    for (std::size_t i = 0; i < n; i += 2) due_round(i);
  }
  const uint8_t* ultima = d + 2 * n;  // still in l
  for (std::size_t b = 0; b < N; ++b) {
    const Meta<T>& x = l[b];
    const Meta<T>& y = r[b];
    const T r1 = y.p ^ y.a0, r2 = y.q ^ y.a3;
    const T l1 = x.p ^ ultima[0] ^ x.a0, l2 = x.q ^ ultima[1] ^ x.a3;
    v[b][0] = y.a0 ^ fuori[0], v[b][1] = r1 ^ fuori[1], v[b][2] = r2 ^ fuori[2], v[b][3] = y.a3 ^ fuori[3];
    v[b][4] = x.a0 ^ y.a0 ^ fuori[4], v[b][5] = l1 ^ r1 ^ fuori[5], v[b][6] = l2 ^ r2 ^ fuori[6],
    v[b][7] = x.a3 ^ y.a3 ^ fuori[7];
  }
}

// The program's 16 rounds unrolled, any other number in a loop.
template <bool Decifra, class T, std::size_t N>
[[gnu::always_inline]] inline void Blocchi(const uint8_t* k, const uint8_t* passi, std::size_t n, T (&v)[N][8]) {
  if (n == Feal::RoundProgramma)
    Rounds<Decifra, Feal::RoundProgramma>(k, passi, n, v);
  else
    Rounds<Decifra, 0>(k, passi, n, v);
}
template <class T, std::size_t N>
[[gnu::always_inline]] inline void Cifra(const uint8_t* k, const uint8_t* passi, std::size_t n, T (&v)[N][8]) {
  Blocchi<false>(k, passi, n, v);
}
template <class T, std::size_t N>
[[gnu::always_inline]] inline void Decifra(const uint8_t* k, const uint8_t* passi, std::size_t n, T (&v)[N][8]) {
  Blocchi<true>(k, passi, n, v);
}

// One block where it is not worth a copy of the rounds at the call.
[[gnu::noinline]] void CifraUno(const uint8_t* k, const uint8_t* passi, std::size_t n, uint8_t (&v)[1][8]) {
  Cifra(k, passi, n, v);
}
[[gnu::noinline]] void DecifraUno(const uint8_t* k, const uint8_t* passi, std::size_t n, uint8_t (&v)[1][8]) {
  Decifra(k, passi, n, v);
}

// Deciphers `quanti` (1..16) whole blocks of `in` at once into `out`, each
// still to be XORed with the cipher block before it: byte j of block b goes
// to lane b of vector j and back.
void DecifraInsieme(const uint8_t* k, const uint8_t* passi, std::size_t n, const uint8_t* in, std::size_t quanti,
                    uint8_t* out) {
  alignas(16) uint8_t corsie[8][BlocchiInParallelo] = {};
  for (std::size_t b = 0; b < quanti; ++b)
    for (std::size_t j = 0; j < 8; ++j) corsie[j][b] = in[8 * b + j];
  Corsie v[1][8];
  for (std::size_t j = 0; j < 8; ++j) std::memcpy(&v[0][j], corsie[j], sizeof(Corsie));
  Decifra(k, passi, n, v);
  for (std::size_t j = 0; j < 8; ++j) std::memcpy(corsie[j], &v[0][j], sizeof(Corsie));
  for (std::size_t b = 0; b < quanti; ++b)
    for (std::size_t j = 0; j < 8; ++j) out[8 * b + j] = corsie[j][b];
}

inline void Leggi(const uint8_t* p, uint8_t (&v)[8]) { std::copy(p, p + 8, v); }
inline void Scrivi(const uint8_t (&v)[8], uint8_t* p) { std::copy(v, v + 8, p); }
}  // namespace

void Feal::CriptaBlocco(const uint8_t in[8], uint8_t out[8]) const {
  uint8_t v[1][8];
  Leggi(in, v[0]);
  CifraUno(chiave_byte_.data(), passi_cifra_.data(), static_cast<std::size_t>(round_), v);
  Scrivi(v[0], out);
}

void Feal::DecriptaBlocco(const uint8_t in[8], uint8_t out[8]) const {
  uint8_t v[1][8];
  Leggi(in, v[0]);
  DecifraUno(chiave_byte_.data(), passi_decifra_.data(), static_cast<std::size_t>(round_), v);
  Scrivi(v[0], out);
}

void Feal::ImpostaCatena(std::size_t lunghezza, uint8_t iv1, uint8_t iv2) {
  numero_blocchi_ = static_cast<int>(lunghezza / 8);
  lunghezza_ultimo_ = static_cast<int>(lunghezza % 8);
  if (lunghezza_ultimo_ == 0) {
    --numero_blocchi_;
    lunghezza_ultimo_ = 8;
  }
  for (std::size_t i = 0; i < 8; i += 2) {
    vettore_iniziale_[i] = iv1;
    vettore_iniziale_[i + 1] = iv2;
  }
}

std::vector<uint8_t> Feal::PreparaCatena(std::size_t lunghezza, const uint8_t* testo, uint8_t iv1, uint8_t iv2) {
  ImpostaCatena(lunghezza, iv1, iv2);
  std::vector<uint8_t> copia(static_cast<std::size_t>(numero_blocchi_ + 1) * 8, 0);
  std::copy(testo, testo + lunghezza, copia.begin());
  return copia;
}

void Feal::Catena(std::size_t lunghezza, const uint8_t* in, uint8_t* out, uint8_t iv1, uint8_t iv2, bool cripta) {
  if (lunghezza == 0) {
    firma_ = {};
    return;
  }
  ImpostaCatena(lunghezza, iv1, iv2);
  const uint8_t* k = chiave_byte_.data();
  const uint8_t* pc = passi_cifra_.data();
  const std::size_t n = static_cast<std::size_t>(round_);
  const std::size_t blocchi = static_cast<std::size_t>(numero_blocchi_);
  uint8_t precedente[8];  // C(i-1)
  std::copy(vettore_iniziale_.begin(), vettore_iniziale_.end(), precedente);
  if (cripta) {
    // Each block needs the one before: one block at a time, kept in registers.
    for (std::size_t i = 0; i < blocchi; ++i) {
      uint8_t v[1][8];
      for (std::size_t j = 0; j < 8; ++j) v[0][j] = in[8 * i + j] ^ precedente[j];
      Cifra(k, pc, n, v);
      Scrivi(v[0], out + 8 * i);
      Leggi(v[0], precedente);
    }
  } else {
    // Each block deciphers on its own: sixteen at a time. The cipher blocks
    // are kept before out, which may be in itself, is written.
    for (std::size_t i = 0; i < blocchi; i += BlocchiInParallelo) {
      const std::size_t quanti = std::min(BlocchiInParallelo, blocchi - i);
      uint8_t cifrati[8 * BlocchiInParallelo];
      std::copy(in + 8 * i, in + 8 * (i + quanti), cifrati);
      DecifraInsieme(k, passi_decifra_.data(), n, cifrati, quanti, out + 8 * i);
      for (std::size_t b = 0; b < quanti; ++b) {
        const uint8_t* prima = b == 0 ? precedente : cifrati + 8 * (b - 1);
        for (std::size_t j = 0; j < 8; ++j) out[8 * (i + b) + j] ^= prima[j];
      }
      Leggi(cifrati + 8 * (quanti - 1), precedente);
    }
  }
  // Last block: XOR with E(Clast); both directions are the same operation.
  // The authentication code is E(plain last block padded with zeros XOR
  // Clast): when enciphering both encipherments are known at once.
  const std::size_t base = blocchi * 8;
  const std::size_t resto = static_cast<std::size_t>(lunghezza_ultimo_);
  uint8_t ultimo[8] = {};  // the last input block padded with zeros
  std::copy(in + base, in + base + resto, ultimo);
  if (cripta) {
    uint8_t v[2][8];  // E(Clast) and the code, side by side
    Leggi(precedente, v[0]);
    for (std::size_t j = 0; j < 8; ++j) v[1][j] = ultimo[j] ^ precedente[j];
    Cifra(k, pc, n, v);
    for (std::size_t j = 0; j < resto; ++j) out[base + j] = ultimo[j] ^ v[0][j];
    std::copy(v[1], v[1] + 4, firma_.begin());
  } else {
    uint8_t flusso[1][8];
    Leggi(precedente, flusso[0]);
    CifraUno(k, pc, n, flusso);
    uint8_t chiaro[8] = {};
    for (std::size_t j = 0; j < resto; ++j) out[base + j] = chiaro[j] = ultimo[j] ^ flusso[0][j];
    uint8_t codice[1][8];
    for (std::size_t j = 0; j < 8; ++j) codice[0][j] = chiaro[j] ^ precedente[j];
    CifraUno(k, pc, n, codice);
    std::copy(codice[0], codice[0] + 4, firma_.begin());
  }
}

void Feal::CriptaMessaggio(std::size_t lunghezza, const uint8_t* chiaro, uint8_t* cifrato, uint8_t iv1, uint8_t iv2) {
  Catena(lunghezza, chiaro, cifrato, iv1, iv2, true);
}

void Feal::DecriptaMessaggio(std::size_t lunghezza, const uint8_t* cifrato, uint8_t* chiaro, uint8_t iv1,
                             uint8_t iv2) {
  Catena(lunghezza, cifrato, chiaro, iv1, iv2, false);
}

std::string Feal::CriptaMessaggio(std::string_view chiaro, uint8_t iv1, uint8_t iv2) {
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
