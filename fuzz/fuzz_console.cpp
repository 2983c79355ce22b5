// The console's reply handling against whatever the board line delivers: the
// first byte chooses the request the reply answers (and the relayed channel),
// the second the board version known so far; the rest arrives as received
// bytes, cut into replies at every CR.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/core/protocollo_console.h"
#include "model/globali.h"

namespace {
struct Ambiente : AmbienteConsole {
  bool TcpConnesso() const override { return true; }
  void InviaTcp(std::string_view) override {}
  void InviaSeriale(std::string_view) override {}
  void DisconnettiTcp() override {}
  void ChiudiPortaSeriale() override {}
  void AvviaTimerTx() override {}
  void FermaTimerTx() override {}
  void AvviaTimerTout(int) override {}
  void FermaTimerTout() override {}
  bool TimerTxAttivo() const override { return false; }
  bool TimerToutAttivo() const override { return false; }
  void LogTxRx(std::string_view, std::string_view) override {}
  void MostraTestata(const VistaTestata&) override {}
  void StatoLinea(std::string_view, uint32_t, uint32_t) override {}
  void NascondiStatoLinea() override {}
  void AbilitaComandi(bool) override {}
  void AbilitaPulsanti(bool, bool) override {}
  void MostraFlashNonAzzerata(bool) override {}
  void ParametriLetti() override {}
  void ParametriScritti() override {}
  void Errore(std::string_view) override {}
  void DataScopeSuPC() override {}
  void ChiudiDataScope() override {}
  void ConsoleChiusa() override {}
};
}  // namespace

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
  Ambiente amb;
  ProtocolloConsole p(G(), amb);
  p.Ricevi(std::string_view(reinterpret_cast<const char*>(dati + 2), n - 2), dati[1] & 0x80);
  (void)p.TestoRxDaRegistrare(std::string_view(reinterpret_cast<const char*>(dati + 2), n - 2));
  return 0;
}
