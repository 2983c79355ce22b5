// The states page's grid under the mouse and the keyboard together: the
// popup's cell is not the selected cell, so a right click selects nothing;
// a left click selects its cell once; a popup opened by a key has the
// keyboard on its first command; its caption is never a stop but its name;
// closed, a popup gives the keyboard back to the cell, heard.

#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QtTest/QTest>

#include "main/banco_collegamento.h"
#include "main/eventi_accessibili.h"
#include "main/menu_vista.h"
#include "main/tastiera.h"
#include "supervision/form_stati.h"

namespace {

QAction* Voce(QMenu* m, const char* nome) {
  for (QAction* a : m->actions())
    if (a->objectName() == QLatin1String(nome)) return a;
  return nullptr;
}

class StatiMouseTastiera : public CollegamentoTest {
 protected:
  // The page of a plant with four concentrators that report device data
  // (first sensors 17, 33, 49, 65), shown and active.
  FormStati& Apri() {
    FormMain& f = FinestraConCollegamento(1);
    G().StatoAbilitazioni = 0x03;
    G().VersioneFirmware = 310;
    for (int k = 1; k <= 4; ++k) {
      auto& c = G().Configurazione.Concentratori[static_cast<std::size_t>(k)];
      c.tipo = 3;
      c.primosensore = static_cast<uint16_t>(1 + 16 * k);
    }
    stati = new FormStati(&f);
    Attiva(stati);
    EXPECT_EQ(QApplication::activeWindow(), stati);
    return *stati;
  }
  QPoint Punto(int riga, int colonna) const {
    QTableView* g = stati->GrigliaStati();
    return g->visualRect(g->model()->index(riga, colonna)).center();
  }
  // A right click as the mouse makes it: through the window, so the press
  // is followed by the context request.
  void ClicDestro(int riga, int colonna) {
    QTableView* g = stati->GrigliaStati();
    QTest::mouseClick(stati->windowHandle(), Qt::RightButton, {}, g->viewport()->mapTo(stati, Punto(riga, colonna)));
    QApplication::processEvents();
  }
  QString Conc() const { return stati->findChild<QLabel*>(QStringLiteral("L_Conc"))->text(); }

  FormStati* stati = nullptr;
};

// Concentrator 1 selected; a right click on concentrator 3, which opens no
// popup, keeps concentrator 1's data and asks the panel nothing; the menu key and
// Shift+F10 do the same on the current cell, and the arrows go on from
// concentrator 1. A left click selects its concentrator on the press, and
// the release selects nothing again.
TEST_F(StatiMouseTastiera, ARightClickSelectsNothingALeftClickSelectsOnce) {
  FormStati& s = Apri();
  QTableView* g = s.GrigliaStati();
  s.TabStati()->setCurrentIndex(scheda::Concentratori);
  ASSERT_EQ(G().Celle.ConcentratoreSelezionato, 1);
  ASSERT_TRUE(Conc().startsWith(QStringLiteral("Concentratore 1 ")));
  auto& celle = G().Celle;
  auto& ingresso17 = G().Sorveglianza.StatiSensori[17];
  // What a selection would undo: the inputs' states shown, the requests sent.
  auto Segna = [&] {
    ingresso17 = 5;
    celle.RichiestaBloccoStati1 = 0;
    celle.RichiestaDatiDispositivo = 0;
  };
  auto NullaCambiato = [&] {
    EXPECT_EQ(celle.ConcentratoreSelezionato, 1);
    EXPECT_EQ(ingresso17, 5) << "concentrator 1's inputs kept";
    EXPECT_EQ(celle.RichiestaBloccoStati1, 0) << "no other data asked";
    EXPECT_EQ(celle.RichiestaDatiDispositivo, 0);
    EXPECT_TRUE(Conc().startsWith(QStringLiteral("Concentratore 1 ")));
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 0));
  };

  Segna();
  ClicDestro(0, 2);
  EXPECT_EQ(QApplication::focusWidget(), g);
  NullaCambiato();
  // No popup to dismiss: a concentrator has none (Escape would close the page).
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  for (auto [tasto, modificatori] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                     std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    SCOPED_TRACE(tasto);
    Premi(g, tasto, modificatori);
    NullaCambiato();
  }
  // The arrows go on from the selected concentrator, not from the one right-clicked.
  Premi(g, Qt::Key_Right);
  EXPECT_EQ(celle.ConcentratoreSelezionato, 2);
  EXPECT_EQ(celle.RichiestaBloccoStati1, 0xA021);
  Premi(g, Qt::Key_Left);
  ASSERT_EQ(celle.ConcentratoreSelezionato, 1);

  // A left click: the press selects concentrator 2, the release nothing more.
  QTest::mousePress(g->viewport(), Qt::LeftButton, {}, Punto(0, 1));
  EXPECT_EQ(celle.ConcentratoreSelezionato, 2);
  EXPECT_EQ(celle.RichiestaBloccoStati1, 0xA021);
  EXPECT_EQ(g->currentIndex(), g->model()->index(0, 1));
  celle.RichiestaBloccoStati1 = 0;
  G().Sorveglianza.StatiSensori[33] = 5;
  QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, Punto(0, 1));
  EXPECT_EQ(celle.RichiestaBloccoStati1, 0) << "selected once";
  EXPECT_EQ(G().Sorveglianza.StatiSensori[33], 5);
  // The selected concentrator clicked again is selected again (its data asked afresh).
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Punto(0, 1));
  EXPECT_EQ(celle.RichiestaBloccoStati1, 0xA021);
  // A click as the mouse makes it, on the grid's middle cell (concentrator 41).
  ClicReale(g->viewport());
  const QModelIndex mezzo = g->indexAt(g->viewport()->rect().center());
  EXPECT_EQ(g->currentIndex(), mezzo);
  EXPECT_TRUE(Conc().startsWith(QStringLiteral("Concentratore %1 ").arg(ElementoCella(mezzo.row(), mezzo.column()))));
  // Dragging with the button held selects nothing on the way.
  QTest::mousePress(g->viewport(), Qt::LeftButton, {}, Punto(0, 0));
  ASSERT_EQ(celle.ConcentratoreSelezionato, 1);
  QMouseEvent trascina(QEvent::MouseMove, Punto(0, 3), g->viewport()->mapToGlobal(Punto(0, 3)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(g->viewport(), &trascina);
  QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, Punto(0, 3));
  EXPECT_EQ(celle.ConcentratoreSelezionato, 1);
  EXPECT_EQ(g->currentIndex(), g->model()->index(0, 0));
}

// On the sensors tab the popup of a right click is the clicked sensor's,
// its command goes to that sensor, and the current cell stays where the
// keyboard left it. A popup opened by the menu key or Shift+F10 has the
// keyboard on its first command; the arrows go round the two commands and
// never stop on the caption; Enter runs the command of the current cell.
TEST_F(StatiMouseTastiera, APopupByKeyStartsOnItsFirstCommandAndItsCaptionIsNoStop) {
  FormStati& s = Apri();
  QTableView* g = s.GrigliaStati();
  G().Configurazione.Sensori[37].descrizione = "Garage";
  g->setFocus();
  Premi(g, Qt::Key_Right);
  ASSERT_EQ(g->currentIndex(), g->model()->index(0, 1));

  ClicDestro(2, 4);
  QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Voce(m, "MenuItem2")->text().toStdString(), "Comando Sensore 37 - Garage");
  EXPECT_EQ(g->currentIndex(), g->model()->index(0, 1));
  Premi(m, Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(g->currentIndex(), g->model()->index(0, 1));
  ClicDestro(2, 4);
  m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(m, nullptr);
  Voce(m, "EscludiSensore")->trigger();
  m->hide();
  EXPECT_EQ(G().Celle.ComandoSensore, 37 * 2 + 1);

  for (auto [tasto, modificatori] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                     std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    SCOPED_TRACE(tasto);
    G().Celle.ComandoSensore = 0;
    Premi(g, tasto, modificatori);
    m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Voce(m, "MenuItem2")->text().startsWith(QStringLiteral("Comando Sensore 2 - ")));
    QAction* includi = Voce(m, "IncludiSensore");
    QAction* escludi = Voce(m, "EscludiSensore");
    EXPECT_EQ(m->activeAction(), includi);
    // What a screen reader finds: the first command focused, the caption
    // an item that cannot be chosen.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(m);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->childCount(), 4);
    EXPECT_EQ(menu->child(0)->text(QAccessible::Name), Voce(m, "MenuItem2")->text());
    EXPECT_TRUE(menu->child(0)->state().disabled);
    EXPECT_EQ(menu->child(2)->text(QAccessible::Name).toStdString(), "Includi");
    EXPECT_TRUE(menu->child(2)->state().focused);
    for (auto [freccia, attesa] : {std::pair{Qt::Key_Down, escludi}, std::pair{Qt::Key_Down, includi},
                                   std::pair{Qt::Key_Up, escludi}, std::pair{Qt::Key_Up, includi}}) {
      Premi(m, freccia);
      EXPECT_EQ(m->activeAction(), attesa);
    }
    Premi(m, Qt::Key_Return);
    EXPECT_EQ(G().Celle.ComandoSensore, 2 * 2);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 1));
  }
}


// A popup says which element it is for: the caption, never a stop of the
// keyboard, is the popup's name. Closed by Escape or by a command, a popup
// opened by a key (or by a right click) gives the keyboard back to the
// current cell, heard as that cell (its state and its element), not as the
// whole grid; the arrows go on from it.
TEST_F(StatiMouseTastiera, APopupSaysItsElementAndGivesTheKeyboardBackToItsCell) {
  FormStati& s = Apri();
  QTableView* g = s.GrigliaStati();
  // A description padded with blanks, as the record may hold it: the
  // name leaves them out.
  G().Configurazione.Sensori[2].descrizione = "Cucina    ";
  G().Configurazione.Sensori[37].descrizione = "Garage";
  g->setFocus();
  Premi(g, Qt::Key_Right);
  ASSERT_EQ(g->currentIndex(), g->model()->index(0, 1));
  // The cell is heard whole: its state and its element's description.
  const std::string cella = "0002 ???, Sensore 2 - Cucina (Gestione servizi scheda VIZOZAR)";
  RegistroAccessibile registro;
  struct Caso {
    const char* come;
    std::function<void()> apri;
    const char* nome;
    Qt::Key chiudi;
    int comando;
  };
  const Caso casi[] = {
      {"tasto menu, Esc", [&] { Premi(g, Qt::Key_Menu); }, "Comando Sensore 2 - Cucina", Qt::Key_Escape, 0},
      {"Maiusc+F10, Invio", [&] { Premi(g, Qt::Key_F10, Qt::ShiftModifier); }, "Comando Sensore 2 - Cucina",
       Qt::Key_Return, 2 * 2},
      {"clic destro, Esc", [&] { ClicDestro(2, 4); }, "Comando Sensore 37 - Garage", Qt::Key_Escape, 0},
      // A screen reader's "show menu", a platform's keyboard request: no key
      // the grid sees, a point that is no cell's; the current cell's popup.
      {"richiesta da tastiera, Invio",
       [&] {
         QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(-1, -1), g->mapToGlobal(QPoint(-1, -1)));
         QApplication::sendEvent(g, &e);
       },
       "Comando Sensore 2 - Cucina", Qt::Key_Return, 2 * 2},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.come);
    G().Celle.ComandoSensore = 0;
    c.apri();
    QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(m, nullptr);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(m);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(QAccessible::Name).toStdString(), c.nome);
    EXPECT_EQ(ChiudiMenuEAscolta(registro, g, c.chiudi), cella);
    EXPECT_EQ(G().Celle.ComandoSensore, c.comando);
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 1));
  }
  Premi(g, Qt::Key_Right);
  EXPECT_EQ(g->currentIndex(), g->model()->index(0, 2));
}

}  // namespace

namespace {

// Each cell the arrows reach is heard whole: its state as drawn and what
// the mouse's hint says of its element (its description, its concentrator),
// on every kind of cell: sensors, outputs, concentrators and a
// concentrator's inputs.
TEST_F(StatiMouseTastiera, EveryCellTheArrowsReachIsHeardWhole) {
  FormStati& s = Apri();
  auto& cfg = G().Configurazione;
  cfg.Sensori[18].descrizione = "Porta";
  cfg.Uscite[2].descrizione = "Sirena";
  cfg.Uscite[2].uscita_fisica = 5;
  cfg.Concentratori[1].descrizione = "Garage";
  cfg.Concentratori[2].descrizione = "Cantina";
  G().Sorveglianza.StatiSensori[18] = 24 * 2 + 1;  // "RAPINA", active
  struct Caso {
    int scheda;
    bool ingressi;  // the concentrator's inputs grid
    std::vector<Qt::Key> tasti;
    std::string inizio;     // what is heard begins so
    std::string contiene;  // and holds this
  };
  const Caso casi[] = {
      {scheda::Sensori, false, {Qt::Key_Down, Qt::Key_Right}, "0018 RAP, Sensore 18 - Porta (Concentratore 1 - Garage - ",
       ""},
      {scheda::Uscite, false, {Qt::Key_Right}, "0002 ", ", Uscita 2 - Fisica 5 Sirena"},
      // Concentrator 1's inputs (sensors 17 on; their states cleared as it
      // was selected), then concentrator 2.
      {scheda::Concentratori, true, {Qt::Key_Right}, "0018 ", ", Sensore 18 - Porta"},
      {scheda::Concentratori, false, {Qt::Key_Right}, "0002 ", ", (33), Concentratore 2 - Cantina Primo sensore: 33"},
  };
  RegistroAccessibile registro;
  for (const Caso& c : casi) {
    SCOPED_TRACE(std::to_string(c.scheda) + (c.ingressi ? " ingressi" : ""));
    s.TabStati()->setCurrentIndex(c.scheda);
    QTableView* g = c.ingressi ? s.GrigliaIngressiRemoto() : s.GrigliaStati();
    ASSERT_TRUE(g->isVisible());
    g->setFocus(Qt::TabFocusReason);
    g->setCurrentIndex(g->model()->index(0, 0));
    for (Qt::Key k : c.tasti) {
      registro.Azzera();
      Premi(g, k);
    }
    const auto fuochi = registro.DiTipo(QAccessible::Focus);
    ASSERT_EQ(fuochi.size(), 1u);
    EXPECT_EQ(fuochi[0].oggetto, g);
    EXPECT_GE(fuochi[0].figlio, 0);
    const std::string& udito = fuochi[0].nome;
    EXPECT_EQ(udito.rfind(c.inizio, 0), 0u) << udito;
    EXPECT_NE(udito.find(c.contiene), std::string::npos) << udito;
  }
}

}  // namespace

namespace {

// Every turn of the tabs by the keyboard is heard once, by the page's name,
// with the keyboard left on the tabs: Ctrl+Tab and Ctrl+Shift+Tab from the
// grid, from a check box and from the tabs, Left and Right on the tabs (not
// round the ends, as on every stock tab bar), a screen reader's press of
// one. Nothing of the grid refilled for the page is heard on the way. (A
// click leaves the keyboard where it is: tests/avvio/test_clic_schede.cpp.)
TEST_F(StatiMouseTastiera, EveryTurnOfTheTabsIsHeardOnceByThePagesName) {
  FormStati& s = Apri();
  QTabBar* schede = s.TabStati();
  QTableView* g = s.GrigliaStati();
  QWidget* casella = s.findChild<QWidget*>(QStringLiteral("CB_RichestaStato"));
  ASSERT_NE(casella, nullptr);
  const int n = schede->count();
  // A screen reader's press of a tab: its action, through the tabs' list.
  const auto premuta = [&](int i) {
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(schede);
    ASSERT_EQ(lista->role(), QAccessible::PageTabList);
    QAccessibleInterface* scheda = lista->child(i);
    ASSERT_EQ(scheda->role(), QAccessible::PageTab);
    ASSERT_EQ(scheda->text(QAccessible::Name), schede->tabText(i));
    scheda->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  };
  struct Caso {
    const char* come;
    QWidget* da;  // the control with the keyboard before
    std::function<void()> gira;
    int attesa;  // the tab turned to, from tab 1
  };
  const Caso casi[] = {
      {"Ctrl+Tab dalla griglia", g, [] { Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier); }, 2},
      {"Ctrl+Maiusc+Tab dalla griglia", g,
       [] { Premi(nullptr, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }, 0},
      {"Ctrl+Tab dalla casella", casella, [] { Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier); }, 2},
      {"Ctrl+Tab dalle schede", schede, [] { Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier); }, 2},
      {"Destra", schede, [] { Premi(nullptr, Qt::Key_Right); }, 2},
      {"Sinistra", schede, [] { Premi(nullptr, Qt::Key_Left); }, 0},
      {"pressione di un lettore dalla griglia", g, [&] { premuta(3); }, 3},
      {"pressione di un lettore dalla casella", casella, [&] { premuta(0); }, 0},
      {"pressione di un lettore dalle schede", schede, [&] { premuta(n - 1); }, n - 1},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.come);
    schede->setCurrentIndex(1);
    c.da->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), c.da);
    RegistroAccessibile registro;
    c.gira();
    EXPECT_EQ(schede->currentIndex(), c.attesa);
    EXPECT_EQ(G().PaginaStati.Scheda, c.attesa);
    EXPECT_EQ(QApplication::focusWidget(), schede);
    const auto fuochi = registro.DiTipo(QAccessible::Focus);
    ASSERT_EQ(fuochi.size(), 1u);
    EXPECT_EQ(fuochi[0].nome, schede->tabText(c.attesa).toStdString());
    // From the tabs, Tab goes on into the page: its grid.
    Premi(nullptr, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), g);
  }
  // From the last tab, Right goes nowhere.
  schede->setCurrentIndex(n - 1);
  schede->setFocus(Qt::TabFocusReason);
  Premi(nullptr, Qt::Key_Right);
  EXPECT_EQ(schede->currentIndex(), n - 1);
}

}  // namespace
