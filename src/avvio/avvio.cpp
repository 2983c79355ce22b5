#include "avvio/avvio.h"

#include <string>

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "console/core/data_scope.h"
#include "console/core/ricezioni.h"
#include "console/form_console.h"
#include "console/form_data_scope.h"
#include "console/pagine_misure_console.h"
#include "console/pagine_ricezioni_console.h"
#include "editor/controlli_editor.h"
#include "editor/form_allocazioni.h"
#include "editor/form_nuove_voci.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/form_programmazione_plc.h"
#include "editor/strumenti_editor.h"
#include "editor/trasferimenti_finestra.h"
#include "main/collegamento_qt.h"
#include "main/form_main.h"
#include "main/impostazioni.h"
#include "main/trasferimenti_pannello.h"
#include "model/globali.h"
#include "supervision/destinatari_collegamento.h"
#include "supervision/form_black_box.h"
#include "supervision/form_data_scope.h"
#include "supervision/form_stati.h"
#include "supervision/sorveglianza_eventi.h"

namespace {

constexpr int TabellaSensori = 1;
constexpr int TabellaSistema = 9;
constexpr int TabellaUtenti = 18;
constexpr int TabellaDataOra = 21;

// The editor's windows another subsystem reaches.
struct FinestreEditor {
  FormProgrammazioneCentrali& editor;
  TrasferimentiEditor& trasferimenti;  // its transfer, export and import buttons
  StrumentiEditor& strumenti;          // the sensor allocation page
  FormProgrammazionePLC& plc;
};

// The one-element send shown on the editor, the PLC editor and the main window.
class EffettiInvio : public EffettiTrasferimento {
 public:
  EffettiInvio(TrasferimentiEditor& trasferimenti, FormProgrammazionePLC& plc)
      : trasferimenti_(&trasferimenti), plc_(&plc) {}

  void DisabilitaTrasferimenti() override {
    if (trasferimenti_) trasferimenti_->DisabilitaTrasferimenti();
  }

  void TitoloOperazione(const std::string& titolo) override {
    // The editor's and the main window's titles, then the PLC editor's.
    if (trasferimenti_) trasferimenti_->TitoloOperazione(titolo);
    if (plc_) plc_->L_TipoOperazione()->setText(QString::fromStdString(titolo));
  }

  void MostraProgresso() override {
    if (trasferimenti_) trasferimenti_->MostraProgresso();
  }

 private:
  QPointer<TrasferimentiEditor> trasferimenti_;
  QPointer<FormProgrammazionePLC> plc_;
};

// What the console's receptions do in the editor's windows; lives as long
// as the reception pages it serves.
class EditorPerRicezioni : public QObject, public AmbienteRicezioni {
 public:
  EditorPerRicezioni(PagineRicezioniConsole& pagine, const FinestreEditor& f)
      : QObject(&pagine), editor_(&f.editor), strumenti_(&f.strumenti), effettiInvio_(f.trasferimenti, f.plc) {}

  int32_t ScegliSensore() override { return strumenti_ ? strumenti_->Allocazioni().Scegli() : 0; }

  void SensoreModificato(int32_t n) override {
    FormProgrammazioneCentrali* e = editor_;
    if (!e || !e->isVisible() || G().TabellaCorrente != TabellaSensori) return;
    SpinEdit* s = e->Selettore(TabellaSensori);
    if (s && s->Valore() == n) e->MostraElemento(TabellaSensori, n);
    e->RigaGriglia(TabellaSensori, n);
  }

  EffettiTrasferimento& Trasferimenti() override { return effettiInvio_; }

  void BadgeAllEditor() override {
    FormProgrammazioneCentrali* e = editor_;
    if (!e) return;
    const bool nascosto = !e->isVisible();
    e->MostraScheda(TabellaUtenti);
    if (nascosto) {
      e->Grid_datiClick(1);
      e->show();
      e->raise();
    }
    // After the page change, which hides them.
    if (e->L_associa()) e->L_associa()->show();
    if (e->B_associa()) e->B_associa()->show();
  }

  void UtenteNellEditor(int32_t u) override {
    FormProgrammazioneCentrali* e = editor_;
    if (!e) return;
    e->MostraScheda(TabellaUtenti);
    e->Grid_datiClick(u);
    if (!e->isVisible()) {
      e->show();
      e->raise();
    }
  }

 private:
  QPointer<FormProgrammazioneCentrali> editor_;
  QPointer<StrumentiEditor> strumenti_;
  EffettiInvio effettiInvio_;
};

// The console's receptions reach the editor: the allocation page to pick a
// sensor, the sensors and users pages, the progress of the one-element send.
void CollegaRicezioniAllEditor(PagineRicezioniConsole& pagine, const FinestreEditor& editor) {
  pagine.ImpostaEditor(new EditorPerRicezioni(pagine, editor));
}

// The service console's changes of the system block (read from the board,
// loaded from its file) are shown on the editor's system and date-time pages.
void CollegaConsoleAllEditor(FormProgrammazioneCentrali& editor) {
  G().Console.AggiornaPagineSistema = [e = QPointer<FormProgrammazioneCentrali>(&editor)] {
    if (!e) return;
    e->MostraElemento(TabellaSistema, 1);
    e->MostraElemento(TabellaDataOra, 1);
    e->RigaGriglia(TabellaSistema, 1);
  };
}

}  // namespace

Programma CreaProgramma(FormMain& principale) {
  // The panel link (a child of the main window); created first, since the
  // main window's start resets the protocol through it and the windows
  // below hook onto it.
  auto* collegamento = new CollegamentoQt(principale);
  // File transfers with the panel: menus, downloads announced on the link.
  new TrasferimentiPannello(principale);
  // The frame trace and the black box window (after the link and the transfers they hook into).
  new FormDataScope(principale);
  auto* blackBox = new FormBlackBox(principale);
  // The configuration editor (a window of its own, owned by the main window)
  // and its transfer, export and import buttons.
  auto* editor = new FormProgrammazioneCentrali(&principale);
  auto* trasferimentiEditor = new TrasferimentiEditor(*editor, &principale);
  // Copy and paste, printing, usage lists and the sensor allocation page of the editor.
  StrumentiEditor* strumenti = CollegaStrumentiEditor(*editor);
  new FormNuovaCentrale(&principale);
  // The PLC program editor (after the editor, whose progress and transfer buttons it shares).
  auto* plc = new FormProgrammazionePLC(&principale);
  // The service console window (hidden until a console connection opens),
  // its measure and reception pages and its data scope of the panel ports.
  auto* console = new FormConsole(principale);
  auto* misure = new PagineMisureConsole(*console);
  auto* ricezioni = new PagineRicezioniConsole(*console);
  new FormDataScope232(principale, *console);
  // Event decoding, alarm list and alarm history.
  new SorveglianzaEventi(principale);
  // States page: live states, element commands, device data and firmware.
  auto* stati = new FormStati(&principale);

  // The subsystems wired to each other.
  CollegaRicezioniAllEditor(*ricezioni, {*editor, *trasferimentiEditor, *strumenti, *plc});
  CollegaConsoleAllEditor(*editor);
  // The shell's interfaces joined to the cores: the panel's messages to the
  // supervision core's receivers, the settings' boards' codes to the console's
  // data scope.
  new DestinatariCollegamento(*collegamento, *blackBox);
  ImpostaDestinazioneCodiciSchede(ImpostaCodiciTipiConcentratore);

  return {principale, *collegamento, *editor, *trasferimentiEditor, *strumenti, *plc,
          *console,   *misure,       *ricezioni, *stati};
}
