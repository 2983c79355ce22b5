// The panel link over a serial line: a pseudo-terminal pair made by socat,
// the program on one end (listed in the INI setting), the test panel on the
// other. Also the port routines and the port dialog.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QSettings>

#include "banco_collegamento.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/trasferimenti_finestra.h"
#include "main/porta_seriale.h"
#include "model/globali.h"

namespace {

class CollegamentoSeriale : public CollegamentoTest {
 protected:
  void SetUp() override {
    CollegamentoTest::SetUp();
    if (!pty.Avvia()) GTEST_SKIP() << "socat could not make a pseudo-terminal pair";
  }
  FormMain& Prepara() {
    FormMain& f = FinestraConCollegamento(3001);
    QSettings ini(QString::fromStdString(f.FileIni()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Impostazioni/PorteSeriali"), QString::fromStdString(pty.LatoProgramma()));
    ini.sync();
    return f;
  }
  // Answers the port dialog, once it shows, with the port named `nome`
  // (an empty name: "Annulla"); gives up after about half a second, or when
  // the test's main window is gone.
  void RispondiDialogo(const std::string& nome, int tentativi = 50) {
    QTimer::singleShot(10, finestra.get(), [this, nome, tentativi] {
      FormSelezionePortaSeriale* d = FormSelezionePorta();
      if (!d || !d->isVisible()) {
        if (tentativi > 0) RispondiDialogo(nome, tentativi - 1);
        return;
      }
      if (nome.empty()) {
        d->Btn_annulla()->click();
        return;
      }
      const int i = d->E_SelezionePorta()->findText(QString::fromStdString(nome));
      if (i >= 0) d->E_SelezionePorta()->setCurrentIndex(i);
      d->Btn_ok()->click();
    });
  }

  void TearDown() override {
    editor.reset();
    CollegamentoTest::TearDown();
  }

  banco::CoppiaPty pty;
  std::unique_ptr<FormProgrammazioneCentrali> editor;
};

TEST_F(CollegamentoSeriale, OpensPollsWithFramesCutAtEtxAndClosesAfterTheHangUp) {
  FormMain& f = Prepara();
  banco::CentraleSeriale centrale;
  ASSERT_TRUE(centrale.Apri(pty.LatoCentrale()));
  centrale.centrale.GestoreApplicazione = [](std::string_view m) -> std::string {
    return m == banco::ComandoVersione ? banco::RispostaVersione() : std::string();
  };
  const std::string porta = pty.LatoProgramma();

  // Cancelled: nothing opens.
  RispondiDialogo("");
  f.Azione("Seriale1")->trigger();
  EXPECT_EQ(G().TipoConnessione, 0);
  EXPECT_FALSE(collegamento->Porta().isOpen());

  RispondiDialogo(porta);
  f.Azione("Seriale1")->trigger();
  ASSERT_EQ(G().TipoConnessione, 1);
  EXPECT_TRUE(collegamento->Porta().isOpen());
  EXPECT_EQ(collegamento->Porta().baudRate(), 115200);
  EXPECT_EQ(Testo(f.SB1_P1()), "Seriale su " + porta + ": Attiva");
  EXPECT_TRUE(HaMessaggio("Connessione Seriale su " + porta + ": Attiva", ColoreNormale));
  EXPECT_FALSE(Richiesta("Seriale2"));
  EXPECT_TRUE(Abilitata("Comandi1"));
  EXPECT_FALSE(Abilitata("Apriconnessione1"));
  EXPECT_TRUE(Abilitata("Chiudiconnessione1"));
  // The first frame has gone out at once.
  EXPECT_TRUE(f.TimeOutProtocollo()->isActive());
  EXPECT_EQ(f.TimeOutProtocollo()->interval(), 1000);

  // Every answer comes after noise and in three pieces: the frames are put
  // together at their ETX, and the link comes up encrypted.
  ASSERT_TRUE(banco::AttendiFinche([&] { return Testo(f.SB1_P2()) == "Periferica UP criptografato"; }, 5000));
  ASSERT_TRUE(banco::AttendiFinche([] { return G().VersioneFirmware == 310; }, 5000));
  EXPECT_TRUE(centrale.centrale.Identificato());
  EXPECT_EQ(centrale.centrale.ErroriTrama(), 0);
  EXPECT_EQ(RigheRosse(), 0);
  // No fast transfers on the serial line.
  G().StatoAbilitazioni = 3;
  collegamento->Logica().AggiornaComandi();
  EXPECT_TRUE(Abilitata("ResetCentrale1"));
  EXPECT_FALSE(Richiesta("Ricezioneblackboxveloce1"));

  // Close: the hang-up text at the next tick, the port closed 250 ms later.
  f.Azione("Chiudiconnessione1")->trigger();
  const std::string chiusura(TestoChiusuraSeriale);
  ASSERT_TRUE(banco::AttendiFinche(
      [&] {
        return centrale.ricevuto.size() >= chiusura.size() &&
               centrale.ricevuto.compare(centrale.ricevuto.size() - chiusura.size(), chiusura.size(), chiusura) == 0;
      },
      3000));
  EXPECT_TRUE(collegamento->Porta().isOpen());
  EXPECT_TRUE(f.TimerChiusuraSeriale()->isActive());
  ASSERT_TRUE(banco::AttendiFinche([&] { return !collegamento->Porta().isOpen(); }, 2000));
  EXPECT_EQ(G().TipoConnessione, 0);
  EXPECT_EQ(Testo(f.SB1_P1()), "Seriale su " + porta + ": Disattiva");
  EXPECT_TRUE(HaMessaggio("Seriale su " + porta + ": Disattiva", ColoreNormale));
  EXPECT_EQ(Testo(f.SB1_P2()), "");
  EXPECT_TRUE(Richiesta("Seriale2"));
  EXPECT_TRUE(Abilitata("Apriconnessione1"));
  for (const char* v : {"Chiudiconnessione1", "Comandi1", "Allarmi1", "Stati1", "BlackBox1", "Aggiornamentosoftware1"})
    EXPECT_FALSE(Richiesta(v)) << v;
  EXPECT_FALSE(f.TimerDelayTx()->isActive());
  EXPECT_FALSE(f.TimeOutProtocollo()->isActive());
}

// The device vanishes (socat ends) while the editor sends the access users:
// the link closes at once in the program's words, nobody is asked anything,
// and the send ends as a failed one, saying how far it went.
TEST_F(CollegamentoSeriale, ADeviceThatGoesAwayClosesTheLinkAndEndsTheTransfer) {
  FormMain& f = Prepara();
  editor = std::make_unique<FormProgrammazioneCentrali>(&f, std::vector<FabbricaPagina>{});
  new TrasferimentiEditor(*editor, &f);
  banco::CentraleSeriale centrale;
  ASSERT_TRUE(centrale.Apri(pty.LatoCentrale()));
  centrale.centrale.GestoreApplicazione = [](std::string_view m) -> std::string {
    return m == banco::ComandoVersione ? banco::RispostaVersione() : std::string();
  };
  const std::string porta = pty.LatoProgramma();
  RispondiDialogo(porta);
  f.Azione("Seriale1")->trigger();
  ASSERT_EQ(G().TipoConnessione, 1);
  ASSERT_TRUE(banco::AttendiFinche([] { return G().VersioneFirmware == 310; }, 5000));
  G().StatoAbilitazioni = 3;
  G().TabellaGriglia = 18;
  collegamento->Logica().AggiornaComandi();
  QPushButton* invia = editor->Pulsante(QStringLiteral("B_tx_tutti"));
  ASSERT_TRUE(invia->isEnabled());
  invia->click();
  // The panel takes 40 elements, then goes silent and is unplugged.
  centrale.taceSe = [](const CentraleSimulata& c) { return banco::ElementiRicevuti(c) == 40; };
  ASSERT_TRUE(banco::AttendiFinche([&] { return centrale.tace; }, 20000));
  EXPECT_EQ(Testo(f.L_TipoOperazione()), " TX configurazione utenti controllo accessi ");
  EXPECT_FALSE(f.PanelProgr()->isHidden());
  EXPECT_FALSE(invia->isEnabled());
  G().DatiModificati = 1;  // unsaved edits: still nothing may be asked
  const int righe = f.NumeroMessaggi();

  pty.Termina();
  ASSERT_TRUE(banco::AttendiFinche([] { return G().TipoConnessione == 0; }, 5000));
  banco::Attendi(100);
  EXPECT_FALSE(collegamento->Porta().isOpen());
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_TRUE(prompt->messaggi.empty());
  std::vector<std::string> nuove;
  for (int i = righe; i < f.NumeroMessaggi(); ++i) nuove.push_back(f.TestoMessaggio(i));
  EXPECT_EQ(nuove, (std::vector<std::string>{
                       "Porta seriale " + porta + " non più disponibile", "", "Seriale su " + porta + ": Disattiva",
                       "", "Invio tabella utenti controllo accessi interrotto: inviati 40 elementi di 6000", ""}));
  EXPECT_EQ(f.ColoreMessaggio(righe), ColoreRosso);
  EXPECT_EQ(f.ColoreMessaggio(righe + 4), ColoreRosso);
  EXPECT_EQ(Testo(f.SB1_P1()), "Seriale su " + porta + ": Disattiva");
  EXPECT_TRUE(Abilitata("Apriconnessione1"));
  EXPECT_FALSE(Richiesta("Chiudiconnessione1"));
  EXPECT_TRUE(Richiesta("Seriale2"));
  // The send has ended: nothing armed, progress gone, buttons off with the link.
  EXPECT_EQ(G().StatoProtocollo.CodiceTrasferimento, 0);
  EXPECT_EQ(G().StatoProtocollo.ModoTrasferimento, 0);
  EXPECT_TRUE(f.PanelProgr()->isHidden());
  EXPECT_TRUE(editor->findChild<QProgressBar*>(QStringLiteral("BarraProgresso"))->isHidden());
  EXPECT_FALSE(invia->isEnabled());
  EXPECT_FALSE(f.TimerChiusuraCfg()->isActive());
  EXPECT_FALSE(f.TimerDelayTx()->isActive());
  EXPECT_FALSE(f.TimeOutProtocollo()->isActive());
  EXPECT_EQ(G().DatiModificati, 1);
}

TEST_F(CollegamentoSeriale, PortRoutinesSearchConfigureAndWrite) {
  Prepara();
  auto& stato = PorteSeriali();
  QSerialPort& porta = collegamento->Porta();
  CercaPorteCOM(porta);
  const auto& candidate = stato.Candidate;
  auto it = std::find(candidate.begin(), candidate.end(), pty.LatoProgramma());
  ASSERT_NE(it, candidate.end());
  const uint16_t numero = static_cast<uint16_t>(it - candidate.begin() + 1);
  EXPECT_GE(stato.NumeroPorteCOM, 1);
  QComboBox* lista = FormSelezionePorta()->E_SelezionePorta();
  EXPECT_EQ(lista->count(), stato.NumeroPorteCOM);
  EXPECT_EQ(lista->currentIndex(), 0);
  EXPECT_GE(lista->findText(QString::fromStdString(pty.LatoProgramma())), 0);
  EXPECT_FALSE(porta.isOpen()) << "searching leaves every port closed";

  // Closing a port that is not open: false, no message.
  EXPECT_FALSE(ChiudiPortaCOM(porta, true));
  EXPECT_TRUE(prompt->messaggi.empty());
  // A port number that names no port.
  stato.PortaCOM = static_cast<uint16_t>(candidate.size() + 1);
  EXPECT_FALSE(ConfiguraPortaCOM(porta, true));
  stato.PortaCOM = numero;
  ASSERT_TRUE(ConfiguraPortaCOM(porta, true));
  ASSERT_TRUE(ApriPortaCOM(porta, true));
  const std::string n = std::to_string(numero);
  EXPECT_FALSE(ConfiguraPortaCOM(porta, true));
  EXPECT_FALSE(ApriPortaCOM(porta, true));
  EXPECT_EQ(prompt->messaggi,
            (std::vector<std::string>{"Errore di configurazione COM" + std::to_string(candidate.size() + 1),
                                      "Porta COM" + n + " già in uso", "Porta COM" + n + " già in uso"}));

  // A text that does not fit the free output buffer is not sent at all.
  banco::CentraleSeriale centrale;
  ASSERT_TRUE(centrale.Apri(pty.LatoCentrale()));
  EXPECT_FALSE(InviaStringaCOM(porta, std::string(DimensioneBufferUscita + 1, 'x')));
  EXPECT_TRUE(InviaStringaCOM(porta, "ciao"));
  ASSERT_TRUE(banco::AttendiFinche([&] { return !centrale.ricevuto.empty(); }, 2000));
  banco::Attendi(50);
  EXPECT_EQ(centrale.ricevuto, "ciao");
  EXPECT_TRUE(ChiudiPortaCOM(porta, false));
  EXPECT_FALSE(porta.isOpen());
}

TEST_F(CollegamentoSeriale, WithoutPortsTheUserIsTold) {
  FormMain& f = FinestraConCollegamento(3001);
  // Without the setting only the system's ports are searched; this machine
  // may have none that opens. Should one open, its dialog is cancelled.
  RispondiDialogo("");
  f.Azione("Seriale1")->trigger();
  if (PorteSeriali().NumeroPorteCOM != 0) GTEST_SKIP() << "this machine has a serial port";
  EXPECT_EQ(FormSelezionePorta()->E_SelezionePorta()->count(), 0);
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Nessuna seriale disponibile"});
  EXPECT_EQ(G().TipoConnessione, 0);
}

}  // namespace
