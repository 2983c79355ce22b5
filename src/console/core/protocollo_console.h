#pragma once
// The console's line protocol with the panel's interface board, as plain C++:
// the request scheduler (one request in flight), the reply checks and
// dispatch, the common reply header, the link state shown to the user, the
// cycle and its time-out, the split of received bytes by relayed channel and
// the close of a console connection. The window, its timers, the socket and
// the serial port are reached through AmbienteConsole; the pages of the other
// console windows plug in as DecodificatoreRisposta (by request letter) and
// DecodificatoriDataScope (relayed channels).
//
// Every call runs in the user-interface thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/stato_console.h"

struct Globali;

// ---- Frames ----
inline constexpr char LF = 0x0A;
inline constexpr char CR = 0x0D;
inline constexpr char STX_CONSOLE = 0x02;
inline constexpr char ETX_CONSOLE = 0x03;

// Two upper-case hexadecimal digits: the XOR of every character of testo from
// its second one on (the first is the LF); "00" for one character or none.
std::string CalcolaChecksum(std::string_view testo);
// The last two characters of corpo are, case-sensitively, the upper-case
// digits of the XOR of all the characters before them.
bool VerificaChecksum(std::string_view corpo);
// LF + corpo (+ checksum of corpo when conChecksum) + CR.
std::string FrameRichiesta(std::string_view corpo, bool conChecksum);

// ---- Reply header ----
// Header length by board version: 21 below 107, 23 up to 219, 28 from 220.
std::size_t LunghezzaTestata(int versione);
inline constexpr const char* NomiGiorni[] = {"Dom.", "Lun.", "Mar.", "Mer.", "Gio.", "Ven.", "Sab."};
// What the header shows on the console window.
struct VistaTestata {
  std::string dataOra;    // L_dataora
  std::string versione;   // L_versione
  std::string alim;       // L_alim
  std::string tcore;      // V_tcore
  bool mostraLoRa = false;          // TabDatiLoRa (323)
  bool mostraStatistiche = false;   // TabStatistiche and Panel_SNTP (210)
  bool mostraAccessi = false;       // TabAccessi, L_tcore and V_tcore (220)
  bool comandiAbilitati = false;    // the "Comandi" menu
};
// L_dataora of the header's values; a weekday outside 1..7 shows "???".
std::string TestoDataOraTestata(const TestataConsole& t);
// Names of the TCP connection states 0..10; any other code shows "???".
std::string NomeStatoTCP(int stato);

// ---- Link state texts and colours (L_timeout) ----
inline constexpr std::string_view TestoConnessaSeriale = "Kado connessa in seriale";
inline constexpr std::string_view TestoConnessaLan = "Kado connessa in LAN";
inline constexpr std::string_view TestoNonConnessa = "Kado NON CONNESSA";
inline constexpr std::string_view TestoRxTimeOut = "Rx time out";
inline constexpr std::string_view TestoCadutaSocket = "Caduta socket TCP";
inline constexpr std::string_view TestoErroreDati = "Errore nei dati";
inline constexpr std::string_view TestoInvioParametriFallito = "Invio dati a KADO non riuscito";
inline constexpr std::string_view TestoComandoSenzaRisposta = "Nessuna risposta della KADO al comando ";
inline constexpr uint32_t ColoreLime = 0x00FF00;
inline constexpr uint32_t ColoreRossoConsole = 0x0000FF;
inline constexpr uint32_t ColoreGialloConsole = 0x00FFFF;
inline constexpr uint32_t ColoreNeroConsole = 0x000000;

// ---- Timings (ms) ----
inline constexpr int IntervalloTimerTx = 200;
inline constexpr int TimeOutSerialeConsole = 1000;
inline constexpr int TimeOutTcpConsole = 10000;
// Bytes of one unit without its terminator beyond this count are dropped.
inline constexpr std::size_t MassimoRicezioneConsole = 4096;
// The X request is sent at most this many times without an "OK".
inline constexpr int MassimoTentativiScrittura = 5;

// ---- The console's TCP port ----
// The board's console listens on the panel's TCP port + 2: none when that
// sum passes 65535 (a panel port of 65534 or 65535).
std::optional<uint16_t> PortaTcpConsole(uint32_t portaCentrale);
// The red line that refuses such a connection, naming the port.
std::string TestoPortaConsoleNonValida(uint32_t portaCentrale);

// ---- What the protocol needs from the program ----
class AmbienteConsole {
 public:
  virtual ~AmbienteConsole() = default;
  // Transport.
  virtual bool TcpConnesso() const = 0;
  virtual void InviaTcp(std::string_view byte) = 0;
  virtual void InviaSeriale(std::string_view byte) = 0;
  virtual void DisconnettiTcp() = 0;
  // The serial port closed and the main window's serial items enabled again.
  virtual void ChiudiPortaSeriale() = 0;
  // Timers: TimerTx (one cycle) and TimerTout (reply time-out).
  virtual void AvviaTimerTx() = 0;
  virtual void FermaTimerTx() = 0;
  virtual void AvviaTimerTout(int millisecondi) = 0;
  virtual void FermaTimerTout() = 0;
  virtual bool TimerTxAttivo() const = 0;
  virtual bool TimerToutAttivo() const = 0;
  // Views.
  virtual void LogTxRx(std::string_view prefisso, std::string_view testo) = 0;  // masked already
  virtual void MostraTestata(const VistaTestata& vista) = 0;
  // L_timeout: shown with a text and its colours, or hidden.
  virtual void StatoLinea(std::string_view testo, uint32_t sfondo, uint32_t colore) = 0;
  virtual void NascondiStatoLinea() = 0;
  virtual void AbilitaComandi(bool abilitati) = 0;                   // "Comandi" menu
  virtual void AbilitaPulsanti(bool lettura, bool scrittura) = 0;    // B_rd_conf, B_tx_conf
  virtual void MostraFlashNonAzzerata(bool mostra) = 0;              // L_flash_azz
  virtual void ParametriLetti() = 0;    // x decoded: page refreshed, L_origine "dati da KADO"
  virtual void ParametriScritti() = 0;  // X answered "OK"
  virtual void Errore(std::string_view testo) = 0;  // a red line for the user
  // The data scope: back to the console's own channel (its selector on PC),
  // whether it is visible, and closed.
  virtual void DataScopeSuPC() = 0;
  virtual void ChiudiDataScope() = 0;
  // The end of a console connection: lamps off, menus, window hidden.
  virtual void ConsoleChiusa() = 0;
};

// A page of the console that decodes the data of its reply letter.
class DecodificatoreRisposta {
 public:
  virtual ~DecodificatoreRisposta() = default;
  // dati: what follows the header (the whole body for n). False: a field did
  // not convert, and the reply is a bad one.
  virtual bool Decodifica(char lettera, std::string_view dati) = 0;
};

// The decoders of the relayed channels (data scope).
class DecodificatoriDataScope {
 public:
  virtual ~DecodificatoriDataScope() = default;
  virtual void VisualizzaFrameLAN(std::string_view testo) = 0;
  // The decoder removes from buffer what it has handled.
  virtual void VisualizzaBusConcentratori(char terminatore, std::string& buffer) = 0;
  virtual void VisualizzaTerminali(char terminatore, std::string_view testo) = 0;
  virtual void VisualizzaModem(std::string_view testo) = 0;
  virtual void VisualizzaAliena(std::string_view testo) = 0;
};

class ProtocolloConsole {
 public:
  ProtocolloConsole(Globali& g, AmbienteConsole& amb) : g_(g), amb_(amb) {}

  void ImpostaDecodificatore(char lettera, DecodificatoreRisposta* d);
  void ImpostaDataScope(DecodificatoriDataScope* d) { dataScope_ = d; }

  // ---- Line protocol ----
  void TrasmettiRichiesta();
  void ElaboraRisposta();
  // Decodes the header at the front of corpo and removes it; false when it
  // is too short or a field does not convert.
  bool DecodificaTestata(std::string& corpo);
  void InviaSelezioneCanale();

  // ---- Cycle and receive paths ----
  void TimerTxTimer();
  void TimerToutTimer();
  // Received bytes (TCP or serial), split by the relayed channel.
  void Ricevi(std::string_view byte, bool seriale);

  // ---- Connection ----
  // Prepares a new console connection (flags, buffers, parameters from the file).
  void ApriConsole();
  // The connection is up (serial port opened or TCP connected).
  void Connessa(uint8_t tipo);
  // The TCP link dropped: the connection is over (the window keeps its
  // message until it is closed or a new connection is made).
  void SocketClientDisconnected();
  // The connection is asked to end (countdown of 1 or 5 cycles).
  void ChiudiSessioneConsole();
  // Ends the connection at once.
  void ChiudiConsole();
  bool Aperta() const;

  // ---- "Comandi" menu (the questions go through the prompt service) ----
  // The text proposed is the current date and time "dd/mm/yyyy hh:nn:ss".
  void SetDataEOra(const std::string& proposta);
  void ResetCentrale();
  void AzzeraConfigurazioni();
  void AzzeraBlackBox();

  // Where the master key would stand in a logged text: masked copies.
  std::string TestoTxDaRegistrare(std::string_view frame) const;
  std::string TestoRxDaRegistrare(std::string_view buffer) const;

 private:
  // False: no link to send it on (nothing sent, nothing logged).
  bool Invia(const std::string& frame);
  int TimeOut() const;
  bool Decodifica(char lettera, std::string& corpo, std::size_t lunghezzaBuffer);
  bool Dati(char lettera, std::string_view dati);
  void RispostaBuona();
  void RispostaCattiva();
  void ControllaComandoSenzaRisposta();
  void ScritturaFallita();
  void RiceviByte(char b, bool seriale);

  Globali& g_;
  AmbienteConsole& amb_;
  DecodificatoreRisposta* decodificatori_[128] = {};
  DecodificatoriDataScope* dataScope_ = nullptr;
  char comandoInAttesa_ = 0;   // a command letter sent whose reply has not yet been good
  int tentativiScrittura_ = 0;  // X requests sent without an "OK"
};
