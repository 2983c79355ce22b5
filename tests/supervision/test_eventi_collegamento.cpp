// The event decoding on the real panel link: the test panel behind a TCP
// server on 127.0.0.1 sends its version report, its enable flags and a few
// events once the program has identified itself; the main window shows the
// version, the enable labels and the alarm rows, and the log gets every line.

#include <gtest/gtest.h>

#include <QLabel>

#include "main/banco_collegamento.h"
#include "supervision/core/destinatari_pannello.h"
#include "peer/centrale_applicativa.h"
#include "supervision/form_log_allarmi.h"
#include "supervision/modello_allarmi.h"
#include "supervision/sorveglianza_eventi.h"

namespace {

using CA = CentraleApplicativa;
using banco::ServerCentrale;

class EventiCollegamento : public CollegamentoTest {
 protected:
  // After identification the panel reports its version, its enable flags,
  // then a sensor alarm and an output activation in one list.
  void PreparaCentrale(ServerCentrale& server) {
    server.prepara = [](CentraleSimulata& c) {
      c.GestoreApplicazione = [](std::string_view m) -> std::string {
        if (m == banco::ComandoVersione) return CA::EventoVersione(31, 0, 4);
        return {};
      };
      c.AccodaMessaggioSpontaneo(CA::EventoVersione(31, 0, 4));
      c.AccodaMessaggioSpontaneo(CA::ListaEventi({CA::RecordSistema(100, 187, 1, 0x03, 0)}));
      c.AccodaMessaggioSpontaneo(
          CA::ListaEventi({CA::RecordElemento(200, 1, 2, 10, 5), CA::RecordElemento(201, 1, 23, 12, 3)}));
    };
  }
  FormMain& Avvia(ServerCentrale& server) {
    destinatariUsati = &reali;
    FormMain& f = FinestraConCollegamento(server.Porta(), 0);
    sorveglianza = new SorveglianzaEventi(f);
    return f;
  }
  int Righe() { return sorveglianza->LogAllarmi().Modello()->rowCount(); }

  DestinatariPannello reali;
  SorveglianzaEventi* sorveglianza = nullptr;
};

TEST_F(EventiCollegamento, VersionFlagsAndEventsReachTheMainWindowAndTheAlarmList) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  PreparaCentrale(server);
  FormMain& f = Avvia(server);
  G().Configurazione.Sensori[5].descrizione = "Finestra cucina";
  EXPECT_EQ(G().VersioneFirmware, 0u);

  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return Righe() >= 5; }, 10000));
  ASSERT_TRUE(banco::AttendiFinche([] { return G().StatoProtocollo.ComandoPendente == 0; }, 5000));
  EXPECT_EQ(G().VersioneFirmware, 310u);
  EXPECT_EQ(Testo(f.SB2_P0()), "HW: 4 - Versione: 3.1 - Revisione: 0");
  EXPECT_EQ(Testo(f.L_abil_cfg()), "Configurazione ABILITATA");
  EXPECT_FALSE(f.L_abil_cfg()->isHidden());
  EXPECT_FALSE(f.L_flash_azz()->isHidden());
  // Version and both enables known: the panel's commands are usable.
  EXPECT_TRUE(Abilitata("Resetimpianto1"));
  EXPECT_TRUE(Abilitata("ResetCentrale1"));
  EXPECT_EQ(G().Sorveglianza.StatiSensori[5], 5);
  EXPECT_EQ(G().Sorveglianza.StatiUscite[3], 5);

  const ModelloAllarmi* m = sorveglianza->LogAllarmi().Modello();
  auto cella = [&](int r, int c) { return m->data(m->index(r, c), Qt::DisplayRole).toString().toStdString(); };
  std::vector<std::string> descrizioni;
  for (int r = 0; r < m->rowCount(); ++r) descrizioni.push_back(cella(r, ModelloAllarmi::Descrizione));
  EXPECT_EQ(cella(0, ModelloAllarmi::Elemento), "Usc 3");
  EXPECT_EQ(cella(1, ModelloAllarmi::Elemento), "Sns 5");
  EXPECT_EQ(cella(1, ModelloAllarmi::Descrizione), "Finestra cucina");
  EXPECT_EQ(cella(1, ModelloAllarmi::Stato), "ALLARM");
  EXPECT_EQ(cella(2, ModelloAllarmi::Descrizione), "Configurazione abilitata");
  EXPECT_NE(std::find(descrizioni.begin(), descrizioni.end(), "Versione: 3.1 - Revisione: 0"), descrizioni.end());
  // Saved without a question: the file holds the reported version.
  EXPECT_TRUE(prompt->domande.empty());
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(Dati("prova.fc5"), *letto));
  EXPECT_EQ(letto->versione_firmware, 310u);
  EXPECT_EQ(letto->revisione_HW, 4);
  // Every row is in the plant's log.
  const std::string log = LeggiFile(Dati("prova_Allarmi.txt"));
  int righe = 0;
  for (char c : log) righe += c == '\n';
  EXPECT_EQ(righe, 1 + m->rowCount());
  EXPECT_NE(log.find("1;002;10;0005;000000FF;00000000;0;ALLARM;01-01-1990 00:03:20;Sns 5;Finestra cucina;\r\n"),
            std::string::npos);
}

TEST_F(EventiCollegamento, WithUnsavedChangesTheVersionReportNeitherAsksNorHoldsTheLink) {
  ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  PreparaCentrale(server);
  FormMain& f = Avvia(server);
  const std::string prima = LeggiFile(Dati("prova.fc5"));
  G().Configurazione.Sensori[5].descrizione = "Modificata";
  G().DatiModificati = 1;
  G().FlagDifferenze[1][0] = G().FlagDifferenze[1][5] = 1;
  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return Righe() >= 5; }, 10000));
  ASSERT_TRUE(banco::AttendiFinche([] { return G().StatoProtocollo.ComandoPendente == 0; }, 5000));
  // The polling goes on at its normal pace: idle polls 500 ms apart.
  const int letti = server.trameLette;
  EXPECT_TRUE(banco::AttendiFinche([&] { return server.trameLette >= letti + 3; }, 5000));
  EXPECT_EQ(f.TimerDelayTx()->interval(), 500);
  // No question; the record holds the version and stays unsaved, marks
  // included; the file is as it was; a blue line tells the user.
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_EQ(G().VersioneFirmware, 310u);
  EXPECT_EQ(G().Configurazione.versione_firmware, 310u);
  EXPECT_EQ(G().Configurazione.Sensori[5].descrizione.str(), "Modificata");
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(G().FlagDifferenze[1][5], 1);
  EXPECT_EQ(LeggiFile(Dati("prova.fc5")), prima) << "nothing written behind the user's back";
  EXPECT_TRUE(HaMessaggio(std::string(AvvisoVersioneDaSalvare), ColoreBlu));
  EXPECT_EQ(RigheRosse(), 0);
}

}  // namespace
