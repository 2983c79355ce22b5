/*
 * Builds the main window the way the program does, with the panel link and the file transfers
 * attached before it starts, and checks the menu items those pieces drive. The import item stays
 * disabled until a configuration opens, then asks for a data file and logs its start in the
 * message list. The fast-transfer items only set requests in the shared `G().Celle` cells for the
 * poller. A list of differences sent through the transfer view opens the text window with its
 * title and one line per item.
 */
#include <QAction>

#include "fixture_finestra.h"
#include "main/collegamento_qt.h"
#include "main/messaggi.h"
#include "main/trasferimenti_pannello.h"

namespace {

class TrasferimentiPannelloTest : public FinestraTest {
 protected:
  // The main window with the panel link and the file transfers, as the
  // program builds them.
  FormMain& Programma() {
    finestra = std::make_unique<FormMain>(cartella.str());
    // Both objects are built on the window before `Avvia`, so the window starts with the link and
    // the transfers already in place.
    new CollegamentoQt(*finestra);
    trasferimenti = new TrasferimentiPannello(*finestra);
    EXPECT_TRUE(finestra->Avvia());
    return *finestra;
  }
  // Kept so the second test can reach the transfer view and its text window; it stays null until
  // `Programma` runs.
  TrasferimentiPannello* trasferimenti = nullptr;
};

TEST_F(TrasferimentiPannelloTest, ImportMenuStartsTheImportOnceAConfigurationIsOpen) {
  FormMain& f = Programma();
  QAction* importa = f.Azione(QStringLiteral("Importadati1"));
  ASSERT_NE(importa, nullptr);
  EXPECT_FALSE(importa->isEnabled());

  ASSERT_TRUE(f.ApriFileCentrale(ScriviCentrale(Dati("Impianto.fc5"), 310, 1, "Impianto")));
  ASSERT_TRUE(importa->isEnabled());
  importa->trigger();  // the file dialog is cancelled by the scripted prompt
  EXPECT_EQ(prompt->domande.back(), "Apertura file dati");
  bool riga = false;
  // Every message line is scanned, because the import's line need not be the last one written.
  for (int i = 0; i < f.NumeroMessaggi(); ++i)
    riga = riga || f.TestoMessaggio(i) == "Importazione dati di configurazione";
  EXPECT_TRUE(riga);
}

TEST_F(TrasferimentiPannelloTest, FastTransferItemsAreWiredAndTheDifferencesGoToTheTextWindow) {
  FormMain& f = Programma();
  ASSERT_TRUE(f.ApriFileCentrale(ScriviCentrale(Dati("Impianto.fc5"), 310, 1, "Impianto")));
  // No link: the Comandi menu, which holds the fast transfers, stays off.
  EXPECT_FALSE(f.Azione(QStringLiteral("Comandi1"))->isEnabled());
  QAction* ricezione = f.Azione(QStringLiteral("Ricezioneconfigurazioneveloce1"));
  ASSERT_NE(ricezione, nullptr);
  // One Yes answer for each of the two fast-transfer items triggered below.
  prompt->risposte = {Risposta::Si, Risposta::Si};
  ricezione->trigger();
  EXPECT_EQ(G().Celle.RichiestaRxConfigurazione, 1) << "the request waits for the poller";
  f.Azione(QStringLiteral("Ricezioneblackboxveloce1"))->trigger();
  EXPECT_EQ(G().Celle.RichiestaRxBlackBox, 1);

  // Goes through the view directly, so no panel link is needed to get the differences shown.
  trasferimenti->Vista().MostraDifferenze({"riga 1", "riga 2"});
  EXPECT_TRUE(trasferimenti->Memo().isVisible());
  EXPECT_EQ(trasferimenti->Memo().windowTitle().toStdString(), "Lista differenze rilevate");
  EXPECT_EQ(trasferimenti->Memo().Memo1()->toPlainText().toStdString(), "riga 1\nriga 2");
}

}  // namespace
