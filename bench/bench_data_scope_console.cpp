// The console's data scope: relayed traffic as the board sends it, split by
// the console's line protocol and decoded into lines, per line. Field-bus
// frames of a board whose states are unmasked, LAN frames with escapes and a
// session record, terminal lines; with and without the time stamp. The lines
// go to a window that only counts them.

#include <benchmark/benchmark.h>

#include <string>

#include "console/core/data_scope.h"
#include "console/core/console_muta.h"
#include "console/core/protocollo_console.h"
#include "model/costanti.h"
#include "model/globali.h"

namespace {


struct FinestraMuta : UscitaDataScope {
  std::size_t righe = 0, caratteri = 0;
  std::string ultima;
  void AggiungiRiga(std::string_view riga) override {
    ++righe;
    caratteri += riga.size();
    ultima.assign(riga);
  }
  void SvuotaRighe() override {}
  MomentoTraccia Adesso() override { return {14, 12, 2026, 10, 20, 30, 400}; }
  void RegistrazioneInterrotta(const std::string&) override {}
};

std::string Esa(unsigned v, int cifre) {
  static constexpr char c[] = "0123456789ABCDEF";
  std::string s(static_cast<std::size_t>(cifre), '0');
  for (int i = cifre - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = c[v & 15];
  return s;
}

// Units (frames or lines) relayed per iteration.
constexpr int Righe = 256;

// Concentrator 6 (address 5) of type 4 on line 1: a U frame, then T frames
// from the panel each answered by the board with its 16 masked input states.
std::string TrafficoBus() {
  const std::string codice = "rT5&e";
  const uint16_t v = 0x3C;
  const uint16_t seme = TabellaCRC16[(v ^ TabellaCRC16[5]) & 0xFF];
  std::string t = "\n05U3C\r";
  for (int k = 1; k < Righe / 2; ++k) {
    t += "\n05T\r";
    const uint16_t m = MascheraConcentratore(seme, codice, 5, static_cast<uint8_t>(k));
    t += "\n05" + Esa(0x53u ^ (m & 0xFFu), 2);
    for (int w = 0; w < 4; ++w) t += Esa(static_cast<unsigned>(0x0123 * (w + k)) ^ m, 4);
    t += "7E\x03";
  }
  return t + "\n05T\r";
}

// LAN frames of 48 bytes (two lines each): a session frame with one record
// and two escaped bytes.
std::string TrafficoLAN() {
  std::string f = {0x02, 0x00, 0x20, 0x01, 0x02, 0x13, 0x04, 0x05, 0x06, 0x00, 0x07, 0x08, 0x09, 0x0A, 0x01, 0x02};
  while (f.size() < 44) f += static_cast<char>(0x30 + f.size());
  f += "\x10\x83\x10\x90\x55";
  f += '\x03';
  std::string t;
  for (int k = 0; k < Righe; ++k) t += f;
  return t;
}

std::string TrafficoTerminali() {
  std::string t;
  for (int k = 0; k < Righe; ++k) t += k % 2 ? "\x01T05 STATO 00FF 12AB 0000\r" : "\x01R05 OK 3C\x03";
  return t;
}

void Misura(benchmark::State& state, char canale, const std::string& traffico) {
  NuoviGlobali();
  ImpostaCodiciTipiConcentratore({"", "", "", "", "rT5&e", "", "", "", ""});
  ConsoleMuta console;
  FinestraMuta finestra;
  ProtocolloConsole protocollo(G(), console);
  DataScopeConsole ds(G(), finestra);
  protocollo.ImpostaDataScope(&ds);
  protocollo.Connessa(2);
  G().Configurazione.Concentratori[6].tipo = 4;
  G().Console.DataScope.RegistrazioneTempo = state.range(0) != 0;
  const int voce = canale == '3' ? 4 : canale == '1' ? 2 : 7;
  G().Console.DataScope.IndiceConcentratore = 6;
  ds.RadioGroup1Click(voce);
  for (auto _ : state) {
    protocollo.Ricevi(traffico, false);
    if (finestra.righe > 100000) {
      ds.B_AzzeraClick();
      finestra.righe = 0;
    }
  }
  benchmark::DoNotOptimize(finestra.caratteri);
  state.SetLabel(finestra.ultima.substr(0, 60));
  state.counters["riga"] = benchmark::Counter(static_cast<double>(Righe),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  AzzeraCodiciTipiConcentratore();
}

void BM_DataScopeBusConcentratori(benchmark::State& state) { Misura(state, '3', TrafficoBus()); }
void BM_DataScopeFrameLAN(benchmark::State& state) { Misura(state, '1', TrafficoLAN()); }
void BM_DataScopeTerminali(benchmark::State& state) { Misura(state, '5', TrafficoTerminali()); }
BENCHMARK(BM_DataScopeBusConcentratori)->Arg(0)->Arg(1);
BENCHMARK(BM_DataScopeFrameLAN)->Arg(0)->Arg(1);
BENCHMARK(BM_DataScopeTerminali)->Arg(0)->Arg(1);

}  // namespace
