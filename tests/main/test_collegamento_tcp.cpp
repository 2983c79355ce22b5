// The panel link over TCP/IP on 127.0.0.1, the test panel behind a real TCP
// server: connection, the first tick, the link up at protection level 2, the
// version request, a pending command carried until answered, the close by
// the user and by the panel, and the reconnection after a panel reset.

#include <gtest/gtest.h>

#include <functional>

#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QVBoxLayout>

#include "banco_collegamento.h"
#include "eventi_accessibili.h"
#include "tastiera.h"
#include "protocollo/aiuti.h"
#include "protocollo/comandi_menu.h"
#include "protocollo/invio_elemento.h"
#include "model/globali.h"

namespace {

using banco::ServerCentrale;
using prova::VociPannello;

int Conta(const std::vector<std::string>& messaggi, const std::string& m) {
  return static_cast<int>(std::count(messaggi.begin(), messaggi.end(), m));
}

class CollegamentoTcp : public CollegamentoTest {
 protected:
  // The panel answers the version request with its version report.
  void PreparaCentrale(ServerCentrale& server) {
    server.prepara = [this](CentraleSimulata& c) {
      c.GestoreApplicazione = [this, &c](std::string_view m) -> std::string {
        if (m == banco::ComandoVersione) return banco::RispostaVersione();
        if (m == banco::ComandoResetSirene && rispostePerse > 0) {
          --rispostePerse;
          c.AggiungiGuasto(Guasto::Scarta);
        }
        return {};
      };
    };
  }
  std::string TestoTcp(const ServerCentrale& server) const {
    return "Connessione TCP/IP a: 127.0.0.1/" + std::to_string(server.Porta());
  }
  // Connected, up, identified, and the start-of-link requests answered.
  bool AttendiInattivo(int ms = 8000) {
    return banco::AttendiFinche(
        [] {
          const auto& g = G();
          return g.StatoProtocollo.CollegamentoAttivo && g.StatoProtocollo.StatoIdentificazione == 2 &&
                 g.VersioneFirmware == 310 && g.StatoProtocollo.ComandoPendente == 0 &&
                 g.Celle.RichiestaVersione == 0 && g.Celle.RichiestaDatiGSM == 0;
        },
        ms);
  }
  void ControllaMenuChiuso() {
    EXPECT_TRUE(Abilitata("Apriconnessione1"));
    EXPECT_FALSE(Abilitata("Chiudiconnessione1"));
    for (const char* v : {"Comandi1", "Allarmi1", "Stati1", "BlackBox1", "Aggiornamentosoftware1",
                          "LetturaVersioneeRevisione1", "RichiestadatiGSM1"})
      EXPECT_FALSE(Richiesta(v)) << v;
    for (const char* v : VociPannello) EXPECT_FALSE(Richiesta(v)) << v;
    EXPECT_FALSE(finestra->TimerDelayTx()->isActive());
    EXPECT_FALSE(finestra->TimeOutProtocollo()->isActive());
  }

  // The four ways the link comes up or goes down while the user works, and
  // the message list's line each writes; `mostra`: the line shows a hidden
  // list (not the close the user asked for).
  struct Giro {
    const char* come;
    std::function<void()> fai;
    std::string riga;
    bool mostra;
  };
  std::vector<Giro> GiriDelCollegamento(FormMain& f, ServerCentrale& server) const {
    const std::string testo = TestoTcp(server);
    return {
        {"the link chosen", [&f] { f.Azione("Primaria1")->trigger(); }, testo + ": Attiva", true},
        {"the link closed by the user", [&f] { f.Azione("Chiudiconnessione1")->trigger(); }, testo + ": Disattiva",
         false},
        {"the link chosen again", [&f] { f.Azione("Primaria1")->trigger(); }, testo + ": Attiva", true},
        {"the link dropped by the panel", [&server] { server.ChiudiCliente(); }, testo + ": Disattiva", true},
    };
  }
  // Until the message list has `riga` among the lines after its first `righe`.
  static bool AttendiRiga(FormMain& f, int righe, const std::string& riga) {
    return banco::AttendiFinche(
        [&] {
          for (int i = righe; i < f.NumeroMessaggi(); ++i)
            if (f.TestoMessaggio(i) == riga) return true;
          return false;
        },
        5000);
  }

  int rispostePerse = 0;
};

TEST_F(CollegamentoTcp, ComesUpEncryptedAsksTheVersionAndCarriesAPendingCommandUntilAnswered) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  PreparaCentrale(server);
  FormMain& f = FinestraConCollegamento(server.Porta());
  EXPECT_TRUE(Abilitata("Apriconnessione1"));
  EXPECT_TRUE(Abilitata("Primaria1"));
  EXPECT_FALSE(Abilitata("PrimariaConrouter1")) << "no router address in the configuration";
  EXPECT_FALSE(Abilitata("Chiudiconnessione1"));
  EXPECT_FALSE(Abilitata("Comandi1"));

  f.Azione("Primaria1")->trigger();
  const int64_t scelta = orologio.Ora();
  const std::string attiva = TestoTcp(server) + ": Attiva";
  ASSERT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P1()) == attiva; }, 5000));
  // Connected: the first tick waits 500 ms.
  EXPECT_TRUE(f.TimerDelayTx()->isActive());
  EXPECT_EQ(f.TimerDelayTx()->interval(), 500);
  EXPECT_EQ(f.TimerDelayTx()->timerType(), Qt::PreciseTimer) << "the pause between frames does not drift";
  ASSERT_NE(server.centrale, nullptr);
  EXPECT_EQ(server.centrale->TrameRicevute(), 0);
  EXPECT_TRUE(HaMessaggio(attiva, ColoreNormale));
  EXPECT_FALSE(f.PanelMemo()->isHidden());
  // The line said is the current one; the empty line after it is neither
  // current nor selected, so a screen reader hears nothing of it.
  ASSERT_NE(f.ListBox1()->currentItem(), nullptr);
  EXPECT_EQ(f.ListBox1()->currentItem()->text().toStdString(), attiva);
  EXPECT_EQ(f.TestoMessaggio(f.NumeroMessaggi() - 1), "");
  EXPECT_FALSE(f.ListBox1()->item(f.NumeroMessaggi() - 1)->isSelected());
  EXPECT_TRUE(Abilitata("Comandi1"));
  EXPECT_TRUE(Abilitata("LetturaVersioneeRevisione1"));
  EXPECT_TRUE(Abilitata("RichiestadatiGSM1"));
  for (const char* v : VociPannello) EXPECT_FALSE(Richiesta(v)) << v;
  EXPECT_FALSE(Abilitata("Apriconnessione1"));
  EXPECT_TRUE(Abilitata("Chiudiconnessione1"));
  EXPECT_TRUE(Richiesta("Allarmi1"));
  EXPECT_TRUE(Richiesta("Stati1"));

  ASSERT_TRUE(banco::AttendiFinche([&] { return server.centrale->TrameRicevute() > 0; }, 3000));
  EXPECT_EQ(orologio.Ora() - scelta, 500);

  // Key exchange, identification, link up; then the version and GSM requests.
  ASSERT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P2()) == "Periferica UP criptografato"; }, 5000));
  ASSERT_TRUE(AttendiInattivo());
  EXPECT_TRUE(server.centrale->SessioneCifrata());
  EXPECT_TRUE(server.centrale->Identificato());
  EXPECT_EQ(Conta(server.centrale->MessaggiApplicazione(), banco::ComandoVersione), 1);
  EXPECT_EQ(G().VersioneFirmware, 310u);
  // Link up with a known version: the sirens are usable, the other commands
  // wait for the enable flags.
  EXPECT_TRUE(Abilitata("Resetsirene1"));
  EXPECT_TRUE(Abilitata("Setsirene1"));
  EXPECT_FALSE(Abilitata("Resetimpianto1"));
  EXPECT_FALSE(Abilitata("ResetCentrale1"));
  G().StatoAbilitazioni = 3;
  collegamento->Logica().AggiornaComandi();
  EXPECT_TRUE(Abilitata("Resetimpianto1"));
  EXPECT_TRUE(Abilitata("ResetCentrale1"));
  EXPECT_TRUE(Richiesta("Ricezioneblackboxveloce1"));

  // "Reset sirene": the panel's answer to the first frame carrying it is
  // lost, so the command travels again and stays pending until answered.
  rispostePerse = 1;
  f.Azione("Resetsirene1")->trigger();
  EXPECT_EQ(G().StatoProtocollo.ComandoPendente, 16);
  f.Azione("Resetimpianto1")->trigger();  // not sent: another command is pending, and the list says so
  EXPECT_EQ(G().StatoProtocollo.ComandoPendente, 16);
  EXPECT_TRUE(HaMessaggio("Reset impianto" + std::string(TestoComandoScartato), ColoreRosso));
  ASSERT_TRUE(banco::AttendiFinche(
      [&] { return Conta(server.centrale->MessaggiApplicazione(), banco::ComandoResetSirene) == 1; }, 3000));
  EXPECT_EQ(G().StatoProtocollo.ComandoPendente, 16);
  const int ripetizioni = server.centrale->Ripetizioni();
  ASSERT_TRUE(banco::AttendiFinche([] { return G().StatoProtocollo.ComandoPendente == 0; }, 5000));
  EXPECT_GT(server.centrale->Ripetizioni(), ripetizioni) << "the same frame went out again";
  EXPECT_EQ(Conta(server.centrale->MessaggiApplicazione(), std::string("\x08\x01\x03\x01\x05\x10\x01", 7)), 0);
  EXPECT_EQ(RigheRosse(), 1);
}

// A panel that sends a frame nobody asked for every 20 ms: the polling keeps
// its pace and a frame left unanswered still fails the exchange, as on a
// quiet line.
TEST_F(CollegamentoTcp, UnsolicitedFramesHoldUpNeitherThePollingNorTheFailureOfUnansweredFrames) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  PreparaCentrale(server);
  FormMain& f = FinestraConCollegamento(server.Porta());
  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(AttendiInattivo());
  ASSERT_EQ(Testo(f.SB1_P2()), "Periferica UP criptografato");

  // An idle link polls every 500 ms: about 5 frames in 2.5 s (none at all
  // when every unsolicited frame restarts the pause).
  server.InviaNonRichieste(20);
  const int prima = server.centrale->TrameRicevute();
  banco::Attendi(2500);
  EXPECT_GE(server.centrale->TrameRicevute() - prima, 3);
  EXPECT_GE(server.nonRichieste, 30);
  EXPECT_EQ(Testo(f.SB1_P2()), "Periferica UP criptografato");
  EXPECT_EQ(G().StatoProtocollo.CollegamentoAttivo, 1);

  // The panel stops answering while it goes on sending: three failed
  // exchanges reset the link as they would on a quiet line.
  server.rispondi = false;
  EXPECT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P2()) == "Problemi di connessione"; }, 12000));
  EXPECT_EQ(G().StatoProtocollo.CollegamentoAttivo, 0);
  const int muto = server.trameLette;
  banco::Attendi(1500);
  EXPECT_GT(server.trameLette, muto) << "polling goes on with a new first frame";
}

TEST_F(CollegamentoTcp, ClosedByTheUserAtTheNextTickAndByThePanel) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  PreparaCentrale(server);
  FormMain& f = FinestraConCollegamento(server.Porta(), 310);
  const std::string testo = TestoTcp(server);

  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([] { return G().StatoProtocollo.CollegamentoAttivo == 1; }, 5000));
  G().StatoAbilitazioni = 3;
  f.L_abil_cfg()->show();
  f.Azione("Chiudiconnessione1")->trigger();
  EXPECT_TRUE(f.L_abil_cfg()->isHidden());
  ASSERT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P1()) == testo + ": Disattiva"; }, 3000));
  EXPECT_TRUE(HaMessaggio(testo + ": Disattiva", ColoreNormale));
  EXPECT_EQ(Testo(f.SB1_P2()), "");
  EXPECT_EQ(G().StatoAbilitazioni, 0);
  ControllaMenuChiuso();
  EXPECT_EQ(RigheRosse(), 0);

  // Again, and this time the panel drops the link.
  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([] { return G().StatoProtocollo.CollegamentoAttivo == 1; }, 5000));
  EXPECT_EQ(server.connessioni, 2);
  server.ChiudiCliente();
  ASSERT_TRUE(banco::AttendiFinche([&] { return G().StatoProtocollo.CollegamentoAttivo == 0 && !Abilitata("Chiudiconnessione1"); },
                              3000));
  EXPECT_EQ(Testo(f.SB1_P1()), testo + ": Disattiva");
  ControllaMenuChiuso();
  EXPECT_FALSE(f.TimerRiconnessione()->isActive()) << "no reset was asked: no reconnection";
  // The socket's own word on the drop is an error line.
  EXPECT_EQ(RigheRosse(), 1);
}

// The panel goes away in the middle of a table send, leaving the 40th
// element unanswered: after the socket's own error and the closed link, one
// red line says how far the send went. Connecting again and closing adds nothing.
TEST_F(CollegamentoTcp, ATableSendCutByThePanelGoingAwaySaysHowFarItWent) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  PreparaCentrale(server);
  FormMain& f = FinestraConCollegamento(server.Porta());
  const std::string disattiva = TestoTcp(server) + ": Disattiva";
  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(AttendiInattivo());
  const int righe = f.NumeroMessaggi();
  server.sparisceSe = [](const CentraleSimulata& c) { return banco::ElementiRicevuti(c) == 40; };
  EffettiTrasferimento effetti;
  AvviaInvio(effetti, 18, 1, 6000);
  ASSERT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P1()) == disattiva; }, 20000));
  banco::Attendi(100);
  const std::string riga = "Invio tabella utenti controllo accessi interrotto: inviati 40 elementi di 6000";
  std::vector<std::string> rosse;
  int chiusa = -1, interrotta = -1;
  for (int i = righe; i < f.NumeroMessaggi(); ++i) {
    if (f.TestoMessaggio(i) == disattiva) chiusa = i;
    if (f.TestoMessaggio(i) == riga) interrotta = i;
    if (f.ColoreMessaggio(i) == ColoreRosso) rosse.push_back(f.TestoMessaggio(i));
  }
  ASSERT_EQ(rosse.size(), 2u);
  EXPECT_NE(rosse[0].find("Socket Error"), std::string::npos) << rosse[0];
  EXPECT_EQ(rosse[1], riga);
  EXPECT_GT(interrotta, chiusa);
  EXPECT_GE(chiusa, righe);
  EXPECT_TRUE(TrasferimentoTabellaInCorso() == false);

  // The panel back: connected, up, closed by the user, with nothing more to say.
  server.sparisceSe = nullptr;
  ASSERT_TRUE(server.Ascolta(server.Porta()));
  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P1()) == TestoTcp(server) + ": Attiva"; }, 5000));
  ASSERT_TRUE(AttendiInattivo());
  f.Azione("Chiudiconnessione1")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P1()) == disattiva; }, 3000));
  EXPECT_EQ(RigheRosse(), 2);
}

TEST_F(CollegamentoTcp, AfterAResetTheLinkIsTriedAgainEverySecondUntilThePanelListens) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  PreparaCentrale(server);
  server.chiudiDopo = banco::ComandoReset;
  FormMain& f = FinestraConCollegamento(server.Porta());
  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(AttendiInattivo());

  // Both enables: the maintainer commands come on.
  G().StatoAbilitazioni = 3;
  collegamento->Logica().AggiornaComandi();
  ASSERT_TRUE(Abilitata("ResetCentrale1"));
  prompt->risposte = {Risposta::Si};
  f.Azione("ResetCentrale1")->trigger();
  EXPECT_EQ(prompt->domande.back(), "Confermi il reset della centrale?");
  EXPECT_EQ(G().StatoProtocollo.ComandoPendente, 1);
  EXPECT_EQ(G().RiconnessioneAbilitata, 1);

  int tentativi = 0;
  QObject::connect(&collegamento->SocketClient(), &QAbstractSocket::stateChanged, collegamento,
                   [&](QAbstractSocket::SocketState s) { tentativi += s == QAbstractSocket::ConnectingState; });
  const std::string testo = TestoTcp(server);
  ASSERT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P1()) == testo + ": Disattiva"; }, 5000));
  EXPECT_EQ(Conta(server.centrale->MessaggiApplicazione(), banco::ComandoReset), 1);
  EXPECT_TRUE(f.TimerRiconnessione()->isActive());
  // The panel is restarting: attempts are refused, quietly, once a second.
  ASSERT_TRUE(banco::AttendiFinche([&] { return tentativi >= 2; }, 4000));
  EXPECT_EQ(G().RiconnessioneAbilitata, 1);
  EXPECT_EQ(RigheRosse(), 0);

  ASSERT_TRUE(server.Ascolta(server.Porta()));
  ASSERT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P1()) == testo + ": Attiva"; }, 4000));
  EXPECT_EQ(server.connessioni, 2);
  EXPECT_EQ(G().RiconnessioneAbilitata, 0);
  ASSERT_TRUE(banco::AttendiFinche([] { return G().StatoProtocollo.CollegamentoAttivo == 1; }, 5000));
  EXPECT_FALSE(f.TimerRiconnessione()->isActive());
  EXPECT_EQ(RigheRosse(), 0);
}

TEST_F(CollegamentoTcp, AFailedConnectionIsShownInRed) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  const uint16_t porta = server.Porta();
  server.SmettiDiAscoltare();
  FormMain& f = FinestraConCollegamento(porta);
  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return RigheRosse() == 1; }, 5000));
  EXPECT_FALSE(f.PanelMemo()->isHidden());
  EXPECT_EQ(Testo(f.SB1_P1()), "Nessuna connessione selezionata");
  EXPECT_TRUE(Abilitata("Apriconnessione1"));
  EXPECT_FALSE(f.TimerRiconnessione()->isActive());
}

// "Secondaria" connects to the panel's port + 1, directly or through the
// router's port: from 65534 to 65535, a real connection on 127.0.0.1; from
// 65535 there is no port after it, so no attempt is made on a wrapped-around
// port and one red line names the port.
TEST_F(CollegamentoTcp, TheSecondaryPortIsThePanelsPlusOneAnd65535LeavesNone) {
  ServerCentrale server;
  if (!server.Ascolta(65535)) GTEST_SKIP() << "port 65535 of 127.0.0.1 is taken by another program";
  PreparaCentrale(server);
  struct Caso {
    const char* voce;
    bool router;
    uint16_t porta;  // the panel's port, or the router's
    bool valida;
  };
  const Caso casi[] = {
      {"Secondaria1", false, 65534, true},
      {"Secondaria1", false, 65535, false},
      {"SecondariaConrouter2", true, 65534, true},
      {"SecondariaConrouter2", true, 65535, false},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(std::string(c.voce) + " " + std::to_string(c.porta));
    FormMain& f = FinestraConCollegamento(c.router ? 3000 : c.porta);
    if (c.router) {
      G().Configurazione.indirizzo_IP_esterno = 0x7F000001;
      G().Configurazione.porta_TCP_esterna = c.porta;
      f.Abilita(c.voce, true);
    }
    const int connessioni = server.connessioni;
    f.Azione(c.voce)->trigger();
    if (c.valida) {
      ASSERT_TRUE(banco::AttendiFinche(
          [&] { return Testo(f.SB1_P1()) == "Connessione TCP/IP a: 127.0.0.1/65535: Attiva"; }, 5000));
      EXPECT_EQ(server.connessioni, connessioni + 1);
      EXPECT_EQ(RigheRosse(), 0);
      f.Azione("Chiudiconnessione1")->trigger();
      ASSERT_TRUE(banco::AttendiFinche([&] { return !collegamento->TcpConnesso(); }, 5000));
    } else {
      EXPECT_EQ(collegamento->SocketClient().state(), QAbstractSocket::UnconnectedState)
          << "no attempt on a wrapped-around port";
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
      EXPECT_EQ(collegamento->SocketClient().state(), QAbstractSocket::UnconnectedState);
      EXPECT_EQ(server.connessioni, connessioni);
      const std::vector<std::string> rosse = RosseDa(0);
      EXPECT_EQ(rosse, std::vector<std::string>{TestoPortaSecondariaNonValida(65535)});
      EXPECT_NE(rosse.front().find("65536"), std::string::npos);
      EXPECT_FALSE(f.PanelMemo()->isHidden());
      EXPECT_TRUE(Abilitata("Apriconnessione1"));
      EXPECT_FALSE(Abilitata("Chiudiconnessione1"));
    }
    finestra.reset();
    NuoviGlobali();
  }
}

// The link coming up and going down, chosen from the menu while the user
// works in another window (a field of it has the keyboard), or closed by the
// panel: the message list writes its line, and the keyboard, and what a
// screen reader announces as the focus, stay where the user is. In the list
// itself, a new line is heard as the focus (the keyboard is there).
TEST_F(CollegamentoTcp, TheLinkComingUpOrGoingDownLeavesTheKeyboardWhereTheUserIs) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  PreparaCentrale(server);
  FormMain& f = FinestraConCollegamento(server.Porta(), 310);
  f.show();
  QWidget altra;
  auto* campo = new QLineEdit(&altra);
  (new QVBoxLayout(&altra))->addWidget(campo);
  Attiva(&altra);
  campo->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), campo);

  for (const Giro& c : GiriDelCollegamento(f, server)) {
    SCOPED_TRACE(c.come);
    const int righe = f.NumeroMessaggi();
    bool scritta = false;
    const std::vector<std::string> uditi = FuochiDurante([&] {
      c.fai();
      scritta = AttendiRiga(f, righe, c.riga);
    });
    ASSERT_TRUE(scritta);
    EXPECT_EQ(QApplication::focusWidget(), campo);
    EXPECT_EQ(uditi, std::vector<std::string>{});
    // The line written is the list's current one, for the user who goes there.
    ASSERT_NE(f.ListBox1()->currentItem(), nullptr);
    EXPECT_EQ(f.ListBox1()->currentItem()->text().toStdString(), c.riga);
  }

  // The user in the message list hears each new line as it comes.
  Attiva(&f);
  f.ListBox1()->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), f.ListBox1());
  EXPECT_EQ(FuochiDurante([&] { f.ScriviMessaggio("Riga nuova", ColoreNormale); }),
            std::vector<std::string>{"Riga nuova"});
}

// The same with the main window itself active: its message list hidden
// before the line (before its first message, or closed by the user), the
// keyboard on the window or on its menu bar. The list shows with the line
// (but for the close the user asked for), and nothing moves the keyboard or
// is heard as a move of it; from the menu bar, Escape gives the keyboard
// back to the window.
TEST_F(CollegamentoTcp, TheLinkComingUpOrGoingDownInTheMainWindowLeavesTheKeyboardWhereItIs) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  PreparaCentrale(server);
  FormMain& f = FinestraConCollegamento(server.Porta(), 310);
  Attiva(&f);
  ASSERT_EQ(QApplication::activeWindow(), &f);
  ASSERT_FALSE(f.PanelMemo()->isVisible()) << "hidden before its first message";

  for (const bool sullaBarra : {false, true}) {
    for (const Giro& c : GiriDelCollegamento(f, server)) {
      SCOPED_TRACE(std::string(c.come) + (sullaBarra ? ", the keyboard on the menu bar" : ", on the window"));
      f.B_chiudiClick();
      ASSERT_EQ(QApplication::focusWidget(), &f);
      if (sullaBarra) {
        Premi(nullptr, Qt::Key_Alt);
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f.menuBar()));
      }
      QWidget* fuoco = QApplication::focusWidget();
      const int righe = f.NumeroMessaggi();
      bool scritta = false;
      const std::vector<std::string> uditi = FuochiDurante([&] {
        c.fai();
        scritta = AttendiRiga(f, righe, c.riga);
        QApplication::processEvents();
      });
      ASSERT_TRUE(scritta);
      EXPECT_EQ(f.PanelMemo()->isVisible(), c.mostra);
      EXPECT_EQ(QApplication::focusWidget(), fuoco);
      EXPECT_EQ(uditi, std::vector<std::string>{});
      if (sullaBarra) {
        Premi(nullptr, Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), &f);
      }
    }
  }
}

}  // namespace
