#pragma once
// The main window: menus, status panels, the message list, opening and saving
// configuration files, the recent-file list and the program-wide error
// handler. One instance per run, reachable through FinestraPrincipale().
//
// Menu items are QActions found by the designer names of their components
// (Azione("Apri1")); a submenu is found by the name of its menu action
// (Azione("Connessione1")) and its QMenu by the same name (Menu(...)). Items
// whose command belongs to another window exist from the start but stay
// disabled until that window connects its handler with Collega(); from then
// on they follow the enabled state that the menu logic asks for (Abilita).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "main/file_recenti.h"
#include "main/orologio_finestre.h"

class QAction;
class QEventLoopLocker;
class QLabel;
class QListWidget;
class QMenu;
class QWidget;
struct TConfigurazione;

inline constexpr const char* TitoloBase = "Configuratore KADO Vers. 5.40";

class FormMain : public QMainWindow {
  Q_OBJECT
 public:
  // cartellaProgramma: the folder of the program file (tests pass a temporary
  // folder, which then also holds the INI file and the data folder "dati");
  // empty = the executable's folder, with the INI file and the data folder
  // in the user's XDG folders (CartellaDatiUtente, FileIniUtente). Creating
  // the window loads the recent-file list and installs the error handler.
  explicit FormMain(const std::string& cartellaProgramma = {}, QWidget* parent = nullptr);
  ~FormMain() override;

  // Start-up after the windows are created: date and time format, connection
  // menus, folders, settings, menus of an open configuration, tooltips.
  // False when the data folder cannot be created (the message has been shown
  // and the program must end).
  bool Avvia();

  // ---- Menus ----
  QAction* Azione(const QString& nome) const;
  QMenu* Menu(const QString& nome) const;
  // Connects a handler to the item and makes it usable. An item of that
  // name must exist: a debug build stops the program when none does, a
  // release build logs it and gives null.
  QAction* Collega(const QString& nome, std::function<void()> gestore);
  // The enabled state the menu logic asks for; an item not yet connected stays disabled.
  void Abilita(const QString& nome, bool abilitata);
  static void Abilita(QAction* azione, bool abilitata);
  // The state asked for (also for an item not yet connected).
  bool AbilitazioneRichiesta(const QString& nome) const;

  // ---- Message list (PanelMemo, ListBox1) ----
  void ScriviMessaggio(const std::string& testo, uint32_t colore);
  int NumeroMessaggi() const;
  std::string TestoMessaggio(int riga) const;
  uint32_t ColoreMessaggio(int riga) const;
  void MostraMessaggi();  // shows PanelMemo
  QListWidget* ListBox1() const { return listBox1_; }
  QWidget* PanelMemo() const { return panelMemo_; }

  // ---- Status panels and labels ----
  QLabel* SB1_P0() const { return sb_[0]; }  // open file name
  QLabel* SB1_P1() const { return sb_[1]; }  // connection
  QLabel* SB1_P2() const { return sb_[2]; }  // link state
  QLabel* SB2_P0() const { return sb_[3]; }  // version text
  QLabel* SB2_P1() const { return sb_[4]; }  // compilation date
  QLabel* SB2_P2() const { return sb_[5]; }  // panel handler progress
  QLabel* L_ErrL4() const { return lErrL4_; }
  QLabel* L_log() const { return lLog_; }
  QLabel* L_agg_fw_conc() const { return lAggFwConc_; }
  QLabel* L_abil_cfg() const { return lAbilCfg_; }
  QLabel* L_abil_mnt() const { return lAbilMnt_; }
  QLabel* L_flash_azz() const { return lFlashAzz_; }
  QWidget* PanelProgr() const { return panelProgr_; }
  QLabel* L_TipoOperazione() const { return lTipoOperazione_; }
  QLabel* L_ProgressoOperazione() const { return lProgressoOperazione_; }

  // ---- Timers of the panel link (all stopped; the link connects their timeout) ----
  Temporizzatore* TimeOutProtocollo() const { return timeOutProtocollo_; }
  Temporizzatore* TimerDelayTx() const { return timerDelayTx_; }
  Temporizzatore* TimerChiusuraCfg() const { return timerChiusuraCfg_; }
  Temporizzatore* TimerRiconnessione() const { return timerRiconnessione_; }
  Temporizzatore* TimerChiusuraSeriale() const { return timerChiusuraSeriale_; }
  Temporizzatore* TimerSpacchettaBB() const { return timerSpacchettaBB_; }

  // ---- Operations ----
  // Opens nomeFile as the configuration of the program. On failure shows
  // "Errore in lettura file di configurazione centrale: " + nomeFile and
  // changes nothing (open file name, record, title, menus).
  bool ApriFileCentrale(const std::string& nomeFile);
  // The menu state before any configuration is open.
  void DisabilitaMenuCentrale();
  // The program-wide error handler.
  void GestisciEccezione(const std::string& testo);
  // What must be done before the program ends and takes a moment more (the
  // console giving the board its own channel back) holds the end from its
  // ChiusuraProgramma handler on, and lets it go once done: the event loop
  // ends then, not with the main window's close. The windows are gone
  // meanwhile.
  void TrattieniFine();
  void RilasciaFine();
  void ImpostaTitolo(const std::string& titolo);

  const ElencoFileRecenti& FileRecenti() const { return recenti_; }
  const std::string& FileIni() const { return fileIni_; }
  const std::string& CartellaProgrammaScelta() const { return cartellaProgramma_; }
  // Reads the INI list and rebuilds "Apri recenti".
  void CaricaFileRecenti();

  // ---- Menu handlers ----
  void Apri1Click();
  void ApriFileRecenteClick(int tag);
  void Salvaconnome1Click();
  void Copia1Click();
  void ModificaDescrizioneClick();
  void dati1Click();
  void N2Click();
  void B_chiudiClick();
  void B_cancellaClick();

 signals:
  // Start-up, after the connection menus are disabled: the protocol state and
  // the live states are reset here.
  void AvvioCollegamenti();
  // Before a file is opened: the panel link is asked to close and a running
  // console connection ends.
  void ChiusuraCollegamentiRichiesta();
  // A configuration has been opened (record, names and counts already set):
  // every editor page is refreshed, the alarm list emptied, the report gets
  // the plant name.
  void ConfigurazioneAperta();
  // The program ends (the save question has been answered): the panel link,
  // the console's connection, the serial port and a transfer under way end
  // here and now, with every timer of theirs, before the windows close;
  // only what holds the end (TrattieniFine) goes on until it is done.
  void ChiusuraProgramma();

 protected:
  void closeEvent(QCloseEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  // The message list shown or hidden: whether the window itself takes the keyboard.
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void CreaMenu();
  void CreaComponenti();
  QAction* Voce(QMenu* menu, const char* nome, const char* testo, bool daCollegare);
  QMenu* Sottomenu(QMenu* menu, const char* nome, const char* testo);
  bool ChiediDescrizione(const std::string& attuale, std::string& nuova);
  std::string NomeCopia();
  void ScriviCopia(const std::string& nomeFile, const TConfigurazione& record);
  void DopoApertura();
  void ChiudiProgramma();

  std::string cartellaProgramma_;
  std::string fileIni_;
  std::string cartellaDati_;
  ElencoFileRecenti recenti_;
  std::vector<std::string> erroriAvvio_;
  bool mostrata_ = false;

  QMenu* menuRecenti_ = nullptr;
  QListWidget* listBox1_ = nullptr;
  QWidget* panelMemo_ = nullptr;
  QLabel* sb_[6] = {};
  QLabel* lErrL4_ = nullptr;
  QLabel* lLog_ = nullptr;
  QLabel* lAggFwConc_ = nullptr;
  QLabel* lAbilCfg_ = nullptr;
  QLabel* lAbilMnt_ = nullptr;
  QLabel* lFlashAzz_ = nullptr;
  QWidget* panelProgr_ = nullptr;
  QLabel* lTipoOperazione_ = nullptr;
  QLabel* lProgressoOperazione_ = nullptr;
  Temporizzatore* timeOutProtocollo_ = nullptr;
  Temporizzatore* timerDelayTx_ = nullptr;
  Temporizzatore* timerChiusuraCfg_ = nullptr;
  Temporizzatore* timerRiconnessione_ = nullptr;
  Temporizzatore* timerChiusuraSeriale_ = nullptr;
  Temporizzatore* timerSpacchettaBB_ = nullptr;
  int fineTrattenuta_ = 0;
  // Keeps the event loop from ending with the last window while the end is held.
  std::unique_ptr<QEventLoopLocker> cicloTrattenuto_;
};

// The main window of this run (null before it is created and after it is gone).
FormMain* FinestraPrincipale();

// The menu state before any configuration is open (on the main window).
void DisabilitaMenuCentrale();
