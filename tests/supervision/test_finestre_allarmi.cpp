// The alarm list and alarm history windows: rows from the decoding, newest
// first, 1000 at most, colours and pictures, "Cancella lista", "Ripristino
// impianto", the menu items, and the history read back from the log.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeView>

#include "main/banco_collegamento.h"
#include "main/collegamento_qt.h"
#include "main/finestre.h"
#include "model/colori.h"
#include "peer/centrale_applicativa.h"
#include "supervision/form_log_allarmi.h"
#include "supervision/form_storico_allarmi.h"
#include "supervision/modello_allarmi.h"
#include "supervision/sorveglianza_eventi.h"

namespace {

using CA = CentraleApplicativa;

class FinestreAllarmi : public FinestraTest {
 protected:
  void SetUp() override {
    FinestraTest::SetUp();
    FormMain& f = Finestra();
    new CollegamentoQt(f);
    sorveglianza = new SorveglianzaEventi(f);
    f.ApriFileCentrale(ScriviCentrale(Dati("impianto.fc5"), 310, 2, "Impianto"));
  }
  QString Cella(const ModelloAllarmi* m, int riga, int colonna, int ruolo = Qt::DisplayRole) {
    return m->data(m->index(riga, colonna), ruolo).toString();
  }
  std::string Log() const { return LeggiFile(Dati("impianto_Allarmi.txt")); }

  SorveglianzaEventi* sorveglianza = nullptr;
};

TEST_F(FinestreAllarmi, TheListKeepsTheNewestThousandRowsInTheirColours) {
  FormLogAllarmi& w = sorveglianza->LogAllarmi();
  const ModelloAllarmi* m = w.Modello();
  G().Configurazione.Sensori[1].descrizione = "Citt\xE0";
  for (int i = 0; i < 1001; ++i) DecodificaEvento(CA::RecordElemento(static_cast<uint32_t>(i), 1, 2, 10, 1));
  DecodificaEvento(CA::RecordElemento(5000, 0, 2, 10, 1));
  ASSERT_EQ(m->rowCount(), 1000);
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::Stato), "RIPOSO");
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::Data), "01-01-1990 01:23:20");
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::Elemento), "Sns 1");
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::Descrizione), QStringLiteral("Città"));
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::BG), "65280");
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::FG), "0");
  EXPECT_EQ(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
  EXPECT_EQ(m->data(m->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_FALSE(m->data(m->index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
  // The oldest two are gone: the last row is the third event (time 2).
  EXPECT_EQ(Cella(m, 999, ModelloAllarmi::Data), "01-01-1990 00:00:02");
  EXPECT_TRUE(w.ListaAllarmi()->isColumnHidden(ModelloAllarmi::BG));
  EXPECT_GE(w.ListaAllarmi()->columnWidth(ModelloAllarmi::Descrizione), 360);
  // The log keeps every line.
  int righe = 0;
  for (char c : Log()) righe += c == '\n';
  EXPECT_EQ(righe, 1 + 1002);

  // "Cancella lista" empties the window only; the next event starts again at row 0.
  w.findChild<QPushButton*>("B_cancella")->click();
  EXPECT_EQ(m->rowCount(), 0);
  DecodificaEvento(CA::RecordSistema(0, 22, 0, 0, 0));
  EXPECT_EQ(m->rowCount(), 1);
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::Descrizione), "Sistema in servizio");
  // Opening a configuration empties it too.
  finestra->ApriFileCentrale(Dati("impianto.fc5"));
  EXPECT_EQ(m->rowCount(), 0);
}

TEST_F(FinestreAllarmi, PlantResetMenuAndCaption) {
  FormLogAllarmi& w = sorveglianza->LogAllarmi();
  auto* ack = w.findChild<QPushButton*>("B_ack");
  ASSERT_NE(ack, nullptr);
  EXPECT_EQ(ack->text(), "Ripristino impianto");
  G().StatoProtocollo.ComandoPendente = 16;
  ack->click();
  EXPECT_EQ(G().StatoProtocollo.ComandoPendente, 16) << "another command is pending";
  G().StatoProtocollo.ComandoPendente = 0;
  ack->click();
  EXPECT_EQ(G().StatoProtocollo.ComandoPendente, 6);

  // "Allarmi" is usable once the link enables it, and shows the list.
  finestra->Abilita("Allarmi1", true);
  ASSERT_TRUE(finestra->Azione("Allarmi1")->isEnabled());
  finestra->Azione("Allarmi1")->trigger();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle().toStdString(), G().TitoloPrincipale + " - Lista allarmi");
  // The link's hooks: a link that comes up empties the list, a closing one closes it.
  DecodificaEvento(CA::RecordSistema(0, 22, 0, 0, 0));
  CollegamentoPannello()->SvuotaListaAllarmi();
  EXPECT_EQ(w.Modello()->rowCount(), 0);
  G().Sorveglianza.StatiSensori[3] = 9;
  CollegamentoPannello()->AzzeraStati();
  EXPECT_EQ(G().Sorveglianza.StatiSensori[3], 0);
  CollegamentoPannello()->ChiudiStatiEAllarmi();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(FinestreAllarmi, HistoryShowsTheWholeLogNewestFirst) {
  FormStoricoAllarmi& w = sorveglianza->StoricoAllarmi();
  QAction* voce = finestra->Azione("StoricoAllarmi1");
  ASSERT_TRUE(voce->isEnabled());
  // No log yet: said, and the window stays hidden.
  voce->trigger();
  ASSERT_EQ(prompt->messaggi.size(), 1u);
  EXPECT_EQ(prompt->messaggi[0], "File storico allarmi non trovato!");
  EXPECT_FALSE(w.isVisible());

  // 1500 events, a damaged line among them: every row, newest first.
  for (uint32_t i = 0; i < 1500; ++i) {
    DecodificaEvento(CA::RecordElemento(i, 1, 2, 10, 1));
    if (i == 700) {
      std::ofstream(Dati("impianto_Allarmi.txt"), std::ios::binary | std::ios::app) << "1;2;3;4;zz;;\r\n";
    }
  }
  EXPECT_EQ(sorveglianza->LogAllarmi().Modello()->rowCount(), 1000);
  voce->trigger();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle().toStdString(), G().TitoloPrincipale + " - Storico Allarmi");
  ASSERT_TRUE(banco::AttendiFinche([&] { return !w.InLettura(); }, 20000));
  const ModelloAllarmi* m = w.Modello();
  ASSERT_EQ(m->rowCount(), 1501);
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::Data), "01-01-1990 00:24:59");
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::Stato), "ALLARM");
  EXPECT_EQ(Cella(m, 0, ModelloAllarmi::BG), "255");
  EXPECT_EQ(Cella(m, 1500, ModelloAllarmi::Data), "01-01-1990 00:00:00");
  EXPECT_EQ(Cella(m, 799, ModelloAllarmi::Stato), "") << "the damaged line shows what it has";
  EXPECT_EQ(Cella(m, 799, ModelloAllarmi::BG), "0");
  // Read again from the file each time: "Cancella lista" of the live list does not touch it.
  sorveglianza->LogAllarmi().B_cancellaClick();
  voce->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return !w.InLettura(); }, 20000));
  EXPECT_EQ(w.Modello()->rowCount(), 1501);
  EXPECT_EQ(prompt->messaggi.size(), 1u);
}

}  // namespace
