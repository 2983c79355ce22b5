// Escape in the windows whose closing ends, cancels, writes or drops
// something, each in the state where it has something to lose, with the
// board connected: the console with a value half typed, its data scope
// relaying the panel's first LAN, the states page with device data not yet
// saved, a transfer running, the editor with an address typed (refused or
// not). Escape closes none of them and ends, cancels, writes and drops
// nothing; the user then goes on, closes each by its title bar and the
// program, and each closing does what it does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabBar>
#include <QWindow>
#include <QtTest/QTest>

#include "../console/banco_scheda.h"
#include "console/form_console.h"
#include "console/form_data_scope.h"
#include "editor/form_programmazione_centrali.h"
#include "main/accessibilita.h"
#include "main/tastiera.h"
#include "main/trasferimenti_pannello.h"
#include "main/trasferimenti_qt.h"
#include "model/file_configurazione.h"
#include "programma_prova.h"
#include "supervision/core/pagina_stati.h"
#include "supervision/form_stati.h"

namespace {

class EscSenzaPerdite : public ProgrammaTest {
 protected:
  // The windows' timers run on the test clock (made before any window).
  banco::OrologioProva orologio;
};

// Escape as the keyboard sends it, to the control that has the keyboard.
void Esc() {
  Premi(nullptr, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1b)));
  QApplication::processEvents();
}

// The window closed as a window manager's close button closes it.
void ChiudiDalTitolo(QWidget* w) {
  QCloseEvent chiusura;
  QApplication::sendEvent(w->windowHandle(), &chiusura);
  QApplication::processEvents();
}

// In the window `w`, on the control `controllo`: Escape leaves the window
// open, the keyboard where it was.
void EscLasciaAperta(QWidget* w, QWidget* controllo) {
  Attiva(w);
  controllo->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), controllo);
  EXPECT_FALSE(SiChiudeDaEsc(w));
  Esc();
  EXPECT_TRUE(w->isVisible()) << "Escape closes it";
  EXPECT_EQ(QApplication::focusWidget(), controllo);
}

TEST_F(EscSenzaPerdite, EscNonChiudeNeTermineNullaPoiLaChiusuraFaIlSuo) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  Programma& p = Costruisci();
  auto r = banco::ConfigurazioneDiProva(server.PortaCentrale());
  // A concentrator whose device data the states page shows.
  r->Concentratori[2].tipo = 3;
  r->Concentratori[2].primosensore = 17;
  const std::string file = Dati("prova.fc5");
  ASSERT_TRUE(SalvaConfigurazione(file, *r));
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  finestra->show();
  SchedaConsole& scheda = server.scheda;

  // ---- The console connected, a gateway half typed; then its data scope on "LAN 1".
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.richieste.size() >= 3; }, 10000));
  auto* gateway = Controllo<QLineEdit>(p.console, "E_gateway_IP");
  ASSERT_NE(gateway, nullptr);
  {
    SCOPED_TRACE("console");
    p.console.Pagine()->setCurrentIndex(0);
    Attiva(&p.console);
    gateway->setFocus(Qt::TabFocusReason);
    gateway->selectAll();
    QTest::keyClicks(gateway, QStringLiteral("10.4"));
    EscLasciaAperta(&p.console, gateway);
    EXPECT_EQ(gateway->text(), QStringLiteral("10.4"));
    const std::size_t richieste = scheda.richieste.size();
    banco::Attendi(3000);
    EXPECT_TRUE(p.console.CollegamentoConsoleAperto());
    EXPECT_TRUE(server.Collegato());
    EXPECT_GT(scheda.richieste.size(), richieste) << "the session ended";
    EXPECT_EQ(gateway->text(), QStringLiteral("10.4"));
  }
  scheda.traffico['1'] = std::string("\x02\x10\x83\x05\x03", 5);
  p.console.Azione(QStringLiteral("PortaConsolle1"))->trigger();
  FormDataScope232* scope = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<FormDataScope232*>(w)) scope = f;
  ASSERT_TRUE(scope && scope->isVisible());
  QRadioButton* lan1 = nullptr;
  for (QRadioButton* b : scope->findChildren<QRadioButton*>())
    if (b->text() == QStringLiteral("LAN 1")) lan1 = b;
  ASSERT_NE(lan1, nullptr);
  ClicReale(lan1);
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.canale == '1'; }, 3000));
  {
    SCOPED_TRACE("console data scope");
    const std::size_t richieste = scheda.richieste.size();
    EscLasciaAperta(scope, lan1);
    banco::Attendi(3000);
    EXPECT_EQ(scheda.canale, '1') << "the board was given its own channel back";
    EXPECT_EQ(G().Console.CanaleDataScope, '1');
    EXPECT_EQ(scheda.richieste.size(), richieste) << "something was sent to the board";
    EXPECT_TRUE(p.console.CollegamentoConsoleAperto());
  }
  // The user goes on: the data scope closed by its title bar gives the
  // board its own channel back; the console closed so asks about the half
  // typed gateway first and, "Sì", ends the session without it.
  ChiudiDalTitolo(scope);
  EXPECT_FALSE(scope->isVisible());
  EXPECT_TRUE(banco::AttendiFinche([&] { return scheda.canale == '0'; }, 3000));
  EXPECT_TRUE(p.console.CollegamentoConsoleAperto());
  prompt->domande.clear();
  prompt->risposte = {Risposta::Si};
  ChiudiDalTitolo(&p.console);
  ASSERT_EQ(prompt->domande.size(), 1u);
  EXPECT_NE(prompt->domande[0].find("Campo \"gateway\""), std::string::npos) << prompt->domande[0];
  EXPECT_TRUE(banco::AttendiFinche([&] { return !p.console.CollegamentoConsoleAperto() && !server.Collegato(); },
                                   10000));

  // ---- A transfer running.
  auto* trasferimenti = finestra->findChild<TrasferimentiPannello*>();
  ASSERT_NE(trasferimenti, nullptr);
  PiattaformaTrasferimentiQt& piattaforma = trasferimenti->Piattaforma();
  bool finito = false;
  piattaforma.MostraAvanzamento("Ricezione file", true);
  // A step that runs until it is cancelled, as a slow download does.
  piattaforma.InSottofondo(
      [&] {
        while (!piattaforma.Annullato()) std::this_thread::yield();
        return true;
      },
      [&](bool) {
        // As every transfer's end does.
        finito = true;
        piattaforma.NascondiAvanzamento();
      });
  FormTrasferimento& trasferimento = piattaforma.Sottofondo().Finestra();
  auto* annulla = trasferimento.findChild<QPushButton*>(QStringLiteral("BAnnulla"));
  ASSERT_NE(annulla, nullptr);
  {
    SCOPED_TRACE("file transfer");
    EscLasciaAperta(&trasferimento, annulla);
    banco::Attendi(1000);
    EXPECT_FALSE(piattaforma.Annullato()) << "Escape cancels the transfer";
    EXPECT_TRUE(piattaforma.Sottofondo().Occupato());
    EXPECT_TRUE(annulla->isEnabled());
    EXPECT_FALSE(finito);
  }
  // Closed by its title bar: the transfer is cancelled, and ends; its window goes.
  ChiudiDalTitolo(&trasferimento);
  EXPECT_TRUE(piattaforma.Annullato());
  EXPECT_TRUE(banco::AttendiFinche([&] { return finito && !piattaforma.Sottofondo().Occupato(); }, 10000));
  EXPECT_FALSE(trasferimento.isVisible());

  // ---- The states page with device data stored and not yet saved.
  finestra->Azione("Stati1")->setEnabled(true);
  finestra->Azione("Stati1")->trigger();
  ASSERT_TRUE(p.stati.isVisible());
  p.stati.TabStati()->setCurrentIndex(scheda::Concentratori);
  p.stati.GrigliaStatiClick(0, 1);
  // As a panel below firmware 1.01 sends them (no link: no version known).
  const std::string dati = std::string("C31") + "ZRD-16  " + "Mar  3 2022 11:22:33" + "0564" + std::string(32, '0');
  ElaboraDatiConcentratore(std::string("\x08\x04\x04\x09", 4) + dati);
  ASSERT_NE(G().DatiModificati, 0);
  const std::string primaDiEsc = LeggiFile(file);
  {
    SCOPED_TRACE("states page");
    EscLasciaAperta(&p.stati, p.stati.GrigliaStati());
    EXPECT_EQ(LeggiFile(file), primaDiEsc) << "Escape saves the file";
    EXPECT_NE(G().DatiModificati, 0);
  }
  // Closed by its title bar: the device data saved.
  ChiudiDalTitolo(&p.stati);
  EXPECT_FALSE(p.stati.isVisible());
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(file, *letto));
  EXPECT_EQ(letto->Concentratori[2].revisione_HW, 'C');

  // ---- The editor, an address typed and not left: refused, then right.
  p.editor.show();
  p.editor.MostraScheda(9);
  auto* ip = Controllo<QLineEdit>(p.editor, "E_indirizzo_IP");
  ASSERT_NE(ip, nullptr);
  prompt->messaggi.clear();
  for (const char* testo : {"10.0.0.300", "10.1.2.3"}) {
    SCOPED_TRACE(std::string("editor, ") + testo);
    Attiva(&p.editor);
    ip->setFocus(Qt::TabFocusReason);
    ip->selectAll();
    QTest::keyClicks(ip, QString::fromLatin1(testo));
    EscLasciaAperta(&p.editor, ip);
    EXPECT_EQ(ip->text(), QString::fromLatin1(testo));
    EXPECT_TRUE(prompt->messaggi.empty()) << "a box: " << prompt->messaggi.front();
    EXPECT_EQ(G().Configurazione.indirizzo_IP, 0x7F000001u);
  }
  // The user leaves the field, closes the editor by its title bar, then the
  // program, saving: the file holds the address.
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_EQ(G().Configurazione.indirizzo_IP, 0x0A010203u);
  ChiudiDalTitolo(&p.editor);
  EXPECT_FALSE(p.editor.isVisible());
  prompt->risposte = {Risposta::Si};
  EXPECT_TRUE(ChiudiPrincipale());
  ASSERT_TRUE(CaricaConfigurazione(file, *letto));
  EXPECT_EQ(letto->indirizzo_IP, 0x0A010203u);
  EXPECT_EQ(letto->Concentratori[2].revisione_HW, 'C');
}

}  // namespace
