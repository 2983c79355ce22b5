#pragma once
// MD5 message digest (RFC 1321), fed in pieces. The file transfers with the
// panel check every file they move with it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class MD5Contesto {
 public:
  MD5Contesto();
  void Aggiungi(const void* dati, std::size_t n);
  void Aggiungi(std::string_view dati) { Aggiungi(dati.data(), dati.size()); }
  // The 16 digest bytes in their standard order; the context is spent.
  std::array<uint8_t, 16> Fine();

 private:
  void Blocco(const uint8_t* p);
  uint32_t stato_[4];
  uint64_t lunghezza_ = 0;  // bytes fed so far
  uint8_t buffer_[64];
  std::size_t inBuffer_ = 0;
};

// 32 upper-case hexadecimal digits of the digest of dati.
std::string MD5Esadecimale(std::string_view dati);
// 32 upper-case hexadecimal digits of a digest.
std::string DigestEsadecimale(const std::array<uint8_t, 16>& digest);
