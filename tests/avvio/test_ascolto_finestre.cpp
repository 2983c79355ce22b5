// The console and the states page as the keyboard and a screen reader use
// them: a plain drop-down list of the console says its chosen item and its
// changes as the editor's lists do, and the states page turns its tabs with
// every form of Ctrl+Tab and Ctrl+Shift+Tab a keyboard sends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTableView>

#include "console/banco_scheda.h"
#include "main/eventi_accessibili.h"
#include "main/tastiera.h"
#include "main/verifica_schede.h"
#include "supervision/form_stati.h"

namespace {

using AscoltoFinestre = ConsoleTest;

// The items of a list that its item list (its first child) has selected.
std::vector<std::string> Selezionati(QAccessibleInterface* lista) {
  QAccessibleInterface* voci = lista->child(0);
  std::vector<std::string> v;
  for (int i = 0; voci && i < voci->childCount(); ++i)
    if (voci->child(i)->state().selected) v.push_back(voci->child(i)->text(QAccessible::Name).toStdString());
  return v;
}

TEST_F(AscoltoFinestre, UnaListaDellaConsoleDiceLaSceltaEiSuoiCambi) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  c.ApriConsole();
  Attiva(&c);
  auto* lista = Controllo<QComboBox>("CB_protezione");
  ASSERT_NE(lista, nullptr);
  ASSERT_GE(lista->count(), 2);
  lista->setCurrentIndex(0);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(lista);
  EXPECT_EQ(a->role(), QAccessible::ComboBox);
  const std::string primo = lista->itemText(0).toStdString();
  const std::string secondo = lista->itemText(1).toStdString();
  EXPECT_EQ(a->text(QAccessible::Value).toStdString(), primo);
  EXPECT_NE(a->text(QAccessible::Name).toStdString(), primo) << "named by what it shows";
  EXPECT_EQ(Selezionati(a), std::vector<std::string>{primo});

  lista->setFocus();
  RegistroAccessibile registro;
  Premi(nullptr, Qt::Key_Down);
  const auto cambi = registro.DiTipo(QAccessible::ValueChanged);
  ASSERT_EQ(cambi.size(), 1u);
  EXPECT_EQ(cambi[0].oggetto, lista);
  EXPECT_EQ(cambi[0].valore, secondo);
  EXPECT_EQ(a->text(QAccessible::Value).toStdString(), secondo);
  EXPECT_NE(a->text(QAccessible::Name).toStdString(), secondo);
  EXPECT_EQ(Selezionati(a), std::vector<std::string>{secondo});
  c.hide();
}

TEST_F(AscoltoFinestre, LaPaginaStatiGiraLeSchedeConOgniFormaDiCtrlTab) {
  FormMain& f = Finestra();
  auto* stati = new FormStati(&f);  // owned by the main window
  Attiva(stati);
  QTabBar* schede = stati->TabStati();
  const int n = schede->count();
  ASSERT_GE(n, 3);
  for (QWidget* w : std::initializer_list<QWidget*>{stati->GrigliaStati(), schede}) {
    for (const CasoCambioPagina& c : CasiCambioPagina) {
      SCOPED_TRACE(w->metaObject()->className() + std::string(" ") +
                   QKeySequence(c.tasto | c.modificatori).toString().toStdString());
      schede->setCurrentIndex(1);
      w->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), w);
      Premi(nullptr, c.tasto, c.modificatori);
      EXPECT_EQ(schede->currentIndex(), (1 + c.passo + n) % n);
      EXPECT_EQ(QApplication::focusWidget(), schede) << "the keyboard on the tabs";
    }
  }
}

}  // namespace
