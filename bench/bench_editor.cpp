// The editor's overview grid, the opening of a configuration in the editor
// and the editor's first show. Goals: the users grid (6000 rows) built in
// 30 ms; a populated configuration opened with every page refreshed in 100 ms;
// the editor shown over a populated configuration, until its first paint, in
// 100 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "editor/core/griglia.h"
#include "model/campi.h"
#include "model/globali.h"
#include "model/popola_configurazione.h"

#ifdef BRELTO_BENCH_GUI
#include <filesystem>
#include <random>

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include "editor/form_programmazione_centrali.h"
#include "editor/modello_griglia.h"
#include "main/form_main.h"
#include "model/file_configurazione.h"
#include "model/prompt.h"
#endif

namespace {

void PreparaPopolata() {
  NuoviGlobali();
  prova::Popola(G().Configurazione, 3);
  G().VersioneFirmware = 330;
  ImpostaNumeriElementi(330);
}

// The grid contents of the 6000 users (texts, masked PINs, gate lists).
void BM_GrigliaUtenti(benchmark::State& stato) {
  PreparaPopolata();
  DatiGriglia d;
  for (auto _ : stato) {
    d.Costruisci(18, G());
    benchmark::DoNotOptimize(d.Cella(6000, 1).data());
  }
}
BENCHMARK(BM_GrigliaUtenti)->Unit(benchmark::kMillisecond);

#ifdef BRELTO_BENCH_GUI

QApplication& Applicazione() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "brelto_bench";
    static char* argv[] = {nome, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The Qt model of the users grid, as a page show builds it.
void BM_ModelloGrigliaUtenti(benchmark::State& stato) {
  Applicazione();
  PreparaPopolata();
  ModelloGriglia m;
  for (auto _ : stato) {
    m.Costruisci(18);
    benchmark::DoNotOptimize(m.rowCount());
  }
}
BENCHMARK(BM_ModelloGrigliaUtenti)->Unit(benchmark::kMillisecond);

// Opening a populated configuration file: load, firmware adaptation, every
// page initialised and shown, the sensors page with its grid.
void BM_AperturaConEditor(benchmark::State& stato) {
  Applicazione();
  NuoviGlobali();
  std::random_device rd;
  const auto cartella =
      std::filesystem::temp_directory_path() / ("brelto_bench_editor_" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(cartella / "dati");
  auto record = std::make_unique<TConfigurazione>();
  prova::Popola(*record, 5);
  record->versione_firmware = 330;
  const std::string nome = (cartella / "dati" / "popolata.fc5").string();
  SalvaConfigurazione(nome, *record);
  ImpostaPrompt(std::make_shared<PromptScriptato>());
  {
    FormMain finestra(cartella.string());
    finestra.Avvia();
    auto* editor = new FormProgrammazioneCentrali(&finestra);
    for (auto _ : stato) {
      if (!finestra.ApriFileCentrale(nome) || editor->ModelloDati().rowCount() != 512) {
        stato.SkipWithError("configuration not opened");
        break;
      }
    }
  }
  ImpostaPrompt(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(cartella, ec);
}
BENCHMARK(BM_AperturaConEditor)->Unit(benchmark::kMillisecond);

// Sees the first paint of a window.
class OsservaDisegno : public QObject {
 public:
  bool disegnata = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) disegnata = true;
    return QObject::eventFilter(o, e);
  }
};

// The editor's first show over a populated configuration (the editor made at
// start-up, the configuration opened), until the window has painted.
void BM_PrimaMostraEditor(benchmark::State& stato) {
  Applicazione();
  NuoviGlobali();
  std::random_device rd;
  const auto cartella =
      std::filesystem::temp_directory_path() / ("brelto_bench_mostra_" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(cartella / "dati");
  auto record = std::make_unique<TConfigurazione>();
  prova::Popola(*record, 5);
  record->versione_firmware = 330;
  const std::string nome = (cartella / "dati" / "popolata.fc5").string();
  SalvaConfigurazione(nome, *record);
  ImpostaPrompt(std::make_shared<PromptScriptato>());
  {
    FormMain finestra(cartella.string());
    finestra.Avvia();
    for (auto _ : stato) {
      stato.PauseTiming();
      QPointer<FormProgrammazioneCentrali> editor = new FormProgrammazioneCentrali(&finestra);
      OsservaDisegno osserva;
      editor->installEventFilter(&osserva);
      if (!finestra.ApriFileCentrale(nome)) {
        stato.SkipWithError("configuration not opened");
        delete editor;
        break;
      }
      QCoreApplication::processEvents();
      stato.ResumeTiming();
      editor->show();
      for (int i = 0; i < 1000 && !osserva.disegnata; ++i) QCoreApplication::processEvents();
      stato.PauseTiming();
      if (!osserva.disegnata) stato.SkipWithError("editor not painted");
      delete editor;
      QCoreApplication::processEvents();
      stato.ResumeTiming();
      if (!osserva.disegnata) break;
    }
  }
  ImpostaPrompt(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(cartella, ec);
}
BENCHMARK(BM_PrimaMostraEditor)->Unit(benchmark::kMillisecond)->Iterations(10);

#endif

}  // namespace
