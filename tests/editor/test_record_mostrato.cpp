// The editor shows what the record holds: the caption names the plant open
// now whenever the editor is shown or a file is opened, and the page and the
// grid show the record again after a whole configuration compared, or
// imported without success, has been taken back out of it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QLineEdit>

#include "editor/trasferimenti_finestra.h"
#include "fixture_editor.h"
#include "protocollo/configurazione_veloce.h"
#include "protocollo/trasferimenti.h"
#include "main/trasferimenti_pannello.h"
#include "model/cp1252.h"
#include "model/file_configurazione.h"

namespace {

class RecordMostrato : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Finestra();
    // As at start-up: the file transfers before the editor that hooks into them.
    new TrasferimentiPannello(*finestra);
    Editor({&CreaPaginaSensori, &CreaPaginaUscite});
    new TrasferimentiEditor(*editor, finestra.get());
  }

  // Writes a plant file with this description and opens it.
  void Apri(const std::string& nome, const std::string& descrizione) {
    auto r = std::make_unique<TConfigurazione>();
    prova::Popola(*r, 3);
    r->versione_firmware = 310;
    r->descrizione = descrizione;
    r->Sensori[1].descrizione = "Porta ingresso";
    ASSERT_TRUE(SalvaConfigurazione(Dati(nome), *r));
    ASSERT_TRUE(finestra->ApriFileCentrale(Dati(nome)));
  }
  std::string Titolo() const { return editor->windowTitle().toStdString(); }
  std::string DescrizioneSullaPagina() const {
    return Trova<QLineEdit>("E_sensore_descrizione")->text().toStdString();
  }
  // The description column of grid row n.
  bool RigaContiene(int n, const std::string& testo) const {
    for (int c = 0; c < editor->ModelloDati().columnCount(); ++c)
      if (Cella(n, c) == testo) return true;
    return false;
  }
  // A whole-configuration line of the panel for sensor 1 carrying this description.
  static std::string RigaSensore1(const std::string& descrizione) {
    auto& s1 = G().Configurazione.Sensori[1];
    const TSensore prima = s1;  // whole, unused bytes of the text included
    s1.descrizione = descrizione;
    std::string riga = CostruisciFileConfigurazione().front();
    s1 = prima;
    EXPECT_EQ(riga.substr(0, 6), "510001");
    return "31" + riga.substr(2);
  }
};

TEST_F(RecordMostrato, IlTitoloNominaLImpiantoApertoAdOgniMostraEAdOgniApertura) {
  const std::string base = "Configuratore KADO Vers. 5.40 - Impianto: ";
  // Opened while the editor is hidden, then shown: the caption names the plant.
  Apri("banca.fc5", "Banca Nord");
  editor->show();
  EXPECT_EQ(Titolo(), base + "Banca Nord - Configurazione sensori");

  // Another file opened while the editor is open, on another page.
  editor->MostraScheda(2);
  EXPECT_EQ(Titolo(), base + "Banca Nord - Configurazione uscite");
  Apri("posta.fc5", "Ufficio postale");
  EXPECT_EQ(Titolo(), base + "Ufficio postale - Configurazione sensori");
  EXPECT_EQ(DescrizioneSullaPagina(), "Porta ingresso");

  // Shown again after the record changed behind it: page and grid from the record.
  editor->hide();
  G().Configurazione.Sensori[1].descrizione = "Cancello";
  editor->show();
  EXPECT_EQ(DescrizioneSullaPagina(), "Cancello");
  EXPECT_TRUE(RigaContiene(1, "Cancello"));
  EXPECT_EQ(Titolo(), base + "Ufficio postale - Configurazione sensori");
}

TEST_F(RecordMostrato, ConfrontoEImportazioneFallitaRimostranoIlRecord) {
  Apri("banca.fc5", "Banca Nord");
  editor->show();
  editor->MostraScheda(1);
  ASSERT_EQ(DescrizioneSullaPagina(), "Porta ingresso");
  const auto prima = std::make_unique<TConfigurazione>(G().Configurazione);

  struct Caso {
    const char* nome;
    std::vector<std::string> righe;  // the file's lines
    bool confronto;
  };
  const Caso casi[] = {
      // The panel's file compared: decoded into the record, then taken back out.
      {"confronto", {RigaSensore1("Diversa in centrale")}, true},
      // An import that stops at an unreadable line: nothing of it stays.
      {"importazione fallita", {RigaSensore1("Mai salvata"), "31ZZZZ|"}, false},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    std::string testo;
    for (const auto& r : c.righe) testo += r + "\r\n";
    const std::string file = c.confronto ? PercorsoDati("CfgKadoRic.txt") : Dati("importa.txt");
    ASSERT_TRUE(ScriviFileAtomico(file, testo.data(), testo.size()));
    G().DatiModificati = 0;
    if (c.confronto) {
      G().Celle.MD5Atteso = CalcolaMD5File(file);
      EXPECT_TRUE(ConfrontaConfigurazioneRicevuta());
    } else {
      prompt->file = {file};
      finestra->Azione(QStringLiteral("Importadati1"))->trigger();
      EXPECT_NE(finestra->TestoMessaggio(finestra->NumeroMessaggi() - 2).find("Errore in lettura file di importazione"),
                std::string::npos);
    }
    ASSERT_EQ(std::memcmp(&G().Configurazione, prima.get(), sizeof(TConfigurazione)), 0);
    EXPECT_EQ(DescrizioneSullaPagina(), "Porta ingresso");
    EXPECT_TRUE(RigaContiene(1, "Porta ingresso"));
    EXPECT_EQ(G().TabellaCorrente, 1);
  }
}

}  // namespace
