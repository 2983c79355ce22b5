// The window tests of this folder run on the two test screens of schermi.json.
#include <gtest/gtest.h>

#include "finestre/geometria.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTableView>

#include "main/app_test.h"
#include "main/finestre.h"

namespace {
// Chosen before any test creates the application object.
const bool schermiScelti = [] {
  const QByteArray piattaforma = qgetenv("QT_QPA_PLATFORM");
  if (piattaforma.isEmpty() || piattaforma == "offscreen") {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BRELTO_SCHERMI_PROVA);
  }
  return true;
}();
}  // namespace

TEST(SchermiDiProva, BothSizesAreAvailable) {
  ASSERT_TRUE(schermiScelti);
  ApplicazioneTest();
  for (const DimensioneSchermo& d : SchermiDiProva()) {
    QScreen* s = SchermoDiProva(d.larghezza, d.altezza);
    ASSERT_NE(s, nullptr) << d.larghezza << "x" << d.altezza;
    EXPECT_EQ(s->availableGeometry().size(), QSize(d.larghezza, d.altezza));
  }
}

// The checks see the faults they are for: a window taller than the screen, a
// child past its parent's edge, two buttons on top of each other.
TEST(SchermiDiProva, TheChecksSeeWhatTheyAreFor) {
  ApplicazioneTest();
  QScreen* piccolo = SchermoDiProva(1024, 768);
  ASSERT_NE(piccolo, nullptr);
  QWidget finestra;
  PortaSuSchermo(&finestra, piccolo);
  finestra.resize(600, 400);
  auto* a = new QPushButton(QStringLiteral("a"), &finestra);
  auto* b = new QPushButton(QStringLiteral("b"), &finestra);
  a->setGeometry(10, 10, 100, 30);
  b->setGeometry(200, 10, 100, 30);
  finestra.show();
  EXPECT_TRUE(ProblemiGeometria(&finestra).empty());

  b->setGeometry(50, 20, 100, 30);
  EXPECT_EQ(ProblemiGeometria(&finestra).size(), 1u);
  b->setGeometry(550, 10, 100, 30);
  EXPECT_EQ(ProblemiGeometria(&finestra).size(), 1u);
  b->setGeometry(200, 10, 100, 30);
  finestra.resize(600, 900);
  EXPECT_EQ(ProblemiGeometria(&finestra).size(), 1u);
}

// The check of what is in view sees a page lower than its content: the
// button below scrolled out, then the grid's titles above once scrolled down;
// nothing when the page has room.
TEST(SchermiDiProva, ControlsOutOfViewAreSeen) {
  ApplicazioneTest();
  QWidget finestra;
  auto* colonna = new QVBoxLayout(&finestra);
  auto* area = new QScrollArea(&finestra);
  area->setWidgetResizable(true);
  colonna->addWidget(area);
  auto* pagina = new QWidget;
  auto* righe = new QVBoxLayout(pagina);
  auto* griglia = new QTableWidget(3, 2, pagina);
  griglia->setHorizontalHeaderLabels({QStringLiteral("Num."), QStringLiteral("Dati")});
  griglia->setMinimumHeight(300);
  righe->addWidget(griglia);
  righe->addWidget(new QPushButton(QStringLiteral("azzera lista"), pagina));
  area->setWidget(pagina);
  finestra.resize(500, 500);
  finestra.show();
  QApplication::processEvents();
  EXPECT_TRUE(ControlliFuoriVista(&finestra).empty());

  const auto visto = [&finestra](const char* tipo) {
    for (const auto& f : ControlliFuoriVista(&finestra))
      if (f.rfind(tipo, 0) == 0) return true;
    return false;
  };
  finestra.resize(500, 250);
  QApplication::processEvents();
  EXPECT_TRUE(visto("QPushButton"));
  EXPECT_FALSE(visto("QHeaderView"));
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_TRUE(visto("QHeaderView"));
  EXPECT_FALSE(visto("QPushButton"));
}

// A control lying over a grid's cells overlaps the grid, unless it is one of
// the PLC editor's row editors over its grid.
TEST(SchermiDiProva, SoloGliEditoriDiRigaDelPLCStannoSopraUnaGriglia) {
  ApplicazioneTest();
  QScreen* piccolo = SchermoDiProva(1024, 768);
  ASSERT_NE(piccolo, nullptr);
  QWidget finestra;
  PortaSuSchermo(&finestra, piccolo);
  finestra.resize(600, 400);
  auto* griglia = new QTableView(&finestra);
  griglia->setGeometry(10, 10, 400, 300);
  auto* riga = new QWidget(&finestra);
  auto* campo = new QLineEdit(riga);
  finestra.show();
  QApplication::processEvents();
  const QRect celle(griglia->viewport()->mapTo(&finestra, QPoint(0, 0)), griglia->viewport()->size());
  riga->setGeometry(celle.adjusted(10, 10, -10, -10));
  campo->setGeometry(0, 0, 100, 24);
  struct Caso {
    const char* griglia;
    const char* riga;
    bool sovrapposti;
  };
  const Caso casi[] = {
      {"", "", true}, {"GridPLC", "", true}, {"", "PanelRigaPLC", true}, {"GridPLC", "PanelRigaPLC", false}};
  for (const Caso& c : casi) {
    SCOPED_TRACE(std::string(c.griglia) + " / " + c.riga);
    griglia->setObjectName(QString::fromLatin1(c.griglia));
    riga->setObjectName(QString::fromLatin1(c.riga));
    EXPECT_EQ(ProblemiGeometria(&finestra).size(), c.sovrapposti ? 1u : 0u);
  }
  // Past the cells (over the grid's header), even the row editors overlap it.
  riga->setGeometry(celle.x() + 10, celle.y() - 10, 200, 30);
  EXPECT_EQ(ProblemiGeometria(&finestra).size(), 1u);
}

// A window whose contents ask for more than the screen has (a minimum size
// past it) is fitted to the screen all the same: its contents scroll.
TEST(SchermiDiProva, UnaFinestraConIlMinimoOltreLoSchermoVieneAdattata) {
  ApplicazioneTest();
  struct Caso {
    QSize minimo;
    bool giaDimensionata;
  };
  const Caso casi[] = {
      {{1500, 500}, false}, {{600, 1000}, false}, {{1500, 1100}, false}, {{1500, 1100}, true}, {{700, 500}, false},
  };
  for (const DimensioneSchermo& d : SchermiDiProva()) {
    QScreen* schermo = SchermoDiProva(d.larghezza, d.altezza);
    ASSERT_NE(schermo, nullptr);
    const QRect area = schermo->availableGeometry();
    for (const Caso& c : casi) {
      SCOPED_TRACE(std::to_string(d.larghezza) + " " + std::to_string(c.minimo.width()) + "x" +
                   std::to_string(c.minimo.height()) + (c.giaDimensionata ? " sized" : ""));
      QWidget finestra;
      finestra.setMinimumSize(c.minimo);
      PortaSuSchermo(&finestra, schermo);
      if (c.giaDimensionata) finestra.resize(c.minimo + QSize(100, 100));
      finestra.show();
      AdattaFormSchermo(&finestra);
      QApplication::processEvents();
      EXPECT_TRUE(area.contains(finestra.frameGeometry()))
          << finestra.frameGeometry().width() << "x" << finestra.frameGeometry().height();
      // The bound is the screen less the window's frame; what fits keeps the
      // size it asks for at least.
      const QSize massima = area.size() - (finestra.frameGeometry().size() - finestra.size());
      EXPECT_EQ(finestra.minimumSize(), c.minimo.boundedTo(massima));
      EXPECT_EQ(finestra.size().expandedTo(c.minimo.boundedTo(massima)), finestra.size());
      for (const std::string& problema : ProblemiGeometria(&finestra)) ADD_FAILURE() << problema;
    }
  }
}
