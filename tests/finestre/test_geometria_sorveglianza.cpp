// The live windows and the main window on both test screens: each lies inside
// the screen with its controls inside their parents and apart; the states
// page on every tab, and on the concentrators tab with a concentrator chosen
// both grids whole and usable; the states grids give their cells' texts to
// assistive technologies; the alarm list's columns hold their texts.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QtTest/QTest>

#include <functional>

#include "console/form_console.h"
#include "console/form_data_scope.h"
#include "finestre/geometria.h"
#include "main/collegamento_qt.h"
#include "main/fixture_finestra.h"
#include "main/form_memo.h"
#include "supervision/core/aspetto_eventi.h"
#include "supervision/form_black_box.h"
#include "supervision/form_data_scope.h"
#include "supervision/form_log_allarmi.h"
#include "supervision/form_stati.h"
#include "supervision/form_storico_allarmi.h"
#include "supervision/modello_allarmi.h"
#include "supervision/sorveglianza_eventi.h"

namespace {

std::string Elenco(const std::vector<std::string>& righe) {
  std::string t;
  for (const auto& r : righe) t += r + "\n";
  return t;
}

class GeometriaSorveglianza : public FinestraTest {
 protected:
  // Shows a top-level window on the test screen of the given size.
  static void Mostra(QWidget* w, const DimensioneSchermo& d) {
    QScreen* s = SchermoDiProva(d.larghezza, d.altezza);
    ASSERT_NE(s, nullptr);
    w->hide();
    PortaSuSchermo(w, s);
    w->show();
    QCoreApplication::processEvents();
  }
  // The window on both screens, each time `prova` run after showing it.
  static void SuOgniSchermo(QWidget* w, const std::function<void()>& prova = {}) {
    for (const DimensioneSchermo& d : SchermiDiProva()) {
      SCOPED_TRACE(std::to_string(d.larghezza) + "x" + std::to_string(d.altezza));
      Mostra(w, d);
      const auto problemi = ProblemiGeometria(w);
      EXPECT_TRUE(problemi.empty()) << Elenco(problemi);
      if (prova) prova();
    }
    w->hide();
  }
  // True when the cell's centre is reached by a click on the grid: inside
  // its viewport and not covered by another widget.
  static bool CellaRaggiungibile(QTableView* g, int riga, int colonna) {
    const QRect r = g->visualRect(g->model()->index(riga, colonna));
    if (r.isEmpty() || !g->viewport()->rect().contains(r)) return false;
    QWidget* finestra = g->window();
    const QPoint centro = g->viewport()->mapTo(finestra, r.center());
    return finestra->childAt(centro) == g->viewport() && g->indexAt(r.center()) == g->model()->index(riga, colonna);
  }
};

TEST_F(GeometriaSorveglianza, StatesPageOnEveryTab) {
  FormMain& f = Finestra();
  G().NumAree = 32;
  G().NumOrologi = 32;
  auto* s = new FormStati(&f);
  SuOgniSchermo(s, [s] {
    for (int t = 0; t < scheda::Numero; ++t) {
      SCOPED_TRACE(t);
      s->TabStati()->setCurrentIndex(t);
      QCoreApplication::processEvents();
      const auto problemi = ProblemiGeometria(s);
      EXPECT_TRUE(problemi.empty()) << Elenco(problemi);
      QTableView* g = s->GrigliaStati();
      const int righe = g->model()->rowCount();
      // A grid that fits shows every row; a longer one gets the spare height.
      EXPECT_GE(RigheVisibili(g), std::min(righe, 12)) << righe;
      EXPECT_TRUE(CellaRaggiungibile(g, 0, 0));
      EXPECT_TRUE(CellaRaggiungibile(g, 0, g->model()->columnCount() - 1));
    }
  });
}

// Every row of concentrators stays whole and clickable while the inputs grid
// of the one chosen shows below it, whichever tab was shown before.
TEST_F(GeometriaSorveglianza, ConcentratorsGridAndInputsGridBothWholeAndUsable) {
  FormMain& f = Finestra();
  G().NumAree = 4;
  for (int k = 1; k <= 64; ++k) {
    auto& c = G().Configurazione.Concentratori[static_cast<std::size_t>(k)];
    c.tipo = 3;  // 16 inputs with device data
    c.primosensore = static_cast<uint16_t>(17 + (k - 1) * 16 > 512 ? 0 : 17 + (k - 1) * 16);
  }
  auto* s = new FormStati(&f);
  SuOgniSchermo(s, [s] {
    for (int prima : {int{scheda::Aree}, int{scheda::Terminali}, int{scheda::Sensori}}) {
      SCOPED_TRACE(prima);
      s->TabStati()->setCurrentIndex(prima);
      s->TabStati()->setCurrentIndex(scheda::Concentratori);
      QTableView* g = s->GrigliaStati();
      QTableView* ingressi = s->GrigliaIngressiRemoto();
      ASSERT_EQ(g->model()->rowCount(), 4);
      for (int riga = 0; riga < 4; ++riga) {
        for (int colonna : {0, 7, 15}) {
          SCOPED_TRACE(std::to_string(riga) + "," + std::to_string(colonna));
          const QPoint punto = g->visualRect(g->model()->index(riga, colonna)).center();
          QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
          QCoreApplication::processEvents();
          EXPECT_EQ(G().PaginaStati.RigaSelezionataStati, riga);
          EXPECT_TRUE(ingressi->isVisible());
          for (int r = 0; r < 4; ++r) EXPECT_TRUE(CellaRaggiungibile(g, r, colonna)) << "row " << r;
          ASSERT_EQ(ingressi->model()->rowCount(), 1);
          EXPECT_TRUE(CellaRaggiungibile(ingressi, 0, 0));
          EXPECT_TRUE(CellaRaggiungibile(ingressi, 0, 15));
          const auto problemi = ProblemiGeometria(s);
          EXPECT_TRUE(problemi.empty()) << Elenco(problemi);
        }
      }
    }
    // While the panel sends firmware to the devices the progress shows too.
    G().VersioneFirmware = 310;
    G().StatoAbilitazioni = 0x0B;
    s->GrigliaStatiClick(1, 13);  // concentrator 30, wired to sensors 481..496
    QCoreApplication::processEvents();
    EXPECT_TRUE(s->findChild<QWidget*>(QStringLiteral("GB_Trasf"))->isVisible());
    EXPECT_TRUE(CellaRaggiungibile(s->GrigliaStati(), 3, 15));
    EXPECT_TRUE(CellaRaggiungibile(s->GrigliaIngressiRemoto(), 0, 15));
    const auto problemi = ProblemiGeometria(s);
    EXPECT_TRUE(problemi.empty()) << Elenco(problemi);
    G().StatoAbilitazioni = 0;
  });
}

// Assistive technologies read the cells' texts and tooltips from the models.
TEST_F(GeometriaSorveglianza, StatesGridsGiveEachCellsTextAndTooltip) {
  FormMain& f = Finestra();
  G().NumAree = 16;
  G().Configurazione.Sensori[5].descrizione = "Porta";
  G().Configurazione.Concentratori[2].tipo = 3;
  G().Configurazione.Concentratori[2].primosensore = 17;
  G().Configurazione.Concentratori[2].descrizione = "Piano";
  auto* s = new FormStati(&f);
  s->show();
  struct Caso {
    int scheda, riga, colonna;
    std::function<void()> stato;
    const char* testo;
    const char* suggerimento;
  };
  const Caso casi[] = {
      {scheda::Sensori, 0, 4, [] { G().Sorveglianza.StatiSensori[5] = 15; }, "0005 ESC",
       "Sensore 5 - Porta\n(Gestione servizi scheda VIZOZAR)"},
      {scheda::Uscite, 0, 1, [] { G().Sorveglianza.StatiUscite[2] = 7; }, "0002 RIT", "Uscita 2 - Fisica"},
      {scheda::Concentratori, 0, 1, {}, "0002 ", "Concentratore 2 - Piano\nPrimo sensore: 17"},
      {scheda::Aree, 0, 2, {}, "0003 ", "Area 3"},
      {scheda::ProgrammiOrari, 1, 0, {}, "0017 ", "Programma 17"},
      {scheda::Timer, 0, 0, [] { G().Sorveglianza.ValoriTimer[1] = 123; }, "0001 \n    12.3", "Timer 1"},
      {scheda::Registri, 2, 3, {}, "0036 ", "Registro 36"},
      {scheda::Terminali, 0, 7, {}, "0008 ", "Terminale 8"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.scheda);
    s->TabStati()->setCurrentIndex(c.scheda);
    if (c.stato) c.stato();
    const QAbstractItemModel* m = s->GrigliaStati()->model();
    const QModelIndex i = m->index(c.riga, c.colonna);
    const std::string testo = m->data(i, Qt::DisplayRole).toString().toStdString();
    EXPECT_EQ(testo.substr(0, std::string(c.testo).size()), c.testo) << testo;
    const std::string suggerimento = m->data(i, Qt::ToolTipRole).toString().toStdString();
    EXPECT_EQ(suggerimento.substr(0, std::string(c.suggerimento).size()), c.suggerimento) << suggerimento;
    // Every cell of the tab has its text; cells past the elements are empty.
    for (int r = 0; r < m->rowCount(); ++r) {
      for (int k = 0; k < m->columnCount(); ++k) {
        const bool elemento = !CellaStati(c.scheda, r, k).vuota;
        EXPECT_EQ(m->data(m->index(r, k), Qt::DisplayRole).toString().isEmpty(), !elemento) << r << "," << k;
      }
    }
  }
  // The inputs grid of the chosen concentrator.
  s->TabStati()->setCurrentIndex(scheda::Concentratori);
  s->GrigliaStatiClick(0, 1);
  const QAbstractItemModel* m = s->GrigliaIngressiRemoto()->model();
  ASSERT_EQ(m->rowCount(), 1);
  G().Configurazione.Sensori[17].descrizione = "Finestra";
  const QModelIndex i = m->index(0, 0);
  EXPECT_EQ(m->data(i, Qt::DisplayRole).toString().left(13).toStdString(), "0017 ???\nIngr");
  EXPECT_EQ(m->data(i, Qt::ToolTipRole).toString().toStdString(), "Sensore 17 - Finestra");
  EXPECT_TRUE(m->data(m->index(0, 15), Qt::DisplayRole).toString().startsWith(QStringLiteral("0032")));
  s->close();
}

// The alarm list and the history: their columns hold the date-time, the
// widest state text with its picture and every header, in the list's font,
// keeping the widths' proportions 70 : 120 : 60 : 360.
TEST_F(GeometriaSorveglianza, AlarmListAndHistoryColumnsHoldTheirTexts) {
  FormMain& f = Finestra();
  new CollegamentoQt(f);
  auto* sorveglianza = new SorveglianzaEventi(f);
  FormLogAllarmi& lista = sorveglianza->LogAllarmi();
  FormStoricoAllarmi& storico = sorveglianza->StoricoAllarmi();
  std::vector<std::string> stati;
  for (TabellaAspetto t : {AspettoSensori, AspettoUscite, AspettoConcentratori, AspettoAree, AspettoModem, AspettoTest,
                           AspettoTerminali, AspettoCentrale, AspettoOperatori, AspettoVarchi, AspettoSirene}) {
    for (const auto& r : t) {
      stati.emplace_back(r.scrittaSet);
      stati.emplace_back(r.scrittaClear);
    }
  }
  for (const auto& stato : stati) {
    const RigaAllarme riga{stato, "14-12-2026 20:30:00", "Sns 512", "Descrizione", 0xFFFFFF, 0, 3};
    lista.AggiungiRiga(riga);
    storico.AggiungiRigaStorico(riga);
  }
  for (QTreeView* v : {lista.ListaAllarmi(), storico.findChild<QTreeView*>(QStringLiteral("ListaAllarmi"))}) {
    SCOPED_TRACE(v->window()->objectName().toStdString());
    QWidget* w = v->window();
    SuOgniSchermo(w, [v] {
      const QFontMetrics fm(v->font());
      const QAbstractItemModel* m = v->model();
      const int icona = v->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, v);
      for (int c = 0; c < ModelloAllarmi::BG; ++c) {
        const int testata = fm.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString());
        EXPECT_GE(v->columnWidth(c), testata + 8) << c;
      }
      for (int r = 0; r < m->rowCount(); ++r) {
        const QString stato = m->data(m->index(r, ModelloAllarmi::Stato)).toString();
        EXPECT_GE(v->columnWidth(ModelloAllarmi::Stato), fm.horizontalAdvance(stato) + icona + 8)
            << stato.toStdString();
      }
      EXPECT_GE(v->columnWidth(ModelloAllarmi::Data),
                fm.horizontalAdvance(m->data(m->index(0, ModelloAllarmi::Data)).toString()) + 8);
      const int proporzioni[] = {70, 120, 60, 360};
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(v->columnWidth(c) * 120.0 / v->columnWidth(ModelloAllarmi::Data), proporzioni[c], 2.0) << c;
      }
      // The visible columns fit the list (the hidden colour columns take
      // no room): no sideways scrolling.
      EXPECT_LE(v->header()->length(), v->viewport()->width());
      EXPECT_GE(v->viewport()->height(), 10 * fm.height());
    });
  }
}

// Also with their file labels showing a long path: the label is cut, the
// window keeps to the screen.
TEST_F(GeometriaSorveglianza, BlackBoxAndFrameTrace) {
  FormMain& f = Finestra();
  new CollegamentoQt(f);
  const QString percorso = QStringLiteral("Log dati su: /") + QString(300, QLatin1Char('x')) + QStringLiteral(".txt");
  auto* bb = new FormBlackBox(f);
  SuOgniSchermo(bb, [bb, percorso] {
    auto* log = bb->findChild<QPlainTextEdit*>(QStringLiteral("LogDati"));
    EXPECT_GE(log->height(), bb->height() / 2);
    for (const char* nome : {"L_fileBB", "L_numero"}) {
      auto* l = bb->findChild<QLabel*>(QString::fromLatin1(nome));
      l->setText(percorso);
      l->show();
    }
    QCoreApplication::processEvents();
    const auto problemi = ProblemiGeometria(bb);
    EXPECT_TRUE(problemi.empty()) << Elenco(problemi);
  });
  auto* scope = new FormDataScope(f);
  SuOgniSchermo(scope, [scope, percorso] {
    auto* log = scope->findChild<QPlainTextEdit*>(QStringLiteral("LogDati"));
    EXPECT_GE(log->height(), scope->height() / 2);
    auto* l = scope->findChild<QLabel*>(QStringLiteral("L_file"));
    l->setText(percorso);
    l->show();
    QCoreApplication::processEvents();
    const auto problemi = ProblemiGeometria(scope);
    EXPECT_TRUE(problemi.empty()) << Elenco(problemi);
  });
}

TEST_F(GeometriaSorveglianza, ConsoleDataScope) {
  FormMain& f = Finestra();
  new CollegamentoQt(f);
  auto* console = new FormConsole(f);
  auto* scope = new FormDataScope232(f, *console);
  SuOgniSchermo(scope, [scope] {
    auto* log = scope->findChild<QPlainTextEdit*>(QStringLiteral("LogDati"));
    EXPECT_GE(log->height(), scope->height() / 3);
    // Each channel, with the concentrator choice of the lines that have it.
    for (QRadioButton* r : scope->findChildren<QRadioButton*>()) {
      SCOPED_TRACE(r->text().toStdString());
      r->click();
      QCoreApplication::processEvents();
      const auto problemi = ProblemiGeometria(scope);
      EXPECT_TRUE(problemi.empty()) << Elenco(problemi);
    }
  });
  delete scope;
  delete console;
}

// The main window as it starts, then with every indication, the transfer
// progress and the message list showing at once.
TEST_F(GeometriaSorveglianza, MainWindowAndMemo) {
  FormMain& f = Finestra();
  SuOgniSchermo(&f);
  SuOgniSchermo(&f, [&f] {
    f.L_ErrL4()->setText(QStringLiteral(" Indirizzo fisico ricevuto <65535> non corrisponde "));
    for (QLabel* l : {f.L_ErrL4(), f.L_log(), f.L_agg_fw_conc(), f.L_abil_cfg(), f.L_abil_mnt(), f.L_flash_azz()})
      l->show();
    f.L_TipoOperazione()->setText(QStringLiteral("Lettura configurazione da centrale"));
    f.L_ProgressoOperazione()->setText(QStringLiteral("Tabella sensori: elemento 512 di 512"));
    f.PanelProgr()->show();
    for (int i = 0; i < 100; ++i) f.ScriviMessaggio("Messaggio " + std::to_string(i), 0);
    f.MostraMessaggi();
    QCoreApplication::processEvents();
    const auto problemi = ProblemiGeometria(&f);
    EXPECT_TRUE(problemi.empty()) << Elenco(problemi);
    EXPECT_GE(f.ListBox1()->height(), f.height() / 3);
  });
  FormMemo memo;
  std::vector<std::string> righe(200, std::string(100, 'x'));
  memo.MostraTesto("Lista differenze rilevate", righe);
  SuOgniSchermo(&memo);
}

}  // namespace
