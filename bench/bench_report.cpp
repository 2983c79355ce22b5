// The users' report of 6000 users, every one set, painted into a PDF file
// (layout, row parameters, painting and the atomic write).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QGuiApplication>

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

// A users' row as the page gives it: number, description, program, card,
// masked PIN and the gates in two texts.
void RigaUtente(int32_t n, ParametriReport& p) {
  const TUtente& u = G().Configurazione.Utenti[static_cast<size_t>(n)];
  p.Imposta("nome", std::to_string(n));
  p.Imposta("descrizione", u.descrizione.str());
  p.Imposta("prog", std::to_string(u.programma));
  p.Imposta("ID", u.tessera.str());
  p.Imposta("PIN", u.PIN.empty() ? "" : "******");
  std::string v1, v2;
  for (int i = 1; i <= 32; ++i) {
    if (!(u.varchi & (1u << (i - 1)))) continue;
    std::string& v = v1.size() < 60 ? v1 : v2;
    if (!v.empty()) v += "-";
    v += "V" + std::to_string(i);
  }
  p.Imposta("varchi1", v1.empty() && v2.empty() ? "Nessun varco abilitato" : v1);
  p.Imposta("varchi2", v2);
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
  const SorgenteRighe sorgente = SorgenteUtenti(c, RigaUtente);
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
