// An arrow key in the console's radio list of 5000 receptions: the current
// row moves as a click moves it, with nothing measured again.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>

#include "console/form_console.h"
#include "console/pagine_ricezioni_console.h"
#include "main/form_main.h"
#include "model/globali.h"

namespace {

void BM_FrecciaListaRicezioni5000Righe(benchmark::State& state) {
  NuoviGlobali();
  QTemporaryDir cartella;
  FormMain principale(cartella.path().toStdString());
  principale.Avvia();
  FormConsole console(principale);
  auto* ricezioni = new PagineRicezioniConsole(console);
  G().Console.VersioneFirmwareConsole = 323;
  for (int i = 0; i < 5000; ++i) ricezioni->Decodifica('U', "00000E10" "0102ABCDC506073509" "05" "0007");
  console.Pagine()->setCurrentIndex(3);
  console.show();
  QTableView* g = ricezioni->Griglia(ListaSensoriRF);
  bool su = true;
  for (auto _ : state) {
    QKeyEvent tasto(QEvent::KeyPress, su ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(g, &tasto);
    su = !su;
  }
  console.hide();
}
BENCHMARK(BM_FrecciaListaRicezioni5000Righe)->Unit(benchmark::kMicrosecond);

}  // namespace
