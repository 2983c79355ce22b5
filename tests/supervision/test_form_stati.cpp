// The states page window, headless: the "Stati" item shows it, each tab sets
// its request and its grid's geometry, a right click shows the popup with the
// live state and its item sets the command cell, the device firmware update
// runs its dialogs through the prompt service. Then the page on the real
// panel link against the test panel: its states reach the arrays, the
// automatic refresh asks again, and a popup command reaches the panel.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "main/banco_collegamento.h"
#include "main/eventi_accessibili.h"
#include "main/prompt_qt.h"
#include "main/tastiera.h"
#include "supervision/core/destinatari_pannello.h"
#include "peer/centrale_applicativa.h"
#include "supervision/form_stati.h"
#include "supervision/sorveglianza_eventi.h"

namespace {

using CA = CentraleApplicativa;
using SC = StatiCentrale;

template <typename T>
T* Figlio(QWidget* w, const char* nome) {
  return w->findChild<T*>(QString::fromLatin1(nome));
}

QAction* Voce(QMenu* m, const char* nome) {
  for (QAction* a : m->actions())
    if (a->objectName() == QLatin1String(nome)) return a;
  return nullptr;
}

class FormStatiTest : public CollegamentoTest {
 protected:
  FormStati& Apri(FormMain& f) {
    stati = new FormStati(&f);
    // The item is usable while the panel link is up; without it the page is shown directly.
    if (f.Azione("Stati1")->isEnabled())
      f.Azione("Stati1")->trigger();
    else
      stati->show();
    EXPECT_TRUE(stati->isVisible());
    return *stati;
  }
  FormStati* stati = nullptr;
};

TEST_F(FormStatiTest, EachTabSetsItsRequestAndItsGridGeometry) {
  FormMain& f = Finestra();
  G().NumAree = 16;
  FormStati& s = Apri(f);
  EXPECT_EQ(s.windowTitle().toStdString(), G().TitoloPrincipale + " - Pagina stati");
  EXPECT_TRUE(s.Timer1()->isActive());
  // A grid that fits is shown whole; the sensors never fit and scroll; the
  // timers scroll only when the window is too low for their 16 rows.
  enum Scorre { No, Si, SeServe };
  struct Caso {
    int scheda;
    int righe, colonne, altezzaRiga;
    Scorre scorre;
  };
  const Caso casi[] = {
      {scheda::Uscite, 16, 16, 25, No},         {scheda::Concentratori, 4, 16, 36, No},
      {scheda::Aree, 1, 16, 25, No},            {scheda::ProgrammiOrari, 2, 16, 25, No},
      {scheda::Timer, 16, 16, 36, SeServe},     {scheda::Registri, 16, 16, 25, No},
      {scheda::Terminali, 1, 8, 36, No},        {scheda::Sensori, 32, 16, 36, Si},
  };
  auto* aggiorna = Figlio<QPushButton>(&s, "B_Aggiorna");
  for (const auto& c : casi) {
    SCOPED_TRACE(c.scheda);
    G().Celle.PaginaStatiRichiesta = 0;
    s.TabStati()->setCurrentIndex(c.scheda);
    EXPECT_EQ(G().Celle.PaginaStatiRichiesta, c.scheda + 1);
    EXPECT_FALSE(aggiorna->isEnabled());
    EXPECT_EQ(s.Modello()->rowCount(), c.righe);
    EXPECT_EQ(s.Modello()->columnCount(), c.colonne);
    EXPECT_EQ(s.GrigliaStati()->rowHeight(0), c.altezzaRiga);
    EXPECT_EQ(s.GrigliaStati()->columnWidth(0), 59);
    const QSize intera(c.colonne * 59 + 2, c.righe * c.altezzaRiga + 2);
    const bool scorre = s.GrigliaStati()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    if (c.scorre != SeServe) {
      EXPECT_EQ(scorre, c.scorre == Si);
    }
    if (scorre) {
      EXPECT_LT(s.GrigliaStati()->height(), intera.height());
      EXPECT_GE(s.GrigliaStati()->viewport()->width(), intera.width());
    } else {
      EXPECT_EQ(s.GrigliaStati()->size(), intera);
    }
    EXPECT_EQ(s.GrigliaIngressiRemoto()->isVisible(), c.scheda == scheda::Concentratori);
    // The cells paint without fault (the delegate reads the core's looks).
    s.GrigliaStati()->grab();
  }
  // The end of a request enables "Aggiorna"; closing ends every request.
  FineRichiestaStati();
  EXPECT_TRUE(aggiorna->isEnabled());
  aggiorna->click();
  EXPECT_EQ(G().Celle.PaginaStatiRichiesta, 1);
  s.close();
  EXPECT_EQ(G().Celle.PaginaStatiRichiesta, 0);
  EXPECT_EQ(G().PaginaStati.Scheda, -1);
  EXPECT_FALSE(s.Timer1()->isActive());
}

TEST_F(FormStatiTest, RightClickShowsTheLiveStateAndTheItemSetsTheCommand) {
  FormMain& f = Finestra();
  G().StatoAbilitazioni = 0x03;
  G().Configurazione.Sensori[37].descrizione = "Garage";
  FormStati& s = Apri(f);
  G().Sorveglianza.StatiSensori[37] = 15;  // "ESCL." active
  QTableView* g = s.GrigliaStati();
  const QPoint punto = g->visualRect(g->model()->index(2, 4)).center();
  QContextMenuEvent clic(QContextMenuEvent::Mouse, punto, g->viewport()->mapToGlobal(punto));
  QApplication::sendEvent(g->viewport(), &clic);
  QMenu* m = s.MenuMostrato();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->objectName(), "PopupMenuSensori");
  EXPECT_EQ(Voce(m, "MenuItem2")->text(), "Comando Sensore 37 - Garage");
  EXPECT_FALSE(Voce(m, "IncludiSensore")->isChecked());
  EXPECT_TRUE(Voce(m, "EscludiSensore")->isChecked());
  EXPECT_EQ(m->defaultAction(), Voce(m, "IncludiSensore"));
  Voce(m, "IncludiSensore")->trigger();
  EXPECT_EQ(G().Celle.ComandoSensore, 74);
  m->hide();

  struct Caso {
    int scheda, riga, colonna;
    const char* menu;
    const char* voce;
    int32_t CelleRichieste::*cella;
    int32_t valore;
  };
  const Caso casi[] = {
      {scheda::Uscite, 0, 1, "PopupMenuUscite", "DisattivaUscita", &CelleRichieste::ComandoUscita, 5},
      {scheda::Aree, 0, 2, "PopupMenuAree", "DisinserisciArea", &CelleRichieste::ComandoArea, 7},
      {scheda::Sensori, 0, 0, "PopupMenuSensori", "EscludiSensore", &CelleRichieste::ComandoSensore, 3},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.menu);
    s.TabStati()->setCurrentIndex(c.scheda);
    QMenu* menu = s.GrigliaStatiContextPopup(c.riga, c.colonna);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), c.menu);
    Voce(menu, c.voce)->trigger();
    EXPECT_EQ(G().Celle.*c.cella, c.valore);
  }
  // Without both enables, and on other tabs, no menu.
  s.TabStati()->setCurrentIndex(scheda::Timer);
  EXPECT_EQ(s.GrigliaStatiContextPopup(0, 0), nullptr);
  G().StatoAbilitazioni = 0x01;
  s.TabStati()->setCurrentIndex(scheda::Sensori);
  EXPECT_EQ(s.GrigliaStatiContextPopup(0, 0), nullptr);
}

// The whole page by keyboard: Tab reaches the grid and leaves it, the arrows
// move the current cell and select it as a click does, the menu key and
// Shift+F10 open the current cell's popup, Ctrl+Tab and Ctrl+Shift+Tab turn
// the tabs from every control; a screen reader reads the cells.
TEST_F(FormStatiTest, TheKeyboardReachesTheGridMovesItsCellOpensItsPopupAndTurnsTheTabs) {
  FormMain& f = FinestraConCollegamento(1);
  G().StatoAbilitazioni = 0x03;
  G().Configurazione.Sensori[3].descrizione = "Porta & finestra";
  for (int k : {1, 2}) {
    auto& c = G().Configurazione.Concentratori[static_cast<std::size_t>(k)];
    c.tipo = 3;
    c.primosensore = static_cast<uint16_t>(17 + 16 * (k - 1));
  }
  FormStati& s = Apri(f);
  Attiva(&s);
  ASSERT_EQ(QApplication::activeWindow(), &s);
  QTableView* g = s.GrigliaStati();
  s.TabStati()->setFocus();
  Premi(nullptr, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), g);

  // What a screen reader reads: the grid named by its page, each cell its text.
  QAccessibleInterface* tabella = QAccessible::queryAccessibleInterface(g);
  ASSERT_NE(tabella, nullptr);
  EXPECT_EQ(tabella->role(), QAccessible::Table);
  EXPECT_EQ(tabella->text(QAccessible::Name), "stati sensori");
  ASSERT_NE(tabella->tableInterface(), nullptr);
  QAccessibleInterface* cella = tabella->tableInterface()->cellAt(0, 2);
  ASSERT_NE(cella, nullptr);
  EXPECT_TRUE(cella->text(QAccessible::Name).startsWith(QStringLiteral("0003 "))) << cella->text(QAccessible::Name).toStdString();

  // Arrows move the current cell; the menu key and Shift+F10 open its popup.
  Premi(nullptr, Qt::Key_Right);
  Premi(nullptr, Qt::Key_Right);
  EXPECT_EQ(g->currentIndex(), g->model()->index(0, 2));
  for (auto [tasto, modificatori] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                     std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    SCOPED_TRACE(tasto);
    Premi(nullptr, tasto, modificatori);
    QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->objectName(), "PopupMenuSensori");
    EXPECT_EQ(Voce(m, "MenuItem2")->text(), "Comando Sensore 3 - Porta && finestra") << "'&' shown, no access key";
    m->hide();
  }

  // On the concentrators tab an arrow selects the next concentrator.
  s.TabStati()->setCurrentIndex(scheda::Concentratori);
  ASSERT_EQ(QApplication::focusWidget(), g);
  EXPECT_EQ(g->currentIndex(), g->model()->index(0, 0));
  EXPECT_EQ(tabella->text(QAccessible::Name), "stati concentratori");
  Premi(nullptr, Qt::Key_Right);
  EXPECT_EQ(G().Celle.ConcentratoreSelezionato, 2);
  EXPECT_EQ(G().Celle.RichiestaBloccoStati1, 0xA021);
  EXPECT_EQ(Figlio<QLabel>(&s, "L_Conc")->text().left(16), "Concentratore 2 ");
  Premi(nullptr, Qt::Key_Left);
  EXPECT_EQ(G().Celle.ConcentratoreSelezionato, 1);
  EXPECT_EQ(G().Celle.RichiestaBloccoStati1, 0xA011);

  // Tab leaves the grid for the next control.
  Premi(nullptr, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), g);
  EXPECT_EQ(g->currentIndex(), g->model()->index(0, 0));

  // Ctrl+Tab and Ctrl+Shift+Tab from every control, round the ends; the
  // keyboard goes to the tabs.
  for (QWidget* w : std::initializer_list<QWidget*>{g, s.TabStati(), Figlio<QCheckBox>(&s, "CB_RichestaStato")}) {
    SCOPED_TRACE(w->objectName().toStdString());
    w->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w);
    s.TabStati()->setCurrentIndex(scheda::Terminali);
    Premi(w, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(s.TabStati()->currentIndex(), scheda::Sensori);
    EXPECT_EQ(G().Celle.PaginaStatiRichiesta, scheda::Sensori + 1);
    Premi(w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(s.TabStati()->currentIndex(), scheda::Terminali);
    Premi(w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(s.TabStati()->currentIndex(), scheda::Registri);
    EXPECT_EQ(QApplication::focusWidget(), s.TabStati());
  }
}

// Opened from its menu item the page is the active window with the keyboard
// on its grid; a message box closed over it gives the keyboard back to the
// control that had it.
TEST_F(FormStatiTest, FromTheMenuThePageTakesTheKeyboardAndGetsItBackAfterABox) {
  FormMain& f = FinestraConCollegamento(1);
  stati = new FormStati(&f);
  Attiva(&f);
  ASSERT_EQ(QApplication::activeWindow(), &f);
  f.Abilita("Stati1", true);
  f.Azione("Stati1")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), stati);
  EXPECT_EQ(QApplication::focusWidget(), stati->GrigliaStati());

  auto* automatico = Figlio<QCheckBox>(stati, "CB_RichestaStato");
  automatico->setFocus();
  ImpostaPrompt(std::make_shared<ServizioPromptQt>());
  QTimer::singleShot(0, [] {
    if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) m->accept();
  });
  Prompt().Messaggio("Prova");
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), stati);
  EXPECT_EQ(QApplication::focusWidget(), automatico);
  ImpostaPrompt(prompt);
}

TEST_F(FormStatiTest, SelectingAConcentratorAndTheFirmwareUpdateWithScriptedDialogs) {
  FormMain& f = FinestraConCollegamento(1);  // a configuration open; the link stays down
  G().StatoAbilitazioni = 0x03;
  G().VersioneFirmware = 310;
  auto& k = G().Configurazione.Concentratori[2];
  k.tipo = 3;
  k.primosensore = 17;
  k.descrizione = "Piano terra";
  FormStati& s = Apri(f);
  s.TabStati()->setCurrentIndex(scheda::Concentratori);
  s.GrigliaStatiClick(0, 1);
  EXPECT_EQ(G().Celle.ConcentratoreSelezionato, 2);
  EXPECT_EQ(G().Celle.RichiestaBloccoStati1, 0xA011);
  EXPECT_EQ(Figlio<QLabel>(&s, "L_Conc")->text(), "Concentratore 2 - Piano terra - ZORODAD Indirizzo 1");
  EXPECT_TRUE(s.GrigliaIngressiRemoto()->isVisible());
  EXPECT_EQ(s.GrigliaIngressiRemoto()->model()->rowCount(), 1);
  auto* valori = Figlio<QCheckBox>(&s, "CB_valori_concentratore");
  auto* fw = Figlio<QPushButton>(&s, "B_aggiorna_conc");
  EXPECT_TRUE(valori->isVisible());
  EXPECT_TRUE(fw->isVisible());
  EXPECT_TRUE(fw->isEnabled());
  valori->setChecked(true);
  EXPECT_TRUE(G().PaginaStati.ValoriConcentratore);
  s.GrigliaIngressiRemoto()->grab();
  // Blink: the counter advances with the timer.
  const uint16_t prima = G().PaginaStati.ContatoreLampeggio;
  s.Timer1Timer();
  EXPECT_EQ(G().PaginaStati.ContatoreLampeggio, prima + 1);

  // The update: confirm, choose the file, confirm again; the file is not a
  // valid ".xrec", so it is refused before any upload.
  const std::string file = Dati("zrd.xrec");
  std::ofstream(file, std::ios::binary) << std::string(300, 'x');
  prompt->risposte = {Risposta::Si, Risposta::Si};
  prompt->file = {file};
  fw->click();
  ASSERT_GE(prompt->domande.size(), 3u);
  EXPECT_EQ(prompt->domande[0], "Confermi aggiornamento dei concentratori tipo ZORODAD?");
  EXPECT_EQ(prompt->domande[1], "Ricerca file FW da trasferire");
  EXPECT_EQ(prompt->domande[2], "Confermi l'invio di <" + file + ">\r\n ai concentratori tipo ZORODAD?");
  EXPECT_EQ(G().Celle.NomeFirmwareCentrale, "ZORODAD_FW.txt");
  EXPECT_EQ(G().Celle.DimensioneFwConcentratori, 300);
  EXPECT_EQ(G().Celle.ConcentratoreInAggiornamento, 2);
  EXPECT_FALSE(fw->isVisible());
  EXPECT_FALSE(valori->isVisible());
  EXPECT_EQ(Figlio<QLabel>(&s, "L_trasf_FW")->text(), "Trasferimento FW ai concentratori");
  EXPECT_EQ(Figlio<QProgressBar>(&s, "Barra_trasf_FW")->maximum(), 300);
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"File FW non valido"});
  // The panel's progress then reaches the page and the main window.
  G().StatoAbilitazioni = 0x0B;
  s.GrigliaStatiClick(0, 1);
  EXPECT_TRUE(Figlio<QGroupBox>(&s, "GB_Trasf")->isVisible());
  G().Celle.InizioTrasferimento = 0;
  ElaboraDatiConcentratore(std::string("\x08\x04\x04\x09", 4) + "00000096");
  EXPECT_EQ(Figlio<QLabel>(&s, "L_perc_trasf")->text(), "Trasmessi 150 byte");
  EXPECT_EQ(f.L_agg_fw_conc()->text(), "Aggiornamento fw concentratori in corso");
  // Closing with the device data stored saves the file without asking.
  const std::string dati = std::string("C31") + "ZRD-16  " + "Mar  3 2022 11:22:33" + "0564" +
                           std::string(32, '0') + std::string(20, '0');
  G().StatoAbilitazioni = 0x03;
  s.GrigliaStatiClick(0, 1);
  G().DatiModificati = 0;
  ElaboraDatiConcentratore(std::string("\x08\x04\x04\x09", 4) + dati);
  EXPECT_EQ(Figlio<QLabel>(&s, "L_dati_conc")->text().left(36).toStdString(), "ZRD-16 Rev HW: C - Rev SW: 3.1 - Mar");
  prompt->domande.clear();
  s.close();
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_EQ(G().DatiModificati, 0);
  auto letto = std::make_unique<TConfigurazione>();
  ASSERT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *letto));
  EXPECT_EQ(letto->Concentratori[2].revisione_HW, 'C');

  // Over unsaved edits of the user, closing asks nothing and writes nothing:
  // the device data stay in memory and the message list says so.
  new SorveglianzaEventi(f);
  const std::string salvato = LeggiFile(G().NomeFileConfigurazione);
  s.show();
  s.TabStati()->setCurrentIndex(scheda::Concentratori);
  s.GrigliaStatiClick(0, 1);
  G().DatiModificati = 1;
  ElaboraDatiConcentratore(std::string("\x08\x04\x04\x09", 4) + "D" + dati.substr(1));
  s.close();
  EXPECT_TRUE(prompt->domande.empty());
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(G().Configurazione.Concentratori[2].revisione_HW, 'D');
  EXPECT_EQ(LeggiFile(G().NomeFileConfigurazione), salvato);
  EXPECT_TRUE(HaMessaggio(std::string(AvvisoDispositiviDaSalvare), ColoreBlu));
}

// ---------------------------------------------------------------------------
// On the real link

// The remote inputs' grid is named by the concentrator it shows. The page
// is refreshed by every state the panel sends: the grid is named again only
// when its concentrator changes (a screen reader says the focused grid again
// at every change of its name).
TEST_F(FormStatiTest, TheInputsGridIsNamedAgainOnlyWhenItsConcentratorChanges) {
  FormMain& f = FinestraConCollegamento(1);
  G().StatoAbilitazioni = 0x03;
  G().VersioneFirmware = 310;
  for (int n : {2, 3}) {
    auto& k = G().Configurazione.Concentratori[static_cast<std::size_t>(n)];
    k.tipo = 3;
    k.primosensore = static_cast<uint16_t>(1 + 16 * n);
    k.descrizione = n == 2 ? "Piano terra" : "Primo piano";
  }
  FormStati& s = Apri(f);
  s.TabStati()->setCurrentIndex(scheda::Concentratori);
  s.GrigliaStatiClick(0, 1);
  QWidget* ingressi = s.GrigliaIngressiRemoto();
  ASSERT_TRUE(ingressi->isVisible());
  EXPECT_EQ(ingressi->accessibleName(), Figlio<QLabel>(&s, "L_Conc")->text());
  RegistroAccessibile registro;
  const auto nomi = [&] {
    std::vector<std::string> v;
    for (const auto& e : registro.DiTipo(QAccessible::NameChanged))
      if (e.oggetto == ingressi) v.push_back(e.nome);
    return v;
  };
  for (int stato = 0; stato < 3; ++stato) s.Aggiorna();
  EXPECT_EQ(nomi(), std::vector<std::string>{});
  s.GrigliaStatiClick(0, 2);
  EXPECT_EQ(G().Celle.ConcentratoreSelezionato, 3);
  EXPECT_EQ(nomi(), std::vector<std::string>{Figlio<QLabel>(&s, "L_Conc")->text().toStdString()});
  EXPECT_NE(nomi()[0].find("Primo piano"), std::string::npos);
  s.close();
}

class StatiCollegamento : public FormStatiTest {
 protected:
  void Prepara(banco::ServerCentrale& server) {
    server.prepara = [this](CentraleSimulata& c) {
      c.GestoreApplicazione = [this](std::string_view m) -> std::string {
        if (m == banco::ComandoVersione) return CA::EventoVersione(31, 0, 4);
        return pannello.Rispondi(m);
      };
      c.AccodaMessaggioSpontaneo(CA::ListaEventi({CA::RecordSistema(100, 187, 1, 0x03, 0)}));
    };
  }
  int Richieste(uint16_t rif) const {
    return static_cast<int>(std::count(pannello.richieste.begin(), pannello.richieste.end(), rif));
  }
  SC pannello;
  DestinatariPannello reali;
};

TEST_F(StatiCollegamento, TheTabAsksThePanelItsStatesArriveRefreshRepeatsAndCommandsReachIt) {
  banco::ServerCentrale server;
  ASSERT_TRUE(server.Ascolta());
  Prepara(server);
  pannello.stati[{10, 5}] = {10, 1};   // sensor 5 excluded
  pannello.stati[{10, 9}] = {2, 1};    // sensor 9 in alarm
  pannello.stati[{10, 600}] = {2, 1};  // no such sensor: skipped
  pannello.misure = {SC::RecordMisura(1, 11, 3000, 0x007B0000)};
  destinatariUsati = &reali;
  FormMain& f = FinestraConCollegamento(server.Porta(), 0);
  new SorveglianzaEventi(f);
  f.Azione("Primaria1")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([] { return G().StatoAbilitazioni == 0x03; }, 10000));

  FormStati& s = Apri(f);
  ASSERT_TRUE(banco::AttendiFinche([] { return G().Sorveglianza.StatiSensori[5] == 15; }, 10000));
  EXPECT_EQ(G().Sorveglianza.StatiSensori[9], 5);
  EXPECT_EQ(Richieste(0xA000), 1);
  // Without automatic refresh the request ends and "Aggiorna" is usable again.
  auto* aggiorna = Figlio<QPushButton>(&s, "B_Aggiorna");
  ASSERT_TRUE(banco::AttendiFinche([&] { return aggiorna->isEnabled(); }, 10000));
  EXPECT_EQ(G().Celle.PaginaStatiRichiesta, 0);

  // Automatic refresh: the tab is asked again and again.
  Figlio<QCheckBox>(&s, "CB_RichestaStato")->click();
  ASSERT_TRUE(banco::AttendiFinche([&] { return Richieste(0xA000) >= 4; }, 15000));

  // A command from the popup reaches the panel, and the refresh shows its effect.
  QMenu* m = s.GrigliaStatiContextPopup(0, 4);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->defaultAction(), Voce(m, "IncludiSensore"));
  Voce(m, "IncludiSensore")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return !pannello.comandi.empty(); }, 10000));
  EXPECT_EQ(pannello.comandi[0], std::string("\x08\x01\x03\x01\x03\xA0\x05", 7));
  ASSERT_TRUE(banco::AttendiFinche([] { return G().Sorveglianza.StatiSensori[5] == 14; }, 10000));

  // The PLC timers tab: measure records.
  s.TabStati()->setCurrentIndex(scheda::Timer);
  ASSERT_TRUE(banco::AttendiFinche([] { return G().Sorveglianza.ValoriTimer[1] == 123; }, 10000));
  EXPECT_GE(Richieste(0xAFF0), 1);
  s.close();
}

}  // namespace
