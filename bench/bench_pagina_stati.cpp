// The states page's own cost: decoding a full answer of the sensors tab (512
// event-state records and the end record) into the live arrays, and working
// out the look of the 512 cells of that tab for one repaint.

#include <benchmark/benchmark.h>

#include <string>

#include "model/globali.h"
#include "peer/centrale_applicativa.h"
#include "supervision/core/pagina_stati.h"

namespace {

std::string RispostaSensori() {
  std::vector<std::string> record;
  const uint8_t codici[] = {1, 2, 3, 4, 10, 11, 12, 34};
  for (int n = 1; n <= 512; ++n)
    record.push_back(StatiCentrale::RecordStato(static_cast<uint8_t>(n % 3), codici[n % 8], 10, n));
  return StatiCentrale::MessaggioStati(record);
}

void BM_ElaboraStatiSensori(benchmark::State& state) {
  NuoviGlobali();
  const std::string m = RispostaSensori();
  for (auto _ : state) {
    ElaboraStati(m);
    benchmark::DoNotOptimize(G().Sorveglianza.StatiSensori.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(m.size()));
}
BENCHMARK(BM_ElaboraStatiSensori);

void BM_CelleStatiSensori512(benchmark::State& state) {
  NuoviGlobali();
  ElaboraStati(RispostaSensori());
  G().PaginaStati.Scheda = scheda::Sensori;
  for (auto _ : state) {
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 16; ++c) benchmark::DoNotOptimize(CellaStati(scheda::Sensori, r, c));
  }
}
BENCHMARK(BM_CelleStatiSensori512);

}  // namespace
