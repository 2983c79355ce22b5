// The multi-row tab control: selection by click and keyboard, hidden tabs,
// tabs that wrap into rows and never move.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>

#include "app_test.h"
#include "main/schede_multiriga.h"

namespace {

void Premi(QWidget* w, int tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, tasto, modificatori);
  QApplication::sendEvent(w, &e);
}

void Clicca(QWidget* w) {
  const QPointF c = QRectF(w->rect()).center();
  QMouseEvent p(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &p);
  QMouseEvent r(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &r);
}

struct Schede : ::testing::Test {
  void SetUp() override {
    ApplicazioneTest();
    controllo = std::make_unique<SchedeMultiriga>();
    for (int i = 0; i < 12; ++i) controllo->addTab(new QWidget, QStringLiteral("scheda numero %1").arg(i));
  }
  std::unique_ptr<SchedeMultiriga> controllo;
};

TEST_F(Schede, SelezioneConClicETastiera) {
  SchedeMultiriga& schede = *controllo;
  std::vector<int> cambi;
  QObject::connect(&schede, &SchedeMultiriga::currentChanged, [&cambi](int i) { cambi.push_back(i); });
  schede.resize(500, 400);
  schede.show();
  QApplication::processEvents();
  EXPECT_EQ(schede.currentIndex(), 0);
  Clicca(schede.Pulsante(3));
  EXPECT_EQ(schede.currentIndex(), 3);
  EXPECT_EQ(schede.currentWidget(), schede.widget(3));
  EXPECT_EQ(schede.Pila()->currentIndex(), 3);
  // A click on the current tab changes nothing and keeps it selected.
  Clicca(schede.Pulsante(3));
  EXPECT_TRUE(schede.Pulsante(3)->isChecked());
  EXPECT_EQ(cambi, std::vector<int>{3});

  // Arrows skip a hidden tab and wrap; the selected tab takes the focus.
  schede.setTabVisible(4, false);
  Premi(schede.Pulsante(3), Qt::Key_Right);
  EXPECT_EQ(schede.currentIndex(), 5);
  Premi(schede.Pulsante(5), Qt::Key_Left);
  EXPECT_EQ(schede.currentIndex(), 3);
  Premi(schede.Pulsante(3), Qt::Key_Home);
  EXPECT_EQ(schede.currentIndex(), 0);
  Premi(schede.Pulsante(0), Qt::Key_Left);
  EXPECT_EQ(schede.currentIndex(), 11);
  Premi(schede.widget(11), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(schede.currentIndex(), 0);
  // Only the current tab is a stop of the focus chain.
  for (int i = 0; i < schede.count(); ++i)
    EXPECT_EQ(schede.Pulsante(i)->focusPolicy() != Qt::NoFocus, i == 0) << i;
}

TEST_F(Schede, UnaSchedaNascostaCedeLaSelezioneELaSuaRiga) {
  SchedeMultiriga& schede = *controllo;
  schede.resize(500, 400);
  schede.show();
  QApplication::processEvents();
  schede.setCurrentIndex(6);
  const QPoint posto6 = schede.Pulsante(6)->pos();
  schede.setTabVisible(6, false);
  EXPECT_FALSE(schede.isTabVisible(6));
  EXPECT_EQ(schede.currentIndex(), 7);
  QApplication::processEvents();
  EXPECT_FALSE(schede.Pulsante(6)->isVisible());
  // The next tab (as wide) takes its place in the row.
  EXPECT_EQ(schede.Pulsante(7)->pos(), posto6);
}

TEST_F(Schede, LeSchedeVannoACapoSenzaUscireEDoveSonoRestano) {
  SchedeMultiriga& schede = *controllo;
  schede.show();
  for (int larghezza : {300, 500, 900}) {
    schede.resize(larghezza, 400);
    QApplication::processEvents();
    int righe = 0;
    int y = -1;
    for (int i = 0; i < schede.count(); ++i) {
      const QRect r = schede.Pulsante(i)->geometry();
      EXPECT_TRUE(schede.Barra()->rect().contains(r)) << larghezza << " " << i;
      if (r.y() != y) ++righe;
      y = r.y();
    }
    EXPECT_GT(righe, 1) << larghezza;
    EXPECT_EQ(schede.Barra()->height(), schede.Barra()->heightForWidth(larghezza));
    // A click on a tab of the last row leaves every tab where it was.
    std::vector<QRect> prima;
    for (int i = 0; i < schede.count(); ++i) prima.push_back(schede.Pulsante(i)->geometry());
    Clicca(schede.Pulsante(schede.count() - 1));
    QApplication::processEvents();
    for (int i = 0; i < schede.count(); ++i) EXPECT_EQ(schede.Pulsante(i)->geometry(), prima[static_cast<size_t>(i)]);
  }
}

}  // namespace
