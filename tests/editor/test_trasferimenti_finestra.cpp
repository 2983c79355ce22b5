// The editor's transfer, export and import buttons driven by their names in
// the window: what a request and a send show, the elements the codec stores
// appearing in the grid with their red marks, "Salva" clearing the marks,
// the table file written and read back, skipped lines in the message list.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "editor/controlli_editor.h"
#include "editor/core/esportazione_tabelle.h"
#include "editor/trasferimenti_finestra.h"
#include "fixture_editor.h"
#include "model/codec.h"
#include "model/colori.h"

namespace {

StatoProtocolloT& Sp() { return G().StatoProtocollo; }

class TrasferimentiFinestra : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Finestra();
    Editor();
    trasferimenti = new TrasferimentiEditor(*editor, finestra.get());
    ApriPopolata(310);
    // Link up, firmware known, configuration enabled by user and maintainer.
    Sp().CollegamentoAttivo = 1;
    G().StatoAbilitazioni = 0x03;
    editor->show();
    editor->MostraScheda(1);
    editor->AggiornaComandi();
  }
  void TearDown() override {
    editor.reset();  // takes the transfers object with it
    EditorTest::TearDown();
  }

  void Premi(const char* nome) {
    QPushButton* b = Bottone(nome);
    ASSERT_NE(b, nullptr) << nome;
    ASSERT_TRUE(b->isEnabled()) << nome;
    b->click();
  }
  bool Abilitati() const {
    for (const char* n : {"B_rx_singolo", "B_rx_tutti", "B_tx_singolo", "B_tx_tutti"})
      if (!Bottone(n)->isEnabled()) return false;
    return true;
  }
  bool ProgressoVisibile() const { return Trova<QProgressBar>("BarraProgresso")->isVisible(); }
  // Row n of the grid holds this text in one of its cells.
  bool RigaContiene(int n, const std::string& testo) const {
    for (int c = 0; c < editor->ModelloDati().columnCount(); ++c)
      if (Cella(n, c) == testo) return true;
    return false;
  }
  std::string UltimoMessaggio(int dallaFine = 1) const {
    return finestra->TestoMessaggio(finestra->NumeroMessaggi() - dallaFine);
  }

  TrasferimentiEditor* trasferimenti = nullptr;
};

TEST_F(TrasferimentiFinestra, RichiestaDellaTabellaRicezioneESalva) {
  // What the panel will answer for sensor 5: a new description and class.
  auto& s5 = G().Configurazione.Sensori[5];
  s5.descrizione = "Ingresso";
  s5.classe = 2;
  std::string campi;
  {
    auto& sp = Sp();
    sp.CodiceTrasferimento = sp.ModoTrasferimento = 51;
    sp.ElementoTrasferimento = 5;
    sp.UltimoElemento = 1;
    sp.ElementiDaInviare = 1;
    std::string m;
    ASSERT_TRUE(CodificaElementoCfg(m));
    campi = m.substr(6);
    sp = StatoProtocolloT{};
    sp.CollegamentoAttivo = 1;
  }
  s5.descrizione = "Vecchio";
  s5.classe = 1;
  G().DatiModificati = 0;
  editor->AggiornaComandi();
  editor->RigaGriglia(1, 5);
  ASSERT_TRUE(RigaContiene(5, "Vecchio"));

  ASSERT_TRUE(Abilitati());
  G().FlagDifferenze[1][40] = G().FlagDifferenze[1][0] = 1;
  Premi("B_rx_tutti");

  // Armed, buttons off, progress shown with the table's title, snapshot taken,
  // end-of-reception timer running, the old marks gone.
  EXPECT_EQ(Sp().CodiceTrasferimento, 31);
  EXPECT_EQ(Sp().ElementoTrasferimento, 0);
  EXPECT_EQ(Sp().UltimoElemento, 512);
  EXPECT_FALSE(Bottone("B_rx_tutti")->isEnabled());
  EXPECT_FALSE(Bottone("B_tx_singolo")->isEnabled());
  EXPECT_TRUE(ProgressoVisibile());
  EXPECT_EQ(Trova<QProgressBar>("BarraProgresso")->maximum(), 512);
  EXPECT_EQ(Testo(editor->L_TipoOperazione()), " RX configurazione sensori ");
  EXPECT_EQ(Testo(finestra->L_TipoOperazione()), " RX configurazione sensori ");
  EXPECT_FALSE(finestra->PanelProgr()->isHidden());
  EXPECT_EQ(editor->Grid_salva()->property("Tag").toInt(), 1);
  EXPECT_TRUE(finestra->TimerChiusuraCfg()->isActive());
  EXPECT_FALSE(editor->ModelloDati().Segnato(40));

  // The link sends the request and the panel answers with sensor 5.
  Sp().CodiceTrasferimento = 0;
  finestra->TimerChiusuraCfg()->stop();
  ASSERT_EQ(DecodificaElementoCfg("310005" + campi, "$").esito, EsitoDecodifica::Memorizzato);

  EXPECT_TRUE(RigaContiene(5, "Ingresso"));
  EXPECT_TRUE(editor->ModelloDati().Segnato(5));
  EXPECT_TRUE(editor->ModelloDati().Segnato(0));
  EXPECT_EQ(Testo(editor->L_ProgressoOperazione()), "Elemento 5 di 512");
  EXPECT_EQ(Testo(finestra->L_ProgressoOperazione()), "Elemento 5 di 512");
  EXPECT_EQ(Trova<QProgressBar>("BarraProgresso")->value(), 5);
  EXPECT_TRUE(finestra->TimerChiusuraCfg()->isActive());
  // The snapshot keeps what the grid showed before.
  bool vecchio = false;
  for (int c = 0; c < editor->ModelloSalva().columnCount(); ++c)
    vecchio = vecchio || editor->ModelloSalva().Testo(5, c).toStdString() == "Vecchio";
  EXPECT_TRUE(vecchio);

  // The reception ends (the panel's last element), as the link ends it: the
  // progress goes, the buttons come back.
  Sp().ModoTrasferimento = 0;
  editor->NascondiProgresso();
  editor->AggiornaComandi();
  EXPECT_TRUE(Abilitati());
  EXPECT_FALSE(ProgressoVisibile());

  // "Salva" writes the file and clears every red mark.
  Premi("Btn_salva");
  EXPECT_FALSE(editor->ModelloDati().Segnato(5));
  EXPECT_FALSE(editor->ModelloDati().Segnato(0));
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_TRUE(prompt->domande.empty());
}

TEST_F(TrasferimentiFinestra, InvioDellElementoMostratoSenzaDomande) {
  editor->Selettore(1)->ImpostaValore(12);
  G().DatiModificati = 1;
  Premi("B_tx_singolo");
  EXPECT_EQ(Sp().CodiceTrasferimento, 51);
  EXPECT_EQ(Sp().ElementoTrasferimento, 12);
  EXPECT_EQ(Sp().PassoInvio, 1);
  EXPECT_EQ(Testo(editor->L_TipoOperazione()), " TX configurazione sensori ");
  EXPECT_TRUE(ProgressoVisibile());
  EXPECT_FALSE(Abilitati());
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_EQ(editor->Grid_salva()->property("Tag").toInt(), 0);
}

TEST_F(TrasferimentiFinestra, EsportazioneEImportazioneDellaTabellaMostrata) {
  editor->MostraScheda(2);
  Premi("B_EsportaCod");
  EXPECT_EQ(prompt->messaggi.back(), "Esportazione tabella uscite completata!");
  const std::string file = NomeFileEsportazione(2);
  ASSERT_EQ(file, Dati("popolata_uscite_cod.csv"));

  // The description of output 3 changed in the file, and a garbage line.
  std::ifstream in(file, std::ios::binary);
  std::string testo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::size_t inizio = testo.find("\r\n3;") + 2;
  const std::size_t fine = testo.find("\r\n", inizio);
  std::string riga = testo.substr(inizio, fine - inizio);
  riga = riga.substr(0, riga.rfind(';', riga.size() - 2) + 1) + "Sirena cortile;";
  testo = testo.substr(0, inizio) + riga + testo.substr(fine) + "spazzatura\r\n";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << testo;

  G().DatiModificati = 0;
  Premi("B_Importa");
  // The count of the lines left out is in front of the user, not only in the list.
  EXPECT_EQ(prompt->messaggi.back(), "Importazione tabella uscite completata: 1 riga scartata");
  EXPECT_TRUE(RigaContiene(3, "Sirena cortile"));
  EXPECT_TRUE(editor->ModelloDati().Segnato(3));
  EXPECT_FALSE(editor->ModelloDati().Segnato(4));
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_TRUE(Abilitati());
  EXPECT_FALSE(finestra->TimerChiusuraCfg()->isActive());
  // The garbage line, in red, then the empty line that ends the block.
  EXPECT_EQ(UltimoMessaggio(2), "Importazione tabella uscite, riga 258: numero di elemento non valido (1..256) - riga scartata");
  EXPECT_EQ(finestra->ColoreMessaggio(finestra->NumeroMessaggi() - 2), ColoreRosso);
  EXPECT_EQ(UltimoMessaggio(1), "");
}

TEST_F(TrasferimentiFinestra, ImportazioneDiUnaTabellaScrittaAUnAltraVersione) {
  // A sensors file written for a panel at 101, read at 310: the radio number
  // in its own column, the fields 101 lacks 0; the line listed and counted.
  editor->MostraScheda(1);
  G().Configurazione.Sensori[3].area_telecomando_RF = 12;
  std::ofstream(NomeFileEsportazione(1), std::ios::binary | std::ios::trunc)
      << "Numero;Classe;Area;Integr.;U. all.;G. test;Flags;Tipo RF;Num. RF;Descrizione;\r\n"
         "3;1;2;3;4;5;6;7;8;Porta nord;\r\n";
  Premi("B_Importa");
  EXPECT_EQ(prompt->messaggi.back(),
            "Importazione tabella sensori completata: 1 riga nel formato di un'altra versione firmware");
  const auto& s = G().Configurazione.Sensori[3];
  EXPECT_EQ(s.tipo_RF, 7);
  EXPECT_EQ(s.numero_RF, 8);
  EXPECT_EQ(s.area_telecomando_RF, 0);
  EXPECT_EQ(s.num_autoesclusione, 0);
  EXPECT_EQ(s.tempo_autoesclusione, 0);
  EXPECT_TRUE(RigaContiene(3, "Porta nord"));
  EXPECT_TRUE(editor->ModelloDati().Segnato(3));
  EXPECT_EQ(UltimoMessaggio(2),
            "Importazione tabella sensori, riga 2: riga nel formato del firmware fino a 101, 3 campi mancanti letti "
            "come 0 o vuoti");
  EXPECT_EQ(finestra->ColoreMessaggio(finestra->NumeroMessaggi() - 2), ColoreRosso);
}

}  // namespace
