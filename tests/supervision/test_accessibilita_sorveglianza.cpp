// The supervision windows as a screen reader reads them: each is a window
// named by its title; the alarm list and the alarm history are named, a
// row is heard whole and every cell of a row is reached with the arrows and
// heard; the black box names its number field and its text and Tabs in
// screen order; the frame trace is named.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>

#include "main/collegamento_qt.h"
#include "main/eventi_accessibili.h"
#include "main/fixture_finestra.h"
#include "main/tastiera.h"
#include "main/trasferimenti_pannello.h"
#include "supervision/form_black_box.h"
#include "supervision/form_data_scope.h"
#include "supervision/form_log_allarmi.h"
#include "supervision/form_stati.h"
#include "supervision/form_storico_allarmi.h"
#include "supervision/modello_allarmi.h"

namespace {

std::string Nome(QWidget* w) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
  return i ? i->text(QAccessible::Name).toStdString() : std::string("<nessuna interfaccia>");
}

class AccessibilitaSorveglianza : public FinestraTest {
 protected:
  // The main window with the link and the transfers, as the program has them.
  FormMain& Principale() {
    FormMain& f = Finestra();
    new CollegamentoQt(f);
    new TrasferimentiPannello(f);
    return f;
  }
};

TEST_F(AccessibilitaSorveglianza, EverySupervisionWindowIsAWindowNamedByItsTitle) {
  FormMain& f = Principale();
  auto* stati = new FormStati(&f);
  auto* lista = new FormLogAllarmi(&f);
  auto* storico = new FormStoricoAllarmi(&f);
  auto* scatola = new FormBlackBox(f);
  auto* scope = new FormDataScope(f);
  for (QWidget* w : std::initializer_list<QWidget*>{stati, lista, storico, scatola, scope}) {
    SCOPED_TRACE(w->objectName().toStdString());
    w->show();
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::Window);
    EXPECT_FALSE(w->windowTitle().isEmpty());
    EXPECT_EQ(i->text(QAccessible::Name), w->windowTitle());
    w->close();
  }
}

// The live list and the history alike: named; a row is heard once: the cell
// reached by its own text when the list takes the keyboard (after the list's
// name) and when Up or Down reach it, the row read by the screen reader with
// each value after its column's title (state, then date, element,
// description); Left and Right move the
// current cell along the row (past the hidden colour columns), each cell
// heard by itself; Up and Down keep its column. The row is selected whole,
// the cell is what a screen reader reports as focused, and each move is told
// as the focus, with what is heard.
TEST_F(AccessibilitaSorveglianza, EveryRowIsHeardWholeAndEveryCellIsReachedAndHeard) {
  FormMain& f = Principale();
  auto* lista = new FormLogAllarmi(&f);
  auto* storico = new FormStoricoAllarmi(&f);
  const RigaAllarme righe[] = {
      {"ALLARM", "03-04-2024 10:11:12", "Sns 7", "Porta d'ingresso", 0x0000FF, 0, 0},
      {"RIPOSO", "03-04-2024 10:12:00", "Sns 7", "Porta d'ingresso", 0x00FF00, 0, 1},
  };
  struct Caso {
    QWidget* finestra;
    QTreeView* vista;
    const char* nome;
  };
  const Caso casi[] = {{lista, lista->ListaAllarmi(), "lista allarmi"},
                       {storico, storico->ListaAllarmi(), "storico allarmi"}};
  for (const RigaAllarme& r : righe) {
    lista->AggiungiRiga(r);
    storico->AggiungiRigaStorico(r);
  }
  // The newest row first, as the screen reader reads it.
  const std::vector<std::string> lette[] = {
      {"Data: 03-04-2024 10:12:00", "Elemento: Sns 7", "Descrizione: Porta d'ingresso"},
      {"Data: 03-04-2024 10:11:12", "Elemento: Sns 7", "Descrizione: Porta d'ingresso"}};
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    Attiva(c.finestra);
    QTreeView* v = c.vista;
    QAccessibleInterface* tabella = QAccessible::queryAccessibleInterface(v);
    ASSERT_NE(tabella, nullptr);
    EXPECT_EQ(tabella->text(QAccessible::Name).toStdString(), c.nome);
    v->setCurrentIndex(v->model()->index(0, ModelloAllarmi::Stato));
    v->clearFocus();
    RegistroAccessibile registro;
    v->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), v);
    // Taking the keyboard, the list is heard, then its current cell.
    ASSERT_NE(tabella->focusChild(), nullptr);
    EXPECT_EQ(tabella->focusChild()->text(QAccessible::Name).toStdString(), "RIPOSO");
    for (int r = 0; r < 2; ++r) {
      const auto letta = RigaLetta(v, r);
      ASSERT_EQ(letta.size(), 4u) << r;
      EXPECT_EQ(std::vector<std::string>(letta.begin() + 1, letta.end()), lette[r]) << r;
      EXPECT_NE(letta[0].find(r == 0 ? "RIPOSO" : "ALLARM"), std::string::npos) << letta[0];
    }
    QCoreApplication::sendPostedEvents(v, QEvent::MetaCall);
    const auto preso = registro.DiTipo(QAccessible::Focus);
    ASSERT_EQ(preso.size(), 2u);
    EXPECT_EQ(preso[0].figlio, -1);
    EXPECT_EQ(preso[0].nome, c.nome);
    EXPECT_GE(preso[1].figlio, 0);
    EXPECT_EQ(preso[1].nome, "RIPOSO");
    // Each key, the cell it reaches and what is heard (empty: no move, nothing told).
    struct Passo {
      Qt::Key tasto;
      QModelIndex cella;
      std::string udito;
    };
    const auto cella = [&](int r, int col) { return v->model()->index(r, col); };
    const auto testo = [&](int r, int col) { return cella(r, col).data().toString().toStdString(); };
    const Passo passi[] = {
        {Qt::Key_Right, cella(0, ModelloAllarmi::Data), testo(0, ModelloAllarmi::Data)},
        {Qt::Key_Right, cella(0, ModelloAllarmi::Elemento), testo(0, ModelloAllarmi::Elemento)},
        {Qt::Key_Right, cella(0, ModelloAllarmi::Descrizione), testo(0, ModelloAllarmi::Descrizione)},
        {Qt::Key_Right, cella(0, ModelloAllarmi::Descrizione), ""},
        {Qt::Key_Down, cella(1, ModelloAllarmi::Descrizione), testo(1, ModelloAllarmi::Descrizione)},
        {Qt::Key_Left, cella(1, ModelloAllarmi::Elemento), testo(1, ModelloAllarmi::Elemento)},
        {Qt::Key_Left, cella(1, ModelloAllarmi::Data), testo(1, ModelloAllarmi::Data)},
        {Qt::Key_Left, cella(1, ModelloAllarmi::Stato), testo(1, ModelloAllarmi::Stato)},
        {Qt::Key_Left, cella(1, ModelloAllarmi::Stato), ""},
        {Qt::Key_Up, cella(0, ModelloAllarmi::Stato), testo(0, ModelloAllarmi::Stato)},
    };
    for (const Passo& p : passi) {
      registro.Azzera();
      Premi(v, p.tasto);
      ASSERT_EQ(v->currentIndex(), p.cella) << "riga " << p.cella.row() << " colonna " << p.cella.column();
      EXPECT_TRUE(v->selectionModel()->isRowSelected(p.cella.row(), {}));
      QAccessibleInterface* focale = tabella->focusChild();
      ASSERT_NE(focale, nullptr);
      EXPECT_TRUE(focale->state().focused);
      const auto fuochi = registro.DiTipo(QAccessible::Focus);
      if (p.udito.empty()) {
        EXPECT_TRUE(fuochi.empty()) << "no move, nothing told";
        continue;
      }
      EXPECT_EQ(focale->text(QAccessible::Name).toStdString(), p.udito);
      ASSERT_EQ(fuochi.size(), 1u);
      EXPECT_EQ(fuochi[0].oggetto, v);
      EXPECT_GE(fuochi[0].figlio, 0);
      EXPECT_EQ(fuochi[0].nome, p.udito);
    }
    c.finestra->close();
  }
}

TEST_F(AccessibilitaSorveglianza, TheBlackBoxNamesItsFieldsAndTabsInScreenOrder) {
  FormMain& f = Principale();
  auto* bb = new FormBlackBox(f);
  G().StatoProtocollo.CollegamentoAttivo = 1;
  f.Abilita("BlackBox1", true);
  f.Azione("BlackBox1")->trigger();
  Attiva(bb);
  EXPECT_EQ(Nome(bb->E_Numero()), "Numero eventi");
  EXPECT_EQ(Nome(bb->LogDati()), "lista storica degli eventi");
  bb->B_salva()->setEnabled(true);
  // From the list, Tab goes left to right along the row below it, and round.
  const std::vector<QWidget*> ordine{bb->LogDati(), bb->E_Numero(), bb->B_Richiesta(), bb->B_salva(), bb->B_leggi(),
                                     bb->LogDati()};
  bb->LogDati()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), bb->LogDati());
  for (std::size_t i = 1; i < ordine.size(); ++i) {
    Premi(nullptr, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ordine[i]) << "passo " << i;
  }

  auto* scope = new FormDataScope(f);
  EXPECT_EQ(Nome(scope->findChild<QPlainTextEdit*>(QStringLiteral("LogDati"))), "dati trasmessi e ricevuti");
}

}  // namespace
