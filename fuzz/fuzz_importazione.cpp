// Lines of a table import file come from outside: whatever a line holds, it
// is either refused with a reason or becomes an element message that stores
// only into its own element.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/core/esportazione_tabelle.h"
#include "model/campi.h"
#include "model/codec.h"
#include "model/globali.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  if (n < 2) return 0;
  static const bool pronto = (NuoviGlobali(), true);
  (void)pronto;
  auto& g = G();
  g.StatoProtocollo = StatoProtocolloT{};
  // The first byte chooses the firmware, the second the table.
  static const uint32_t versioni[] = {0, 100, 101, 200, 210, 230, 305, 310, 323};
  g.VersioneFirmware = versioni[dati[0] % 9];
  ImpostaNumeriElementi(g.VersioneFirmware);
  const int32_t tabella = 1 + dati[1] % 20;
  const std::string riga(reinterpret_cast<const char*>(dati + 2), n - 2);
  std::string messaggio, errore;
  if (!MessaggioImportazione(tabella, riga, messaggio, errore)) return 0;
  g.StatoProtocollo.ModoTrasferimento = ModoImportazione;
  DecodificaElementoCfg(messaggio, "");
  return 0;
}
