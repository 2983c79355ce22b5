#pragma once
// The service console window (G_FormConsole): header labels, link status,
// the eight pages, the "Comandi" and "DataScope" menus, the console's own TCP
// client (port of the panel + 2) and the main window's serial port while the
// console owns it, the cycle timer TimerTx and the reply time-out TimerTout,
// and the board parameters page. The rules live in ProtocolloConsole and in
// parametri_console.h; this class carries the platform's events to them and
// their requests to the widgets.
//
// The socket is asynchronous and runs in the user-interface thread: its bytes
// arrive in order as events and are split there by the relayed channel.
//
// The pages of the other console windows plug in here:
//   - Pagina(i) is the page widget to fill (pages 1..7 are empty until then);
//   - Protocollo().ImpostaDecodificatore(letter, decoder) takes the data of
//     their reply letters (S, T, L, C, c, n, B, A, U, F);
//   - G().Console holds their request inputs (CalibrazioneVisibile,
//     ValoreCalibrazione, IndiceVarco, DatiComandoU, RichiestaAzzeraContatori);
//   - the Preparata() signal is where they reset their labels and grids when a
//     console connection is prepared;
//   - the data scope window connects ganciDataScope and registers its decoders
//     with Protocollo().ImpostaDataScope().

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QMainWindow>
#include <QTcpSocket>

#include "console/core/parametri_console.h"
#include "console/core/protocollo_console.h"
#include "main/campi_in_scrittura.h"
#include "main/orologio_finestre.h"
#include "main/schede_multiriga.h"

class FormMain;
class QAction;
class QComboBox;
class QFocusEvent;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

// A field of the parameters page checked as a whole: when it is left (Tab,
// a click elsewhere, a button's access key, another window taking the focus
// where `controllaAltraFinestra`) and on Return, `uscita` checks and stores
// its text. A text it refuses keeps the focus in the field: the field takes
// it back at once, inside its own focus-out, so that the command the user
// was reaching for does nothing.
// The user turning the page or closing the window leaves the field first
// (FormConsole::PrimaDelCambioPagina, closeEvent): a refused text keeps the
// page, or is asked about, and is never dropped unseen.
// A field that cannot keep the focus (hidden with its page or its window by
// the program), or that is left for a widget where `abbandonoVerso` says so
// (a control of the page a turn has shown, a command that reads the values
// anew), is given up instead (`abbandono`, SeRifiutato::Scarta): what
// leaving would take is stored, anything else is dropped with a red line,
// and no box is shown. It is one
// of the program's fields being typed (main/campi_in_scrittura.h): a save
// (left for the console's own, it leaves the deciding to it) or the save
// question of any window gives it up with SeRifiutato::Tieni: a refused
// text stays in the field, marked and said, until the user corrects it.
//
// A value the user may read but not edit (the MAC and the hardware revision
// the board reports) is read-only: in the Tab order and heard, never
// checked when left, and a text put into it by anyone but the program (by
// assistive technology) is taken back at once.
class CampoConsole : public QLineEdit, public CampoInScrittura {
  Q_OBJECT
 public:
  explicit CampoConsole(QWidget* genitore = nullptr);
  std::function<bool()> uscita;  // false: the text is refused
  std::function<void(SeRifiutato)> abbandono;
  std::function<bool(const QWidget* verso)> abbandonoVerso;
  bool controllaAltraFinestra = true;
  // The field is left; a refusal takes the focus back when `riprendiFuoco`.
  // False when the field refused its text.
  bool Esci(bool riprendiFuoco);
  void Abbandona(SeRifiutato seRifiutato = SeRifiutato::Scarta);
  // Given up while its window is shown.
  void Decidi(SeRifiutato seRifiutato) override;
  // While it lives, a field's focus moving away is no leaving: its window is
  // going, its fields already given up.
  class SenzaUscite {
   public:
    SenzaUscite() : prima_(inUscita_) { inUscita_ = true; }
    ~SenzaUscite() { inUscita_ = prima_; }
    SenzaUscite(const SenzaUscite&) = delete;
    SenzaUscite& operator=(const SenzaUscite&) = delete;

   private:
    bool prima_;
  };
  // The user may change the text: enabled and not read-only.
  bool Modificabile() const { return isEnabled() && !isReadOnly(); }
  // Left for another page's tab, not yet checked: the page turn checks it.
  bool LasciatoAllaScheda() const { return lasciatoAllaScheda_; }

 protected:
  void focusInEvent(QFocusEvent* evento) override;
  void focusOutEvent(QFocusEvent* evento) override;

 private:
  static bool inUscita_;  // a field's check is running
  bool lasciatoAllaScheda_ = false;
  QString mostrato_;      // the text as the program showed it or the user changed it
};

class FormConsole : public QMainWindow, public AmbienteConsole {
  Q_OBJECT
 public:
  explicit FormConsole(FormMain& principale);
  ~FormConsole() override;

  ProtocolloConsole& Protocollo() { return protocollo_; }
  QTcpSocket& SocketClient() { return socket_; }
  Temporizzatore* TimerTx() { return &timerTx_; }
  Temporizzatore* TimerTout() { return &timerTout_; }
  SchedeMultiriga* Pagine() const { return pagine_; }
  QWidget* Pagina(int indice) const;
  QMenu* MenuComandi() const { return menuComandi_; }
  QLabel* L_log() const { return lLog_; }  // "Log attivo": the data scope's recording shows it
  QAction* Azione(const QString& nome) const;

  // What the data scope window does for the console; unset ones do nothing.
  struct GanciDataScope {
    std::function<void(std::string_view prefisso, std::string_view testo)> logTxRx;
    std::function<void()> reimposta;  // selector on PC, Panel_tipo hidden, first concentrator
    std::function<void()> mostraCanali;  // PanelCanali shown (serial console)
    std::function<void()> suPC;       // selector shown on PC, without sending the selection
    std::function<void()> chiudi;
    std::function<void()> mostra;     // "DataScope" > "KADO"
  } ganciDataScope;

  // ---- Connection ----
  void ApriConsole();
  void ConsoleTcp(bool conRouter);  // "TCP" > "Diretta" / "Con router"
  void ConsoleSeriale();            // "Seriale"
  void ChiudiSessioneConsole() { protocollo_.ChiudiSessioneConsole(); }
  void ChiudiConsole() { protocollo_.ChiudiConsole(); }
  // The console holds its TCP link or the serial port.
  bool CollegamentoConsoleAperto() const;
  void RiceviSerialeConsole(std::string_view byte);

  // ---- Board parameters page ----
  // The page from the working copy; `tieniRifiutati`: a field that keeps a
  // refused text for the user to correct keeps it (the page refreshed after
  // a save).
  void VisualizzaConfigurazione(bool tieniRifiutati = false);
  void ConfigurazioneModificata();
  void B_rd_confClick();
  void B_tx_confClick();
  void B_leggiClick();
  void B_salvaClick();
  // The fields given up while they may hold a text not yet stored (a save
  // or a write of the board, SeRifiutato::Tieni; the window closed,
  // SeRifiutato::Scarta): what leaving a field would take is stored;
  // anything else is kept marked, or dropped with the stored value shown
  // again, and a red line says so.
  void LasciaCampiInSospeso(SeRifiutato seRifiutato = SeRifiutato::Tieni);

  // ---- Timers ----
  void TimerTxTimer() { protocollo_.TimerTxTimer(); }
  void TimerToutTimer() { protocollo_.TimerToutTimer(); }

  // ---- AmbienteConsole ----
  bool TcpConnesso() const override;
  void InviaTcp(std::string_view byte) override;
  void InviaSeriale(std::string_view byte) override;
  void DisconnettiTcp() override;
  void ChiudiPortaSeriale() override;
  void AvviaTimerTx() override { timerTx_.start(); }
  void FermaTimerTx() override { timerTx_.stop(); }
  void AvviaTimerTout(int millisecondi) override { timerTout_.start(millisecondi); }
  void FermaTimerTout() override { timerTout_.stop(); }
  bool TimerTxAttivo() const override { return timerTx_.isActive(); }
  bool TimerToutAttivo() const override { return timerTout_.isActive(); }
  void LogTxRx(std::string_view prefisso, std::string_view testo) override;
  void MostraTestata(const VistaTestata& vista) override;
  void StatoLinea(std::string_view testo, uint32_t sfondo, uint32_t colore) override;
  void NascondiStatoLinea() override;
  void AbilitaComandi(bool abilitati) override;
  void AbilitaPulsanti(bool lettura, bool scrittura) override;
  void MostraFlashNonAzzerata(bool mostra) override;
  void ParametriLetti() override;
  void ParametriScritti() override;
  void Errore(std::string_view testo) override;
  void DataScopeSuPC() override;
  void ChiudiDataScope() override;
  void ConsoleChiusa() override;

  QSize sizeHint() const override;
  void setVisible(bool visibile) override;

 signals:
  // A console connection is being prepared (ApriConsole).
  void Preparata();

 protected:
  void closeEvent(QCloseEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  void hideEvent(QHideEvent* evento) override;

 private:
  void CreaComponenti();
  QWidget* CreaPaginaConfigurazione();
  void CollegaEventi();
  void ColoraCampi();
  // The page's fields and the view of the value each shows.
  std::vector<std::pair<QWidget*, const CampoVista*>> CampiVista(const VistaParametriConsole& v) const;
  // The field shows the stored value (and L_MAC the stored MAC).
  void MostraMemorizzato(CampoConsole* campo);
  // What a field given up leads to: the refreshes of a store; for a text
  // refused, the stored value shown again (Scarta, `riga` said) or the text
  // kept and marked (Tieni, `rigaTenuto` said).
  void DopoAbbandono(CampoConsole* campo, EsitoCampoLasciato esito, const std::string& riga,
                     const std::string& rigaTenuto, SeRifiutato seRifiutato);
  // Leaving the key field: a key of another length than 0 or 16 is refused
  // (the field keeps the focus, L_ErrChiave shows and a red line says why);
  // any other is stored and the label hidden.
  bool UscitaChiave();
  // Leaving a numeric field: a number below its lower limit is raised to it,
  // an empty text shows the stored value again.
  void UscitaNumero(CampoConsole* campo, CampoNumerico tipo);
  // A write of the board asked while the key field holds a key of the wrong
  // length (as the board may send it): refused, the focus to the field, a
  // red line. False when the write may go on.
  bool ChiaveDaCorreggere();
  void PaginaMostrata(int indice);
  // Before the page shown changes (SchedeMultiriga::ImpostaPrimaDelCambio).
  // The user turns it: the field being typed on the page left is left as by
  // Tab, and a text it refuses keeps the page (its box or line as for Tab,
  // and a line that the page stays). The program turns it: the page's fields
  // are given up, a refused text dropped with a line.
  bool PrimaDelCambioPagina(bool utente);
  // The user closes the window: the fields are decided as a save decides
  // them; when one keeps a refused text the user is asked, naming it, to
  // close without it ("Sì": dropped, said) or to go back to it. False when
  // the window stays.
  bool ChiusuraDellUtente();
  void Lampeggia(QLabel* lampada);

  FormMain& principale_;
  ProtocolloConsole protocollo_;
  QTcpSocket socket_;
  Temporizzatore timerTx_;
  Temporizzatore timerTout_;
  Temporizzatore scadenzaConnessione_;  // a connection attempt that neither succeeds nor fails
  Temporizzatore lampeggio_;            // the blinking warnings L_ErrChiave and L_flash_azz
  bool accesi_ = true;
  bool tentativoRiuscito_ = false;
  bool consoleSeriale_ = false;  // the connection being closed is on the serial port
  bool fineTrattenuta_ = false;  // the program's end waits for this connection's close
  int adattatore_ = -1;

  QMenu* menuComandi_ = nullptr;
  SchedeMultiriga* pagine_ = nullptr;
  QLabel* lDataora_ = nullptr;
  QLabel* lVersione_ = nullptr;
  QLabel* lAlim_ = nullptr;
  QLabel* lTcore_ = nullptr;
  QLabel* vTcore_ = nullptr;
  QLabel* lTimeout_ = nullptr;
  QLabel* lLog_ = nullptr;
  QLabel* lampadaTx_ = nullptr;
  QLabel* lampadaRx_ = nullptr;
  QLabel* lTx_ = nullptr;
  QLabel* lRx_ = nullptr;

  // Board parameters page.
  CampoConsole* eMac_ = nullptr;
  QLabel* lMac_ = nullptr;
  CampoConsole* eIp_ = nullptr;
  CampoConsole* eIpEst_ = nullptr;
  CampoConsole* eNetMask_ = nullptr;
  CampoConsole* eGateway_ = nullptr;
  QWidget* panelSntp_ = nullptr;
  CampoConsole* eSntp1_ = nullptr;
  CampoConsole* eSntp2_ = nullptr;
  CampoConsole* ePorta_ = nullptr;
  CampoConsole* ePortaEst_ = nullptr;
  CampoConsole* seFisico_ = nullptr;
  CampoConsole* seLogico_ = nullptr;
  CampoConsole* eChiave_ = nullptr;
  QComboBox* cbProtezione_ = nullptr;
  CampoConsole* frequenzaRtc_ = nullptr;
  CampoConsole* maxCorrCb_ = nullptr;
  CampoConsole* revHw_ = nullptr;
  QLabel* lRevHw_ = nullptr;
  QLabel* lMaxCorrCb_ = nullptr;
  QLabel* lOrigine_ = nullptr;
  QLabel* lFlashAzz_ = nullptr;
  QLabel* lErrChiave_ = nullptr;
  QPushButton* bRdConf_ = nullptr;
  QPushButton* bTxConf_ = nullptr;
  QPushButton* bLeggi_ = nullptr;
  QPushButton* bSalva_ = nullptr;
};

// The console window of this run (null before it is created and after it is gone).
FormConsole* G_FormConsole();
