#pragma once
// The editor's transfers in the windows: connects "richiedi item",
// "richiedi tabella", "invia item", "invia tabella", "esporta (cod)" and
// "importa (cod)" of the editor's button panel to their rules
// (editor/core/trasferimenti_editor.h, editor/core/esportazione_tabelle.h),
// carries out what those rules ask of the windows, and is the element
// codec's view: progress texts and bars, titles, the end-of-reception timer,
// the grid rows and pages of the elements it stores, its error lines.
//
// One instance per run, a child of the editor; created after the editor
// by start-up (src/avvio/avvio.cpp). The main window may be absent (editor tests).

#include <string>
#include <vector>

#include <QObject>

#include "editor/core/trasferimenti_editor.h"
#include "model/codec.h"

class FormMain;
class FormProgrammazioneCentrali;
class QProgressBar;

class TrasferimentiEditor : public QObject, public EffettiTrasferimento, public VistaCodec {
  Q_OBJECT
 public:
  TrasferimentiEditor(FormProgrammazioneCentrali& editor, FormMain* principale);
  ~TrasferimentiEditor() override;

  // ---- The buttons ----
  void B_rx_singoloClick();
  void B_rx_tuttiClick();
  void B_tx_singoloClick();
  void B_tx_tuttiClick();
  void B_EsportaCodClick();
  void B_ImportaClick();

  // ---- EffettiTrasferimento and VistaCodec ----
  void DisabilitaTrasferimenti() override;
  void TitoloOperazione(const std::string& titolo) override;
  void MostraProgresso() override;
  void RidisegnaGriglia() override;
  void CopiaGrigliaSalva() override;
  void AvviaTimerChiusuraCfg() override;
  void FermaTimerChiusuraCfg() override;
  void Errori(const std::vector<std::string>& righe) override;

  // ---- VistaCodec ----
  void NascondiProgresso() override;
  void AggiornaComandi() override;
  void TestoProgresso(const std::string& testo) override;
  void PosizioneProgresso(int32_t posizione) override;
  void MassimoProgresso(int32_t massimo) override;
  void RiavviaTimerChiusuraCfg() override;
  void ElementoRicevuto(int32_t tabella, int32_t n) override;
  void MessaggioErrore(const std::string& testo) override;

 private:
  QProgressBar* BarraPLC() const;  // null without a PLC editor

  FormProgrammazioneCentrali& editor_;
  FormMain* principale_;
};
