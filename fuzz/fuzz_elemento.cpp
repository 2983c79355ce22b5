// Element messages come from the panel and from whole-configuration and
// table import files: every byte sequence must store nothing unsafe.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/codec.h"
#include "model/globali.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  if (n < 2) return 0;
  // A fresh shared state costs more than the run itself: make it once and
  // reset what the layers under test read.
  static const bool pronto = (NuoviGlobali(), true);
  (void)pronto;
  G().StatoProtocollo = StatoProtocolloT{};
  G().Celle = CelleRichieste{};
  auto& g = G();
  // The first byte chooses the firmware and the reception mode.
  static const uint32_t versioni[] = {0, 100, 101, 200, 210, 230, 305, 310, 323};
  g.VersioneFirmware = versioni[dati[0] % 9];
  uint8_t modo = static_cast<uint8_t>(dati[1] % 21);
  g.StatoProtocollo.ModoTrasferimento = static_cast<uint8_t>(modo == 0 ? 30 : 30 + modo);
  std::string messaggio(reinterpret_cast<const char*>(dati + 2), n - 2);
  DecodificaElementoCfg(messaggio, (dati[0] & 0x80) ? "" : "$");
  return 0;
}
