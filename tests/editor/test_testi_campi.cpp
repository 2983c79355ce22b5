// A description pasted into a text field with line feeds, TABs and "|":
// the record, the grid, the report, the export and the panel peer all hold
// the same text, and the panel hands it back unchanged.

#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include "editor/core/esportazione_tabelle.h"
#include "editor/trasferimenti_finestra.h"
#include "fixture_editor.h"
#include "pannello_in_linea.h"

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

}  // namespace
