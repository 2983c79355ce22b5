/*
 * Filters master key text down to at most 16 upper-case hexadecimal digits; a trimmed key passes
 * the length check only when empty or 16 long.
 */
#include "model/chiave_crypto.h"

#include "model/utilita.h"

std::string FiltraChiave(std::string_view testo) {
  std::string r;
  for (char ch : testo) {
    if (r.size() >= 16) break;
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) r += ch;
  }
  return r;
}

bool LunghezzaChiaveValida(std::string_view testo) {
  const std::size_t n = TogliSpazi(testo).size();
  return n == 0 || n == 16;
}
