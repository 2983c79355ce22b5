// The users' report of 6000 users, every one set, painted into a PDF file
// (layout, row parameters, painting and the atomic write).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QGuiApplication>

#include "editor/core/pagina_utenti.h"
#include "editor/core/report.h"
#include "editor/stampa_report.h"
#include "model/globali.h"
#include "model/password.h"

namespace {

void Applicazione() {
  // Kept to the end of the process, as the program keeps its own.
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "brelto_bench";
    static char* argv[] = {nome, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

// A users' row as the page gives it to the print (the page's own row).
void RigaUtenteStampa(int32_t n, ParametriReport& p) {
  for (const auto& [nome, valore] : RigaUtente(G().Configurazione, n)) p.Imposta(nome, valore);
}

void BM_ReportUtentiPdf(benchmark::State& state) {
  Applicazione();
  NuoviGlobali();
  TConfigurazione& c = G().Configurazione;
  for (int n = 1; n <= 6000; ++n) {
    TUtente& u = c.Utenti[static_cast<size_t>(n)];
    u.descrizione = "Utente del controllo accessi numero " + std::to_string(n);
    u.tessera = std::to_string(1000000000 + n);
    u.PIN = CodificaPassword(std::to_string(100000 + n), n);
    u.programma = static_cast<uint8_t>(n % 33);
    u.varchi = static_cast<uint32_t>(n) * 2654435761u;
  }
  const LayoutReport& layout = *LayoutDiReport("ReportUtenti");
  const SorgenteRighe sorgente = SorgenteUtenti(c, RigaUtenteStampa);
  const std::string file = (std::filesystem::temp_directory_path() / "brelto_bench_utenti.pdf").string();
  for (auto _ : state) {
    std::string errore;
    if (!ReportPdf(layout, sorgente, "Impianto", file, errore)) state.SkipWithError(errore.c_str());
  }
  state.counters["byte"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_ReportUtentiPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
