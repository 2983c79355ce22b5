// The console's reception pages against the board peer over TCP: access,
// radio and long-range receptions arrive in their grids and in the plant's
// CSV files; the gate selector goes out with the A requests; the pop-up
// menus queue their payloads for the next U request; a transmitter is
// associated through the allocation page; a badge goes to the users page.

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include "../console/banco_scheda.h"
#include "programma_prova.h"
#include "console/pagine_ricezioni_console.h"
#include "editor/controlli_editor.h"
#include "editor/form_allocazioni.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/strumenti_editor.h"
#include "editor/trasferimenti_finestra.h"
#include "main/tastiera.h"
#include "model/file_configurazione.h"
#include "model/globali.h"

namespace {

std::string LeggiTutto(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string Cella(QTableView* g, int riga, int colonna) {
  return g->model()->index(riga, colonna).data().toString().toStdString();
}

bool RichiestaScheda(const SchedaConsole& s, const std::string& inizio) {
  for (const auto& r : s.richieste)
    if (r.rfind(inizio, 0) == 0) return true;
  return false;
}

// The reception pages' controls and pop-up items, found by name.
class RicezioniEditor : public ProgrammaTest {
 protected:
  template <typename T>
  T* Controllo(const char* nome) const {
    return ProgrammaTest::Controllo<T>(programma->console, nome);
  }
  std::string TestoDi(const char* nome) const { return Controllo<QLabel>(nome)->text().toStdString(); }
};

TEST_F(RicezioniEditor, RicezioniDallaScheda) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  server.scheda.versione = "323";
  auto& s = server.scheda;
  s.datiU = {"00000E10" "0102ABCDC506073509" "05" "0007", "00000E10" "0102ABCDC406073509" "05" "0000"};
  s.datiA = {"03" "31" "000F1206" "000D", "04" "30" "00000005" "0000"};
  s.datiF = {"00000E10" "02" "FFFFFFFE" "00000007" "0E" "03" "1F"};
  Programma& p = Costruisci();
  ApriCentrale(server.PortaCentrale(), 310);
  FormConsole& c = p.console;
  PagineRicezioniConsole* pagine = &p.ricezioniConsole;
  FormProgrammazioneCentrali* editor = &p.editor;
  auto& cfg = G().Configurazione;
  cfg.Sensori[7].flags = 0x80;
  cfg.Sensori[7].descrizione = "Porta";
  cfg.Utenti[13].descrizione = "Bianchi";
  cfg.Utenti[13].flags = 0x02;  // "accesso con PIN"
  const std::string fileRF = G().CartellaConfigurazioni + "/" + G().FileRxRF;
  const std::string fileCA = G().CartellaConfigurazioni + "/" + G().FileRxCA;
  const std::string fileLR = G().CartellaConfigurazioni + "/" + G().FileRxLR;
  std::filesystem::remove(fileRF);

  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return TestoDi("L_timeout") == "Kado connessa in LAN"; }, 3000));
  auto* bAzz = Controllo<QPushButton>("B_azz_lista");
  EXPECT_FALSE(bAzz->isVisible());

  // Radio page.
  c.Pagine()->setCurrentIndex(3);
  QTableView* rf = Controllo<QTableView>("GridSensoriRF");
  ASSERT_TRUE(banco::AttendiFinche([&] { return rf->model()->rowCount() == 2; }, 3000));
  EXPECT_TRUE(bAzz->isVisible());
  EXPECT_EQ(rf->model()->headerData(3, Qt::Horizontal).toString().toStdString(), " Dati ricevuti dai sensori RF");
  EXPECT_GE(rf->columnWidth(6), QFontMetrics(rf->font()).horizontalAdvance(QString::fromStdString(Cella(rf, 0, 6))))
      << "the association column holds its text";
  EXPECT_EQ(Cella(rf, 0, 0), "1");
  EXPECT_EQ(Cella(rf, 0, 1), "01-01-1990 01:00:00");
  EXPECT_EQ(Cella(rf, 0, 3), "01 02 AB CD C5 06 07 35 09 ");
  EXPECT_EQ(Cella(rf, 0, 4), "S-PROGRAMMAZIONE");
  EXPECT_EQ(Cella(rf, 0, 6), "Sensore 7 - Porta");
  EXPECT_EQ(Cella(rf, 1, 6), "Non associato a sensore");
  // The last row is the current one, drawn highlighted.
  EXPECT_EQ(pagine->Core().Corrente(ListaSensoriRF), 2);
  EXPECT_EQ(rf->model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(rf->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
  EXPECT_FALSE(rf->grab().isNull());  // the cells' own drawing
  EXPECT_EQ(LeggiTutto(fileRF),
            "data ricezione;concentratore;dati RF;segnalazione;valore RSSI;sensore associato;\r\n"
            "01-01-1990 01:00:00;05;01 02 AB CD C5 06 07 35 09 ;S-PROGRAMMAZIONE; 433 - medio;Sensore 7 - Porta;\r\n"
            "01-01-1990 01:00:00;05;01 02 AB CD C4 06 07 35 09 ;S-ALLARME       ; 433 - medio;"
            "Non associato a sensore;\r\n");

  // Siren registration: enabled on the programming row, queued for the next U.
  G().VersioneFirmware = 310;
  EXPECT_EQ(pagine->MenuAttaccato(ListaSensoriRF), nullptr);
  pagine->GridSensoriRFClick(2);
  auto* sirena = Controllo<QAction>("Registrazionesirena1");
  EXPECT_FALSE(sirena->isEnabled());
  pagine->GridSensoriRFClick(1);
  EXPECT_TRUE(sirena->isEnabled());
  EXPECT_EQ(pagine->MenuAttaccato(ListaSensoriRF), Controllo<QMenu>("PopupMenu_RF"));
  sirena->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return RichiestaScheda(s, "U0R05"); }, 3000));
  EXPECT_TRUE(G().Console.DatiComandoU.empty());

  // Association through the allocation page, the panel link down.
  pagine->GridSensoriRFClick(2);
  QTimer::singleShot(0, [] {
    FormAllocazioni& a = StrumentiEditorCorrenti()->Allocazioni();
    a.GrigliaAllocazioneMouseMove(6, 0);  // sensor 7
    a.GrigliaAllocazioneDblClick();
  });
  Controllo<QAction>("Associaasensore1")->trigger();
  EXPECT_EQ(cfg.Sensori[7].numero_RF, 0xABCD);
  EXPECT_EQ(Cella(rf, 1, 6), "Sensore 7 - Porta");
  EXPECT_EQ(prompt->messaggi.back(), "Inviare la configurazione del sensore alla centrale");
  ASSERT_TRUE(banco::AttendiFinche([&] { return RichiestaScheda(s, "U0A007 C0 ABCD"); }, 3000));
  pagine->B_azz_listaClick();
  EXPECT_EQ(rf->model()->rowCount(), 0);

  // Access page: the gate selector goes out with the request.
  Controllo<QComboBox>("CB_varco")->setCurrentIndex(2);
  c.Pagine()->setCurrentIndex(5);
  EXPECT_FALSE(bAzz->isVisible());
  QTableView* acc = Controllo<QTableView>("GridUtentiAccessi");
  ASSERT_TRUE(banco::AttendiFinche([&] { return acc->model()->rowCount() == 2; }, 3000));
  EXPECT_TRUE(RichiestaScheda(s, "A002"));
  EXPECT_EQ(Cella(acc, 0, 4), "*********");
  EXPECT_EQ(Cella(acc, 0, 5), "13 - Bianchi");
  EXPECT_EQ(Cella(acc, 1, 3), "Uscita");
  EXPECT_EQ(Cella(acc, 1, 5), "tessera non assegnata");
  EXPECT_NE(LeggiTutto(fileCA).find("3;Entrata;*********;13 - Bianchi;\r\n"), std::string::npos);

  // Badge hand-over: the real number, on the users page of the editor.
  pagine->GridUtentiAccessiClick(2);
  EXPECT_FALSE(Controllo<QAction>("CancellaUtente")->isEnabled());
  pagine->GridUtentiAccessiClick(1);
  EXPECT_TRUE(Controllo<QAction>("CancellaUtente")->isEnabled());
  prompt->risposte = {Risposta::Si};
  Controllo<QAction>("AssociaUtente")->trigger();
  EXPECT_EQ(G().BadgeDaAssociare, "987654");
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(editor->B_associa()->isVisible());
  EXPECT_EQ(editor->PageProgrammazione()->currentWidget()->objectName().toStdString(), "TabUtenti");
  EXPECT_EQ(editor->Selettore(18)->Valore(), 1);
  editor->B_associa()->click();
  EXPECT_EQ(cfg.Utenti[1].tessera.str(), "987654");
  EXPECT_FALSE(editor->B_associa()->isVisible());
  pagine->GridUtentiAccessiClick(1);
  // Cancel: user 13's card back to "0", shown on the page.
  Controllo<QAction>("CancellaUtente")->trigger();
  EXPECT_TRUE(G().BadgeDaAssociare.empty());
  EXPECT_EQ(cfg.Utenti[13].tessera.str(), "0");
  EXPECT_EQ(editor->Selettore(18)->Valore(), 13);

  // Long-range page.
  c.Pagine()->setCurrentIndex(6);
  QTableView* lr = Controllo<QTableView>("GridDatiLoRa");
  ASSERT_TRUE(banco::AttendiFinche([&] { return lr->model()->rowCount() == 1; }, 3000));
  EXPECT_EQ(Cella(lr, 0, 3), "-2");
  EXPECT_EQ(Cella(lr, 0, 5), "0xe: CADUTA ");
  EXPECT_EQ(LeggiTutto(fileLR), "data ricezione;ripetitore;Serial ID;SynCounter;PayLoad;Vbatt;FrameCnt;\r\n"
                                "01-01-1990 01:00:00;2;-2;7;0xe: CADUTA ;3: Batt < 100;31;\r\n");

  // A new console connection starts with empty lists.
  c.ApriConsole();
  for (QTableView* g : {rf, acc, lr}) EXPECT_EQ(g->model()->rowCount(), 0);
  EXPECT_EQ(pagine->MenuAttaccato(ListaAccessi), nullptr);
}

// A transmitter associated with the keys alone, as an installer without a
// mouse does it: on the radio list the menu key opens the row's popup on
// "Associa a sensore", Enter opens the allocation page on the grid, the
// arrows reach sensor 7, Enter picks it. The board gets the association,
// the keyboard is back on the list, and the program closed with "Sì" has
// written it into the file.
TEST_F(RicezioniEditor, UnTrasmettitoreAssociatoConLaSolaTastieraRestaNelFile) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  server.scheda.versione = "323";
  server.scheda.datiU = {"00000E10" "0102ABCDC506073509" "05" "0007", "00000E10" "0102ABCDC406073509" "05" "0000"};
  Programma& p = Costruisci();
  ApriCentrale(server.PortaCentrale(), 310);
  const std::string file = G().NomeFileConfigurazione;
  auto& cfg = G().Configurazione;
  cfg.Sensori[7].flags = 0x80;
  cfg.Sensori[7].descrizione = "Porta";
  finestra->show();
  FormConsole& c = p.console;
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return TestoDi("L_timeout") == "Kado connessa in LAN"; }, 3000));
  c.Pagine()->setCurrentIndex(3);
  QTableView* rf = Controllo<QTableView>("GridSensoriRF");
  ASSERT_TRUE(banco::AttendiFinche([&] { return rf->model()->rowCount() == 2; }, 3000));
  Attiva(&c);
  rf->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(rf->currentIndex().row(), 1) << "the transmitter not yet associated";

  Premi(rf, Qt::Key_Menu);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->activeAction(), Controllo<QAction>("Associaasensore1"));
  QWidget* fuocoNellaPagina = nullptr;
  QTimer::singleShot(0, [&] {
    // Inside the page's own loop, once it has taken the keyboard.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    auto* pagina = qobject_cast<FormAllocazioni*>(QApplication::activeModalWidget());
    if (!pagina) return;
    fuocoNellaPagina = QApplication::focusWidget();
    for (int i = 0; i < 6; ++i) Premi(nullptr, Qt::Key_Right);
    Premi(nullptr, Qt::Key_Return);
    if (pagina->isVisible()) pagina->reject();
  });
  Premi(menu, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_NE(fuocoNellaPagina, nullptr) << "the allocation page never opened";
  EXPECT_EQ(fuocoNellaPagina->objectName().toStdString(), "GrigliaAllocazione");
  EXPECT_EQ(cfg.Sensori[7].numero_RF, 0xABCD);
  EXPECT_EQ(Cella(rf, 1, 6), "Sensore 7 - Porta");
  EXPECT_EQ(QApplication::focusWidget(), rf) << "the keyboard is back on the list";
  ASSERT_TRUE(banco::AttendiFinche([&] { return RichiestaScheda(server.scheda, "U0A007 C0 ABCD"); }, 3000));

  // The program closed as a window manager closes it, the changes saved.
  prompt->risposte = {Risposta::Si};
  QCloseEvent chiusura;
  QCoreApplication::sendEvent(finestra->windowHandle(), &chiusura);
  EXPECT_TRUE(chiusura.isAccepted());
  EXPECT_FALSE(c.isVisible());
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(file, *letto));
  EXPECT_EQ(letto->Sensori[7].numero_RF, 0xABCD);
  EXPECT_EQ(letto->Sensori[7].descrizione.str(), "Porta");
}

}  // namespace
