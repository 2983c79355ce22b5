/*
 * Builds the report rows of the PLC timers and PLC registers pages. Both return an empty map for a
 * number outside 1..256.
 */
#include "editor/core/pagina_plc.h"

#include <cstdio>

#include "model/cp1252.h"

std::map<std::string, std::string> RigaReportTimerPLC(const TConfigurazione& c, int n) {
  if (n < 1 || n > 256) return {};
  const TTimerPLC& t = c.TimerPLC[static_cast<std::size_t>(n)];
  char durata[16];
  // The duration is read as unsigned 16 bits and printed in five zero-padded digits, so 30 prints
  // as "00030".
  std::snprintf(durata, sizeof durata, "%05d", static_cast<int>(static_cast<uint16_t>(t.durata)));
  return {{"nome", std::to_string(n)}, {"durata", durata}, {"descrizione", Cp1252ToUtf8(t.descrizione.str())}};
}

std::map<std::string, std::string> RigaReportRegistriPLC(const TConfigurazione& c, int n) {
  if (n < 1 || n > 256) return {};
  return {{"nome", std::to_string(n)},
          {"descrizione", Cp1252ToUtf8(c.RegistriPLC[static_cast<std::size_t>(n)].descrizione.str())}};
}
