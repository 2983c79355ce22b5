/*
 * Connects the editor window to the transfer and codec functions. Its buttons call
 * RichiediElemento, InviaTabella and the others with this object as their window interface, and
 * those functions call back the methods here to show titles, progress, errors and received
 * elements. Each update goes to the editor, to the PLC editor's widgets when its hooks give them,
 * and to the main window when there is one. The constructor registers this object as the codec
 * view, and the destructor clears that only if it is still the registered view, so a newer
 * instance stays connected.
 */
#include "editor/trasferimenti_finestra.h"

#include <algorithm>

#include <QLabel>
#include <QProgressBar>

#include "editor/controlli_editor.h"
#include "editor/core/esportazione_tabelle.h"
#include "editor/form_programmazione_centrali.h"
#include "main/form_main.h"
#include "protocollo/collegamento.h"
#include "model/colori.h"
#include "model/globali.h"

TrasferimentiEditor::TrasferimentiEditor(FormProgrammazioneCentrali& editor, FormMain* principale)
    : QObject(&editor), editor_(editor), principale_(principale) {
  setObjectName(QStringLiteral("TrasferimentiEditor"));
  editor_.Collega(QStringLiteral("B_rx_singolo"), [this] { B_rx_singoloClick(); });
  editor_.Collega(QStringLiteral("B_rx_tutti"), [this] { B_rx_tuttiClick(); });
  editor_.Collega(QStringLiteral("B_tx_singolo"), [this] { B_tx_singoloClick(); });
  editor_.Collega(QStringLiteral("B_tx_tutti"), [this] { B_tx_tuttiClick(); });
  editor_.Collega(QStringLiteral("B_EsportaCod"), [this] { B_EsportaCodClick(); });
  editor_.Collega(QStringLiteral("B_Importa"), [this] { B_ImportaClick(); });
  ImpostaVistaCodec(this);
}

TrasferimentiEditor::~TrasferimentiEditor() {
  if (&VistaDelCodec() == this) ImpostaVistaCodec(nullptr);
}

// ---- The buttons ----

void TrasferimentiEditor::B_rx_singoloClick() { RichiediElemento(*this, editor_.ElementoSelezionato()); }
void TrasferimentiEditor::B_rx_tuttiClick() { RichiediTabella(*this); }
void TrasferimentiEditor::B_tx_singoloClick() { InviaElemento(*this, editor_.ElementoSelezionato()); }
void TrasferimentiEditor::B_tx_tuttiClick() { InviaTabella(*this); }
void TrasferimentiEditor::B_EsportaCodClick() { EsportaTabella(*this); }
void TrasferimentiEditor::B_ImportaClick() { ImportaTabella(*this); }

// ---- What the rules and the codec ask of the windows ----

void TrasferimentiEditor::DisabilitaTrasferimenti() { editor_.DisabilitaTrasferimenti(); }

void TrasferimentiEditor::TitoloOperazione(const std::string& titolo) {
  const QString testo = QString::fromStdString(titolo);
  editor_.L_TipoOperazione()->setText(testo);
  // The PLC label is updated only when its hook is set and returns a widget.
  if (QLabel* plc = editor_.ganciPLC.tipoOperazione ? editor_.ganciPLC.tipoOperazione() : nullptr) plc->setText(testo);
  if (principale_) principale_->L_TipoOperazione()->setText(testo);
}

void TrasferimentiEditor::MostraProgresso() { editor_.MostraProgresso(); }
void TrasferimentiEditor::NascondiProgresso() { editor_.NascondiProgresso(); }
void TrasferimentiEditor::AggiornaComandi() { editor_.AggiornaComandi(); }
void TrasferimentiEditor::RidisegnaGriglia() { editor_.RidisegnaGriglia(); }
void TrasferimentiEditor::CopiaGrigliaSalva() { editor_.CopiaGrigliaSalva(); }

void TrasferimentiEditor::AvviaTimerChiusuraCfg() {
  // Starting an already running QTimer restarts it, which is why the restart below is the same
  // call.
  if (principale_) principale_->TimerChiusuraCfg()->start(IntervalloChiusuraCfg);
}

void TrasferimentiEditor::RiavviaTimerChiusuraCfg() { AvviaTimerChiusuraCfg(); }

void TrasferimentiEditor::FermaTimerChiusuraCfg() {
  if (principale_) principale_->TimerChiusuraCfg()->stop();
}

void TrasferimentiEditor::TestoProgresso(const std::string& testo) {
  const QString t = QString::fromStdString(testo);
  editor_.L_ProgressoOperazione()->setText(t);
  if (QLabel* plc = editor_.ganciPLC.progressoOperazione ? editor_.ganciPLC.progressoOperazione() : nullptr)
    plc->setText(t);
  if (principale_) principale_->L_ProgressoOperazione()->setText(t);
}

QProgressBar* TrasferimentiEditor::BarraPLC() const {
  return editor_.ganciPLC.barraProgresso ? editor_.ganciPLC.barraProgresso() : nullptr;
}

void TrasferimentiEditor::PosizioneProgresso(int32_t posizione) {
  for (QProgressBar* barra : {editor_.BarraProgresso(), BarraPLC()})
    if (barra) barra->setValue(std::clamp(posizione, barra->minimum(), barra->maximum()));
}

void TrasferimentiEditor::MassimoProgresso(int32_t massimo) {
  // Negative maxima become 0.
  for (QProgressBar* barra : {editor_.BarraProgresso(), BarraPLC()})
    if (barra) barra->setMaximum(std::max(0, massimo));
}

void TrasferimentiEditor::ElementoRicevuto(int32_t tabella, int32_t n) {
  // Table 13 goes only to the PLC hook, never to the editor's pages.
  if (tabella == 13) {
    // The PLC editor redraws its own rows, while it shows the program.
    if (editor_.ganciPLC.mostraRigaPLC) editor_.ganciPLC.mostraRigaPLC(n);
    return;
  }
  // A hidden editor refreshes nothing.
  if (!editor_.Visibile()) return;
  SpinEdit* selettore = editor_.Selettore(tabella);
  // Uses -1 when the table has no selector.
  const int32_t mostrato = selettore ? static_cast<int32_t>(selettore->Valore()) : -1;
  const RinfrescoRicevuto r = RinfrescoElementoRicevuto(tabella, n, G().TabellaCorrente, mostrato);
  // A zero field means that part needs no refresh.
  if (r.grigliaRiga != 0) editor_.RigaGriglia(r.grigliaRiga, n);
  if (r.pagina != 0) editor_.MostraElemento(r.pagina, n);
}

void TrasferimentiEditor::Errori(const std::vector<std::string>& righe) {
  // Without a main window, the error lines are dropped.
  if (!principale_) return;
  principale_->MostraMessaggi();
  for (const auto& r : righe) principale_->ScriviMessaggio(r, ColoreRosso);
  // A blank line follows each batch of errors.
  principale_->ScriviMessaggio("", ColoreBlu);
}

void TrasferimentiEditor::MessaggioErrore(const std::string& testo) { Errori({testo}); }
