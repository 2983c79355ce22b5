#pragma once
// Where session keys and nonces come from. The program uses the operating
// system's cryptographic random source; tests inject deterministic bytes.

#include <cstddef>
#include <cstdint>

class SorgenteCasuale {
 public:
  virtual ~SorgenteCasuale() = default;
  // Fills n bytes; false when the source could not give them all.
  virtual bool Riempi(uint8_t* destinazione, std::size_t n) = 0;
};

// getrandom(2), falling back to /dev/urandom when the call is not available.
class SorgenteCasualeSistema final : public SorgenteCasuale {
 public:
  bool Riempi(uint8_t* destinazione, std::size_t n) override;
};
