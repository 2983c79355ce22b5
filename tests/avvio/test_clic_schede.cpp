// The page tabs of every window with pages (the editor, the console, the
// states page), inside the whole program, by every way in. A click on a tab
// lands the keyboard where a click always did: from a field of the page
// left on the new page's first control, from a grid beside the pages in
// the grid, on the current tab nowhere new; the passwords page, clicked to,
// takes it to its selector. On the states page a click leaves the keyboard
// in its grid, where the arrows go on walking the cells, and the keys on the
// tabs are the stock bar's (Left and Right, not round the ends). The
// keyboard's turns (Ctrl+Tab, the keys on the tabs, a screen reader's press)
// take it to the new page's tab.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QWindow>
#include <QtTest/QTest>

#include "console/form_console.h"
#include "editor/controlli_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"
#include "model/globali.h"
#include "programma_prova.h"
#include "supervision/core/pagina_stati.h"
#include "supervision/form_stati.h"

namespace {

using ClicSchede = ProgrammaTest;

std::string Chi(const QWidget* w) {
  return w ? std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() : "nessuno";
}

// `w` or a part of it (the line of a number box) has the keyboard.
bool HaLaTastiera(const QWidget* w) {
  QWidget* f = QApplication::focusWidget();
  return f && (f == w || w->isAncestorOf(f));
}

// One way into a page, and where the keyboard lands.
struct Via {
  const char* nome;
  QWidget* da;                     // the control that has the keyboard before
  std::function<void()> gira;      // what the user does
  int pagina;                      // the page shown then
  std::function<QWidget*()> dove;  // what has the keyboard then
};

void Verifica(SchedeMultiriga& schede, int inizio, const Via& v) {
  SCOPED_TRACE(v.nome);
  schede.setCurrentIndex(inizio);
  Attiva(schede.window());
  v.da->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(HaLaTastiera(v.da)) << Chi(QApplication::focusWidget());
  v.gira();
  QApplication::processEvents();
  EXPECT_EQ(schede.currentIndex(), v.pagina);
  EXPECT_TRUE(schede.Pulsante(v.pagina)->isChecked());
  QWidget* atteso = v.dove();
  EXPECT_TRUE(HaLaTastiera(atteso)) << "expected " << Chi(atteso) << ", the keyboard is on "
                                    << Chi(QApplication::focusWidget());
}

TEST_F(ClicSchede, EditorEConsoleIlClicPortaLaTastieraDoveLaPortava) {
  Programma& p = Costruisci();
  ApriCentrale(5000, 340);
  finestra->show();

  // ---- The editor: the sensors page, its fields above the overview grid.
  FormProgrammazioneCentrali& e = p.editor;
  finestra->Azione("Tabelle1")->trigger();
  e.MostraScheda(1);
  SchedeMultiriga& pagine = *e.PageProgrammazione();
  const int sensori = pagine.indexOf(e.Scheda(1));
  const int uscite = pagine.indexOf(e.Scheda(2));
  const int password = pagine.indexOf(e.Scheda(10));
  auto* descrizione = Controllo<QLineEdit>(e, "E_sensore_descrizione");
  auto* griglia = Controllo<QTableView>(e, "Grid_dati");
  ASSERT_TRUE(descrizione && griglia);
  const auto clic = [&](int i) { return [&pagine, i] { ClicReale(pagine.Pulsante(i)); }; };
  const auto ctrlTab = [] { Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier); };
  const auto scheda = [&](int i) { return [&pagine, i]() -> QWidget* { return pagine.Pulsante(i); }; };
  const auto selettore = [&](int t) { return [&e, t]() -> QWidget* { return e.Selettore(t); }; };
  const auto resta = [](QWidget* w) { return [w] { return w; }; };
  const auto premi = [&](int i) {
    return [&pagine, i] {
      QAccessible::queryAccessibleInterface(pagine.Pulsante(i))
          ->actionInterface()
          ->doAction(QAccessibleActionInterface::pressAction());
    };
  };
  const Via editor[] = {
      {"clic da un campo", descrizione, clic(uscite), uscite, selettore(2)},
      {"clic dalla griglia", griglia, clic(uscite), uscite, resta(griglia)},
      {"clic sulla scheda attuale da un campo", descrizione, clic(sensori), sensori, resta(descrizione)},
      {"clic sulla scheda attuale dalla griglia", griglia, clic(sensori), sensori, resta(griglia)},
      // The passwords page, clicked to, starts from its selector.
      {"clic su utenti KADO da un campo", descrizione, clic(password), password, selettore(10)},
      {"clic su utenti KADO dalla griglia", griglia, clic(password), password, selettore(10)},
      // The keyboard's turns: on the new page's tab, the passwords page's too.
      {"Ctrl+Tab da un campo", descrizione, ctrlTab, uscite, scheda(uscite)},
      {"Ctrl+Tab dalla griglia", griglia, ctrlTab, uscite, scheda(uscite)},
      {"Destra sulla scheda", pagine.Pulsante(sensori), [] { Premi(nullptr, Qt::Key_Right); }, uscite,
       scheda(uscite)},
      {"lettore di schermo", griglia, premi(uscite), uscite, scheda(uscite)},
      {"lettore di schermo su utenti KADO", griglia, premi(password), password, scheda(password)},
  };
  for (const Via& v : editor) Verifica(pagine, sensori, v);
  // The user goes on from a click: typing in the field the click reached.
  Verifica(pagine, sensori, editor[0]);
  Premi(nullptr, Qt::Key_Up);
  EXPECT_EQ(e.Selettore(2)->Valore(), 2);
  e.close();

  // ---- The console: its parameters page, the page after it.
  FormConsole& c = p.console;
  c.ApriConsole();
  c.show();
  SchedeMultiriga& schede = *c.Pagine();
  auto* gateway = Controllo<QLineEdit>(c, "E_gateway_IP");
  ASSERT_NE(gateway, nullptr);
  const auto nellaPagina = [&](int i) {
    return [&schede, i]() -> QWidget* {
      QWidget* f = QApplication::focusWidget();
      return f && schede.widget(i)->isAncestorOf(f) ? f : schede.widget(i);
    };
  };
  const auto clicC = [&](int i) { return [&schede, i] { ClicReale(schede.Pulsante(i)); }; };
  const Via console[] = {
      {"clic da un campo", gateway, clicC(1), 1, nellaPagina(1)},
      {"clic sulla scheda attuale", gateway, clicC(0), 0, resta(gateway)},
      {"Ctrl+Tab da un campo", gateway, ctrlTab, 1, [&] { return static_cast<QWidget*>(schede.Pulsante(1)); }},
      {"Destra sulla scheda", schede.Pulsante(0), [] { Premi(nullptr, Qt::Key_Right); }, 1,
       [&] { return static_cast<QWidget*>(schede.Pulsante(1)); }},
  };
  for (const Via& v : console) Verifica(schede, 0, v);
  c.hide();
  // Closed, the program asks about what the pages' fields stored, if anything: not saved.
  prompt->risposte = {Risposta::No};
  EXPECT_TRUE(ChiudiPrincipale());
}

// The states page's tabs, a stock bar: a click (on another tab or on the
// current one) leaves the keyboard in the grid, where Down walks the cells;
// Left and Right on the tabs move by one and stop at the ends, Up, Down,
// Home and End turn nothing; Ctrl+Tab and a screen reader's press take the
// keyboard to the tabs.
TEST_F(ClicSchede, PaginaStatiIlClicLasciaLaGrigliaEITastiSonoQuelliDelleSchede) {
  Programma& p = Costruisci();
  ApriCentrale(5000, 340);
  finestra->show();
  FormStati& s = p.stati;
  finestra->Azione("Stati1")->setEnabled(true);
  finestra->Azione("Stati1")->trigger();
  ASSERT_TRUE(s.isVisible());
  Attiva(&s);
  QTabBar* schede = s.TabStati();
  QTableView* g = s.GrigliaStati();
  const int n = schede->count();
  const auto clic = [&](int i) {
    QTest::mouseClick(s.windowHandle(), Qt::LeftButton, {}, schede->mapTo(&s, schede->tabRect(i).center()));
    QApplication::processEvents();
  };
  struct Caso {
    const char* come;
    int da;             // the tab current before
    QWidget* fuoco;     // what has the keyboard before
    std::function<void()> gira;
    int attesa;         // the tab current then
    QWidget* poi;       // what has the keyboard then
  };
  const Caso casi[] = {
      {"clic dalla griglia", 0, g, [&] { clic(scheda::Uscite); }, scheda::Uscite, g},
      {"clic sulla scheda attuale", scheda::Uscite, g, [&] { clic(scheda::Uscite); }, scheda::Uscite, g},
      {"Destra", 1, schede, [] { Premi(nullptr, Qt::Key_Right); }, 2, schede},
      {"Sinistra", 1, schede, [] { Premi(nullptr, Qt::Key_Left); }, 0, schede},
      {"Destra sull'ultima", n - 1, schede, [] { Premi(nullptr, Qt::Key_Right); }, n - 1, schede},
      {"Sinistra sulla prima", 0, schede, [] { Premi(nullptr, Qt::Key_Left); }, 0, schede},
      {"Giù", 1, schede, [] { Premi(nullptr, Qt::Key_Down); }, 1, nullptr},
      {"Su", 1, schede, [] { Premi(nullptr, Qt::Key_Up); }, 1, nullptr},
      {"Inizio", 2, schede, [] { Premi(nullptr, Qt::Key_Home); }, 2, nullptr},
      {"Fine", 2, schede, [] { Premi(nullptr, Qt::Key_End); }, 2, nullptr},
      {"Ctrl+Tab dalla griglia", 1, g, [] { Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier); }, 2, schede},
      {"lettore di schermo", 1, g,
       [&] {
         QAccessibleInterface* barra = QAccessible::queryAccessibleInterface(schede);
         barra->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
       },
       3, schede},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.come);
    schede->setCurrentIndex(c.da);
    Attiva(&s);
    c.fuoco->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), c.fuoco);
    c.gira();
    EXPECT_EQ(schede->currentIndex(), c.attesa);
    EXPECT_EQ(G().PaginaStati.Scheda, c.attesa);
    // The keys the tabs leave go on to the window, which keeps them: the
    // keyboard stays in the window.
    QWidget* poi = c.poi ? c.poi : c.fuoco;
    EXPECT_EQ(QApplication::focusWidget(), poi) << Chi(QApplication::focusWidget());
  }

  // Clicked to "uscite" from the grid, the user walks the cells with Down:
  // the page stays.
  schede->setCurrentIndex(0);
  g->setFocus(Qt::TabFocusReason);
  clic(scheda::Uscite);
  ASSERT_EQ(QApplication::focusWidget(), g);
  const int riga = g->currentIndex().row();
  Premi(nullptr, Qt::Key_Down);
  Premi(nullptr, Qt::Key_Down);
  EXPECT_EQ(schede->currentIndex(), scheda::Uscite);
  EXPECT_EQ(G().PaginaStati.Scheda, scheda::Uscite);
  EXPECT_EQ(QApplication::focusWidget(), g);
  EXPECT_EQ(g->currentIndex().row(), riga + 2);
  s.close();
  prompt->risposte = {Risposta::No};
  EXPECT_TRUE(ChiudiPrincipale());
}

}  // namespace
