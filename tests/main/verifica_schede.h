#pragma once
// Checks shared by the tests of the multi-row tabs and of the windows that use
// them: what assistive technology sees of the tabs, and how the keyboard moves
// through them. The keys go the way a keyboard's do: the window's shortcuts
// are tried first (the focused control may claim the key), then the control
// gets the key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include "main/eventi_accessibili.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"

// The tabs' accessible tree: one page tab list, its children the tabs as page
// tabs named by their text, the current one alone selected, hidden ones not
// showing; the press action of another tab makes it current.
inline void VerificaSchedeAccessibili(SchedeMultiriga& schede) {
  // One list of page tabs in the whole control (the pages hold none).
  int liste = 0;
  std::vector<QAccessibleInterface*> daVedere{QAccessible::queryAccessibleInterface(&schede)};
  while (!daVedere.empty()) {
    QAccessibleInterface* i = daVedere.back();
    daVedere.pop_back();
    ASSERT_NE(i, nullptr);
    if (i->role() == QAccessible::PageTabList) ++liste;
    for (int c = 0; c < i->childCount(); ++c) daVedere.push_back(i->child(c));
  }
  EXPECT_EQ(liste, 1);

  QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(schede.Barra());
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->role(), QAccessible::PageTabList);
  ASSERT_EQ(lista->childCount(), schede.count());
  int altra = -1;
  for (int i = 0; i < schede.count(); ++i) {
    QAccessibleInterface* scheda = lista->child(i);
    ASSERT_NE(scheda, nullptr);
    EXPECT_EQ(scheda->object(), schede.Pulsante(i)) << i;
    EXPECT_EQ(scheda->role(), QAccessible::PageTab) << i;
    EXPECT_EQ(scheda->text(QAccessible::Name), schede.tabText(i)) << i;
    EXPECT_EQ(scheda->parent()->object(), schede.Barra()) << i;
    const QAccessible::State s = scheda->state();
    EXPECT_FALSE(s.checkable) << i;
    EXPECT_TRUE(s.selectable) << i;
    EXPECT_EQ(s.selected, i == schede.currentIndex()) << i;
    EXPECT_EQ(s.invisible, !schede.isTabVisible(i)) << i;
    ASSERT_NE(scheda->actionInterface(), nullptr) << i;
    EXPECT_EQ(scheda->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
              schede.isTabVisible(i))
        << i;
    if (altra < 0 && i != schede.currentIndex() && schede.isTabVisible(i)) altra = i;
  }
  ASSERT_GE(altra, 0) << "no other visible tab to press";
  const int prima = schede.currentIndex();
  lista->child(altra)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(schede.currentIndex(), altra);
  EXPECT_EQ(schede.currentWidget(), schede.widget(altra));
  EXPECT_TRUE(lista->child(altra)->state().selected);
  EXPECT_FALSE(lista->child(prima)->state().selected);
  schede.setCurrentIndex(prima);
}

// Every key a keyboard may send to turn a page, and the way it turns it:
// Ctrl+Tab forward; Ctrl+Shift+Tab, as Tab or as Backtab, and Ctrl+Backtab
// alone back.
struct CasoCambioPagina {
  Qt::Key tasto;
  Qt::KeyboardModifiers modificatori;
  int passo;
};
inline const CasoCambioPagina CasiCambioPagina[] = {
    {Qt::Key_Tab, Qt::ControlModifier, 1},
    {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
    {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
    {Qt::Key_Backtab, Qt::ControlModifier, -1},
};

// Ctrl+Tab sent to `campo` (given the focus: a field of the current page or a
// control beside the tabs) shows the next visible page, Ctrl+Shift+Tab (as
// Tab, as Backtab, or as Ctrl+Backtab alone, as keyboards send it) the
// previous one; the keyboard goes to the new page's tab, which is heard
// once, by the page's name, and nothing else is.
inline void VerificaCtrlTab(SchedeMultiriga& schede, QWidget* campo) {
  SCOPED_TRACE(campo->objectName().toStdString() + " " + campo->metaObject()->className());
  QWidget* finestra = schede.window();
  for (const CasoCambioPagina& c : CasiCambioPagina) {
    SCOPED_TRACE(QKeySequence(c.tasto | c.modificatori).toString().toStdString());
    const int prima = schede.currentIndex();
    int attesa = prima;
    do {
      attesa = (attesa + c.passo + schede.count()) % schede.count();
    } while (!schede.isTabVisible(attesa));
    campo->setFocus(Qt::OtherFocusReason);
    // The field itself or its inner part (the text of a spin box) has it.
    QWidget* dentro = QApplication::focusWidget();
    ASSERT_TRUE(dentro && (dentro == campo || campo->isAncestorOf(dentro)));
    const std::vector<std::string> uditi = FuochiDurante([&] { Premi(dentro, c.tasto, c.modificatori); });
    EXPECT_EQ(schede.currentIndex(), attesa);
    QWidget* fuoco = QApplication::focusWidget();
    EXPECT_TRUE(fuoco && finestra->isAncestorOf(fuoco));
    EXPECT_EQ(fuoco, schede.Pulsante(attesa));
    EXPECT_EQ(uditi, std::vector<std::string>{schede.tabText(attesa).remove(QLatin1Char('&')).toStdString()});
    schede.setCurrentIndex(prima);
  }
}

// The Tab order through the control: the current tab first, then the page's
// controls; Tab from the page's last control leaves the page for a control
// (never for the page area itself). The current page should have a control.
inline void VerificaOrdineTab(SchedeMultiriga& schede) {
  QWidget* pagina = schede.currentWidget();
  QWidget* scheda = schede.Pulsante(schede.currentIndex());
  scheda->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), scheda);
  Premi(scheda, Qt::Key_Tab);
  QWidget* primo = QApplication::focusWidget();
  ASSERT_TRUE(primo && pagina->isAncestorOf(primo)) << (primo ? primo->objectName().toStdString() : "none");
  Premi(primo, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), scheda);
  // Through the page to its last control and out.
  QWidget* fuoco = primo;
  for (int passi = 0; fuoco && pagina->isAncestorOf(fuoco) && passi < 500; ++passi) {
    Premi(fuoco, Qt::Key_Tab);
    fuoco = QApplication::focusWidget();
  }
  ASSERT_NE(fuoco, nullptr);
  EXPECT_FALSE(pagina->isAncestorOf(fuoco)) << "Tab never leaves the page";
  // Out of the page: a tab, or a control outside the tabs' own parts.
  const bool proprio = schede.isAncestorOf(fuoco) && !schede.Barra()->isAncestorOf(fuoco);
  EXPECT_FALSE(proprio) << fuoco->metaObject()->className() << " " << fuoco->objectName().toStdString();
}
