#pragma once
// The frame trace window (FormDataScope): every frame the panel link sends
// and receives as hexadecimal lines, optionally time-stamped, with pause,
// clearing and recording of the same lines to a file in the data folder.
// The rules are TracciaDataScope's (supervision/core/form_data_scope_traccia.h);
// this window only holds the widgets.
//
// One instance per run, a separate window owned by the main window. It
// connects "Utility" > "DataScope" and the panel link's trace calls.

#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "supervision/core/form_data_scope_traccia.h"

class FormMain;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

inline constexpr std::string_view SuffissoTitoloDataScope = " - Visualizzazione Dati Trasmessi e Ricevuti";

class FormDataScope : public QWidget, private VistaDataScope {
  Q_OBJECT
 public:
  explicit FormDataScope(FormMain& principale);
  ~FormDataScope() override;

  // The link's trace calls.
  void ScriviDataScope(std::string_view prefisso, std::string_view trama) { traccia_.ScriviDataScope(prefisso, trama); }
  void ScriviDataScopeTesto(std::string_view prefisso, std::string_view testo) {
    traccia_.ScriviDataScopeTesto(prefisso, testo);
  }

  // ---- Handlers ----
  void DataScope1Click();  // the menu item: the window shown
  void B_AzzeraClick();
  void B_StartStopClick();
  void B_LogClick();

  // ---- Components ----
  QPlainTextEdit* LogDati() const { return logDati_; }
  QPushButton* B_Azzera() const { return bAzzera_; }
  QPushButton* B_StartStop() const { return bStartStop_; }
  QPushButton* B_Log() const { return bLog_; }
  QCheckBox* CB_tempo() const { return cbTempo_; }
  QLabel* L_file() const { return lFile_; }
  // The lines of LogDati.
  std::vector<std::string> Righe() const;
  const TracciaDataScope& Traccia() const { return traccia_; }

 protected:
  void showEvent(QShowEvent* evento) override;
  void hideEvent(QHideEvent* evento) override;

 private:
  // VistaDataScope
  void SvuotaRighe() override;
  void AggiungiRighe(const std::vector<std::string>& righe) override;
  MomentoTraccia Adesso() override;
  void RegistrazioneInterrotta(const std::string& file) override;

  void RegistrazioneFerma();

  FormMain& principale_;
  TracciaDataScope traccia_{*this};
  int tagLog_ = 0;  // 1 while recording
  QPlainTextEdit* logDati_ = nullptr;
  QPushButton* bAzzera_ = nullptr;
  QPushButton* bStartStop_ = nullptr;
  QPushButton* bLog_ = nullptr;
  QCheckBox* cbTempo_ = nullptr;
  QLabel* lFile_ = nullptr;
};
