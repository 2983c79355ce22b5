// Event lists and setting echoes come from the panel, alarm log lines from a
// file anyone may edit: every byte sequence must decode or read without
// touching memory outside the live arrays and the record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/globali.h"
#include "supervision/core/decodifica_eventi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  if (n < 1) return 0;
  static const bool pronto = (NuoviGlobali(), true);
  (void)pronto;
  auto& g = G();
  g.Celle = CelleRichieste{};
  // No plant open: nothing is logged or saved.
  g.FileStoricoAllarmi.clear();
  g.NomeFileConfigurazione.clear();
  // The first byte chooses the firmware and the area count.
  static const uint32_t versioni[] = {0, 100, 211, 212, 310, 323};
  g.VersioneFirmware = versioni[dati[0] % 6];
  g.NumAree = (dati[0] & 0x80) ? 32 : 16;
  std::string lista(reinterpret_cast<const char*>(dati + 1), n - 1);
  for (int i = 0; i < 64 && !lista.empty(); ++i) lista = DecodificaEvento(lista);
  DecodificaImpostazione(std::string(reinterpret_cast<const char*>(dati + 1), n - 1));
  LeggiRigaLogAllarmi(std::string_view(reinterpret_cast<const char*>(dati + 1), n - 1));
  return 0;
}
