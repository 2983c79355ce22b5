// Field cutters, the hexadecimal PIN form and the date reader take text from
// element messages, import lines and user entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/globali.h"
#include "model/password.h"
#include "model/utilita.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  std::string s(reinterpret_cast<const char*>(dati), n);
  std::string t = s;
  while (!t.empty()) {
    size_t prima = t.size();
    EstraiCampoIntero("$", '|', t);
    EstraiCampoInt64("", '|', t);
    EstraiCampoInteroDef("", ';', t);
    EstraiIntero('/', t);
    EstraiOttettoIP(t);
    HexToPassword(t, static_cast<int>(n));
    EstraiCampo('|', t);
    if (t.size() == prima) break;
  }
  DataOraToSecondi(s);
  std::string p = PasswordToHex(s, 7);
  (void)p;
  return 0;
}
