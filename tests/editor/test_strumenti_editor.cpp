// The editor's tools as windows: the allocation page picked by double-click,
// the usage lists in the memo window, copy and paste through the handlers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>

#include "prova_strumenti.h"
#include "editor/core/utilizzo.h"
#include "editor/form_allocazioni.h"
#include "editor/strumenti_editor.h"
#include "main/form_memo.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace {

using StrumentiTest = ProvaStrumenti;

TEST_F(StrumentiTest, AllocazioneSceltaConDoppioClic) {
  TConfigurazione& c = G().Configurazione;
  c.Concentratori[1].tipo = 1;
  c.Concentratori[1].primosensore = 17;
  c.Sensori[100].descrizione = "Corridoio \xE8";  // Windows-1252 è
  StrumentiEditor strumenti;
  FormAllocazioni& f = strumenti.Allocazioni();
  EXPECT_EQ(f.GrigliaAllocazione()->objectName(), QStringLiteral("GrigliaAllocazione"));

  // Sensor 100 is cell (3, 6).
  QTimer::singleShot(0, &f, [&f] {
    f.GrigliaAllocazioneMouseMove(3, 6);
    f.GrigliaAllocazioneDblClick();
  });
  EXPECT_EQ(strumenti.ScegliSensore(), 100);
  EXPECT_EQ(f.windowTitle().toStdString(), G().TitoloPrincipale + " - Allocazione sensori");

  // The grid's own double-click signal picks the cell it names.
  QTimer::singleShot(0, &f, [&f] { emit f.GrigliaAllocazione()->doubleClicked(f.GrigliaAllocazione()->model()->index(1, 4)); });
  EXPECT_EQ(strumenti.ScegliSensore(), 21);

  // Closed without a double-click: 0, even after the mouse passed over a cell.
  QTimer::singleShot(0, &f, [&f] {
    f.GrigliaAllocazioneMouseMove(3, 6);
    f.reject();
  });
  EXPECT_EQ(strumenti.ScegliSensore(), 0);

  const ModelloAllocazione& m = *f.Modello();
  EXPECT_EQ(m.rowCount(), 32);
  EXPECT_EQ(m.columnCount(), 16);
  EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("17 (1)"));
  EXPECT_EQ(m.data(m.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(0, 200, 0));
  EXPECT_EQ(m.data(m.index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(m.data(m.index(6, 3), Qt::ToolTipRole).toString(), QString::fromUtf8("Sensore 100 - Corridoio è"));
}

TEST_F(StrumentiTest, ListeUtilizzoNelMemo) {
  TConfigurazione& c = G().Configurazione;
  G().NumAree = 32;
  c.Aree[3].descrizione = "Uffici";
  c.Aree[3].telecomando = 7;
  c.Sensori[1].area = 4;
  StrumentiEditor strumenti;
  strumenti.B_utilizzo_sensoriClick(7);
  FormMemo& memo = strumenti.Memo();
  EXPECT_TRUE(memo.isVisible());
  EXPECT_EQ(memo.windowTitle(), QStringLiteral("Utilizzo del sensore 7"));
  EXPECT_EQ(memo.Memo1()->toPlainText(),
            QStringLiteral("Area  3 - Uffici - telecomando\n\n\n") + QString::fromLatin1(FineListaUtilizzo));

  // Another list replaces the content of the window already shown.
  strumenti.B_utilizzo_areeClick(4);
  EXPECT_EQ(memo.windowTitle(), QStringLiteral("Utilizzo dell'area 4"));
  EXPECT_EQ(memo.Memo1()->toPlainText(), QStringLiteral("Sensore   1 - \n\n") + QString::fromLatin1(FineListaUtilizzo));
  strumenti.B_utilizzo_usciteClick(5);
  EXPECT_EQ(memo.Memo1()->toPlainText(), QString::fromLatin1(FineListaUtilizzo));
}

TEST_F(StrumentiTest, CopiaEIncollaDalMenu) {
  TConfigurazione& c = G().Configurazione;
  for (int n = 1; n <= 512; ++n) c.Sensori[n].integrazione = n;
  StrumentiEditor strumenti;
  int32_t selezionato = 10;
  std::vector<int32_t> righe;
  int mostrati = 0;
  std::vector<VociIncolla> voci;
  strumenti.ElementoSelezionato = [&] { return selezionato; };
  strumenti.DimensioneTabella = [](int32_t t) { return t == 1 ? 512 : 256; };
  strumenti.AggiornaRigaGrigliaElemento = [&](int32_t n) { righe.push_back(n); };
  strumenti.MostraElementoCorrente = [&] { ++mostrati; };
  strumenti.AbilitaIncolla = [&](const VociIncolla& v) { voci.push_back(v); };

  G().TabellaCorrente = 1;
  prompt->input = {"3"};
  strumenti.CopiaMultiploClick();  // sensors 10..12
  ASSERT_EQ(voci.size(), 1u);
  EXPECT_TRUE(voci[0].incolla && voci[0].singolo && !voci[0].multiplo);

  selezionato = 511;
  strumenti.Singolo1Click();
  EXPECT_EQ(c.Sensori[511].integrazione, 10);
  EXPECT_EQ(c.Sensori[512].integrazione, 11);
  EXPECT_EQ(righe, (std::vector<int32_t>{511, 512}));
  EXPECT_EQ(mostrati, 1);
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(prompt->messaggi,
            std::vector<std::string>{"Incollati 2 elementi su 3: l'ultimo elemento utilizzabile è il 512"});

  // On the outputs page the sensors' copy offers nothing and pastes nothing.
  G().TabellaCorrente = 2;
  strumenti.PaginaMostrata();
  EXPECT_FALSE(voci.back().incolla);
  G().DatiModificati = 0;
  strumenti.singolo2Click();
  EXPECT_EQ(G().DatiModificati, 0);

  // Back on the sensors the page show has the last word; a new copy
  // offers the paste again, and a paste of several copies asks how many.
  G().TabellaCorrente = 1;
  const std::size_t chiamate = voci.size();
  strumenti.PaginaMostrata();
  EXPECT_EQ(voci.size(), chiamate);
  selezionato = 5;
  strumenti.CopiaSingoloClick();
  EXPECT_TRUE(voci.back().incolla && voci.back().multiplo);
  selezionato = 100;
  prompt->input = {"2"};
  strumenti.multiplo2Click();
  EXPECT_EQ(c.Sensori[100].integrazione, 5);
  EXPECT_EQ(c.Sensori[101].integrazione, 5);
  EXPECT_EQ(c.Sensori[102].integrazione, 102);
  EXPECT_EQ(prompt->domande.back(), "Impostare le copie richieste (max. 413)");
}

}  // namespace
