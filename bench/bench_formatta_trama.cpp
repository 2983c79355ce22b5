// The trace lines of one 200-byte frame of the panel (an event list, so the
// time brackets are worked out too), with and without the time stamp.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "supervision/core/formatta_trama.h"

namespace {

// A data message of the panel: link and session headers, an event list of
// 11-byte records, the check bytes and ETX; 200 bytes in all.
std::string Trama200() {
  std::string t = {0x02, static_cast<char>(192), 0x69, 0x00, 0x01, 0x11, 0x22, 0x33, 0x44, 0x00, 0x55, 0x66, 0x77,
                   0x08, 0x01};
  while (t.size() < 197) {
    std::string record = {0x01, 0x00, 0x12, 0x34, 0x56, 0x78, static_cast<char>(0xC0), static_cast<char>(0xBA),
                          0x1F, 0x00, 0x01};
    t += record.substr(0, std::min<std::size_t>(record.size(), 197 - t.size()));
  }
  t += "\xEE\xFF\x03";
  return t;
}

void BM_FormattaTrama200(benchmark::State& state) {
  const std::string trama = Trama200();
  const std::string timbro = state.range(0) ? TimbroTraccia({14, 12, 2026, 10, 20, 30, 400}) : std::string();
  std::vector<std::string> righe;
  for (auto _ : state) {
    righe.clear();
    FormattaTrama(timbro, "Rx: ", trama, righe);
    benchmark::DoNotOptimize(righe.data());
  }
  state.SetLabel(std::to_string(righe.size()) + " righe");
}
BENCHMARK(BM_FormattaTrama200)->Arg(0)->Arg(1);

}  // namespace
