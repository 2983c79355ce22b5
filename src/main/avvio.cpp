#include "main/avvio.h"

#include <string>

#include <QLabel>
#include <QPushButton>
#include <QString>

#include "console/core/ricezioni.h"
#include "console/pagine_ricezioni_console.h"
#include "editor/controlli_editor.h"
#include "editor/form_allocazioni.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/form_programmazione_plc.h"
#include "editor/strumenti_editor.h"
#include "editor/trasferimenti_finestra.h"
#include "model/globali.h"

namespace {

constexpr int TabellaSensori = 1;
constexpr int TabellaUtenti = 18;

TrasferimentiEditor* TrasferimentiDellEditor() {
  FormProgrammazioneCentrali* e = EditorCentrali();
  return e ? e->findChild<TrasferimentiEditor*>(QStringLiteral("TrasferimentiEditor")) : nullptr;
}

// The one-element send shown on the editor, the PLC editor and the main window.
class EffettiInvio : public EffettiTrasferimento {
 public:
  void DisabilitaTrasferimenti() override {
    if (TrasferimentiEditor* t = TrasferimentiDellEditor()) t->DisabilitaTrasferimenti();
  }

  void TitoloOperazione(const std::string& titolo) override {
    // The editor's and the main window's titles, then the PLC editor's.
    if (TrasferimentiEditor* t = TrasferimentiDellEditor()) t->TitoloOperazione(titolo);
    if (FormProgrammazionePLC* plc = EditorPLC()) plc->L_TipoOperazione()->setText(QString::fromStdString(titolo));
  }

  void MostraProgresso() override {
    if (TrasferimentiEditor* t = TrasferimentiDellEditor()) t->MostraProgresso();
  }
};

// What the console's receptions do in the editor's windows.
class EditorPerRicezioni : public AmbienteRicezioni {
 public:
  int32_t ScegliSensore() override {
    StrumentiEditor* s = StrumentiEditorCorrenti();
    return s ? s->Allocazioni().Scegli() : 0;
  }

  void SensoreModificato(int32_t n) override {
    FormProgrammazioneCentrali* e = EditorCentrali();
    if (!e || !e->isVisible() || G().TabellaCorrente != TabellaSensori) return;
    SpinEdit* s = e->Selettore(TabellaSensori);
    if (s && s->Valore() == n) e->MostraElemento(TabellaSensori, n);
    e->RigaGriglia(TabellaSensori, n);
  }

  EffettiTrasferimento& Trasferimenti() override { return effettiInvio_; }

  void BadgeAllEditor() override {
    FormProgrammazioneCentrali* e = EditorCentrali();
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
    FormProgrammazioneCentrali* e = EditorCentrali();
    if (!e) return;
    e->MostraScheda(TabellaUtenti);
    e->Grid_datiClick(u);
    if (!e->isVisible()) {
      e->show();
      e->raise();
    }
  }

 private:
  EffettiInvio effettiInvio_;
};

}  // namespace

void CollegaRicezioniAllEditor(PagineRicezioniConsole& pagine) {
  static EditorPerRicezioni editor;
  pagine.ImpostaEditor(&editor);
}
