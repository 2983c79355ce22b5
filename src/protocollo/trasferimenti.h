#pragma once
// Whole files between the data folder and the connected panel: FTP from
// firmware 310, the outside TFTP client `tftp_n` below it; the MD5 check of
// every file that moves; the lines written to the message list; the stamp in
// the names of archived files; and the paced display of a downloaded black
// box. The network, the outside process, the clock, the timer and the windows
// are reached through the small interfaces below: the Qt shell implements
// them, tests record them.
//
// An operation starts in the user-interface thread and goes on in steps: the
// blocking steps of the clients (connect, move the file, run `tftp_n`) go to
// the platform's InSottofondo, whose shell runs them on a worker thread while
// the window keeps working, and the operation resumes when each ends. The
// downloads are called by the poller's dispatcher when the panel reports a
// file ready (after it has stored the announced MD5 in MD5Atteso). One
// transfer runs at a time: an operation asked for meanwhile is refused.

#include "model/colori.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// Colours of the message list, as Windows 0x00BBGGRR values.

// Below this firmware version the files travel through the TFTP client.
inline constexpr uint32_t VersioneFtp = 310;

// What the transfers show in the windows. Texts are UTF-8.
class VistaTrasferimenti {
 public:
  virtual ~VistaTrasferimenti() = default;
  // One coloured line of the main window's message list (ScriviMessaggio).
  virtual void Scrivi(const std::string& testo, uint32_t coloreWindows) = 0;
  // Makes the main window's message panel (PanelMemo) visible.
  virtual void MostraPannelloMessaggi() {}

  // Black box window: closes it when shown, hides P_BB, empties L_fileBB,
  // shows the window again and clears LogDati.
  virtual void PreparaFinestraBlackBox() {}
  // Adds one line to the black box window's LogDati.
  virtual void AggiungiRigaBlackBox(const std::string& /*riga*/) {}
  // L_fileBB shows testo and becomes visible.
  virtual void MostraFileBlackBox(const std::string& /*testo*/) {}

  // The text window FormMemo with the caption "Lista differenze rilevate":
  // Memo1 gets these lines; the window is shown when hidden.
  virtual void MostraDifferenze(const std::vector<std::string>& /*righe*/) {}
  // Configurazione has been replaced or restored as a whole (fast receive,
  // compare, import): every editor page shows it again.
  virtual void ConfigurazioneCambiata() {}
  // The data import closes the panel link first.
  virtual void ChiudiCollegamento() {}
};

// The FTP client of the shell. Port, login and time-outs are its settings;
// the login never passes through here. Connetti, Scarica, Carica and
// Disconnetti block and may run on a worker thread; Prepara runs on the
// window's thread first.
class ClienteFtp {
 public:
  virtual ~ClienteFtp() = default;
  // Gathers what the connection needs from the user (the login, which may be
  // asked); false when no connection can be tried.
  virtual bool Prepara() { return true; }
  // Connects to host and logs in; false on any failure.
  virtual bool Connetti(const std::string& host) = 0;
  // Gets remoto into the new local file locale. Fails when locale exists
  // already (never overwrites, never resumes); a failed download leaves no
  // local file behind.
  virtual bool Scarica(const std::string& remoto, const std::string& locale) = 0;
  // Puts locale under remoto, replacing a remote file of that name.
  virtual bool Carica(const std::string& locale, const std::string& remoto) = 0;
  virtual void Disconnetti() = 0;
};

// Runs the outside TFTP client.
class EsecutoreTftp {
 public:
  enum class Esito { NonAvviato, Terminato, Scaduto, Annullato };
  virtual ~EsecutoreTftp() = default;
  // Runs `tftp_n` with exactly these arguments (never through a shell, so no
  // file name can change what runs) in cartella, its standard output written
  // to fileLog, and waits for it to end for at most the client's time-out;
  // stopped when the user cancels the transfer (Annullato).
  virtual Esito Esegui(const std::vector<std::string>& argomenti, const std::string& cartella,
                       const std::string& fileLog) = 0;
};

// The bytes a transfer step has moved, and the file's size (0: not known).
struct ByteTrasferiti {
  int64_t fatti = 0;
  int64_t totale = 0;
};

// How the line of a file operation cut short begins: the operation as its
// menu item names it.
namespace interrotta {
inline constexpr const char* RicezioneBlackBox = "Ricezione black box veloce interrotta";
inline constexpr const char* RicezioneConfigurazione = "Ricezione configurazione veloce interrotta";
inline constexpr const char* ConfrontoConfigurazione = "Confronto configurazione veloce interrotto";
inline constexpr const char* InvioConfigurazione = "Invio configurazione veloce interrotto";
inline constexpr const char* FirmwareCentrale = "Aggiornamento software KADO interrotto";
inline constexpr const char* FirmwareConcentratori = "Aggiornamento software concentratori interrotto";
}  // namespace interrotta

struct DataOraLocale {
  int anno = 0, mese = 0, giorno = 0, ora = 0, minuti = 0, secondi = 0;
};

// Clock, regional settings, the black box timer and the two clients.
class PiattaformaTrasferimenti {
 public:
  virtual ~PiattaformaTrasferimenti() = default;
  // Seconds since 1970-01-01 UTC (InizioTrasferimento and durations).
  virtual double Adesso() = 0;
  virtual DataOraLocale OraLocale() = 0;
  // Decimal separator of the user's regional settings.
  virtual char SeparatoreDecimale() = 0;
  // Enables or disables TimerSpacchettaBB (200 ms); each tick calls
  // TimerSpacchettaBBTimer().
  virtual void AbilitaTimerSpacchettaBB(bool abilitato) = 0;
  virtual ClienteFtp& Ftp() = 0;
  virtual EsecutoreTftp& Tftp() = 0;

  // Runs lavoro, a blocking step of one of the clients, then fatto with its
  // result. The window's shell runs lavoro on a worker thread (it must touch
  // neither the globals nor the view) and fatto back on the window's thread;
  // by default both run at once.
  virtual void InSottofondo(std::function<bool()> lavoro, std::function<void(bool)> fatto) { fatto(lavoro()); }
  // A transfer starts, or enters a new phase described by testo: its progress
  // and a Cancel button are shown (the cancellation is cleared at the start).
  virtual void MostraAvanzamento(const std::string& /*testo*/, bool /*inizio*/) {}
  // The transfer has ended.
  virtual void NascondiAvanzamento() {}
  // The user cancelled the transfer running (its steps then fail).
  virtual bool Annullato() { return false; }
  // The bytes the transfer step running, or the last one, has moved.
  virtual ByteTrasferiti Avanzamento() { return {}; }
};

// Installs the view and the platform (nullptr: back to ones that show
// nothing and fail every transfer). Neither is owned.
void ImpostaTrasferimenti(VistaTrasferimenti* vista, PiattaformaTrasferimenti* piattaforma);
VistaTrasferimenti& VistaDeiTrasferimenti();
PiattaformaTrasferimenti& PiattaformaDeiTrasferimenti();

// ---- Plain helpers ----

// MD5 (RFC 1321) of the whole file as 32 upper-case hexadecimal digits.
// Throws std::runtime_error when the file cannot be opened or read.
std::string CalcolaMD5File(const std::string& nomeFile);

// "yyyymmdd_hhnnss" of a local date and time.
std::string TimbroNomeFile(const DataOraLocale& ora);
// Data folder + "/" + NomeImpianto + tipo ("_BB_", "_CfgRic_", "_CfgTrasf_",
// "_Differenze_") + the stamp of ora + ".txt".
std::string NomeFileArchivio(const std::string& tipo, const DataOraLocale& ora);
// nome inside the data folder (CartellaConfigurazioni).
std::string PercorsoDati(const std::string& nome);

// "Tempo di trasferimento: " + seconds with one decimal right-aligned in six
// characters + " secondi".
std::string RigaDurata(double secondi, char separatoreDecimale);

enum class Direzione { Ricezione, Invio };

// One row of the family of transfer operations.
struct OperazioneTrasferimento {
  Direzione direzione = Direzione::Ricezione;
  std::string remoto;           // name on the panel
  std::string locale;           // local path
  std::string nomeLog;          // report of the TFTP client, in the data folder
  std::string rigaProgresso;    // FTP progress line (blue)
  std::string rigaFallimento;   // FTP transfer failure line, complete
  uint32_t coloreFallimento = colore::Rosso;
  uint32_t coloreErroreEsecuzione = colore::Rosso;  // "Errore in esecuzione di <<...>>"
  const char* interrotta = nullptr;  // heads the line of a step cut short (namespace interrotta)
};

// The red line of a transfer step that failed part-way: how many bytes of
// how many it had moved. Empty when it moved none, or all of them.
std::string RigaTrasferimentoInterrotto(const OperazioneTrasferimento& op, const ByteTrasferiti& byte);

// Arguments of the TFTP client: ip GET remote local, or ip PUT local remote.
std::vector<std::string> ArgomentiTftp(const OperazioneTrasferimento& op, const std::string& ip);
// The command line as the message list shows it: "tftp_n ip GET remote
// "local" >"log"" (PUT: "local" "remote").
std::string RigaComandoTftp(const OperazioneTrasferimento& op, const std::string& ip, const std::string& log);
// True when a line of the TFTP client's report holds "transferred successfully".
bool LogTftpRiuscito(const std::vector<std::string>& righe);

// Lines of a text file, each without its line end (CR LF or LF); false when
// it cannot be read.
bool LeggiRigheFile(const std::string& nomeFile, std::vector<std::string>& righe);
// The same, as the panel's text readers take them: every character of code 32
// or less before a line's first other character skipped, so blank lines
// vanish and leading blanks are dropped.
bool LeggiRigheSenzaSpaziIniziali(const std::string& nomeFile, std::vector<std::string>& righe);

// ---- Steps shared by the operations ----

// Start of every operation: message panel visible, primaRiga in black.
void IniziaOperazione(const std::string& primaRiga);
// InizioTrasferimento := now.
void SegnaInizioTrasferimento();
// After a successful transfer: DurataTrasferimento and its line in blue.
void ScriviDurataTrasferimento();
// The transfer step: FTP from firmware 310, else the TFTP client. Writes its
// own lines and calls fatto (true on success) when it has ended, possibly
// before returning. A cancelled transfer fails like any other, its partial
// local file removed.
void EseguiTrasferimento(const OperazioneTrasferimento& op, std::function<void(bool)> fatto);
// A transfer is running (between EseguiTrasferimento and its fatto).
bool TrasferimentoInCorso();
// At the start of an operation: when a transfer is running already, says so
// in red and gives true (the operation must then do nothing).
bool RifiutaSeTrasferimentoInCorso();
// Download check: the MD5 of file against MD5Atteso (both upper case); a
// difference writes "MD5 non corrisponde!" in red and gives false.
bool VerificaMD5Ricevuto(const std::string& file);
// Rewrites file with the 32 digits and CR LF; throws on failure.
void ScriviFileMD5(const std::string& file, const std::string& md5);
// Runs operazione; an error that escapes it is written in red (line breaks
// as " - ") followed by an empty line, as the program does with every error.
void EseguiSegnalandoErrori(const std::function<void()>& operazione);

// ---- Fast black box download ----

// The reader of a downloaded black box (TestoBlackBox): lines with every
// character of code 32 or less before their first other character skipped,
// so blank lines vanish and leading blanks are dropped.
class LettoreBlackBox {
 public:
  bool Apri(const std::string& file);
  void Chiudi();
  bool Aperto() const { return file_.is_open(); }
  // The next line into riga; false at the end of the file. Throws
  // std::runtime_error on a read error.
  bool Leggi(std::string& riga);
  const std::string& NomeFile() const { return nome_; }

 private:
  std::ifstream file_;
  std::string nome_;
};

inline constexpr int RigheBlackBoxPerTick = 25;

// Menu "Ricezione black box veloce": asks "Confermi ricezione della Black
// Box?" and on Yes sets RichiestaRxBlackBox := 1.
void Ricezioneblackboxveloce1Click();
// Called by the dispatcher when the panel reports its black box file ready
// (MD5Atteso already stored): downloads "BlackBoxRic.txt" into FileBlackBox,
// checks it and starts showing it.
void RiceviBlackBoxVeloce();
// Checks FileBlackBox against MD5Atteso and starts showing it.
void VerificaBlackBox();
// One tick of TimerSpacchettaBB: up to 25 lines into the black box window.
void TimerSpacchettaBBTimer();
// Lines of a black box are being shown.
bool SpacchettamentoBlackBoxInCorso();
// Stops a running display (program end, tests).
void FermaSpacchettamentoBlackBox();
