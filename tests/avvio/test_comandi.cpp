// Every menu item and button of the program's design has its handler once
// start-up has built the program, so a control renamed on one side, or a
// handler never joined, fails here; and a window that joins a handler to a
// main-window item that does not exist stops a debug build at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>

#include "editor/form_nuove_voci.h"
#include "editor/form_programmazione_centrali.h"
#include "main/form_main.h"
#include "programma_prova.h"
#include "supervision/form_stati.h"

namespace {

// The receivers of a signal of an object (QObject::receivers, reached the
// one way C++ lets a test reach a protected member).
struct Ricevitori : QObject {
  static int Di(const QObject& o, const QMetaMethod& segnale) {
    int (QObject::*ricevitori)(const char*) const = &Ricevitori::receivers;
    const QByteArray firma = QByteArray::number(QSIGNAL_CODE) + segnale.methodSignature();
    return (o.*ricevitori)(firma.constData());
  }
};

// What a control's handler would be joined to: a button's click, press and
// toggle, a button group's click and toggle, a menu item's trigger.
int RicevitoriDiComando(const QObject& o) {
  std::vector<QMetaMethod> segnali;
  if (qobject_cast<const QAction*>(&o)) {
    segnali = {QMetaMethod::fromSignal(&QAction::triggered)};
  } else if (qobject_cast<const QButtonGroup*>(&o)) {
    segnali = {QMetaMethod::fromSignal(&QButtonGroup::buttonClicked), QMetaMethod::fromSignal(&QButtonGroup::idClicked),
               QMetaMethod::fromSignal(&QButtonGroup::buttonToggled), QMetaMethod::fromSignal(&QButtonGroup::idToggled)};
  } else if (qobject_cast<const QAbstractButton*>(&o)) {
    segnali = {QMetaMethod::fromSignal(&QAbstractButton::clicked), QMetaMethod::fromSignal(&QAbstractButton::pressed),
               QMetaMethod::fromSignal(&QAbstractButton::released), QMetaMethod::fromSignal(&QAbstractButton::toggled)};
  }
  int n = 0;
  for (const QMetaMethod& s : segnali) n += Ricevitori::Di(o, s);
  return n;
}

// A command of the design: a control of a window found by its object name;
// an item of one of its menus (or of their submenus) found by object name,
// or by caption where the design gives the caption only.
struct Comando {
  const char* finestra;
  const char* menu;  // null: a control of the window
  const char* nome;
  bool perDidascalia = false;
};

constexpr const char* Principale = "FormMain";
constexpr const char* Editor = "FormProgrammazioneCentrali";
constexpr const char* PLC = "FormProgrammazionePLC";
constexpr const char* Console = "G_FormConsole";
constexpr const char* Stati = "FormStati";

const Comando Comandi[] = {
    // The main window's menus and buttons.
    {Principale, "File1", "Nuova1"},
    {Principale, "File1", "Apri1"},
    {Principale, "File1", "Salvaconnome1"},
    {Principale, "File1", "Copia1"},
    {Principale, "File1", "ModificaDescrizione"},
    {Principale, "File1", "Importadati1"},
    {Principale, "Esporta1", "dati1"},
    {Principale, "Programmazione1", "Tabelle1"},
    {Principale, "Programmazione1", "PLC1"},
    {Principale, "TCPIPPrimaria1", "Primaria1"},
    {Principale, "TCPIPPrimaria1", "PrimariaConrouter1"},
    {Principale, "TCPIPSecondaria1", "Secondaria1"},
    {Principale, "TCPIPSecondaria1", "SecondariaConrouter2"},
    {Principale, "Apriconnessione1", "Seriale1"},
    {Principale, "Connessione1", "Chiudiconnessione1"},
    {Principale, "Comandi1", "ResetCentrale1"},
    {Principale, "Comandi1", "Aggiornamentodata1"},
    {Principale, "Comandi1", "LetturaVersioneeRevisione1"},
    {Principale, "Comandi1", "Resetimpianto1"},
    {Principale, "Comandi1", "Resetrivelatoridifumo1"},
    {Principale, "Comandi1", "estlineadibackup1"},
    {Principale, "Comandi1", "RichiestadatiGSM1"},
    {Principale, "Comandi1", "Invioconfigurazioneveloce1"},
    {Principale, "Comandi1", "Ricezioneconfigurazioneveloce1"},
    {Principale, "Comandi1", "Confrontoconfigurazioneveloce1"},
    {Principale, "Comandi1", "Ricezioneblackboxveloce1"},
    {Principale, "Comandi1", "Resetsirene1"},
    {Principale, "Comandi1", "Setsirene1"},
    {Principale, "Utility1", "DataScope1"},
    {Principale, "Utility1", "Allarmi1"},
    {Principale, "Utility1", "Stati1"},
    {Principale, "Utility1", "StoricoAllarmi1"},
    {Principale, "Utility1", "BlackBox1"},
    {Principale, "Aggiornamentosoftware1", "Soloprogramma1"},
    {Principale, "Aggiornamentosoftware1", "Programmaeconfigurazioni1"},
    {Principale, "ConsoleTCP1", "ConsoleDiretta3"},
    {Principale, "ConsoleTCP1", "ConsoleConrouter3"},
    {Principale, "CollegamentoaConsoleKADO1", "Seriale2"},
    {Principale, "Help1", "N2"},
    {Principale, nullptr, "B_chiudi"},
    {Principale, nullptr, "B_cancella"},
    {"FormSelezionePortaSeriale", nullptr, "Btn_ok"},
    {"FormSelezionePortaSeriale", nullptr, "Btn_annulla"},
    // The configuration editor: its button panel, the pages' buttons, the
    // check boxes and radio group with a click handler of their own, the popup.
    {Editor, nullptr, "B_rx_singolo"},
    {Editor, nullptr, "B_rx_tutti"},
    {Editor, nullptr, "B_tx_singolo"},
    {Editor, nullptr, "B_tx_tutti"},
    {Editor, nullptr, "B_Stampa"},
    {Editor, nullptr, "B_EsportaCod"},
    {Editor, nullptr, "B_Importa"},
    {Editor, nullptr, "Btn_salva"},
    {Editor, nullptr, "B_utilizzo_sensori"},
    {Editor, nullptr, "CB_sens_RF"},
    {Editor, nullptr, "B_utilizzo_uscite"},
    {Editor, nullptr, "B_alloc_uscita"},
    {Editor, nullptr, "RB_usc_area"},
    {Editor, nullptr, "B_allocazione"},
    {Editor, nullptr, "B_imposta_descr"},
    {Editor, nullptr, "B_utilizzo_aree"},
    {Editor, nullptr, "CB_oraleg_auto"},
    {Editor, nullptr, "B_nuova_psw"},
    {Editor, nullptr, "B_nuovo_PIN"},
    {Editor, nullptr, "B_nuovo_PIN_INS"},
    {Editor, nullptr, "B_nuovo_PIN_DIS"},
    {Editor, nullptr, "B_associa"},
    {Editor, "PopupMenuConfigurazione", "CopiaSingolo"},
    {Editor, "PopupMenuConfigurazione", "CopiaMultiplo"},
    {Editor, "PopupMenuConfigurazione", "singolo1"},
    {Editor, "PopupMenuConfigurazione", "multiplo1"},
    {Editor, "PopupMenuConfigurazione", "singolo2"},
    {Editor, "PopupMenuConfigurazione", "multiplo2"},
    {"FormNuovaCentrale", nullptr, "Btn_ok"},
    {"FormNuovaCentrale", nullptr, "Btn_annulla"},
    {"FormNuovaPassword", nullptr, "Btn_ok"},
    {"FormNuovaPassword", nullptr, "Btn_annulla"},
    // The PLC editor.
    {PLC, nullptr, "B_rx_singolo"},
    {PLC, nullptr, "B_rx_tutti"},
    {PLC, nullptr, "B_tx_singolo"},
    {PLC, nullptr, "B_tx_tutti"},
    {PLC, nullptr, "Btn_salva"},
    {PLC, nullptr, "B_EsportaCod"},
    {PLC, nullptr, "B_Importa"},
    {PLC, nullptr, "B_stampa"},
    {PLC, "PopupPLC", "Inserisci riga", true},
    {PLC, "PopupPLC", "Cancella riga", true},
    {PLC, "PopupPLC", "Copia riga", true},
    {PLC, "PopupPLC", "Incolla riga", true},
    // Supervision: the alarm list, the states page, the black box, the frame trace.
    {"FormLogAllarmi", nullptr, "B_cancella"},
    {"FormLogAllarmi", nullptr, "B_ack"},
    {Stati, nullptr, "B_Aggiorna"},
    {Stati, nullptr, "CB_RichestaStato"},
    {Stati, nullptr, "B_aggiorna_conc"},
    {Stati, "PopupMenuSensori", "IncludiSensore"},
    {Stati, "PopupMenuSensori", "EscludiSensore"},
    {Stati, "PopupMenuUscite", "AttivaUscita"},
    {Stati, "PopupMenuUscite", "DisattivaUscita"},
    {Stati, "PopupMenuAree", "InserisciArea"},
    {Stati, "PopupMenuAree", "DisinserisciArea"},
    {"FormBlackBox", nullptr, "B_Richiesta"},
    {"FormBlackBox", nullptr, "B_salva"},
    {"FormBlackBox", nullptr, "B_leggi"},
    {"FormDataScope", nullptr, "B_Azzera"},
    {"FormDataScope", nullptr, "B_StartStop"},
    {"FormDataScope", nullptr, "B_Log"},
    // The service console, its calibration dialog and its data scope.
    {Console, "Configurazione1", "Set data e ora", true},
    {Console, "Configurazione1", "Reset centrale", true},
    {Console, "Configurazione1", "Azzera configurazioni", true},
    {Console, "Configurazione1", "Azzera Black Box", true},
    {Console, "DataScope1", "PortaConsolle1"},
    {Console, nullptr, "B_rd_conf"},
    {Console, nullptr, "B_tx_conf"},
    {Console, nullptr, "B_leggi"},
    {Console, nullptr, "B_salva"},
    {Console, nullptr, "B_azz_contatori"},
    {Console, nullptr, "B_Calibrazione"},
    {Console, nullptr, "B_azz_lista"},
    {Console, "PopupMenu_RF", "Associaasensore1"},
    {Console, "PopupMenu_RF", "Cancellaassociazioneasensore1"},
    {Console, "PopupMenu_RF", "Registrazionesirena1"},
    {Console, "PopupMenu_RF", "Confermaregistrazionesirena1"},
    {Console, "PopupMenu_Varco", "AssociaUtente"},
    {Console, "PopupMenu_Varco", "CancellaUtente"},
    {"G_FormCalibrazione", nullptr, "Btn_ok"},
    {"G_FormCalibrazione", nullptr, "Btn_chiudi"},
    {"G_FormDataScope232", nullptr, "B_Azzera"},
    {"G_FormDataScope232", nullptr, "B_StartStop"},
    {"G_FormDataScope232", nullptr, "B_Log"},
    {"G_FormDataScope232", nullptr, "RadioGroup1"},
};

// A window of the program by its object name (menus, also top-level, aside).
QWidget* FinestraDi(const char* nome) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(nome) && !qobject_cast<QMenu*>(w)) return w;
  return nullptr;
}

QString SenzaAcceleratore(QString testo) { return testo.remove(QLatin1Char('&')); }

// The controls a named control stands for: itself, or, for a group of
// radio buttons, each of them (joined one by one or through their group).
std::vector<const QObject*> Parti(const QObject& controllo) {
  if (qobject_cast<const QAbstractButton*>(&controllo) || qobject_cast<const QAction*>(&controllo)) return {&controllo};
  std::vector<const QObject*> parti;
  for (const QAbstractButton* b : controllo.findChildren<QAbstractButton*>()) parti.push_back(b);
  return parti;
}

bool HaGestore(const QObject& parte, int ricevitoriDiBase) {
  if (RicevitoriDiComando(parte) > ricevitoriDiBase) return true;
  const auto* b = qobject_cast<const QAbstractButton*>(&parte);
  return b && b->group() && RicevitoriDiComando(*b->group()) > 0;
}

using ComandiDelProgramma = ProgrammaTest;

TEST_F(ComandiDelProgramma, EveryMenuItemAndButtonOfTheDesignHasItsHandler) {
  // One recent file, so that "Apri recenti" has an item.
  const std::string recente = ScriviCentrale(cartella / "recente.fc5", 310, 2, "recente");
  ScriviVociIni({recente});
  Programma& p = Costruisci();
  // The new-password dialog is made when a page asks for a code, as here.
  FormNuovaPassword password(&p.editor);

  // A menu item holds, besides its handler, the link to the menu it is in.
  QMenu menu;
  const int ricevitoriVoce = RicevitoriDiComando(*menu.addAction(QStringLiteral("voce")));

  for (const Comando& c : Comandi) {
    SCOPED_TRACE(std::string(c.finestra) + " " + (c.menu ? c.menu : "") + " " + c.nome);
    QWidget* finestra = FinestraDi(c.finestra);
    ASSERT_NE(finestra, nullptr) << "no window";
    const QObject* controllo = nullptr;
    if (!c.menu) {
      controllo = finestra->findChild<QObject*>(QString::fromLatin1(c.nome));
    } else {
      const auto* m = finestra->findChild<QMenu*>(QString::fromLatin1(c.menu));
      ASSERT_NE(m, nullptr) << "no menu";
      for (const QAction* a : m->findChildren<QAction*>())
        if (c.perDidascalia ? SenzaAcceleratore(a->text()) == QString::fromUtf8(c.nome)
                            : a->objectName() == QLatin1String(c.nome))
          controllo = a;
    }
    ASSERT_NE(controllo, nullptr) << "no such control";
    const std::vector<const QObject*> parti = Parti(*controllo);
    EXPECT_FALSE(parti.empty()) << "a control that is neither a button, an item nor a group of buttons";
    for (const QObject* parte : parti)
      EXPECT_TRUE(HaGestore(*parte, c.menu ? ricevitoriVoce : 0)) << qPrintable(parte->objectName()) << ": no handler";
  }

  // The items of "Apri recenti" are made from the list of recent files.
  const QMenu* recenti = finestra->findChild<QMenu*>(QStringLiteral("Apririecenti1"));
  ASSERT_NE(recenti, nullptr);
  ASSERT_EQ(recenti->actions().size(), 1);
  EXPECT_TRUE(HaGestore(*recenti->actions().front(), ricevitoriVoce));
}

// A window joining its handler to a main-window item that was renamed (here:
// taken away) stops a debug build as it is created, naming the item.
TEST_F(ComandiDelProgramma, AWindowJoiningAnItemThatDoesNotExistStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "a release build logs it and goes on";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  finestra = std::make_unique<FormMain>(cartella.str());
  EXPECT_DEATH(
      {
        delete finestra->Azione(QStringLiteral("Stati1"));
        FormStati stati(finestra.get());
      },
      "no menu item \"Stati1\"");
  // With the item there, the window joins it.
  FormStati stati(finestra.get());
  EXPECT_TRUE(finestra->Azione(QStringLiteral("Stati1"))->isEnabled());
#endif
}

}  // namespace
