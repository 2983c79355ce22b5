// The duplicate checks of the users page over the 6000 users: a card number
// typed and a new access PIN (worst case: no other user has it).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/core/nuove_voci.h"
#include "editor/core/pagina_utenti.h"
#include "model/password.h"

namespace {

std::unique_ptr<TConfigurazione> UtentiPieni() {
  auto c = std::make_unique<TConfigurazione>();
  for (int u = 1; u <= NumeroUtenti; ++u) {
    auto& x = c->Utenti[static_cast<std::size_t>(u)];
    x.tessera = std::to_string(1000000000 + u);
    x.PIN = CodificaPassword(std::to_string(100000 + u), u);
  }
  return c;
}

void BM_TesseraDuplicata(benchmark::State& stato) {
  const auto c = UtentiPieni();
  for (auto _ : stato) benchmark::DoNotOptimize(TesseraDuplicata(*c, 1, "9999999999"));
}
BENCHMARK(BM_TesseraDuplicata)->Unit(benchmark::kMicrosecond);

void BM_PinDuplicato(benchmark::State& stato) {
  const auto c = UtentiPieni();
  for (auto _ : stato)
    benchmark::DoNotOptimize(ControllaNuovaPassword(PinAccesso, "99999999", "99999999", 1, *c));
}
BENCHMARK(BM_PinDuplicato)->Unit(benchmark::kMicrosecond);

}  // namespace
