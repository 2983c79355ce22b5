// Load, save and conversion of configuration files. Every save is flushed to
// disk, so these numbers include the file system's sync time.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/configurazione.h"
#include "model/conversione.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"

namespace fs = std::filesystem;

namespace {

// Gives the file benchmarks a randomly named folder under the system temp directory, with a cfg
// subfolder; the destructor removes it through the error_code overload, so a failed removal does
// not throw.
struct CartellaTemporanea {
  fs::path p;
  CartellaTemporanea() {
    std::random_device rd;
    p = fs::temp_directory_path() / ("brelto_bench_file_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(p / "cfg");
  }
  ~CartellaTemporanea() {
    std::error_code ec;
    fs::remove_all(p, ec);
  }
};

// The function-local static creates the folder on first use, shares it among all the benchmarks in
// the process and removes it at exit.
const fs::path& Cartella() {
  static CartellaTemporanea c;
  return c.p;
}

// Writes n bytes, each equal to riempimento, replacing any earlier contents.
void ScriviFile(const fs::path& p, std::size_t n, uint8_t riempimento) {
  std::vector<char> b(n, static_cast<char>(riempimento));
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(b.data(), static_cast<std::streamsize>(b.size()));
}

void BM_ConfigurazioneDefault(benchmark::State& stato) {
  auto r = std::make_unique<TConfigurazione>();
  for (auto _ : stato) {
    ConfigurazioneDefault(*r);
    benchmark::DoNotOptimize(r.get());
  }
}
BENCHMARK(BM_ConfigurazioneDefault);

void BM_SalvaConfigurazione(benchmark::State& stato) {
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  const std::string file = (Cartella() / "salva.fc5").string();
  for (auto _ : stato) {
    // The same file is overwritten on every iteration; a failed save marks the run as an error but
    // the loop continues.
    if (!SalvaConfigurazione(file, *r)) stato.SkipWithError("save failed");
  }
  // Bytes are reported as DimensioneConfigurazione per iteration, not as the size actually
  // written.
  stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * static_cast<int64_t>(DimensioneConfigurazione));
}
BENCHMARK(BM_SalvaConfigurazione)->Unit(benchmark::kMillisecond);

void BM_CaricaConfigurazione(benchmark::State& stato) {
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  const std::string file = (Cartella() / "carica.fc5").string();
  // The source file is saved once, before timing; dest is reused, so each iteration times only the
  // load.
  SalvaConfigurazione(file, *r);
  auto dest = std::make_unique<TConfigurazione>();
  for (auto _ : stato) {
    if (!CaricaConfigurazione(file, *dest)) stato.SkipWithError("load failed");
  }
  stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * static_cast<int64_t>(DimensioneConfigurazione));
}
BENCHMARK(BM_CaricaConfigurazione)->Unit(benchmark::kMillisecond);

// Copying a file the way a careful copy does: read it whole, write it to a
// new file and flush that to disk.
bool CopiaConFlush(const std::string& da, const std::string& a) {
  // Exactly DimensioneConfigurazione bytes are read; a shorter file returns false before anything
  // is written.
  std::ifstream in(da, std::ios::binary);
  std::vector<char> b(DimensioneConfigurazione);
  in.read(b.data(), static_cast<std::streamsize>(b.size()));
  if (static_cast<std::size_t>(in.gcount()) != b.size()) return false;
  const int fd = ::open(a.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  // fsync runs only after a complete write, because of the short-circuit; close is always
  // attempted, and the result is true only if all three succeed.
  bool ok = ::write(fd, b.data(), b.size()) == static_cast<ssize_t>(b.size()) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Opening and saving a .fc5 inside the program against copying the same file
// with a flush, alternated in one run so that both meet the same disk and
// load; "rapporto" is the program's time over the copy's.
void BM_CaricaSalvaRispettoCopia(benchmark::State& stato) {
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  const std::string file = (Cartella() / "apri.fc5").string();
  const std::string salvato = (Cartella() / "salvato.fc5").string();
  const std::string copia = (Cartella() / "copia.fc5").string();
  SalvaConfigurazione(file, *r);
  auto& g = G();
  using Orologio = std::chrono::steady_clock;
  Orologio::duration programma{}, copiatura{};
  for (auto _ : stato) {
    auto t0 = Orologio::now();
    // The load goes into the global configuration and the save goes to a separate file, so every
    // iteration reads the same unchanged source.
    if (!CaricaConfigurazione(file, g.Configurazione) || !SalvaConfigurazione(salvato, g.Configurazione))
      stato.SkipWithError("load or save failed");
    auto t1 = Orologio::now();
    if (!CopiaConFlush(file, copia)) stato.SkipWithError("copy failed");
    auto t2 = Orologio::now();
    programma += t1 - t0;
    copiatura += t2 - t1;
  }
  // The two ms counters are averages per iteration, and rapporto divides the totals: 12 ms of
  // program time against 8 ms of copy time gives 1.5.
  const double n = static_cast<double>(stato.iterations());
  stato.counters["programma_ms"] = std::chrono::duration<double, std::milli>(programma).count() / n;
  stato.counters["copia_ms"] = std::chrono::duration<double, std::milli>(copiatura).count() / n;
  stato.counters["rapporto"] = std::chrono::duration<double>(programma).count() /
                               std::chrono::duration<double>(copiatura).count();
}
BENCHMARK(BM_CaricaSalvaRispettoCopia)->Unit(benchmark::kMillisecond);

// ".fc2", ".fc3", ".fc4": read the old file, convert, write the ".fc5".
void BM_ConvertiVecchio(benchmark::State& stato, const char* estensione, std::size_t dimensione) {
  // The conversions use the cfg subfolder of the temporary folder as the configuration folder.
  G().CartellaConfigurazioni = (Cartella() / "cfg").string();
  const std::string file = (Cartella() / (std::string("vecchio") + estensione)).string();
  // The old file is all zero bytes of the size for that format, written once, and every iteration
  // loads it again.
  ScriviFile(file, dimensione, 0);
  auto dest = std::make_unique<TConfigurazione>();
  for (auto _ : stato) {
    if (!CaricaConfigurazione(file, *dest)) stato.SkipWithError("conversion failed");
  }
}
// BENCHMARK_CAPTURE passes the extension and size, so one function registers a run for each old
// format.
BENCHMARK_CAPTURE(BM_ConvertiVecchio, fc2, ".fc2", DimensioneFc2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertiVecchio, fc3, ".fc3", DimensioneFc3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertiVecchio, fc4, ".fc4", DimensioneFc4)->Unit(benchmark::kMillisecond);

// Previous ".fc5": the old file is put back before each conversion.
void BM_ConvertiFc5Precedente(benchmark::State& stato) {
  const fs::path file = Cartella() / "precedente.fc5";
  const fs::path copia = Cartella() / "precedente.fc5.old";
  auto dest = std::make_unique<TConfigurazione>();
  for (auto _ : stato) {
    stato.PauseTiming();
    std::error_code ec;
    // Outside the timing, the .old file is removed and the previous-format file is written again,
    // so each timed load starts from the same files on disk.
    fs::remove(copia, ec);
    ScriviFile(file, DimensioneFc5Precedente, 0);
    stato.ResumeTiming();
    if (!CaricaConfigurazione(file.string(), *dest)) stato.SkipWithError("conversion failed");
  }
}
BENCHMARK(BM_ConvertiFc5Precedente)->Unit(benchmark::kMillisecond);

}  // namespace
