// The console's data scope against whatever the board relays: the first byte
// chooses the relayed channel and the options, the second the concentrator of
// the filter; every concentrator gets a board type and a software version from
// the next bytes; the rest arrives as received bytes, split and decoded as the
// console does (the field-bus unmasking with a code of its own).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/core/data_scope.h"
#include "console/core/console_muta.h"
#include "console/core/protocollo_console.h"
#include "model/globali.h"

namespace {
struct Finestra : UscitaDataScope {
  std::size_t caratteri = 0;
  void AggiungiRiga(std::string_view riga) override { caratteri += riga.size(); }
  void SvuotaRighe() override {}
  MomentoTraccia Adesso() override { return {}; }
  void RegistrazioneInterrotta(const std::string&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, std::size_t n) {
  if (n < 4) return 0;
  static bool codici = [] {
    ImpostaCodiciTipiConcentratore({"", "a1B2c", "d3E4f", "g5H6i", "j7K8l", "", "", "m9N0o", "p1Q2r"});
    return true;
  }();
  (void)codici;
  auto& g = G();
  g.Console = StatoConsole{};
  g.Console.TipoConnessioneConsole = 2;
  g.Configurazione.tipo_alieno = dati[0] & 0x40 ? 2 : 0;
  for (std::size_t k = 1; k <= 64; ++k) {
    auto& c = g.Configurazione.Concentratori[k];
    c.tipo = static_cast<uint8_t>(dati[2] + k);  // types beyond the table too
    c.versione_SW[0] = static_cast<char>('0' + (dati[3] >> 4) % 11);
    c.versione_SW[1] = static_cast<char>('0' + (dati[3] & 15) % 11);
  }
  g.Console.DataScope.SoloDati = dati[0] & 0x20;
  g.Console.DataScope.RegistrazioneTempo = dati[0] & 0x10;
  g.Console.DataScope.IndiceConcentratore = dati[1] % 34;
  ConsoleMuta amb;
  Finestra finestra;
  ProtocolloConsole p(g, amb);
  DataScopeConsole ds(g, finestra);
  p.ImpostaDataScope(&ds);
  ds.RadioGroup1Click(dati[0] & 7);
  const std::string_view resto(reinterpret_cast<const char*>(dati + 4), n - 4);
  p.Ricevi(resto, dati[0] & 0x80);
  ds.LogTxRx(dati[1] & 0x80 ? "Tx: " : "Rx: ", resto);
  return 0;
}
