// The console window against the board peer, on TCP (127.0.0.1, the panel's
// port + 2) and on a pseudo-terminal pair: the header and the page polling, a
// lost reply, a dropped connection, closes that always end, a parameters
// round trip with the key kept out of every log line, and the console ending
// at once when another configuration is opened; its tabs as assistive
// technology and the keyboard meet them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <functional>

#include <QMenu>

#include "banco_scheda.h"
#include "console/core/parametri_console.h"
#include "console/form_data_scope.h"
#include "main/dialogo_porta.h"
#include "main/porta_seriale.h"
#include "main/verifica_schede.h"
#include "model/file_configurazione.h"
#include "model/globali.h"

namespace {

TEST_F(ConsoleTest, TcpHeaderPollingLostReplyRoundTripAndDrop) {
  for (const char* versione : {"220", "300", "200"}) {
    SCOPED_TRACE(versione);
    banco::ServerScheda server;
    ASSERT_TRUE(server.Ascolta());
    server.scheda.versione = versione;
    FormConsole& c = Prepara(server.PortaCentrale());
    G().Console.VersioneFirmwareConsole = 0;  // a board not yet heard in this run
    EXPECT_TRUE(Abilitata("ConsoleDiretta3"));
    finestra->Azione("ConsoleDiretta3")->trigger();
    ASSERT_TRUE(banco::AttendiFinche([&] { return c.isVisible(); }, 3000));
    EXPECT_EQ(c.windowTitle().toStdString(), G().TitoloPrincipale + " - Console");
    EXPECT_FALSE(Abilitata("CollegamentoaConsoleKADO1"));
    ASSERT_TRUE(Connessa("Kado connessa in LAN"));
    const int v = G().Console.VersioneFirmwareConsole;
    EXPECT_EQ(v, std::string(versione) == "300" ? 100 : std::stoi(versione));
    EXPECT_EQ(server.scheda.richieste.front(), "R0");
    EXPECT_EQ(c.TimerTout()->interval(), 10000);
    EXPECT_EQ(c.Pagine()->isTabVisible(5), v >= 220);
    EXPECT_EQ(c.Pagine()->isTabVisible(7), v >= 210);
    EXPECT_EQ(c.MenuComandi()->isEnabled(), v >= 107) << "the panel's flags 0x03 enable the commands on TCP";
    // Another console connection is not started meanwhile.
    finestra->Azione("ConsoleDiretta3")->trigger();
    EXPECT_EQ(c.SocketClient().state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(G().Console.TipoConnessioneConsole, 2);
    EXPECT_TRUE(c.TimerTx()->isActive() || c.TimerTout()->isActive()) << "the cycle goes on";
    EXPECT_EQ(server.connessioni, 1);

    // Page polling follows the page shown.
    c.Pagine()->setCurrentIndex(2);
    ASSERT_TRUE(banco::AttendiFinche([&] { return server.scheda.Conta('T') >= 2; }, 3000));

    // A lost reply: the time-out shows it and the cycle goes on.
    const std::size_t prima = server.scheda.richieste.size();
    server.scheda.rispostePerse = 1;
    ASSERT_TRUE(banco::AttendiFinche(
        [&] { return server.scheda.richieste.size() > prima && server.scheda.rispostePerse == 0; }, 3000));
    ASSERT_TRUE(c.TimerTout()->isActive());
    EXPECT_FALSE(c.TimerTx()->isActive());
    c.TimerToutTimer();  // the time-out, without waiting 10 s for it
    EXPECT_EQ(TestoDi("L_timeout"), "Rx time out");
    EXPECT_TRUE(std::find(log.begin(), log.end(), "Rx: ") != log.end());
    ASSERT_TRUE(Connessa("Kado connessa in LAN"));
    EXPECT_GT(server.scheda.richieste.size(), prima + 1);

    c.Pagine()->setCurrentIndex(0);
    AndataERitorno(server.scheda);
    NessunaChiave({"0123456789ABCDEF"});

    // The board drops the link: the window stays with its message, and then closes at once.
    server.ChiudiCliente();
    ASSERT_TRUE(Connessa("Caduta socket TCP"));
    EXPECT_FALSE(c.TimerTx()->isActive());
    EXPECT_FALSE(c.TimerTout()->isActive());
    EXPECT_TRUE(Abilitata("CollegamentoaConsoleKADO1"));
    EXPECT_TRUE(c.isVisible());
    c.close();
    EXPECT_FALSE(c.isVisible());
    delete console.data();
    log.clear();
    finestra.reset();
    NuoviGlobali();
  }
}

// Minimising and restoring the window is no new opening: the page shown and
// the cycle go on as they were.
TEST_F(ConsoleTest, RestoredFromMinimisedKeepsItsPageAndItsCycle) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(Connessa("Kado connessa in LAN"));
  c.Pagine()->setCurrentIndex(2);
  ASSERT_TRUE(banco::AttendiFinche([&] { return server.scheda.Conta('T') >= 1; }, 3000));
  c.showMinimized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(c.isMinimized());
  for (int i = 0; i < 3; ++i) {
    c.showNormal();
    QCoreApplication::processEvents();
    ASSERT_FALSE(c.isMinimized());
    EXPECT_EQ(c.Pagine()->currentIndex(), 2);
    EXPECT_EQ(G().Console.PaginaConsole, 2);
    EXPECT_FALSE(c.TimerTx()->isActive() && c.TimerTout()->isActive()) << "one request in flight";
    c.showMinimized();
    QCoreApplication::processEvents();
  }
  c.showNormal();
  const int t = server.scheda.Conta('T');
  ASSERT_TRUE(banco::AttendiFinche([&] { return server.scheda.Conta('T') >= t + 2; }, 3000));
  EXPECT_EQ(server.scheda.Conta('R'), 1) << "only the first request asked for the header alone";
}

TEST_F(ConsoleTest, CloseWithoutAnyReplyStillCloses) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(Connessa("Kado connessa in LAN"));
  server.scheda.muta = true;
  ASSERT_TRUE(banco::AttendiFinche([&] { return c.TimerTout()->isActive(); }, 3000));
  c.close();
  EXPECT_TRUE(c.isVisible()) << "the close waits for the cycle";
  EXPECT_EQ(G().Console.ContatoreChiusuraConsole, 1);
  c.TimerToutTimer();  // no reply comes: the time-out
  ASSERT_TRUE(banco::AttendiFinche([&] { return !c.isVisible(); }, 3000));
  EXPECT_EQ(G().Console.TipoConnessioneConsole, 0);
  EXPECT_TRUE(banco::AttendiFinche([&] { return c.SocketClient().state() == QAbstractSocket::UnconnectedState; }, 3000));
  EXPECT_TRUE(Abilitata("CollegamentoaConsoleKADO1"));
}

TEST_F(ConsoleTest, OpeningAnotherConfigurationClosesTheConsoleFirstAndSavesItsEdits) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  const std::string vecchio = G().NomeFileConfigurazione;
  const std::string nuovo = ScriviCentrale(Dati("altra.fc5"), 310, 1, "Altra centrale");
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(Connessa("Kado connessa in LAN"));
  Controllo<QLineEdit>("SE_fisico")->setText(QStringLiteral("77"));
  EXPECT_TRUE(Rosso("SE_fisico"));
  EXPECT_TRUE(Blu("SE_logico"));
  EXPECT_EQ(G().DatiModificati, 1);

  prompt->risposte = {Risposta::Si};
  prompt->file = {nuovo};
  bool chiusaPrimaDellaDomanda = false;
  QObject::connect(finestra.get(), &FormMain::ChiusuraCollegamentiRichiesta, &c, [&] {
    chiusaPrimaDellaDomanda = !c.isVisible() && G().Console.TipoConnessioneConsole == 0;
  });
  finestra->Apri1Click();
  EXPECT_TRUE(chiusaPrimaDellaDomanda);
  EXPECT_FALSE(c.isVisible());
  EXPECT_EQ(G().NomeFileConfigurazione, nuovo);
  auto r = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(vecchio, *r));
  EXPECT_EQ(static_cast<uint16_t>(r->indirizzo_fisico), 77) << "the console's edit went into the old file";
  ASSERT_TRUE(CaricaConfigurazione(nuovo, *r));
  EXPECT_NE(static_cast<uint16_t>(r->indirizzo_fisico), 77);
}

TEST_F(ConsoleTest, PageChecksColoursSaveAndTheRouterItem) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  G().Configurazione.indirizzo_IP_esterno = 0x01020304;
  c.ApriConsole();
  c.show();
  EXPECT_EQ(TestoDi("L_origine"), "dati da file di configurazione");
  EXPECT_TRUE(Blu("E_indirizzo_IP"));
  EXPECT_EQ(TestoDi("E_indirizzo_IP_est"), "1.2.3.4");

  // A bad address: message, nothing stored, the text kept.
  Esci("E_gateway_IP", "10.0.0");
  EXPECT_EQ(prompt->messaggi.back(), "Indirizzo errato");
  EXPECT_EQ(TestoDi("E_gateway_IP"), "10.0.0");
  // The external address to 0 disables the primary "Con router" item.
  Esci("E_indirizzo_IP_est", "0.0.0.0");
  EXPECT_FALSE(Richiesta("PrimariaConrouter1"));
  EXPECT_TRUE(Rosso("E_indirizzo_IP_est"));
  // (The numeric fields and the key have tests of their own below.)

  // A failed save says so and keeps the marks; a good one clears them.
  const std::string file = G().NomeFileConfigurazione;
  G().NomeFileConfigurazione = "/nonexistent_folder_brelto/x.fc5";
  Controllo<QPushButton>("B_salva")->click();
  EXPECT_EQ(prompt->messaggi.back(), "Impossibile salvare il file di configurazione: /nonexistent_folder_brelto/x.fc5");
  EXPECT_TRUE(Rosso("E_indirizzo_IP_est"));
  EXPECT_EQ(G().DatiModificati, 1);
  G().NomeFileConfigurazione = file;
  int sistemaAggiornato = 0;
  G().Console.AggiornaPagineSistema = [&] { ++sistemaAggiornato; };
  Controllo<QPushButton>("B_salva")->click();
  EXPECT_TRUE(Blu("E_indirizzo_IP_est"));
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(sistemaAggiornato, 1);
  c.hide();
}

// The key field has the system page's rule: leaving it with a key of another
// length than 0 or 16 keeps the focus there with "Lunghezza errata!" shown,
// each time, and such a key is never stored; a key of the wrong length read
// from the board is checked as well, and no save copies it into the record:
// the message list says why.
TEST_F(ConsoleTest, KeyFieldKeepsTheFocusUntilItsLengthIsRightAndTheRecordNeverGetsAWrongOne) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  const std::string chiaveFile = G().Configurazione.chiave_crypto.str();
  ASSERT_EQ(chiaveFile.size(), 16u);
  c.ApriConsole();
  MostraAttiva();
  auto* chiave = Controllo<QLineEdit>("E_codice_chiave_crypto");
  auto* errore = Controllo<QLabel>("L_ErrChiave");
  auto* altro = Controllo<QLineEdit>("E_porta_TCP");
  auto lascia = [&](bool rifiutata, const char* come) {
    for (int volta = 0; volta < 2; ++volta) {
      altro->setFocus();
      QCoreApplication::processEvents();
      EXPECT_EQ(chiave->hasFocus(), rifiutata) << come << " " << volta;
      EXPECT_EQ(errore->isVisible(), rifiutata) << come << " " << volta;
    }
    if (rifiutata) {
      EXPECT_EQ(errore->text().toStdString(), "Lunghezza errata!");
    }
  };
  auto memorizzata = [] { return G().Console.ParametriConsole.chiave_crypto.str(); };

  chiave->setFocus();
  Cancella(chiave);
  EXPECT_EQ(memorizzata(), chiaveFile) << "the key is stored when the field is left, not on a key stroke";
  Digita(chiave, QStringLiteral("ABCD"));
  EXPECT_EQ(chiave->text().toStdString(), "ABCD");
  EXPECT_EQ(memorizzata(), chiaveFile);
  lascia(true, "4");
  Digita(chiave, QStringLiteral("0123456789AB"));
  EXPECT_EQ(memorizzata(), chiaveFile);
  lascia(false, "16");
  EXPECT_EQ(memorizzata(), "ABCD0123456789AB");
  chiave->setFocus();
  QKeyEvent indietro(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(chiave, &indietro);
  EXPECT_EQ(memorizzata(), "ABCD0123456789AB") << "15 characters are not stored";
  lascia(true, "15");
  Digita(chiave, QStringLiteral("C"));
  lascia(false, "16 again");

  // A board's key of four characters, shown and left untouched.
  G().Console.ParametriConsole.chiave_crypto = "1234";
  c.VisualizzaConfigurazione();
  EXPECT_EQ(chiave->text().toStdString(), "1234");
  chiave->setFocus();
  lascia(true, "from the board");

  // Neither "salva dati su file" nor the main window's save question copies
  // it into the record; the other edits go there, and a red line says why.
  Controllo<QLineEdit>("SE_logico")->setText(QStringLiteral("4321"));
  const int righe = finestra->NumeroMessaggi();
  Controllo<QPushButton>("B_salva")->click();
  EXPECT_EQ(G().Configurazione.chiave_crypto.str(), chiaveFile);
  EXPECT_EQ(static_cast<uint16_t>(G().Configurazione.indirizzo_logico), 4321);
  Controllo<QLineEdit>("SE_logico")->setText(QStringLiteral("4322"));
  prompt->risposte = {Risposta::Si};
  ASSERT_TRUE(ChiediSalvataggioModifiche());
  EXPECT_EQ(G().Configurazione.chiave_crypto.str(), chiaveFile);
  EXPECT_EQ(static_cast<uint16_t>(G().Configurazione.indirizzo_logico), 4322);
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
  EXPECT_EQ(letto->chiave_crypto.str(), chiaveFile);
  EXPECT_EQ(RosseDa(righe), std::vector<std::string>(2, std::string(TestoChiaveNonCopiata)));
  c.hide();
}

// Every numeric field of the parameters page shows, once left, the value
// that is stored and written to the board: a number typed past the upper
// limit is clamped to it at once, one below the lower limit (typed digit by
// digit, or with a minus sign) is raised as the field is left, and a red
// line says each clamp; an emptied field shows the stored value again,
// without a word.
TEST_F(ConsoleTest, EveryNumericFieldShowsTheValueThatIsStored) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  c.ApriConsole();
  MostraAttiva();
  auto& p = G().Console.ParametriConsole;
  struct Caso {
    const char* campo;
    const char* digitato;
    const char* subito;    // shown as typed, before leaving
    const char* mostrato;  // shown once left, and stored
    std::function<uint32_t()> memorizzato;
  };
  const Caso casi[] = {
      {"E_porta_TCP", "70000", "65535", "65535", [&] { return uint32_t{p.porta_TCP}; }},
      {"E_porta_TCP", "65535", "65535", "65535", [&] { return uint32_t{p.porta_TCP}; }},
      {"E_porta_TCP_est", "99999", "65535", "65535", [&] { return uint32_t{p.porta_TCP_esterna}; }},
      {"SE_fisico", "65536", "65535", "65535", [&] { return uint32_t{p.indirizzo_fisico}; }},
      {"SE_logico", "123456", "65535", "65535", [&] { return uint32_t{p.indirizzo_logico}; }},
      {"SE_logico", "-5", "-5", "0", [&] { return uint32_t{p.indirizzo_logico}; }},
      {"frequenza_RTC", "300000", "300000", "327600", [&] { return uint32_t{p.frequenza_RTC}; }},
      {"frequenza_RTC", "327800", "327760", "327760", [&] { return uint32_t{p.frequenza_RTC}; }},
      {"frequenza_RTC", "327700", "327700", "327700", [&] { return uint32_t{p.frequenza_RTC}; }},
      {"frequenza_RTC", "", "", "327700", [&] { return uint32_t{p.frequenza_RTC}; }},
      {"max_corr_CB", "1500", "1000", "1000", [&] { return uint32_t{p.max_corrente_CB}; }},
      {"rev_hw", "999", "255", "255", [&] { return uint32_t{p.revisione_HW}; }},
  };
  p.revisione_HW = 0;  // editable
  c.VisualizzaConfigurazione();
  auto* altro = Controllo<QLineEdit>("E_indirizzo_IP");
  for (const Caso& caso : casi) {
    SCOPED_TRACE(std::string(caso.campo) + " <- " + caso.digitato);
    auto* e = Controllo<QLineEdit>(caso.campo);
    ASSERT_TRUE(e->isEnabled());
    const int righe = finestra->NumeroMessaggi();
    e->setFocus();
    Cancella(e);
    Digita(e, QString::fromLatin1(caso.digitato));
    EXPECT_EQ(e->text().toStdString(), caso.subito);
    altro->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(e->text().toStdString(), caso.mostrato);
    EXPECT_EQ(std::to_string(caso.memorizzato()), caso.mostrato);
    // One red line for a clamp, naming the field, what was typed and what it became.
    const std::vector<std::string> rosse = RosseDa(righe);
    const bool limitato = std::string(caso.digitato) != caso.mostrato && *caso.digitato;
    ASSERT_EQ(rosse.size(), limitato ? 1u : 0u);
    if (limitato) {
      EXPECT_NE(rosse[0].find(caso.digitato), std::string::npos) << rosse[0];
      EXPECT_NE(rosse[0].find(std::string("impostato ") + caso.mostrato), std::string::npos) << rosse[0];
    }
    // Shown again from the working copy, as after "salva dati su file".
    c.VisualizzaConfigurazione();
    EXPECT_EQ(e->text().toStdString(), caso.mostrato);
  }
  c.hide();
}

// A panel port of 65534 or 65535 leaves no port for the console (the
// panel's + 2): no connection is attempted on a wrapped-around port, and a
// red line names the port.
TEST_F(ConsoleTest, PanelPortsThatLeaveNoConsolePortAreRefusedWithARedLine) {
  for (const uint16_t porta : {uint16_t{65534}, uint16_t{65535}}) {
    SCOPED_TRACE(porta);
    FormConsole& c = Prepara(porta);
    const int righe = finestra->NumeroMessaggi();
    finestra->Azione("ConsoleDiretta3")->trigger();
    EXPECT_EQ(c.SocketClient().state(), QAbstractSocket::UnconnectedState) << "no attempt on a wrapped port";
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(c.SocketClient().state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(c.isVisible());
    EXPECT_TRUE(Abilitata("CollegamentoaConsoleKADO1"));
    const std::vector<std::string> rosse = RosseDa(righe);
    ASSERT_EQ(rosse.size(), 1u);
    EXPECT_EQ(rosse[0], TestoPortaConsoleNonValida(porta));
    EXPECT_NE(rosse[0].find(std::to_string(porta + 2)), std::string::npos) << rosse[0];
    delete console.data();
    log.clear();
    finestra.reset();
    NuoviGlobali();
  }
}

TEST_F(ConsoleTest, SchedeAccessibiliECtrlTabDaiCampi) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  c.ApriConsole();
  Attiva(&c);
  SchedeMultiriga& schede = *c.Pagine();
  schede.setCurrentIndex(0);
  VerificaSchedeAccessibili(schede);
  for (const char* nome : {"CB_protezione", "E_indirizzo_IP", "E_codice_chiave_crypto"}) {
    ASSERT_NE(Controllo<QWidget>(nome), nullptr) << nome;
    VerificaCtrlTab(schede, Controllo<QWidget>(nome));
  }
  VerificaOrdineTab(schede);
  c.hide();
}

class ConsoleSerialeTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    if (!pty.Avvia()) GTEST_SKIP() << "no pseudo-terminal pair could be made";
  }
  void RispondiDialogo(const std::string& nome) { RispondiDialogoPorta(finestra.get(), nome); }
  // The program's side of the pseudo-terminal pair is the serial port the
  // port dialog offers.
  void OffriPortaPty() {
    QSettings ini(QString::fromStdString(finestra->FileIni()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Impostazioni/PorteSeriali"), QString::fromStdString(pty.LatoProgramma()));
    ini.sync();
  }
  // A data scope over the console whose traffic lines also land in `log`.
  QPointer<FormDataScope232> ScopeCheRegistra(FormConsole& c) {
    QPointer<FormDataScope232> scope = new FormDataScope232(*finestra, c);
    c.ganciDataScope.logTxRx = [this, delScope = c.ganciDataScope.logTxRx](std::string_view p, std::string_view t) {
      log.push_back(std::string(p) + std::string(t));
      delScope(p, t);
    };
    return scope;
  }
  banco::CoppiaPty pty;
};

TEST_F(ConsoleSerialeTest, SerialHeaderRoundTripTimeOutAndClose) {
  FormConsole& c = Prepara(3001);
  OffriPortaPty();
  banco::SchedaSeriale scheda;
  scheda.scheda.versione = "200";
  ASSERT_TRUE(scheda.Apri(pty.LatoCentrale()));
  G().Console.VersioneFirmwareConsole = 0;

  RispondiDialogo(pty.LatoProgramma());
  finestra->Azione("Seriale2")->trigger();
  ASSERT_TRUE(c.isVisible());
  EXPECT_EQ(G().TipoConnessione, 2);
  EXPECT_FALSE(Abilitata("Seriale1"));
  EXPECT_FALSE(Abilitata("Seriale2"));
  ASSERT_TRUE(Connessa("Kado connessa in seriale"));
  EXPECT_EQ(G().Console.VersioneFirmwareConsole, 200);
  EXPECT_EQ(c.TimerTout()->interval(), 1000);
  EXPECT_TRUE(c.MenuComandi()->isEnabled()) << "on the serial line the commands are always offered";

  // While the console holds the port no other console connection is offered,
  // and asking for one anyway leaves this one polling.
  EXPECT_FALSE(Abilitata("CollegamentoaConsoleKADO1"));
  const std::size_t richieste = scheda.scheda.richieste.size();
  finestra->Azione("ConsoleDiretta3")->trigger();
  EXPECT_EQ(c.SocketClient().state(), QAbstractSocket::UnconnectedState);
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.scheda.richieste.size() >= richieste + 3; }, 3000));
  EXPECT_EQ(G().TipoConnessione, 2);
  EXPECT_EQ(TestoDi("L_timeout"), "Kado connessa in seriale");
  EXPECT_EQ(RigheRosse(), 0);

  AndataERitorno(scheda.scheda);
  NessunaChiave({"0123456789ABCDEF"});

  // A lost reply on the line.
  scheda.scheda.rispostePerse = 1;
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.scheda.rispostePerse == 0 && c.TimerTout()->isActive(); }, 3000));
  c.TimerToutTimer();
  EXPECT_EQ(TestoDi("L_timeout"), "Rx time out");
  ASSERT_TRUE(Connessa("Kado connessa in seriale"));

  // Close: the port goes back to nobody.
  c.close();
  ASSERT_TRUE(banco::AttendiFinche([&] { return !c.isVisible(); }, 3000));
  EXPECT_EQ(G().TipoConnessione, 0);
  EXPECT_FALSE(PortaSeriale()->isOpen());
  EXPECT_TRUE(Abilitata("Seriale1") || !Richiesta("Seriale1"));
  EXPECT_TRUE(Richiesta("Seriale2"));
  EXPECT_TRUE(Abilitata("CollegamentoaConsoleKADO1"));
}

// "Seriale" chosen while a TCP attempt is still under way: the attempt gives
// way, and only the serial console runs.
TEST_F(ConsoleSerialeTest, ASerialConsoleTakesOverATcpAttemptStillUnderWay) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  OffriPortaPty();
  banco::SchedaSeriale scheda;
  ASSERT_TRUE(scheda.Apri(pty.LatoCentrale()));

  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_NE(c.SocketClient().state(), QAbstractSocket::UnconnectedState);
  RispondiDialogo(pty.LatoProgramma());  // the port dialog runs its own event loop
  finestra->Azione("Seriale2")->trigger();
  ASSERT_EQ(G().TipoConnessione, 2);
  EXPECT_EQ(c.SocketClient().state(), QAbstractSocket::UnconnectedState);
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.scheda.richieste.size() >= 3; }, 3000));
  EXPECT_EQ(G().Console.TipoConnessioneConsole, 1);
  EXPECT_EQ(TestoDi("L_timeout"), "Kado connessa in seriale");
  EXPECT_TRUE(server.scheda.richieste.empty());
  EXPECT_EQ(RigheRosse(), 0);
  c.close();
  ASSERT_TRUE(banco::AttendiFinche([&] { return !c.isVisible(); }, 3000));
  EXPECT_EQ(G().TipoConnessione, 0);
}

// The panel link holds the serial port and the console runs on TCP. Once the
// board drops the console's link, neither restoring the window nor choosing
// "PC" in the data scope starts the cycle again, and no console request ever
// reaches the panel's line.
TEST_F(ConsoleSerialeTest, AfterATcpDropNothingPollsAndThePanelLineGetsNoRequest) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  QPointer<FormDataScope232> scope = ScopeCheRegistra(c);
  OffriPortaPty();
  banco::CentraleSeriale centrale;
  ASSERT_TRUE(centrale.Apri(pty.LatoCentrale()));
  RispondiDialogo(pty.LatoProgramma());
  finestra->Azione("Seriale1")->trigger();
  ASSERT_EQ(G().TipoConnessione, 1);

  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(Connessa("Kado connessa in LAN"));
  c.Azione(QStringLiteral("PortaConsolle1"))->trigger();
  server.ChiudiCliente();
  ASSERT_TRUE(Connessa("Caduta socket TCP"));
  EXPECT_EQ(G().Console.TipoConnessioneConsole, 0);
  const auto richieste = [&] {
    return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Tx: ", 0) == 0; });
  };
  const auto prima = richieste();

  c.showMinimized();
  QCoreApplication::processEvents();
  c.showNormal();
  QCoreApplication::processEvents();
  scope->RadioGroup1Click(0);  // "PC"
  EXPECT_FALSE(c.TimerTx()->isActive());
  EXPECT_FALSE(c.TimerTout()->isActive());
  c.TimerTxTimer();  // a tick that was already due
  EXPECT_FALSE(c.TimerTout()->isActive());
  // The panel link keeps polling on its line meanwhile: let several of its
  // frames go by.
  centrale.ricevuto.clear();
  ASSERT_TRUE(banco::AttendiFinche([&] { return std::count(centrale.ricevuto.begin(), centrale.ricevuto.end(), '\x03') >= 3; }, 5000));
  EXPECT_EQ(richieste(), prima);
  for (const char* r : {"\nR0\r", "\nS0\r", "\nT0\r"}) EXPECT_EQ(centrale.ricevuto.find(r), std::string::npos);
  EXPECT_EQ(server.connessioni, 1);

  // Closing now hides the window at once and leaves the port to the panel link.
  c.close();
  EXPECT_FALSE(c.isVisible());
  EXPECT_EQ(G().TipoConnessione, 1);
  EXPECT_TRUE(PortaSeriale()->isOpen());
  EXPECT_TRUE(Abilitata("CollegamentoaConsoleKADO1"));
  delete scope.data();
}

// The serial device goes away (the pseudo-terminals end) under the console: one red line
// naming the port, nobody asked anything, and the console ends as after a
// close: port released, window hidden, items back; neither showing the window
// again nor choosing "PC" in the data scope sends a request anywhere.
TEST_F(ConsoleSerialeTest, ADeviceThatGoesAwayEndsTheSerialConsole) {
  FormConsole& c = Prepara(3001);
  QPointer<FormDataScope232> scope = ScopeCheRegistra(c);
  OffriPortaPty();
  banco::SchedaSeriale scheda;
  ASSERT_TRUE(scheda.Apri(pty.LatoCentrale()));
  const std::string porta = pty.LatoProgramma();
  RispondiDialogo(porta);
  finestra->Azione("Seriale2")->trigger();
  ASSERT_EQ(G().TipoConnessione, 2);
  ASSERT_TRUE(Connessa("Kado connessa in seriale"));
  ASSERT_TRUE(banco::AttendiFinche([&] { return scheda.scheda.richieste.size() >= 3; }, 3000));
  c.Azione(QStringLiteral("PortaConsolle1"))->trigger();
  const int righe = finestra->NumeroMessaggi();

  pty.Termina();
  ASSERT_TRUE(banco::AttendiFinche([] { return G().TipoConnessione == 0; }, 5000));
  banco::Attendi(300);  // time for a second report, a tick or a time-out to show up
  EXPECT_FALSE(PortaSeriale()->isOpen());
  EXPECT_EQ(G().Console.TipoConnessioneConsole, 0);
  EXPECT_FALSE(c.CollegamentoConsoleAperto());
  EXPECT_FALSE(c.isVisible());
  EXPECT_FALSE(c.TimerTx()->isActive());
  EXPECT_FALSE(c.TimerTout()->isActive());
  EXPECT_FALSE(c.MenuComandi()->isEnabled());
  EXPECT_TRUE(Controllo<QLabel>("L_timeout")->isHidden());
  for (const char* lampada : {"ApdStatusLight1", "ApdStatusLight2"})
    EXPECT_EQ(Controllo<QLabel>(lampada)->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0)) << lampada;
  EXPECT_TRUE(Richiesta("Seriale1"));
  EXPECT_TRUE(Richiesta("Seriale2"));
  EXPECT_TRUE(Abilitata("CollegamentoaConsoleKADO1"));
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_TRUE(prompt->messaggi.empty());
  std::vector<std::string> nuove;
  for (int i = righe; i < finestra->NumeroMessaggi(); ++i) nuove.push_back(finestra->TestoMessaggio(i));
  EXPECT_EQ(nuove, (std::vector<std::string>{"Porta seriale " + porta + " non più disponibile", ""}));
  EXPECT_EQ(finestra->ColoreMessaggio(righe), ColoreRosso);

  const auto richieste = [&] {
    return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Tx: ", 0) == 0; });
  };
  const auto prima = richieste();
  c.show();
  QCoreApplication::processEvents();
  scope->RadioGroup1Click(0);  // "PC"
  c.TimerTxTimer();            // a tick that was already due
  EXPECT_FALSE(c.TimerTx()->isActive());
  EXPECT_FALSE(c.TimerTout()->isActive());
  EXPECT_EQ(richieste(), prima);
  EXPECT_EQ(G().TipoConnessione, 0);
  c.close();
  EXPECT_FALSE(c.isVisible()) << "nothing left to close: the window hides at once";
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_TRUE(prompt->messaggi.empty());
  delete scope.data();
}

}  // namespace
