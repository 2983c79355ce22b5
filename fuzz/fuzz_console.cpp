// The console's reply handling against whatever the board line delivers: the
// first byte chooses the request the reply answers (and the relayed channel),
// the second the board version known so far; the rest arrives as received
// bytes, cut into replies at every CR.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/core/console_muta.h"
#include "console/core/protocollo_console.h"
#include "model/globali.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, std::size_t n) {
  if (n < 2) return 0;
  static const char lettere[] = "RDZYWxXBnSTLCcAUF";
  auto& c = G().Console;
  c = StatoConsole{};
  c.TipoConnessioneConsole = 2;
  c.CanaleDataScope = (dati[0] & 0x80) ? static_cast<char>('0' + (dati[0] >> 4 & 7)) : '0';
  c.CalibrazioneVisibile = dati[0] & 0x40;
  c.StringaTx = std::string("\n") + lettere[dati[0] % (sizeof lettere - 1)] + "\r";
  static const int versioni[] = {0, 100, 105, 106, 107, 200, 210, 219, 220, 323};
  c.VersioneFirmwareConsole = versioni[dati[1] % 10];
  ConsoleMuta amb;
  ProtocolloConsole p(G(), amb);
  p.Ricevi(std::string_view(reinterpret_cast<const char*>(dati + 2), n - 2), dati[1] & 0x80);
  (void)p.TestoRxDaRegistrare(std::string_view(reinterpret_cast<const char*>(dati + 2), n - 2));
  return 0;
}
