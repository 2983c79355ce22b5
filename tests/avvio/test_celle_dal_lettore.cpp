// A screen reader's press of a cell (its accessible press action) in the
// program's own grids and lists does what a click on the cell does: the
// row becomes the current one and the window follows it (the editor shows
// the row's record, the states page its cell),
// once a field being typed in the window has stored its text; the keyboard
// stays where it was.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include "programma_prova.h"
#include "editor/form_programmazione_centrali.h"
#include "main/tastiera.h"
#include "supervision/form_stati.h"

namespace {

using CelleDalLettore = ProgrammaTest;

// One grid or list of the program, as the test reaches it.
struct Vista {
  const char* nome;
  std::function<QAbstractItemView*(Programma&)> apri;  // its window shown and active
  int riga, colonna;                                   // the cell pressed
  // What the window shows of the row it follows, after the press.
  std::function<std::string(Programma&)> seguita;
  std::string attesa;
};

const Vista Viste[] = {
    {"editor, griglia aree",
     [](Programma& p) -> QAbstractItemView* {
       p.editor.MostraScheda(4);
       Attiva(&p.editor);
       return p.editor.Grid_dati();
     },
     2, 1, [](Programma& p) { return std::to_string(p.editor.ElementoSelezionato()); }, "3"},
    {"pagina stati",
     [](Programma& p) -> QAbstractItemView* {
       QAction* a = p.principale.Azione(QStringLiteral("Stati1"));
       a->setEnabled(true);
       a->trigger();
       Attiva(&p.stati);
       p.stati.TabStati()->setFocus(Qt::TabFocusReason);  // the grid has the keyboard as the page opens
       return p.stati.GrigliaStati();
     },
     1, 2,
     [](Programma& p) {
       const QModelIndex i = p.stati.GrigliaStati()->currentIndex();
       return std::to_string(i.row()) + "," + std::to_string(i.column());
     },
     "1,2"},
};

TEST_F(CelleDalLettore, LaPressioneDiUnaCellaFaCioCheFaUnClic) {
  Programma& p = Costruisci();
  ApriCentrale(5000, 340);
  for (const Vista& v : Viste) {
    SCOPED_TRACE(v.nome);
    QAbstractItemView* vista = v.apri(p);
    ASSERT_NE(vista, nullptr);
    ASSERT_TRUE(vista->isVisible());
    QWidget* fuoco = QApplication::focusWidget();
    ASSERT_NE(fuoco, vista) << "the keyboard elsewhere in the window";
    QAccessibleInterface* tabella = QAccessible::queryAccessibleInterface(vista);
    ASSERT_NE(tabella, nullptr);
    ASSERT_NE(tabella->tableInterface(), nullptr);
    QAccessibleInterface* cella = tabella->tableInterface()->cellAt(v.riga, v.colonna);
    ASSERT_NE(cella, nullptr);
    ASSERT_NE(cella->actionInterface(), nullptr);
    const QStringList azioni = cella->actionInterface()->actionNames();
    EXPECT_EQ(azioni.value(0), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(azioni.contains(QAccessibleActionInterface::toggleAction()));
    cella->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(banco::Assesta());
    EXPECT_EQ(vista->currentIndex().row(), v.riga);
    EXPECT_EQ(v.seguita(p), v.attesa);
    if (vista->selectionMode() != QAbstractItemView::NoSelection) {
      EXPECT_TRUE(cella->tableCellInterface()->isSelected());
    }
    EXPECT_EQ(QApplication::focusWidget(), fuoco) << "the keyboard stays where it was";
  }
}

// In the editor, with a new description typed into the page's field and not
// left: the field stores it first, then the page shows the pressed row.
TEST_F(CelleDalLettore, IlCampoInScritturaMemorizzaPrimaDellaRigaPremuta) {
  Programma& p = Costruisci();
  ApriCentrale(5000, 340);
  p.editor.MostraScheda(4);
  Attiva(&p.editor);
  auto* descrizione = p.editor.findChild<QLineEdit*>(QStringLiteral("E_area_descrizione"));
  ASSERT_NE(descrizione, nullptr);
  ASSERT_EQ(p.editor.ElementoSelezionato(), 1);
  descrizione->setFocus();
  descrizione->selectAll();
  descrizione->insert(QStringLiteral("Soffitta"));
  QAccessibleInterface* tabella = QAccessible::queryAccessibleInterface(p.editor.Grid_dati());
  QAccessibleInterface* cella = tabella->tableInterface()->cellAt(2, 1);
  ASSERT_NE(cella, nullptr);
  const QString nomeRiga3 = cella->text(QAccessible::Name);
  cella->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(banco::Assesta());
  EXPECT_EQ(p.editor.ElementoSelezionato(), 3);
  EXPECT_EQ(descrizione->text(), nomeRiga3);
  EXPECT_EQ(G().Configurazione.Aree[1].descrizione.str(), "Soffitta");
  EXPECT_EQ(QApplication::focusWidget(), descrizione);
}

}  // namespace
