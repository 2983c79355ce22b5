// The multi-row tab control: selection by click and keyboard, hidden tabs,
// tabs that wrap into rows and never move, what assistive technology sees,
// Ctrl+Tab from every control of the window and the Tab order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "app_test.h"
#include "main/finestre.h"
#include "main/schede_multiriga.h"
#include "verifica_schede.h"

namespace {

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
    EXPECT_EQ((schede.Pulsante(i)->focusPolicy() & Qt::TabFocus) != 0, i == 0) << i;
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

TEST_F(Schede, UnaSchedaRimostrataNonCambiaLaPaginaCorrente) {
  // Showing a hidden tab again never moves the selection: the page the user
  // looks at stays. Hiding the current tab moves it to the next visible one.
  struct Passo {
    int scheda;
    bool visibile;
  };
  struct Caso {
    const char* nome;
    int corrente;
    std::vector<Passo> passi;
    int attesa;
    std::vector<int> cambi;
  };
  // The current tab hidden with no other to take its place stays current,
  // hidden; shown again (after another tab) it is still the current one.
  std::vector<Passo> unicaNascostaERimostrata;
  for (int i = 0; i < 12; ++i)
    if (i != 6) unicaNascostaERimostrata.push_back({i, false});
  for (const Passo& p : {Passo{6, false}, Passo{3, true}, Passo{6, true}}) unicaNascostaERimostrata.push_back(p);
  const Caso casi[] = {
      {"corrente nascosta e rimostrata", 6, {{6, false}, {6, true}}, 7, {7}},
      {"un'altra nascosta e rimostrata", 6, {{3, false}, {3, true}, {7, false}, {7, true}}, 6, {}},
      {"l'ultima nascosta passa alla prima", 11, {{11, false}, {11, true}}, 0, {0}},
      {"rimostrata due volte", 6, {{6, false}, {6, true}, {6, true}}, 7, {7}},
      {"l'unica visibile resta corrente", 6, unicaNascostaERimostrata, 6, {}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    SetUp();
    SchedeMultiriga& schede = *controllo;
    schede.resize(500, 400);
    schede.show();
    schede.setCurrentIndex(c.corrente);
    std::vector<int> cambi;
    const auto connessione =
        QObject::connect(&schede, &SchedeMultiriga::currentChanged, [&cambi](int i) { cambi.push_back(i); });
    for (const Passo& p : c.passi) schede.setTabVisible(p.scheda, p.visibile);
    QApplication::processEvents();
    EXPECT_EQ(schede.currentIndex(), c.attesa);
    EXPECT_EQ(schede.currentWidget(), schede.widget(c.attesa));
    EXPECT_EQ(cambi, c.cambi);
    for (int i = 0; i < schede.count(); ++i) {
      EXPECT_EQ(schede.Pulsante(i)->isChecked(), i == c.attesa) << i;
      EXPECT_EQ((schede.Pulsante(i)->focusPolicy() & Qt::TabFocus) != 0, i == c.attesa) << i;
      EXPECT_EQ(schede.Pulsante(i)->isVisible(), schede.isTabVisible(i)) << i;
    }
    QObject::disconnect(connessione);
  }
}

TEST_F(Schede, UnaRigaLargaQuantoLeSchedeNonVaACapo) {
  SchedeMultiriga& schede = *controllo;
  schede.show();
  // The row's width: every tab side by side, and the strip's side margins.
  const QMargins margini = schede.Barra()->layout()->contentsMargins();
  int larghezza = margini.left() + margini.right();
  for (int i = 0; i < schede.count(); ++i) larghezza += schede.Pulsante(i)->sizeHint().width();
  auto righe = [&schede] {
    int n = 0;
    int y = -1;
    for (int i = 0; i < schede.count(); ++i) {
      if (schede.Pulsante(i)->y() != y) ++n;
      y = schede.Pulsante(i)->y();
    }
    return n;
  };
  const int unaRiga = schede.Barra()->heightForWidth(larghezza + 100);
  const std::vector<std::pair<int, int>> casi = {{larghezza + 1, 1}, {larghezza, 1}, {larghezza - 1, 2}};
  for (const auto& [l, attese] : casi) {
    schede.resize(l, 400);
    QApplication::processEvents();
    EXPECT_EQ(righe(), attese) << l;
    EXPECT_EQ(schede.Barra()->heightForWidth(l) == unaRiga, attese == 1) << l;
    EXPECT_TRUE(schede.Barra()->rect().contains(schede.Pulsante(schede.count() - 1)->geometry())) << l;
  }
}

TEST_F(Schede, PerLeTecnologieAssistiveSonoSchedeDiUnaLista) {
  SchedeMultiriga& schede = *controllo;
  schede.resize(500, 400);
  schede.show();
  schede.setCurrentIndex(2);
  schede.setTabVisible(4, false);
  schede.setTabVisible(9, false);
  QApplication::processEvents();
  VerificaSchedeAccessibili(schede);
  // A hidden tab cannot be pressed.
  QAccessible::queryAccessibleInterface(schede.Pulsante(9))->actionInterface()->doAction(
      QAccessibleActionInterface::pressAction());
  EXPECT_EQ(schede.currentIndex(), 2);
  // A hidden tab shown again is a page tab like the others.
  schede.setTabVisible(4, true);
  QApplication::processEvents();
  VerificaSchedeAccessibili(schede);
  // The name follows the tab's text.
  schede.setTabText(3, QStringLiteral("&uscite"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(schede.Pulsante(3))->text(QAccessible::Name),
            QStringLiteral("uscite"));
  // The pages' container, passed on the way into a page, is named by the
  // page shown, never a nameless pane.
  const auto pila = [&] { return QAccessible::queryAccessibleInterface(schede.Pila())->text(QAccessible::Name); };
  EXPECT_EQ(pila(), QStringLiteral("scheda numero 2"));
  schede.setCurrentIndex(3);
  EXPECT_EQ(pila(), QStringLiteral("uscite"));
  schede.setTabText(3, QStringLiteral("&ingressi && uscite"));
  EXPECT_EQ(pila(), QStringLiteral("ingressi & uscite"));
}

// A window with the tabs and a grid below them, as the editor has; the pages
// made both ways the windows make them (under the control, or loose), each
// with the kinds of field the windows' pages hold.
struct FinestraConSchede : ::testing::Test {
  void SetUp() override {
    ApplicazioneTest();
    finestra = std::make_unique<QWidget>();
    auto* colonna = new QVBoxLayout(finestra.get());
    schede = new SchedeMultiriga(finestra.get());
    colonna->addWidget(schede);
    for (int i = 0; i < 4; ++i) {
      auto* pagina = i % 2 ? new QWidget : new QWidget(schede);
      auto* campi = new QVBoxLayout(pagina);
      auto* testo = Nominato(new QLineEdit(pagina), "testo");
      auto* lista = Nominato(new QComboBox(pagina), "lista");
      lista->addItems({QStringLiteral("uno"), QStringLiteral("due")});
      auto* modificabile = Nominato(new QComboBox(pagina), "lista_modificabile");
      modificabile->setEditable(true);
      auto* numero = Nominato(new QSpinBox(pagina), "numero");
      for (QWidget* w : std::initializer_list<QWidget*>{testo, lista, modificabile, numero}) campi->addWidget(w);
      schede->addTab(pagina, QStringLiteral("pagina %1").arg(i));
    }
    schede->setTabVisible(2, false);
    modello = std::make_unique<QStandardItemModel>(3, 3);
    griglia = Nominato(new QTableView(finestra.get()), "griglia");
    griglia->setModel(modello.get());
    griglia->setTabKeyNavigation(false);
    colonna->addWidget(griglia);
    finestra->resize(600, 500);
    Attiva(finestra.get());
  }
  std::unique_ptr<QWidget> finestra;
  std::unique_ptr<QStandardItemModel> modello;
  SchedeMultiriga* schede = nullptr;
  QTableView* griglia = nullptr;
};

TEST_F(FinestraConSchede, CtrlTabCambiaPaginaDaOgniControllo) {
  for (int pagina : {0, 1, 3}) {
    schede->setCurrentIndex(pagina);
    for (QWidget* campo : schede->widget(pagina)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      VerificaCtrlTab(*schede, campo);
  }
  VerificaCtrlTab(*schede, griglia);
  VerificaCtrlTab(*schede, schede->Pulsante(schede->currentIndex()));
}

TEST_F(FinestraConSchede, TabVaAllaSchedaPoiAiCampiDellaPagina) {
  for (int pagina : {0, 1, 3}) {
    SCOPED_TRACE(pagina);
    schede->setCurrentIndex(pagina);
    VerificaOrdineTab(*schede);
    // The page's controls in their order, the first after the tab.
    schede->Pulsante(pagina)->setFocus(Qt::TabFocusReason);
    for (const char* nome : {"testo", "lista", "lista_modificabile", "numero"}) {
      Premi(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* atteso = schede->widget(pagina)->findChild<QWidget*>(QString::fromLatin1(nome));
      EXPECT_TRUE(QApplication::focusWidget() == atteso || QApplication::focusWidget()->focusProxy() == atteso ||
                  atteso->isAncestorOf(QApplication::focusWidget()))
          << nome;
    }
    // And out of the page to the grid below it.
    Premi(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), griglia);
  }
}

}  // namespace

namespace {

// Every turn the user makes by the keyboard, from the page's field or the
// grid below the pages, is heard once by the page's name and leaves the
// keyboard on the page's tab: a screen reader's press of a tab, the arrows,
// Home and End on the tabs (Ctrl+Tab: CtrlTabCambiaPaginaDaOgniControllo).
// A turn the program makes moves the keyboard in the page left to the first
// control of the page shown, once.
TEST_F(FinestraConSchede, OgniGiroDellUtenteSiSenteUnaVoltaSullaScheda) {
  struct Caso {
    const char* come;
    int da;  // the page shown before
    std::function<void()> gira;
    int attesa;
  };
  const auto premuta = [this](int i) {
    QAccessibleInterface* scheda = QAccessible::queryAccessibleInterface(schede->Pulsante(i));
    scheda->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  };
  const Caso casi[] = {
      {"pressione di un lettore", 3, [&] { premuta(1); }, 1},
      {"Destra", 1, [] { Premi(nullptr, Qt::Key_Right); }, 3},
      {"Giù", 3, [] { Premi(nullptr, Qt::Key_Down); }, 0},
      {"Sinistra", 0, [] { Premi(nullptr, Qt::Key_Left); }, 3},
      {"Su", 3, [] { Premi(nullptr, Qt::Key_Up); }, 1},
      {"Inizio", 3, [] { Premi(nullptr, Qt::Key_Home); }, 0},
      {"Fine", 0, [] { Premi(nullptr, Qt::Key_End); }, 3},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.come);
    for (QWidget* da : {static_cast<QWidget*>(schede->widget(c.da)->findChild<QLineEdit*>()),
                        static_cast<QWidget*>(griglia)}) {
      schede->setCurrentIndex(c.da);
      // The keys are on the tabs: the keyboard is there first.
      const bool tasto = std::string(c.come) != "pressione di un lettore";
      (tasto ? schede->Pulsante(c.da) : da)->setFocus(Qt::TabFocusReason);
      const std::vector<std::string> uditi = FuochiDurante(c.gira);
      EXPECT_EQ(schede->currentIndex(), c.attesa);
      EXPECT_EQ(QApplication::focusWidget(), schede->Pulsante(c.attesa));
      EXPECT_EQ(uditi, std::vector<std::string>{schede->tabText(c.attesa).toStdString()});
    }
  }
  // The program turns the page with the keyboard in it: the first field of
  // the page shown has it, heard once.
  schede->setCurrentIndex(0);
  schede->widget(0)->findChild<QSpinBox*>()->setFocus(Qt::TabFocusReason);
  RegistroAccessibile registro;
  schede->setCurrentIndex(1);
  QLineEdit* primo = schede->widget(1)->findChild<QLineEdit*>();
  EXPECT_EQ(QApplication::focusWidget(), primo);
  ASSERT_EQ(registro.DiTipo(QAccessible::Focus).size(), 1u);
  EXPECT_EQ(registro.DiTipo(QAccessible::Focus)[0].oggetto, primo);
}

}  // namespace

namespace {

// A click on a tab takes no keyboard to the tabs: from a field of the page
// left it goes to the first control of the page shown; from the grid below
// the pages it stays there, heard of nothing; on the tabs it follows the
// current one, heard once; a click on the current tab moves it nowhere.
TEST_F(FinestraConSchede, IlClicSuUnaSchedaLasciaLaTastieraDoveLaPortava) {
  struct Caso {
    const char* come;
    int clic;  // the tab clicked, from page 0
    std::function<QWidget*()> da;
    std::function<QWidget*()> poi;
    std::optional<std::vector<std::string>> uditi;  // none: the field's leave check is heard on the way
  };
  const auto testo = [this](int pagina) {
    return [this, pagina]() -> QWidget* { return schede->widget(pagina)->findChild<QLineEdit*>(); };
  };
  const auto laGriglia = [this]() -> QWidget* { return griglia; };
  const auto scheda = [this](int i) { return [this, i]() -> QWidget* { return schede->Pulsante(i); }; };
  const Caso casi[] = {
      {"da un campo", 3, testo(0), testo(3), std::nullopt},
      {"dalla griglia", 3, laGriglia, laGriglia, std::vector<std::string>{}},
      {"dalla scheda", 3, scheda(0), scheda(3), std::vector<std::string>{"pagina 3"}},
      {"sulla scheda attuale da un campo", 0, testo(0), testo(0), std::nullopt},
      {"sulla scheda attuale dalla griglia", 0, laGriglia, laGriglia, std::vector<std::string>{}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.come);
    schede->setCurrentIndex(0);
    c.da()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), c.da());
    const std::vector<std::string> uditi = FuochiDurante([&] { ClicReale(schede->Pulsante(c.clic)); });
    EXPECT_EQ(schede->currentIndex(), c.clic);
    EXPECT_TRUE(schede->Pulsante(c.clic)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), c.poi());
    if (c.uditi) {
      EXPECT_EQ(uditi, *c.uditi);
    }
    // Only the current tab is a stop of the Tab key; no tab takes a click's focus.
    for (int i = 0; i < schede->count(); ++i) {
      EXPECT_EQ(schede->Pulsante(i)->focusPolicy(), i == c.clic ? Qt::TabFocus : Qt::NoFocus) << i;
    }
  }
}

}  // namespace
