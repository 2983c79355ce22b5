/*
 * Connects the console's reception pages and its system-page refresh to the editor windows.
 * EditorPerRicezioni answers the reception pages' requests: it picks a sensor, refreshes a changed
 * sensor, and opens the user table. It also hands out EffettiInvio, which passes a one-element
 * send's effects to the editor's transfers and to the PLC editor's title label. Every window is
 * held by a QPointer, so a window destroyed earlier is skipped, not touched.
 */
#include "main/avvio.h"

#include <string>

#include <QLabel>
#include <QObject>
#include <QPointer>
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

// Table numbers in the form that the editor's Selettore, MostraElemento, MostraScheda and
// RigaGriglia take.
constexpr int TabellaSensori = 1;
constexpr int TabellaSistema = 9;
constexpr int TabellaUtenti = 18;
constexpr int TabellaDataOra = 21;

// The one-element send shown on the editor, the PLC editor and the main window.
class EffettiInvio : public EffettiTrasferimento {
 public:
  EffettiInvio(TrasferimentiEditor& trasferimenti, FormProgrammazionePLC* plc)
      : trasferimenti_(&trasferimenti), plc_(plc) {}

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

  // Returns 0 once the tools window is gone.
  int32_t ScegliSensore() override { return strumenti_ ? strumenti_->Allocazioni().Scegli() : 0; }

  void SensoreModificato(int32_t n) override {
    FormProgrammazioneCentrali* e = editor_;
    // Acts only while the editor shows and the sensors table is current.
    if (!e || !e->isVisible() || G().TabellaCorrente != TabellaSensori) return;
    SpinEdit* s = e->Selettore(TabellaSensori);
    // The element pages are redrawn only when sensor n is the one selected; its grid row is
    // refreshed in every case.
    if (s && s->Valore() == n) e->MostraElemento(TabellaSensori, n);
    e->RigaGriglia(TabellaSensori, n);
  }

  EffettiTrasferimento& Trasferimenti() override { return effettiInvio_; }

  void BadgeAllEditor() override {
    FormProgrammazioneCentrali* e = editor_;
    if (!e) return;
    // Read before MostraScheda. If the editor was hidden, row 1 is clicked before it is shown, so
    // that a user is selected.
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
    // The row is chosen first, so the window comes up already on user u.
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

}  // namespace

void CollegaRicezioniAllEditor(PagineRicezioniConsole& pagine, const FinestreEditor& editor) {
  // Parented to the pages in its constructor, so it is destroyed with them.
  pagine.ImpostaEditor(new EditorPerRicezioni(pagine, editor));
}

void CollegaConsoleAllEditor(FormProgrammazioneCentrali& editor) {
  // The captured QPointer makes the callback do nothing once the editor is destroyed.
  G().Console.AggiornaPagineSistema = [e = QPointer<FormProgrammazioneCentrali>(&editor)] {
    if (!e) return;
    e->MostraElemento(TabellaSistema, 1);
    e->MostraElemento(TabellaDataOra, 1);
    e->RigaGriglia(TabellaSistema, 1);
  };
}
