// The panel link over a serial line: a pseudo-terminal pair (banco::CoppiaPty),
// the program on one end (listed in the INI setting), the test panel on the
// other. Also the port routines and the port dialog.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSerialPort>

#include "fixture_seriale.h"
#include "main/porta_seriale.h"
#include "model/globali.h"

namespace {

using CollegamentoSeriale = CollegamentoSerialeTest;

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
