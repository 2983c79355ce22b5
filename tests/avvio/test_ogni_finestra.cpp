// Every window the program can show, built by start-up as the program builds
// it, met with the keyboard alone: Tab visits every control of the window
// (of every page of a window with pages) and finds each one named, by a name
// no other control of that page has. Each window is of one kind to Escape
// (listed with it): a window that only shows something closes by it; a
// window whose closing ends, cancels, writes or drops something keeps it
// for its controls and stays open, closed then by its title bar; a dialog
// takes it as its Cancel; the main window stays. Once the window is closed
// the keyboard is back on the window and the control the window was opened
// from, and goes on from there by Tab.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include "programma_prova.h"
#include "console/form_console.h"
#include "console/pagine_misure_console.h"
#include "editor/form_allocazioni.h"
#include "editor/form_programmazione_plc.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/strumenti_editor.h"
#include "main/accessibilita.h"
#include "main/form_memo.h"
#include "main/porta_seriale.h"
#include "main/prompt_qt.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"
#include "main/trasferimenti_qt.h"
#include "supervision/form_stati.h"
#include "model/prompt.h"
#include "console/form_data_scope.h"
#include "supervision/form_black_box.h"
#include "supervision/form_data_scope.h"
#include "supervision/form_log_allarmi.h"
#include "supervision/form_storico_allarmi.h"

namespace {

using OgniFinestra = ProgrammaTest;

std::string Nome(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name).simplified().toStdString() : std::string();
}

std::string Chi(const QWidget* w) {
  return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
}

// Escape as the keyboard sends it (with its character).
void Esc() { Premi(nullptr, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1b))); }

// Tab from the control that has the keyboard, once round the window: every
// control reached is named, and by a name of its own.
void GiroConTab(QWidget* finestra, const std::string& dove) {
  SCOPED_TRACE(dove);
  QWidget* primo = QApplication::focusWidget();
  ASSERT_TRUE(primo && primo->window() == finestra) << "the keyboard is not in the window";
  std::map<std::string, std::vector<std::string>> perNome;
  std::set<QWidget*> visti;
  for (QWidget* w = primo; w && !visti.count(w);) {
    visti.insert(w);
    perNome[Nome(w)].push_back(Chi(w));
    Premi(nullptr, Qt::Key_Tab);
    w = QApplication::focusWidget();
    ASSERT_TRUE(w && w->window() == finestra) << "Tab left the window from " << Chi(*std::prev(visti.end()));
    ASSERT_LT(visti.size(), 200u);
  }
  for (const auto& [nome, controlli] : perNome) {
    std::string elenco;
    for (const auto& c : controlli) elenco += " [" + c + "]";
    EXPECT_FALSE(nome.empty()) << "no name:" << elenco;
    EXPECT_EQ(controlli.size(), 1u) << "\"" << nome << "\" names" << elenco;
  }
}

// Every name a screen reader reads in the window as it shows, a control's,
// a label's, a group's, is one line, whatever its caption looks like.
void NomiSuUnaRiga(QWidget* finestra, const std::string& dove) {
  SCOPED_TRACE(dove);
  for (QWidget* w : finestra->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != finestra) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    const QString nome = a ? a->text(QAccessible::Name) : QString();
    EXPECT_FALSE(nome.contains(QLatin1Char('\n')) || nome.contains(QLatin1Char('\r')) ||
                 nome.contains(QChar::LineSeparator) || nome.contains(QChar::ParagraphSeparator))
        << Chi(w) << " is named on more lines: " << nome.toStdString();
  }
}

// Every page of the window in turn (its tabs), or the window as it is.
void OgniPagina(QWidget* finestra) {
  for (auto* schede : finestra->findChildren<SchedeMultiriga*>()) {
    if (schede->window() != finestra || !schede->isVisible()) continue;
    for (int i = 0; i < schede->count(); ++i) {
      if (!schede->isTabVisible(i)) continue;
      schede->setCurrentIndex(i);
      schede->Pulsante(i)->setFocus(Qt::TabFocusReason);
      NomiSuUnaRiga(finestra, "page " + schede->tabText(i).toStdString());
      GiroConTab(finestra, "page " + schede->tabText(i).toStdString());
    }
    return;
  }
  for (auto* schede : finestra->findChildren<QTabBar*>()) {
    if (schede->window() != finestra || !schede->isVisible() || !(schede->focusPolicy() & Qt::TabFocus)) continue;
    for (int i = 0; i < schede->count(); ++i) {
      schede->setCurrentIndex(i);
      schede->setFocus(Qt::TabFocusReason);
      NomiSuUnaRiga(finestra, "page " + schede->tabText(i).toStdString());
      GiroConTab(finestra, "page " + schede->tabText(i).toStdString());
    }
    return;
  }
  if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != finestra) Premi(finestra, Qt::Key_Tab);
  NomiSuUnaRiga(finestra, "window");
  GiroConTab(finestra, "window");
}

// The window's kind to Escape.
enum class Tipo {
  SoloVista,    // only shows something: Escape closes it
  DaPerdere,    // its closing ends, cancels, writes or drops something: Escape leaves it open
  Dialogo,      // Escape is its Cancel
};

using Passo = std::function<void(Programma&)>;

struct Caso {
  const char* nome;
  // What the user does first, in the main window's message list: goes to
  // the window the window is opened from, or nothing.
  Passo prima;
  // Opens the window the program's way (a modal one runs until it is closed).
  Passo apri;
  // The window opened; null: the modal dialog that apri runs.
  std::function<QWidget*(Programma&)> finestra;
  Tipo tipo;
};

QWidget* Modale(Programma&) { return nullptr; }

// The one window of its kind.
template <typename T>
std::function<QWidget*(Programma&)> Unica() {
  return [](Programma&) -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<T*>(w)) return f;
    return nullptr;
  };
}

// A menu item of the main window (enabled as a panel link would have it).
Passo Voce(const char* nome) {
  return [nome](Programma& p) {
    QAction* a = p.principale.Azione(QString::fromLatin1(nome));
    a->setEnabled(true);
    a->trigger();
  };
}

Passo Mostra(std::function<QWidget*(Programma&)> finestra) {
  return [finestra](Programma& p) { finestra(p)->show(); };
}

// The editor on a page, the keyboard on its button `pulsante`.
Passo SulPulsante(int tabella, const char* pulsante) {
  return [tabella, pulsante](Programma& p) {
    p.editor.MostraScheda(tabella);
    Attiva(&p.editor);
    auto* b = p.editor.findChild<QPushButton*>(QString::fromLatin1(pulsante));
    ASSERT_NE(b, nullptr);
    b->setFocus(Qt::TabFocusReason);
  };
}

void Spazio(Programma&) { Premi(nullptr, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }

// The console prepared for a connection, the keyboard on its first page's tab.
void Console(Programma& p) {
  p.console.ApriConsole();
  Attiva(&p.console);
  p.console.Pagine()->Pulsante(0)->setFocus(Qt::TabFocusReason);
}

Passo Prompt(std::function<void(ServizioPromptQt&)> chiedi) {
  return [chiedi](Programma&) {
    ServizioPromptQt servizio;
    chiedi(servizio);
  };
}

QWidget* Memo(Programma& p) { return &p.strumentiEditor.Memo(); }
QWidget* Allocazioni(Programma& p) { return &p.strumentiEditor.Allocazioni(); }

const Caso Casi[] = {
    // Closing it decides or drops what its fields hold (an address typed,
    // refused or not).
    {"configuration editor", nullptr, Voce("Tabelle1"), [](Programma& p) -> QWidget* { return &p.editor; },
     Tipo::DaPerdere},
    {"usage of a sensor", SulPulsante(1, "B_utilizzo_sensori"), Spazio, Memo, Tipo::SoloVista},
    {"usage of an output", SulPulsante(2, "B_utilizzo_uscite"), Spazio, Memo, Tipo::SoloVista},
    {"usage of an area", SulPulsante(4, "B_utilizzo_aree"), Spazio, Memo, Tipo::SoloVista},
    {"sensor allocation", SulPulsante(1, "B_utilizzo_sensori"), Mostra(Allocazioni), Allocazioni, Tipo::Dialogo},
    {"new password", SulPulsante(10, "B_nuova_psw"), Spazio, Modale, Tipo::Dialogo},
    // An editor of the record, with its own transfers.
    {"PLC editor", nullptr, Voce("PLC1"), [](Programma& p) -> QWidget* { return &p.plc; }, Tipo::DaPerdere},
    {"new configuration", nullptr, Voce("Nuova1"), Modale, Tipo::Dialogo},
    // Closing it saves the device data it has stored.
    {"states page", nullptr, Voce("Stati1"), [](Programma& p) -> QWidget* { return &p.stati; }, Tipo::DaPerdere},
    {"alarm list", nullptr, Voce("Allarmi1"), Unica<FormLogAllarmi>(), Tipo::SoloVista},
    {"alarm history",
     [](Programma&) {
       // The plant's alarm log, which it shows.
       ScriviFile(G().CartellaConfigurazioni + "/" + G().FileStoricoAllarmi, "");
     },
     Voce("StoricoAllarmi1"), Unica<FormStoricoAllarmi>(), Tipo::SoloVista},
    {"black box", nullptr, Voce("BlackBox1"), Unica<FormBlackBox>(), Tipo::SoloVista},
    {"frame trace", nullptr, Voce("DataScope1"), Unica<FormDataScope>(), Tipo::SoloVista},
    // Closing it ends the board's session.
    {"console", nullptr, [](Programma& p) {
       p.console.ApriConsole();
       p.console.show();
     },
     [](Programma& p) -> QWidget* { return &p.console; }, Tipo::DaPerdere},
    // Closing it gives the board its own channel back.
    {"console data scope", Console,
     [](Programma& p) { p.console.findChild<QAction*>(QStringLiteral("PortaConsolle1"))->trigger(); },
     Unica<FormDataScope232>(), Tipo::DaPerdere},
    {"calibration", Console, [](Programma& p) { p.misureConsole.Calibrazione()->show(); },
     [](Programma& p) -> QWidget* { return p.misureConsole.Calibrazione(); }, Tipo::Dialogo},
    {"serial port", nullptr, [](Programma&) { FormSelezionePorta()->Mostra(); }, Modale, Tipo::Dialogo},
    // Closing it cancels the transfer.
    {"file transfer", nullptr, Mostra(Unica<FormTrasferimento>()), Unica<FormTrasferimento>(), Tipo::DaPerdere},
    {"question", nullptr, Prompt([](ServizioPromptQt& s) { s.Domanda("Confermi?", true); }), Modale, Tipo::Dialogo},
    {"message", nullptr, Prompt([](ServizioPromptQt& s) { s.Messaggio("Fatto"); }), Modale, Tipo::Dialogo},
    {"input", nullptr, Prompt([](ServizioPromptQt& s) {
       std::string v = "abc";
       s.Input("Titolo", "valore", v);
     }),
     Modale, Tipo::Dialogo},
    // Its question on two lines, as the description export asks it.
    {"input on two lines", nullptr, Prompt([](ServizioPromptQt& s) {
       std::string v = "ABCDE";
       s.Input("Esportazione", "Acronimo della centrale\n(il codice deve essere di 5 caratteri)", v);
     }),
     Modale, Tipo::Dialogo},
    {"open file", nullptr, Prompt([](ServizioPromptQt& s) { s.ApriFile("Apri", "", "File configurazione V5 (*.fc5)"); }),
     Modale, Tipo::Dialogo},
    {"save file", nullptr, Prompt([](ServizioPromptQt& s) { s.SalvaFile("Salva", "", "File PDF (*.pdf)"); }), Modale,
     Tipo::Dialogo},
};

TEST_F(OgniFinestra, OgniControlloHaUnNomeSuoEscChiudeSoloLeFinestreCheMostrano) {
  Programma& p = Costruisci();
  ApriCentrale(5000, 340);

  FormMain& principale = p.principale;
  Attiva(&principale);
  principale.MostraMessaggi();
  {
    SCOPED_TRACE("main window");
    principale.ListBox1()->setFocus(Qt::TabFocusReason);
    OgniPagina(&principale);
    principale.ListBox1()->setFocus(Qt::TabFocusReason);
    Esc();
    EXPECT_TRUE(principale.isVisible()) << "never closed by Escape";
  }

  for (const Caso& caso : Casi) {
    SCOPED_TRACE(caso.nome);
    Attiva(&principale);
    principale.ListBox1()->setFocus(Qt::TabFocusReason);
    if (caso.prima) caso.prima(p);
    // The window and the control the window is opened from.
    const QPointer<QWidget> da = QApplication::activeWindow(), controllo = QApplication::focusWidget();
    ASSERT_TRUE(da && controllo);
    // Once it is open (a modal one, from inside its own run).
    bool visitata = false;
    QTimer::singleShot(0, [&] {
      visitata = true;
      QPointer<QWidget> aperta = caso.finestra(p);
      if (!aperta) aperta = QApplication::activeModalWidget();
      ASSERT_TRUE(aperta && aperta->isVisible());
      Attiva(aperta);
      OgniPagina(aperta);
      if (!aperta) return;
      // Its kind, as the window itself says it.
      const bool dialogo = qobject_cast<QDialog*>(aperta.data()) != nullptr;
      EXPECT_EQ(dialogo, caso.tipo == Tipo::Dialogo);
      EXPECT_EQ(SiChiudeDaEsc(aperta), caso.tipo == Tipo::SoloVista);
      QPointer<QWidget> fuoco = QApplication::focusWidget();
      auto* annulla = aperta->findChild<QPushButton*>(QStringLiteral("BAnnulla"));
      if (annulla) annulla->setFocus(Qt::TabFocusReason);
      Esc();
      if (caso.tipo != Tipo::DaPerdere) {
        EXPECT_FALSE(aperta && aperta->isVisible()) << "Escape leaves it open";
      } else {
        // Nothing goes: the window, the keyboard where it was, a transfer.
        ASSERT_TRUE(aperta && aperta->isVisible()) << "Escape closes it";
        EXPECT_EQ(QApplication::focusWidget(), annulla ? annulla : fuoco.data());
        if (annulla) {
          EXPECT_TRUE(annulla->isEnabled()) << "Escape cancels the transfer";
        }
        // The user closes it by its title bar.
        QCloseEvent chiusura;
        QApplication::sendEvent(aperta->windowHandle(), &chiusura);
        QApplication::processEvents();
        if (annulla) {
          // The window goes once the transfer has ended.
          EXPECT_FALSE(annulla->isEnabled()) << "the title bar cancels the transfer";
          static_cast<FormTrasferimento*>(aperta.data())->Nascondi();
        }
        EXPECT_FALSE(aperta && aperta->isVisible()) << "its title bar leaves it open";
      }
      if (aperta && aperta->isVisible()) aperta->close();
    });
    caso.apri(p);
    QApplication::processEvents();
    ASSERT_TRUE(visitata);
    // The window system's part.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), da.data()) << "the keyboard is not back in the window";
    EXPECT_EQ(QApplication::focusWidget(), controllo.data()) << "the keyboard is not back on its control";
    // The user goes on where the keyboard is back: Tab moves on to another
    // control of that window, Shift+Tab comes back to the control.
    Premi(nullptr, Qt::Key_Tab);
    QWidget* dopo = QApplication::focusWidget();
    EXPECT_TRUE(dopo && dopo != controllo && dopo->window() == da) << "Tab goes nowhere from the control";
    Premi(nullptr, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), controllo.data()) << "Shift+Tab does not come back to the control";
    // The windows opened on the way put away before the next one.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &principale && w->isVisible()) w->hide();
  }
}

}  // namespace
