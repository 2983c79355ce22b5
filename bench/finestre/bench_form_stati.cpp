// A repaint of the 512 cells of the states page's sensors tab, as the window
// paints them (delegate, fills and texts) into an offscreen image.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableView>

#include <cstdlib>
#include <string>

#include "model/globali.h"
#include "supervision/core/pagina_stati.h"
#include "supervision/form_stati.h"

namespace {

void BM_RidisegnoStati512Celle(benchmark::State& state) {
  NuoviGlobali();
  auto& s = G().Sorveglianza;
  for (int n = 1; n <= 512; ++n) s.StatiSensori[static_cast<std::size_t>(n)] = static_cast<uint8_t>(n % 58);
  FormStati pagina;
  pagina.show();
  QTableView* g = pagina.GrigliaStati();
  // The whole grid at once: 32 rows of 16 cells.
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->resize(16 * 59 + 2, 32 * 36 + 2);
  QImage immagine(g->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&immagine);
    g->render(&p);
  }
  pagina.close();
}
BENCHMARK(BM_RidisegnoStati512Celle)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
