// The window tests of this folder run on the two test screens of schermi.json.
#include <gtest/gtest.h>

#include "finestre/geometria.h"
#include <QPushButton>

#include "main/app_test.h"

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
