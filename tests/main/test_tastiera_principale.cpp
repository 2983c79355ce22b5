// The main window by keys alone, in every state it shows: the message list
// hidden (as at start) or shown, a configuration open or not, the progress
// panel shown. The menus used by keys (Alt and a letter then Escape out, Alt
// alone then Escape, an item that opens nothing) give the keyboard back to
// where it was: the list or its buttons, or, with no control shown, the
// window itself, heard by its title; never to the menu bar, which has a
// name of its own. Tab goes through the window's controls in reading order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "eventi_accessibili.h"
#include "fixture_finestra.h"
#include "main/messaggi.h"
#include "tastiera.h"

namespace {

// A key as the keyboard sends it: to the open menu while one is open.
void Tasto(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier, const QString& testo = {}) {
  Premi(QApplication::activePopupWidget(), tasto, modificatori, testo);
  QApplication::processEvents();
}

std::string NomeDi(QWidget* w) {
  QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  return a ? a->text(QAccessible::Name).toStdString() : std::string();
}

std::string Chi(const QWidget* w) {
  return w ? std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() : "nothing";
}

using TastieraPrincipale = FinestraTest;

TEST_F(TastieraPrincipale, IMenuRendonoLaTastieraDovEraInOgniStato) {
  FormMain& f = Finestra();
  Attiva(&f);
  ASSERT_EQ(QApplication::activeWindow(), &f);
  EXPECT_EQ(NomeDi(f.menuBar()), "menu principale");
  auto* cancella = f.findChild<QPushButton*>(QStringLiteral("B_cancella"));
  auto* chiudi = f.findChild<QPushButton*>(QStringLiteral("B_chiudi"));
  ASSERT_TRUE(cancella && chiudi);

  struct Stato {
    const char* nome;
    std::function<void()> prepara;
    QWidget* fuoco;  // where the keyboard is, and goes back to
  };
  const Stato stati[] = {
      {"list hidden, at start", [] {}, &f},
      {"list hidden, a configuration open",
       [&] { ASSERT_TRUE(f.ApriFileCentrale(ScriviCentrale(Dati("prova.fc5"), 310, 1, "Prova"))); }, &f},
      {"list hidden, the progress panel shown", [&] { f.PanelProgr()->show(); }, &f},
      {"list shown, the keyboard still on the window",
       [&] {
         f.PanelProgr()->hide();
         f.MostraMessaggi();
         ScriviMessaggio("Connessione TCP/IP a: 127.0.0.1/3000: Attiva");
       },
       &f},
      {"list shown, the keyboard on it", [&] { f.ListBox1()->setFocus(Qt::TabFocusReason); }, f.ListBox1()},
      {"list shown, the keyboard on a button", [&] { cancella->setFocus(Qt::TabFocusReason); }, cancella},
  };
  struct Via {
    const char* nome;
    std::function<void()> tasti;
  };
  const Via vie[] = {
      {"Alt+F, Escape, Escape",
       [] {
         Tasto(Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
         ASSERT_NE(QApplication::activePopupWidget(), nullptr);
         Tasto(Qt::Key_Escape);
         ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
         Tasto(Qt::Key_Escape);
       }},
      {"Alt, Escape",
       [] {
         Tasto(Qt::Key_Alt);
         Tasto(Qt::Key_Escape);
       }},
      {"Help > ?, which opens nothing here",
       [] {
         Tasto(Qt::Key_H, Qt::AltModifier, QStringLiteral("h"));
         ASSERT_NE(QApplication::activePopupWidget(), nullptr);
         Tasto(Qt::Key_Question, Qt::NoModifier, QStringLiteral("?"));
       }},
  };
  for (const Stato& s : stati) {
    SCOPED_TRACE(s.nome);
    s.prepara();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), s.fuoco) << Chi(QApplication::focusWidget());
    for (const Via& v : vie) {
      SCOPED_TRACE(v.nome);
      RegistroAccessibile registro;
      v.tasti();
      QApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), s.fuoco) << "the keyboard is on " << Chi(QApplication::focusWidget());
      // Heard back where it was, by the control's name or the window's title.
      const auto fuochi = registro.DiTipo(QAccessible::Focus);
      ASSERT_FALSE(fuochi.empty());
      EXPECT_EQ(fuochi.back().oggetto, s.fuoco);
      EXPECT_EQ(fuochi.back().nome, NomeDi(s.fuoco));
      EXPECT_FALSE(fuochi.back().nome.empty());
    }
  }
  EXPECT_EQ(prompt->messaggi.size(), std::size(stati)) << "\"?\" chosen each time";

  // Tab in reading order through the window's controls, round.
  f.ListBox1()->setFocus(Qt::TabFocusReason);
  for (QWidget* atteso : {static_cast<QWidget*>(cancella), static_cast<QWidget*>(chiudi),
                          static_cast<QWidget*>(f.ListBox1())}) {
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), atteso) << Chi(QApplication::focusWidget());
  }
  // "Chiudi" pressed by its key hides the list: the window keeps the
  // keyboard, heard by its title, and the menus still give it back there.
  chiudi->setFocus(Qt::TabFocusReason);
  {
    RegistroAccessibile registro;
    Tasto(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(f.PanelMemo()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &f);
    const auto fuochi = registro.DiTipo(QAccessible::Focus);
    ASSERT_EQ(fuochi.size(), 1u);
    EXPECT_EQ(fuochi[0].nome, f.windowTitle().toStdString());
  }
  Tasto(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &f) << "nothing else to go to";
  vie[0].tasti();
  EXPECT_EQ(QApplication::focusWidget(), &f);
  // Shown again by a new message: the keyboard stays on the window, and Tab goes into the list.
  {
    RegistroAccessibile registro;
    f.MostraMessaggi();
    ScriviMessaggio("Riga nuova");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &f);
    EXPECT_TRUE(registro.DiTipo(QAccessible::Focus).empty());
  }
  Tasto(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f.ListBox1());
}

}  // namespace
