// Every road into a record text field, on every kind of window that has
// one: "abc" typed, then "x|y" put in by keys, Ctrl+V, the field's menu, a
// drop, the middle button, an input method or a screen reader. The rule
// shows it as "x/y" and it is one step of the field's history: Ctrl+Z takes
// it back whole, then the typing before it; Ctrl+Y brings both back as they
// were shown. So is "xy", which the rule leaves as it is, on every road but
// typing. Then the user types on, the window saves, the file opened again
// holds the text, and the program closes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "editor/controlli_editor.h"
#include "editor/form_nuove_voci.h"
#include "editor/form_programmazione_centrali.h"
#include "main/prompt_qt.h"
#include "main/tastiera.h"
#include "main/testo_record.h"
#include "programma_prova.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void Scrivi(QWidget* campo, const QString& testo) {
  for (const QChar c : testo) Premi(campo, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

// Where the text ends: a drop or a middle click there puts in at the end.
QPoint InFondo(const QWidget& campo) { return QPoint(campo.width() - 3, campo.height() / 2); }

// A road in, putting `messo` at the end of the field's text.
struct Strada {
  const char* nome;
  std::function<void(CampoTestoRecord&, const QString& messo)> metti;
  // Typing (keys, an input method): what it puts in joins the keys typed
  // before it in one step, unless the rule changed it.
  bool digitazione = false;
};

const Strada Strade[] = {
    {"tasti",
     [](CampoTestoRecord& c, const QString& messo) {
       for (const QChar k : messo) Premi(&c, k == u'|' ? Qt::Key_Bar : Qt::Key_unknown, Qt::NoModifier, QString(k));
     },
     true},
    {"Ctrl+V",
     [](CampoTestoRecord& c, const QString& messo) {
       QGuiApplication::clipboard()->setText(messo);
       Premi(&c, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
     }},
    {"menu del campo",
     [](CampoTestoRecord& c, const QString& messo) {
       QGuiApplication::clipboard()->setText(messo);
       QContextMenuEvent menu(QContextMenuEvent::Keyboard, c.rect().center(), c.mapToGlobal(c.rect().center()));
       QApplication::sendEvent(&c, &menu);
       auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
       ASSERT_NE(popup, nullptr);
       QAction* incolla = popup->findChild<QAction*>(QStringLiteral("edit-paste"));
       ASSERT_NE(incolla, nullptr);
       incolla->trigger();
       popup->close();
     }},
    {"trascinato",
     [](CampoTestoRecord& c, const QString& messo) {
       QMimeData dati;
       dati.setText(messo);
       // As a drag comes: it enters the field, moves over it, is let go.
       QDragEnterEvent entra(InFondo(c), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
       QApplication::sendEvent(&c, &entra);
       QDragMoveEvent sopra(InFondo(c), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
       QApplication::sendEvent(&c, &sopra);
       QDropEvent rilascio(InFondo(c), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
       QApplication::sendEvent(&c, &rilascio);
       EXPECT_TRUE(rilascio.isAccepted());
     }},
    {"tasto centrale",
     [](CampoTestoRecord& c, const QString& messo) {
       // The test platform keeps no selection: the middle button pastes
       // from the clipboard here, by the same road.
       auto& modo = CampoTestoRecord::AppuntiTastoCentrale();
       const auto prima = modo;
       modo = QClipboard::Clipboard;
       QGuiApplication::clipboard()->setText(messo);
       QTest::mouseClick(&c, Qt::MiddleButton, Qt::NoModifier, InFondo(c));
       modo = prima;
     }},
    {"metodo di input",
     [](CampoTestoRecord& c, const QString& messo) {
       QInputMethodEvent composto;
       composto.setCommitString(messo);
       QApplication::sendEvent(&c, &composto);
     },
     true},
    {"lettore di schermo, testo intero",
     [](CampoTestoRecord& c, const QString& messo) {
       QAccessible::queryAccessibleInterface(&c)->setText(QAccessible::Value, c.text() + messo);
     }},
    {"lettore di schermo, testo sostituito",
     [](CampoTestoRecord& c, const QString& messo) {
       QAccessible::queryAccessibleInterface(&c)->editableTextInterface()->replaceText(
           0, static_cast<int>(c.text().size()), c.text() + messo);
     }},
    {"lettore di schermo, inserito",
     [](CampoTestoRecord& c, const QString& messo) {
       QAccessible::queryAccessibleInterface(&c)->editableTextInterface()->insertText(
           static_cast<int>(c.text().size()), messo);
     }},
};

// What is put in, and what the field shows of it: what the rule changes
// ("|" as "/"), and on the roads that are not typing what it leaves as it is.
struct Messo {
  QString testo, mostrato;
};
// Keys put in one at a time: the one the rule changes.
std::vector<Messo> Messi(const Strada& s) {
  if (s.nome == std::string("tasti")) return {{QStringLiteral("|"), QStringLiteral("/")}};
  std::vector<Messo> m{{QStringLiteral("x|y"), QStringLiteral("x/y")}};
  if (!s.digitazione) m.push_back({QStringLiteral("xy"), QStringLiteral("xy")});
  return m;
}

// The texts the field shows after each of `volte` presses of Ctrl+`tasto`.
std::vector<QString> Dopo(CampoTestoRecord& c, Qt::Key tasto, int volte) {
  std::vector<QString> visti;
  for (int i = 0; i < volte; ++i) {
    Premi(&c, tasto, Qt::ControlModifier);
    visti.push_back(c.text());
  }
  return visti;
}

class StradeTesto : public ProgrammaTest {
 protected:
  // The user's steps in the field, from "abc" typed over its text to "z"
  // typed on after undo and redo.
  static void Passi(CampoTestoRecord& c, const Strada& s, const Messo& m) {
    c.setFocus(Qt::TabFocusReason);
    c.selectAll();
    const QString iniziale = c.hasSelectedText() ? c.text() : QString();
    Scrivi(&c, QStringLiteral("abc"));
    ASSERT_EQ(c.text(), QStringLiteral("abc"));
    s.metti(c, m.testo);
    const QString mostrato = QStringLiteral("abc") + m.mostrato;
    ASSERT_EQ(c.text(), mostrato);
    EXPECT_EQ(Dopo(c, Qt::Key_Z, 2), (std::vector<QString>{QStringLiteral("abc"), iniziale}));
    EXPECT_EQ(Dopo(c, Qt::Key_Y, 2), (std::vector<QString>{QStringLiteral("abc"), mostrato}));
    Premi(&c, Qt::Key_End);
    Scrivi(&c, QStringLiteral("z"));
    EXPECT_EQ(c.text(), mostrato + QStringLiteral("z"));
  }
};

TEST_F(StradeTesto, OgniStradaEUnPassoDellaStoriaInOgniFinestra) {
  Programma& p = Costruisci();
  ApriCentrale(3001, 330);
  finestra->show();
  const std::string file = G().NomeFileConfigurazione;

  struct Finestra {
    const char* nome;
    // Runs the steps on the window's field and saves as the window does;
    // returns the file written.
    std::function<std::string(const std::function<void(CampoTestoRecord&)>&)> usa;
    // What the file holds of the text.
    std::function<std::string(const TConfigurazione&)> registrato;
  };
  const Finestra finestre[] = {
      {"pagina dell'editor",
       [&](const std::function<void(CampoTestoRecord&)>& passi) {
         p.editor.MostraScheda(1);
         Attiva(&p.editor);
         auto* c = p.editor.findChild<CampoTesto*>(QStringLiteral("E_sensore_descrizione"));
         EXPECT_NE(c, nullptr);
         if (c) passi(*c);
         ClicReale(p.editor.Pulsante(QStringLiteral("Btn_salva")));
         return G().NomeFileConfigurazione;
       },
       [](const TConfigurazione& r) { return r.Sensori[1].descrizione.str(); }},
      {"nuova configurazione",
       [&](const std::function<void(CampoTestoRecord&)>& passi) {
         const std::string nuovo = Dati("nuova.fc5");
         prompt->file = {nuovo};
         QTimer::singleShot(0, [&] {
           auto* d = qobject_cast<FormNuovaCentrale*>(QApplication::activeModalWidget());
           ASSERT_NE(d, nullptr);
           Scrivi(d->E_Nome(), QStringLiteral("nuova"));
           passi(*d->E_descrizione());
           ClicReale(d->Btn_ok());
           if (d->isVisible()) d->reject();
         });
         finestra->Azione("Nuova1")->trigger();
         return nuovo;
       },
       [](const TConfigurazione& r) { return r.descrizione.str(); }},
      {"casella della descrizione",
       [&](const std::function<void(CampoTestoRecord&)>& passi) {
         ImpostaPrompt(std::make_shared<ServizioPromptQt>());
         QTimer::singleShot(0, [&] {
           QWidget* box = QApplication::activeModalWidget();
           ASSERT_NE(box, nullptr);
           auto* c = box->findChild<CampoTestoRecord*>(QStringLiteral("E_testo"));
           ASSERT_NE(c, nullptr);
           passi(*c);
           Premi(c, Qt::Key_Return);
           if (box->isVisible()) static_cast<QDialog*>(box)->reject();
         });
         finestra->Azione("ModificaDescrizione")->trigger();
         ImpostaPrompt(prompt);
         return G().NomeFileConfigurazione;
       },
       [](const TConfigurazione& r) { return r.descrizione.str(); }},
  };

  for (const Finestra& f : finestre) {
    for (const Strada& s : Strade) {
      for (const Messo& m : Messi(s)) {
        SCOPED_TRACE(std::string(f.nome) + ", " + s.nome + ", \"" + m.testo.toStdString() + "\"");
        ASSERT_TRUE(finestra->ApriFileCentrale(file));
        const std::string scritto = f.usa([&](CampoTestoRecord& c) { Passi(c, s, m); });
        if (HasFatalFailure()) return;
        const std::string atteso = "abc" + m.mostrato.toStdString() + "z";
        EXPECT_EQ(f.registrato(*Letto(scritto)), atteso);
        // Opened again, the program shows it.
        ASSERT_TRUE(finestra->ApriFileCentrale(scritto));
        EXPECT_EQ(f.registrato(G().Configurazione), atteso);
      }
    }
  }
  // The page shows the text of the file opened last.
  p.editor.MostraScheda(1);
  EXPECT_EQ(p.editor.findChild<CampoTesto*>(QStringLiteral("E_sensore_descrizione"))->TestoCampo(),
            G().Configurazione.Sensori[1].descrizione.str());

  // The program closes: nothing was left unsaved, nothing asked, the file stays.
  const std::string ultimo = LeggiFile(G().NomeFileConfigurazione);
  prompt->domande.clear();
  EXPECT_TRUE(ChiudiPrincipale());
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_EQ(LeggiFile(G().NomeFileConfigurazione), ultimo);
}

}  // namespace
