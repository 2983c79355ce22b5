// A screen reader's press of a page tab (its accessible press action) is a
// turn the user makes, in every window with pages, as the program builds
// them: the configuration editor, the service console and the states page.
// From a control of the page, the keyboard goes to the new page's tab, heard
// once by the page's name, and nothing of the page filled on the way is
// heard; Tab then goes on into the page; a press from the tabs turns back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTableView>

#include "programma_prova.h"
#include "console/form_console.h"
#include "editor/form_programmazione_centrali.h"
#include "main/eventi_accessibili.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"
#include "supervision/form_stati.h"

namespace {

using SchedeDalLettore = ProgrammaTest;

// One window with pages, as the test reaches it.
struct ConPagine {
  const char* nome;
  std::function<QWidget*(Programma&)> apri;        // shown and active
  std::function<QWidget*(Programma&)> barra;       // the tabs' list
  std::function<int(Programma&)> corrente;         // the page shown
  std::function<QWidget*(Programma&, int)> scheda;  // what has the keyboard on tab i
  std::function<QWidget*(Programma&)> pagina;      // where Tab from the tab goes into
};

QWidget* Attivata(QWidget* w) {
  Attiva(w);
  return w;
}

// A window whose pages are multi-row tabs, reached by `schede`: each tab
// takes the keyboard itself.
ConPagine ConSchede(const char* nome, std::function<QWidget*(Programma&)> apri,
                    std::function<SchedeMultiriga*(Programma&)> schede) {
  return {nome, std::move(apri), [schede](Programma& p) -> QWidget* { return schede(p)->Barra(); },
          [schede](Programma& p) { return schede(p)->currentIndex(); },
          [schede](Programma& p, int i) -> QWidget* { return schede(p)->Pulsante(i); },
          [schede](Programma& p) { return schede(p)->currentWidget(); }};
}

const ConPagine Finestre[] = {
    ConSchede(
        "editor",
        [](Programma& p) {
          p.editor.MostraScheda(1);
          return Attivata(&p.editor);
        },
        [](Programma& p) { return p.editor.PageProgrammazione(); }),
    ConSchede(
        "console",
        [](Programma& p) {
          p.console.ApriConsole();
          return Attivata(&p.console);
        },
        [](Programma& p) { return p.console.Pagine(); }),
    {"states page",
     [](Programma& p) {
       QAction* a = p.principale.Azione(QStringLiteral("Stati1"));
       a->setEnabled(true);
       a->trigger();
       return Attivata(&p.stati);
     },
     [](Programma& p) -> QWidget* { return p.stati.TabStati(); },
     [](Programma& p) { return p.stati.TabStati()->currentIndex(); },
     [](Programma& p, int) -> QWidget* { return p.stati.TabStati(); },
     [](Programma& p) -> QWidget* { return p.stati.GrigliaStati(); }},
};

TEST_F(SchedeDalLettore, LaPressioneDiUnaSchedaGiraLaPaginaComeLUtente) {
  Programma& p = Costruisci();
  ApriCentrale(5000, 340);
  for (const ConPagine& f : Finestre) {
    SCOPED_TRACE(f.nome);
    QWidget* finestra = f.apri(p);
    ASSERT_EQ(QApplication::activeWindow(), finestra);
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(f.barra(p));
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->role(), QAccessible::PageTabList);
    const auto premi = [&](int i) {
      QAccessibleInterface* scheda = lista->child(i);
      ASSERT_NE(scheda, nullptr);
      ASSERT_EQ(scheda->role(), QAccessible::PageTab);
      ASSERT_NE(scheda->actionInterface(), nullptr);
      scheda->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    const auto nome = [&](int i) { return lista->child(i)->text(QAccessible::Name).toStdString(); };

    // From a control of the page: into the page from its tab first.
    const int prima = f.corrente(p);
    f.scheda(p, prima)->setFocus(Qt::TabFocusReason);
    Premi(nullptr, Qt::Key_Tab);
    QWidget* campo = QApplication::focusWidget();
    ASSERT_TRUE(campo && (f.pagina(p)->isAncestorOf(campo) || campo == f.pagina(p)));
    const int altra = prima + 2;
    const std::vector<std::string> uditiDopo = FuochiDurante([&] { premi(altra); });
    EXPECT_EQ(f.corrente(p), altra);
    EXPECT_EQ(QApplication::focusWidget(), f.scheda(p, altra)) << "the keyboard on the new page's tab";
    EXPECT_EQ(uditiDopo, std::vector<std::string>{nome(altra)});
    // Tab goes on into the page shown.
    Premi(nullptr, Qt::Key_Tab);
    QWidget* dentro = QApplication::focusWidget();
    EXPECT_TRUE(dentro && (dentro == f.pagina(p) || f.pagina(p)->isAncestorOf(dentro)));

    // From the tabs: back to the first page, heard once.
    f.scheda(p, altra)->setFocus(Qt::TabFocusReason);
    const std::vector<std::string> uditiIndietro = FuochiDurante([&] { premi(prima); });
    EXPECT_EQ(f.corrente(p), prima);
    EXPECT_EQ(QApplication::focusWidget(), f.scheda(p, prima));
    EXPECT_EQ(uditiIndietro, std::vector<std::string>{nome(prima)});
    finestra->close();
  }
}

}  // namespace
