// The trace lines of whatever the link hands over (garbage before the STX,
// truncated frames, any record lengths), with and without time stamps: no
// crash, never an empty line, continuation lines start with their indent,
// and every byte of the frame is in the lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "supervision/core/formatta_trama.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, std::size_t n) {
  if (n == 0) return 0;
  const bool conTempo = dati[0] & 1;
  const std::string_view prefisso = (dati[0] & 2) ? "Tx: " : "Rx: ";
  const std::string_view trama(reinterpret_cast<const char*>(dati + 1), n - 1);
  const std::string timbro = conTempo ? TimbroTraccia({31, 12, 2099, 23, 59, 59, 999}) : std::string();

  std::vector<std::string> righe;
  FormattaTrama(timbro, prefisso, trama, righe);
  if (righe.empty()) std::abort();
  const std::string rientro(RientroRigaTraccia + timbro.size(), ' ');
  std::size_t cifre = 0;
  for (std::size_t i = 0; i < righe.size(); ++i) {
    if (righe[i].empty()) std::abort();
    if (i > 0 && righe[i].compare(0, rientro.size(), rientro) != 0) std::abort();
    for (char c : righe[i].substr(i == 0 ? timbro.size() + prefisso.size() : rientro.size()))
      cifre += (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  }
  if (righe.size() == 1 && righe[0].find("Mancata risposta") != std::string::npos) return 0;
  if (cifre != 2 * trama.size()) std::abort();

  righe.clear();
  FormattaTesto(timbro, prefisso, trama, righe);
  if (righe.size() != (trama.size() + ByteRigaTesto - 1) / ByteRigaTesto + (trama.empty() ? 1 : 0)) std::abort();
  return 0;
}
