// A description pasted into a text field with line feeds, TABs and "|":
// the record, the grid, the report, the export and the panel peer all hold
// the same text, and the panel hands it back unchanged. A text from the file
// changes only where the user changes it, on every page.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include "editor/core/esportazione_tabelle.h"
#include "editor/trasferimenti_finestra.h"
#include "fixture_editor.h"
#include "pannello_in_linea.h"
#include "../main/tastiera.h"
#include "model/default.h"

namespace {

class TestiCampi : public EditorTest {};

TEST_F(TestiCampi, DescrizioneIncollataUgualeInRecordReportEsportazioneECentrale) {
  Editor({&CreaPaginaSensori});
  new TrasferimentiEditor(*editor, finestra.get());  // the codec's view, as in the program
  ApriPopolata(310);
  auto& cfg = G().Configurazione;
  PannelloInLinea::ImpostaRecord();
  G().VersioneFirmware = 310;
  G().StatoAbilitazioni = 0x03;

  // The panel keeps the fields of every sensor it is sent and gives them back when asked.
  std::map<int, std::string> sulPannello;
  ParametriApplicazione pa;
  pa.elementi[31] = 512;
  pa.campi = [&](int, int n) { return sulPannello[n]; };
  PannelloInLinea pannello(pa);
  auto& centrale = pannello.centrale;
  auto& banco = pannello.banco;
  auto& sp = G().StatoProtocollo;
  ASSERT_TRUE(pannello.Connetti());

  editor->show();
  QApplication::setActiveWindow(editor.get());
  editor->MostraScheda(1);
  editor->Selettore(1)->Digita(QStringLiteral("1"));
  editor->AggiornaComandi();

  // Pasted over the whole description.
  auto* descrizione = Trova<CampoTesto>("E_sensore_descrizione");
  descrizione->setFocus();
  descrizione->selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("Riga uno\nRiga due|x;y\tTAB fine"));
  descrizione->paste();
  const std::string atteso = "Riga uno Riga due/x;y TAB fine";
  EXPECT_EQ(descrizione->text().toStdString(), atteso);
  EXPECT_EQ(cfg.Sensori[1].descrizione.str(), atteso);
  EXPECT_EQ(Cella(1, 1), atteso);
  EXPECT_EQ(editor->Pagina(1)->RigaReport(1).at("descrizione"), atteso);
  // The export line carries it too; ";" becomes "," there, as the line's own separator.
  const std::string esportazione = TestoEsportazioneTabella(1);
  EXPECT_NE(esportazione.find(";Riga uno Riga due/x,y TAB fine;"), std::string::npos);

  // "invia item": one element message whose description is one field, as stored.
  ASSERT_TRUE(Bottone("B_tx_singolo")->isEnabled());
  Bottone("B_tx_singolo")->click();
  ASSERT_EQ(sp.CodiceTrasferimento, 51);
  ASSERT_TRUE(banco.AvanzaFinche([&] { return sp.CodiceTrasferimento == 0 && sp.ModoTrasferimento == 0; }, 60000));
  ASSERT_EQ(centrale.ElementiRicevuti.size(), 1u);
  const std::string& e = centrale.ElementiRicevuti.front();
  ASSERT_EQ(e.substr(0, 6), "510001");
  const std::string campi = e.substr(6);
  EXPECT_NE(("|" + campi).find("|" + atteso + "|"), std::string::npos) << campi;
  EXPECT_EQ(campi.find_first_of("\t\r\n"), std::string::npos);

  // Wiped here, asked back: the same text returns.
  sulPannello[1] = campi;
  cfg.Sensori[1].descrizione = "altro";
  editor->AggiornaComandi();
  prompt->risposte = {Risposta::Si};  // the unsaved changes may go
  ASSERT_TRUE(Bottone("B_rx_singolo")->isEnabled());
  Bottone("B_rx_singolo")->click();
  ASSERT_EQ(sp.CodiceTrasferimento, 31);
  ASSERT_TRUE(banco.AvanzaFinche([&] { return sp.CodiceTrasferimento == 0 && sp.ModoTrasferimento == 0; }, 60000));
  EXPECT_EQ(cfg.Sensori[1].descrizione.str(), atteso);
  editor->MostraElemento(1, 1);
  EXPECT_EQ(descrizione->text().toStdString(), atteso);
  editor->hide();
}

// Pages whose field takes fewer characters than the record holds: the
// users', gates' and test groups' descriptions (39 of 40) and the telephone
// number (14 digits of 15). A record text filled to the record's capacity
// (from a file, from the panel) keeps every character under a paste, the
// cursor at its start, middle, end or exactly at the excess; the paste is
// cut, and said.
TEST_F(TestiCampi, IncollatoSuUnTestoPiuLungoDellaPaginaNonTogliNulla) {
  struct Pagina {
    FabbricaPagina fabbrica;
    int tabella;
    const char* campo;
    int capacita;
  };
  auto& c = G().Configurazione;
  const Pagina pagine[] = {
      {&CreaPaginaUtenti, 18, "E_utente_descrizione", 40},
      {&CreaPaginaVarchi, 17, "E_varco_descrizione", 40},
      {&CreaPaginaGruppiTest, 16, "E_gruppoT_descrizione", 40},
      {&CreaPaginaTelefoni, 15, "E_telefono_numero", 15},
  };
  // Element 2 of each page's table.
  const auto registrato = [&](int tabella) {
    switch (tabella) {
      case 18: return c.Utenti[2].descrizione.str();
      case 17: return c.Varchi[2].descrizione.str();
      case 16: return c.GruppiTest[2].descrizione.str();
      default: return c.Telefoni[2].numero.str();
    }
  };
  for (const Pagina& p : pagine) {
    SCOPED_TRACE(p.campo);
    Editor({p.fabbrica});
    ApriPopolata(330);
    std::string pieno;
    for (int i = 0; i < p.capacita; ++i) pieno += static_cast<char>('0' + i % 10);
    c.Utenti[2].descrizione = pieno;
    c.Varchi[2].descrizione = pieno;
    c.GruppiTest[2].descrizione = pieno;
    c.Telefoni[2].numero = pieno;
    editor->MostraScheda(p.tabella);
    editor->Selettore(p.tabella)->Digita(QStringLiteral("2"));
    auto* campo = Trova<CampoTesto>(p.campo);
    ASSERT_NE(campo, nullptr);
    ASSERT_EQ(campo->maxLength(), p.capacita - 1);
    ASSERT_EQ(campo->text().toStdString(), pieno);
    // 2 characters put in, 3 past the page's limit: the cursor after them at 3.
    for (const int cursore : {0, 1, p.capacita / 2, p.capacita}) {
      SCOPED_TRACE(cursore);
      campo->setCursorPosition(cursore);
      const int righe = finestra->NumeroMessaggi();
      QGuiApplication::clipboard()->setText(QStringLiteral("12"));
      Premi(campo, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
      EXPECT_EQ(registrato(p.tabella), pieno);
      EXPECT_EQ(campo->text().toStdString(), pieno);
      ASSERT_EQ(finestra->NumeroMessaggi(), righe + 2);
      EXPECT_NE(finestra->TestoMessaggio(righe).find("tenuti " + std::to_string(p.capacita - 1) +
                                                     " caratteri, tolti: \"12\""),
                std::string::npos)
          << finestra->TestoMessaggio(righe);
    }
    editor.reset();
  }
}

// A description read from the file holding "|", a TAB, a line feed, an
// undefined byte and trailing blanks: one key typed into it stores that key
// and nothing else; the file saved holds the rest as it was.
TEST_F(TestiCampi, UnTastoInUnaDescrizioneDalFileCambiaSoloQuelTasto) {
  Editor({&CreaPaginaSensori});
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  r->versione_firmware = 330;
  const std::string dalFile = "Porta|retro\tnord\n\x81 ";
  r->Sensori[3].descrizione = dalFile;
  const std::string nome = Dati("testi.fc5");
  ASSERT_TRUE(SalvaConfigurazione(nome, *r));
  ASSERT_TRUE(finestra->ApriFileCentrale(nome));
  editor->show();
  editor->MostraScheda(1);
  editor->Selettore(1)->Digita(QStringLiteral("3"));
  auto* descrizione = Trova<CampoTesto>("E_sensore_descrizione");
  descrizione->setFocus();
  descrizione->setCursorPosition(5);
  Premi(descrizione, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  const std::string atteso = "Portax|retro\tnord\n\x81 ";
  EXPECT_EQ(G().Configurazione.Sensori[3].descrizione.str(), atteso);
  EXPECT_EQ(G().DatiModificati, 1);
  Bottone("Btn_salva")->click();
  auto salvato = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(LeggiInizioFile(nome, salvato.get(), sizeof(TConfigurazione)));
  EXPECT_EQ(salvato->Sensori[3].descrizione.str(), atteso);
  editor->hide();
}

}  // namespace
