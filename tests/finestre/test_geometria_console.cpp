// The console's reception lists on both test screens: every column holds its
// title and the longest texts it can receive, in our font, and the grid
// uses the window's width, leaving no empty band on the right.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTableView>

#include "console/form_console.h"
#include "console/pagine_ricezioni_console.h"
#include "finestre/geometria_contenuto.h"
#include "main/collegamento_qt.h"
#include "main/fixture_finestra.h"
#include "model/cp1252.h"
#include "model/globali.h"

namespace {

class GeometriaConsole : public FinestraTest, public ::testing::WithParamInterface<DimensioneSchermo> {};

// The columns whose cells do not hold their text as the grid draws it (1
// pixel in from the cell's left edge).
std::vector<std::string> CelleTagliate(QTableView* g) {
  std::vector<std::string> tagliate;
  const QFontMetrics fm(g->font());
  for (int r = 0; r < g->model()->rowCount(); ++r) {
    for (int c = 0; c < g->model()->columnCount(); ++c) {
      const QString t = g->model()->index(r, c).data().toString();
      const int voluta = fm.horizontalAdvance(t) + 1;
      if (g->columnWidth(c) < voluta)
        tagliate.push_back("row " + std::to_string(r) + " \"" + t.toStdString() + "\": " +
                           std::to_string(g->columnWidth(c)) + " < " + std::to_string(voluta));
    }
  }
  return tagliate;
}

std::string Elenco(const std::vector<std::string>& righe) {
  std::string t;
  for (const auto& r : righe) t += r + "\n";
  return t;
}

TEST_P(GeometriaConsole, ReceptionListsHoldTheirTextsAndUseTheWholeWidth) {
  const DimensioneSchermo d = GetParam();
  FormMain& f = Finestra();
  new CollegamentoQt(f);
  auto* console = new FormConsole(f);
  auto* pagine = new PagineRicezioniConsole(*console);
  auto& cfg = G().Configurazione;
  G().Console.VersioneFirmwareConsole = 323;
  cfg.Sensori[7].flags = 0x80;
  cfg.Sensori[7].descrizione = "Rivelatore doppia tecnologia corridoio";
  cfg.Utenti[13].descrizione = "Amministrazione condominio Via Roma 12";
  cfg.Utenti[13].flags = 0x02;  // "accesso con PIN": the badge is masked
  cfg.Utenti[14].descrizione = "Bianchi Giovanni";
  // The widest texts each list can show: the longest signal, level, gate,
  // badge, identifiers, event and battery texts, and long descriptions.
  for (const char* u : {"00000E10" "DDDDDDDDD5DDDD35DD" "FF" "0007", "7FFFFFFF" "0102ABCDC406070009" "05" "0000",
                        "00000E10" "0102ABCD2306073509" "05" "FFFF"})
    ASSERT_TRUE(pagine->Decodifica('U', u)) << u;
  for (const char* a : {"FF" "31" "FFFFFFFF" "000D", "FF" "30" "FFFFFFFF" "000E", "20" "30" "00000005" "0000"})
    ASSERT_TRUE(pagine->Decodifica('A', a)) << a;
  for (const char* lr : {"00000E10" "FF" "80000000" "80000000" "07" "03" "FF",
                         "00000E10" "01" "7FFFFFFF" "00000001" "0F" "09" "00"})
    ASSERT_TRUE(pagine->Decodifica('F', lr)) << lr;

  QScreen* s = SchermoDiProva(d.larghezza, d.altezza);
  ASSERT_NE(s, nullptr);
  PortaSuSchermo(console, s);
  console->show();
  Assesta();
  const std::pair<int, const char*> liste[] = {
      {3, "GridSensoriRF"}, {5, "GridUtentiAccessi"}, {6, "GridDatiLoRa"}};
  for (const auto& [pagina, nome] : liste) {
    SCOPED_TRACE(nome);
    console->Pagine()->setCurrentIndex(pagina);
    Assesta();
    auto* g = console->findChild<QTableView*>(QString::fromLatin1(nome));
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->isVisible());
    const auto strette = ColonneStrette(g);
    EXPECT_TRUE(strette.empty()) << Elenco(strette);
    const auto tagliate = CelleTagliate(g);
    EXPECT_TRUE(tagliate.empty()) << Elenco(tagliate);
    // The columns fill the grid: no empty band on the right, and nothing
    // needs the horizontal scroll bar.
    int totale = 0;
    for (int c = 0; c < g->model()->columnCount(); ++c) totale += g->columnWidth(c);
    EXPECT_GE(totale, g->viewport()->width() - 2);
    EXPECT_LE(totale, g->viewport()->width());
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
    // The grid itself spans its page.
    EXPECT_GE(g->width(), g->parentWidget()->width() - 30);
  }
  // A wider window gives the spare width to the last column.
  auto* rf = console->findChild<QTableView*>(QStringLiteral("GridSensoriRF"));
  console->Pagine()->setCurrentIndex(3);
  Assesta();
  const int ultima = rf->columnWidth(6);
  const int primaLarghezza = console->width();
  console->resize(console->width() - 60, console->height());
  Assesta();
  if (console->width() < primaLarghezza) {
    EXPECT_LT(rf->columnWidth(6), ultima);
    EXPECT_TRUE(CelleTagliate(rf).empty());
  }
  console->hide();
  delete console;
}

INSTANTIATE_TEST_SUITE_P(Schermi, GeometriaConsole, ::testing::ValuesIn(SchermiDiProva()),
                         [](const ::testing::TestParamInfo<DimensioneSchermo>& i) {
                           return std::to_string(i.param.larghezza) + "x" + std::to_string(i.param.altezza);
                         });

}  // namespace
