// The event decoding of one event list of 20 records (rows for the alarm
// list, live arrays, one log line each appended to the plant's log), and the
// reading of an alarm log of 100,000 lines for the alarm history.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/globali.h"
#include "peer/centrale_applicativa.h"
#include "supervision/core/decodifica_eventi.h"

namespace {

using CA = CentraleApplicativa;

// Collects the rows of the alarm list that decoding produces; every other effect keeps the base
// behaviour.
struct Lista : EffettiEventi {
  ListaAllarmi lista;
  void AggiungiRigaAllarme(const RigaAllarme& r) override { lista.Aggiungi(r); }
};

std::filesystem::path Cartella(const char* nome) {
  // Appending the process id lets two runs at once use separate folders; the folder is created at
  // once and removed at the end of each benchmark.
  auto c = std::filesystem::temp_directory_path() / (std::string(nome) + std::to_string(::getpid()));
  std::filesystem::create_directories(c);
  return c;
}

// Builds 20 records, four for each of the values 1001 to 1005: two element records, one access
// record and one outcome record.
std::string ListaDiVenti() {
  std::vector<std::string> record;
  for (uint16_t i = 1; i <= 5; ++i) {
    record.push_back(CA::RecordElemento(1000 + i, 1, 2, 10, i));
    record.push_back(CA::RecordElemento(1000 + i, 0, 23, 12, i));
    record.push_back(CA::RecordAccessi(1000 + i, 1, 34, 0x00, 0xA0, static_cast<uint8_t>(i), 0x41B40000));
    record.push_back(CA::RecordEsito(1000 + i, 2, 7));
  }
  // The first two characters of the built list are dropped before it is returned for decoding.
  return CA::ListaEventi(record).substr(2);
}

void BM_DecodificaListaDiVentiEventi(benchmark::State& stato) {
  NuoviGlobali();
  const auto cartella = Cartella("brelto_bench_eventi_");
  auto& g = G();
  g.CartellaConfigurazioni = cartella.string();
  // With argument 1, every decoded event also appends a line to bench_Allarmi.txt in the temporary
  // folder; argument 0 clears the name.
  g.FileStoricoAllarmi = stato.range(0) ? "bench_Allarmi.txt" : "";
  for (int n = 1; n <= 5; ++n) g.Configurazione.Sensori[static_cast<std::size_t>(n)].descrizione = "Sensore di prova";
  Lista effetti;
  ImpostaEffettiEventi(&effetti);
  const std::string lista = ListaDiVenti();
  for (auto _ : stato) {
    // Each iteration decodes a fresh copy of the whole list, because every call returns the text
    // left after one event and the loop runs until nothing remains.
    std::string resto = lista;
    while (!resto.empty()) resto = DecodificaEvento(resto);
    benchmark::DoNotOptimize(effetti.lista.Numero());
  }
  ImpostaEffettiEventi(nullptr);
  std::filesystem::remove_all(cartella);
  stato.SetLabel(stato.range(0) ? "with the log file" : "without a log file");
}
BENCHMARK(BM_DecodificaListaDiVentiEventi)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_LeggiStoricoDiCentomilaRighe(benchmark::State& stato) {
  const auto cartella = Cartella("brelto_bench_storico_");
  const std::string file = (cartella / "storico_Allarmi.txt").string();
  {
    // The file is written once, outside the timing: a header, then 100,000 identical lines ending
    // in CR LF.
    std::ofstream f(file, std::ios::binary);
    f << IntestazioneLogAllarmi << "\r\n";
    RigaAllarme r{"ALLARM", "01-01-2020 10:20:30", "Sns 123", "Finestra della sala riunioni al primo piano", 0x0000FF,
                  0, 0};
    const std::string riga = RigaLogAllarmi(1, 2, 10, 123, r) + "\r\n";
    for (int i = 0; i < 100000; ++i) f << riga;
  }
  std::vector<RigaAllarme> righe;
  for (auto _ : stato) {
    // The same vector is handed back on every iteration.
    LeggiStoricoAllarmi(file, righe);
    benchmark::DoNotOptimize(righe.data());
  }
  std::filesystem::remove_all(cartella);
}
BENCHMARK(BM_LeggiStoricoDiCentomilaRighe)->Unit(benchmark::kMillisecond);

}  // namespace
