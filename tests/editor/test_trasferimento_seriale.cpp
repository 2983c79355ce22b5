// The editor's send over a serial link whose device goes away: a
// pseudo-terminal pair (banco::CoppiaPty), the program on one end, the test panel
// on the other.

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>

#include "../main/fixture_seriale.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/trasferimenti_finestra.h"
#include "model/globali.h"

namespace {

class TrasferimentoSeriale : public CollegamentoSerialeTest {
 protected:
  void TearDown() override {
    editor.reset();
    CollegamentoSerialeTest::TearDown();
  }
  std::unique_ptr<FormProgrammazioneCentrali> editor;
};

// The device vanishes (the pseudo-terminals end) while the editor sends the access users:
// the link closes at once in the program's words, nobody is asked anything,
// and the send ends as a failed one, saying how far it went.
TEST_F(TrasferimentoSeriale, ADeviceThatGoesAwayClosesTheLinkAndEndsTheTransfer) {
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

}  // namespace
