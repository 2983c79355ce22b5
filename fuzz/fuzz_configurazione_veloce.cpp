// Whole-configuration text files come from the panel (fast receive and
// compare) and from disk ("Importa dati"): whatever bytes a file holds, reading
// it must store only into the record, report an error exactly when it stops
// early, and give the same record when read a second time; the differences
// list is built from whatever it marked.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "protocollo/configurazione_veloce.h"
#include "model/configurazione.h"
#include "model/globali.h"

namespace {

// The folder of the file, which goes when the run ends.
std::string cartella;
void RimuoviCartella() {
  std::error_code ec;
  std::filesystem::remove_all(cartella, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  static const std::string file = [] {
    std::string modello = std::filesystem::temp_directory_path().string() + "/fuzz_configurazione_veloce_XXXXXX";
    if (!mkdtemp(modello.data())) std::abort();
    cartella = modello;
    std::atexit(RimuoviCartella);
    return cartella + "/CfgKadoRic.txt";
  }();
  if (n < 1) return 0;
  // A fresh shared state costs more than the run itself: make it once and
  // reset what the reader reads.
  static const bool pronto = (NuoviGlobali(), true);
  (void)pronto;
  auto& g = G();
  g.StatoProtocollo = StatoProtocolloT{};
  g.Celle = CelleRichieste{};
  g.DatiModificati = 0;
  static const uint32_t versioni[] = {0, 100, 101, 200, 210, 230, 305, 310, 323};
  g.VersioneFirmware = versioni[dati[0] % 9];

  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(dati + 1, 1, n - 1, f);
  std::fclose(f);

  bool righe = false;
  for (size_t i = 1; i < n && !righe; ++i) righe = dati[i] > 32 && dati[i] != '\n' && dati[i] != '\r';

  EsitoLetturaConfigurazione esito = LeggiFileConfigurazione(file);
  if (esito.ok != esito.errore.empty()) __builtin_trap();
  if (esito.memorizzati < 0 || static_cast<size_t>(esito.memorizzati) > n) __builtin_trap();
  if (esito.memorizzati > 0 && !g.DatiModificati) __builtin_trap();
  if (righe && g.StatoProtocollo.ModoTrasferimento != 30) __builtin_trap();

  if (dati[0] & 0x80) {
    // The second reading stores the same values over themselves.
    static auto prima = std::make_unique<TConfigurazione>();
    *prima = g.Configurazione;
    EsitoLetturaConfigurazione di_nuovo = LeggiFileConfigurazione(file);
    if (di_nuovo.ok != esito.ok || di_nuovo.memorizzati != esito.memorizzati) __builtin_trap();
    if (std::memcmp(prima.get(), &g.Configurazione, sizeof(TConfigurazione)) != 0) __builtin_trap();
  }
  DataOraLocale ora;
  std::vector<std::string> lista = ListaDifferenze(file, ora);
  if (lista.size() < 7) __builtin_trap();
  return 0;
}
