#pragma once
// The console's data scope window (G_FormDataScope232): the channel selector
// that asks the board to relay another panel port, the concentrator filter,
// the lines of the relayed traffic and of the console's own requests and
// replies, pause, clearing and recording to a file. The rules are
// DataScopeConsole's (console/core/data_scope.h); this window only holds the
// widgets.
//
// One instance per run, created at start and opened from the console's
// "DataScope" > "KADO" menu. Lines are put into LogDati once per turn of the
// event loop, so a burst of relayed traffic never holds the window, and only
// while it shows: hidden, it keeps them until it shows, so that a screen
// reader is not told of a trace nobody sees growing many times a second.

#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "console/core/data_scope.h"
#include "console/form_console.h"

class FormMain;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

inline constexpr const char* TitoloDataScopeConsole = "Visualizzazione Dati Trasmessi e Ricevuti dalla centrale";

class FormDataScope232 : public QWidget, private UscitaDataScope {
  Q_OBJECT
 public:
  FormDataScope232(FormMain& principale, FormConsole& console);
  ~FormDataScope232() override;

  DataScopeConsole& DataScope() { return ds_; }

  // ---- Handlers ----
  // The selector's item (0..7) chosen by the user.
  void RadioGroup1Click(int voce);
  void CB_concentratoriChange(int indice);
  void B_AzzeraClick();
  void B_StartStopClick();
  void B_LogClick();
  // The console's "Comandi" menu.
  void AbilitaMenuConsole(bool abilitato);

  // ---- Components ----
  QPlainTextEdit* LogDati() const { return logDati_; }
  // The lines of LogDati, those still waiting included.
  std::vector<std::string> Righe();
  int VoceCanale() const;

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  // UscitaDataScope
  void AggiungiRiga(std::string_view riga) override;
  void SvuotaRighe() override;
  MomentoTraccia Adesso() override;
  void RegistrazioneInterrotta(const std::string& file) override;

  void Svuota();  // the waiting lines into LogDati
  // The selector on PC, shown without sending anything.
  void MostraSuPC();
  // FormShow / FormClose: back to the console's own channel.
  void SelezionaPC();
  void MostraFiltro(const VistaFiltroConcentratore& v);
  void RegistrazioneFerma();

  FormMain& principale_;
  QPointer<FormConsole> console_;  // gone before this window at the end of a run
  DataScopeConsole ds_;
  QString inAttesa_;  // lines not yet in LogDati
  // They go in once the events in hand are handled: a call posted to this
  // window, not a timer, since they wait for no time.
  bool svuotaInAttesa_ = false;
  int tagLog_ = 0;    // 1 while recording
  bool centrata_ = false;

  QPlainTextEdit* logDati_ = nullptr;
  QPushButton* bAzzera_ = nullptr;
  QPushButton* bStartStop_ = nullptr;
  QPushButton* bLog_ = nullptr;
  QCheckBox* cbTempo_ = nullptr;
  QWidget* panelCanali_ = nullptr;
  QGroupBox* radioGroup1_ = nullptr;
  QButtonGroup* voci_ = nullptr;
  QWidget* panelTipo_ = nullptr;
  QCheckBox* cbSoloDati_ = nullptr;
  QWidget* panelConc_ = nullptr;
  QComboBox* cbConcentratori_ = nullptr;
  QLabel* lTipo_ = nullptr;
};

// The data scope window of this run (null before it is created and after it is gone).
FormDataScope232* G_FormDataScope232();
