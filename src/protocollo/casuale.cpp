/*
 * Fills caller buffers with random bytes from the operating system: on Linux through repeated
 * getrandom calls, elsewhere (or when the kernel lacks that call) by reading /dev/urandom.
 */
#include "protocollo/casuale.h"

#include <cerrno>
#include <cstdio>

#if defined(__linux__)
#include <sys/random.h>
#endif

namespace {
bool DaUrandom(uint8_t* destinazione, std::size_t n) {
  std::FILE* f = std::fopen("/dev/urandom", "rb");
  if (!f) return false;
  std::size_t letti = std::fread(destinazione, 1, n, f);
  std::fclose(f);
  return letti == n;
}
}  // namespace

bool SorgenteCasualeSistema::Riempi(uint8_t* destinazione, std::size_t n) {
#if defined(__linux__)
  std::size_t fatti = 0;
  while (fatti < n) {
    ssize_t r = getrandom(destinazione + fatti, n - fatti, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      // ENOSYS means the kernel has no getrandom; /dev/urandom then supplies only the bytes still
      // missing, after those already filled.
      if (errno == ENOSYS) return DaUrandom(destinazione + fatti, n - fatti);
      return false;
    }
    fatti += static_cast<std::size_t>(r);
  }
  return true;
#else
  return DaUrandom(destinazione, n);
#endif
}
