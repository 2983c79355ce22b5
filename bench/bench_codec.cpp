// Speed of the element message codec on a whole configuration (every table,
// 6000 users, 1000 PLC instructions packed) and of the export lines of the
// users table.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/campi.h"
#include "model/codec.h"
#include "model/esportazione.h"
#include "model/globali.h"
#include "model/popola_configurazione.h"

namespace {

// Each benchmark starts from fresh globals at firmware 323, with the element counts set for that
// firmware before the configuration is filled, so the codec sees the same populated configuration
// on every run.
void Prepara() {
  NuoviGlobali();
  G().VersioneFirmware = 323;
  ImpostaNumeriElementi(323);
  prova::Popola(G().Configurazione, 1);
}

// Every message of a whole-configuration send.
std::vector<std::string> InvioCompleto() {
  // Arms the transfer state as for a whole-configuration send: codes 51, elements 1 to 512 and the
  // whole-send flag, so the encoder walks every table in turn.
  auto& sp = G().StatoProtocollo;
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 51;
  sp.ElementoTrasferimento = 1;
  sp.UltimoElemento = 512;
  sp.ElementiDaInviare = 512;
  sp.InvioCompleto = 1;
  std::vector<std::string> messaggi;
  // The same string receives each message and is copied into the vector; collection stops when the
  // encoder returns false or sets ModoTrasferimento to 127.
  std::string m;
  while (sp.ModoTrasferimento != 127 && CodificaElementoCfg(m)) messaggi.push_back(m);
  return messaggi;
}

void BM_CodificaConfigurazioneCompleta(benchmark::State& stato) {
  Prepara();
  // The byte total grows across all iterations, matching the total that SetBytesProcessed expects,
  // while messaggi holds only the count of the last pass.
  std::size_t messaggi = 0, byte = 0;
  for (auto _ : stato) {
    auto v = InvioCompleto();
    messaggi = v.size();
    for (const auto& m : v) byte += m.size();
    benchmark::DoNotOptimize(v.data());
  }
  stato.counters["messaggi"] = static_cast<double>(messaggi);
  stato.SetBytesProcessed(static_cast<int64_t>(byte));
}
BENCHMARK(BM_CodificaConfigurazioneCompleta)->Unit(benchmark::kMillisecond);

void BM_DecodificaConfigurazioneCompleta(benchmark::State& stato) {
  Prepara();
  // The messages are encoded once, outside the timed loop, so only decoding is measured.
  auto messaggi = InvioCompleto();
  // The panel answers with the request codes.
  for (auto& m : messaggi) m[0] = static_cast<char>(m[0] - 2);  // 51..70 -> 31..50
  // A second configuration, filled with argument 2 instead of 1, is copied over the global one
  // before each pass and outside the timing.
  auto diversa = std::make_unique<TConfigurazione>();
  prova::Popola(*diversa, 2);
  std::size_t byte = 0;
  for (auto _ : stato) {
    stato.PauseTiming();
    G().Configurazione = *diversa;  // every element arrives changed
    stato.ResumeTiming();
    for (const auto& m : messaggi) {
      // The transfer mode is reset to 30 before each message, so every decode starts from the same
      // state whatever the previous call left.
      G().StatoProtocollo.ModoTrasferimento = 30;
      auto esito = DecodificaElementoCfg(m, "$");
      benchmark::DoNotOptimize(esito);
      byte += m.size();
    }
  }
  stato.counters["messaggi"] = static_cast<double>(messaggi.size());
  stato.SetBytesProcessed(static_cast<int64_t>(byte));
}
BENCHMARK(BM_DecodificaConfigurazioneCompleta)->Unit(benchmark::kMillisecond);

void BM_RigheEsportazioneUtenti(benchmark::State& stato) {
  Prepara();
  std::string riga;
  std::size_t byte = 0;
  for (auto _ : stato) {
    // Only the 6000 row lengths for table 68 are counted in the bytes; the header written into the
    // same string is not.
    IntestazioneEsportazione(68, riga);
    for (int n = 1; n <= 6000; ++n) {
      RigaEsportazione(68, n, riga);
      byte += riga.size();
    }
    benchmark::DoNotOptimize(riga.data());
  }
  stato.SetBytesProcessed(static_cast<int64_t>(byte));
}
BENCHMARK(BM_RigheEsportazioneUtenti)->Unit(benchmark::kMillisecond);

}  // namespace
