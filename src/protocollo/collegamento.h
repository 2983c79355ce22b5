#pragma once
// The panel link around the protocol engine: opening it on TCP/IP or on the
// serial line, cutting the received bytes into frames, pacing the polling
// timers, closing it on request, reconnecting after a panel reset, and the
// menu states that follow each step. Plain C++: the window, the timers, the
// socket and the serial port are reached through AmbienteCollegamento, which
// the Qt shell implements and tests record.
//
// Every call runs in the user-interface thread. Received bytes, socket errors
// and the disconnection are queued in the order they arrive and handled one
// at a time, also when one of them opens a modal window (a nested event loop
// may deliver more of them meanwhile).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocollo/applicazione_centrale.h"
#include "protocollo/interfacce.h"
#include "protocollo/motore.h"

struct Globali;

// Colour of normal lines of the message list (0x00BBGGRR).
inline constexpr uint32_t ColoreNormale = 0x000000;

// Bytes received without an ETX beyond this count are dropped: a frame is
// never longer than a few hundred bytes, so they cannot be one.
inline constexpr std::size_t MassimoRicezioneSenzaETX = 4096;

// Timer intervals of the link (ms).
inline constexpr int IntervalloChiusuraCfg = 15000;
inline constexpr int IntervalloRiconnessione = 1000;
inline constexpr int IntervalloChiusuraSeriale = 250;

// The hang-up text sent on the serial line before the port is closed (36 bytes).
inline constexpr std::string_view TestoChiusuraSeriale =
    "\nNO CARRIER\r\nNO CARRIER\r\nNO CARRIER\r";

// ---------------------------------------------------------------------------
// Frames out of a byte stream.

class RaccoltaTrame {
 public:
  // Tcp: a frame is every byte up to the ETX (the link layer finds the STX).
  // Seriale: bytes before an STX are dropped; a frame runs from the last STX
  // before the ETX up to it.
  enum class Modo { Tcp, Seriale };
  struct Evento {
    enum class Tipo { Trama, Eccesso } tipo = Tipo::Trama;
    std::string trama;  // without the ETX
  };

  explicit RaccoltaTrame(Modo modo = Modo::Tcp) : modo_(modo) {}
  void ImpostaModo(Modo modo) {
    modo_ = modo;
    parziale_.clear();
  }
  Modo ModoAttuale() const { return modo_; }

  // Appends received bytes; every frame they complete is returned in order.
  // When the bytes still waiting for an ETX pass MassimoRicezioneSenzaETX
  // they are dropped and an Eccesso event takes their place.
  std::vector<Evento> Aggiungi(std::string_view byte);
  // Forgets the incomplete frame.
  void Svuota() { parziale_.clear(); }
  std::size_t InAttesa() const { return parziale_.size(); }

 private:
  Modo modo_;
  std::string parziale_;
};

// ---------------------------------------------------------------------------
// Menu states.

using StatiVoci = std::vector<std::pair<const char*, bool>>;

// What AggiornaComandi asks for, from the link and enable state of `g`: the
// menu items to set, and the editors' part.
struct ComandiAggiornati {
  StatiVoci voci;
  bool abilitaTrasferimenti = false;     // the editors' transfer buttons on
  bool disabilitaTrasferimenti = false;  // DisabilitaTrasferimenti
  bool nascondiProgresso = false;        // NascondiProgresso
  bool fermaChiusuraCfg = false;         // stop TimerChiusuraCfg
};
ComandiAggiornati CalcolaAggiornaComandi(const Globali& g);

// The Comandi items of an opened link before it comes up: the panel's
// commands off until the link layer enables them, the two requests on.
StatiVoci VociComandiCollegamentoAperto();

// ---------------------------------------------------------------------------
// Status texts.

// "Connessione TCP/IP a: " + ip + "/" + port.
std::string TestoConnessioneTcp(const std::string& ip, uint16_t porta);
// "Seriale su " + port name.
std::string TestoSeriale(const std::string& porta);
// The red line of a serial device that went away.
std::string TestoPortaSerialePersa(const std::string& porta);
// The port `scarto` after the panel's (the secondary link's + 1, the
// console's + 2), or nothing where it would pass 65535.
std::optional<uint16_t> PortaDopoQuellaCentrale(uint32_t portaCentrale, uint32_t scarto);
// "... (porta della centrale P + n = Q) supera 65535", the end of the line
// that refuses such a port.
std::string TestoPortaOltreIlLimite(uint32_t portaCentrale, uint32_t scarto);

// The secondary connection's port, the panel's + 1; none past 65535.
std::optional<uint16_t> PortaTcpSecondaria(uint32_t portaCentrale);
// The red line of a panel port that leaves no secondary port.
std::string TestoPortaSecondariaNonValida(uint32_t portaCentrale);
inline constexpr std::string_view SuffissoAttiva = ": Attiva";
inline constexpr std::string_view SuffissoDisattiva = ": Disattiva";

// ---------------------------------------------------------------------------
// The file-transfer reply time-out (30 s, while a transfer flag is -1) lasts
// as long as the transfer. A requested download ends once the panel's
// file-ready message has been handled (the download runs inside that
// handling; a failed one would leave its flag at -1). An announced upload
// ends with the panel's confirmation event, which clears its flag, or with
// the panel's refusal of the announced file (a command result other than
// "Comando eseguito" for a file code, 95 or above), after which nothing
// would clear it.

// The event list of a type-1 message (from byte 2) holds a refusal of an
// announced file.
bool RifiutoFileAnnunciato(std::string_view lista);

// Wraps the application layer: forwards every call, then ends the transfers
// that the message just handled has ended.
class ApplicazioneSorvegliata : public ApplicazioneProtocollo {
 public:
  explicit ApplicazioneSorvegliata(ApplicazioneProtocollo* interna = nullptr) { Imposta(interna); }
  void Imposta(ApplicazioneProtocollo* interna) { interna_ = interna ? interna : &minima_; }
  ApplicazioneProtocollo* Interna() const { return interna_; }

  void PromuoviRichieste() override { interna_->PromuoviRichieste(); }
  bool LavoroPendente() override { return interna_->LavoroPendente(); }
  std::string CostruisciComando(std::size_t massimo) override { return interna_->CostruisciComando(massimo); }
  bool RiceviApplicazione(std::string_view messaggio) override;
  void AvanzaRinfrescoStati() override { interna_->AvanzaRinfrescoStati(); }
  void InizializzaApplicazione() override { interna_->InizializzaApplicazione(); }
  std::vector<std::string> TrasferimentiInterrotti() override { return interna_->TrasferimentiInterrotti(); }

 private:
  ApplicazioneProtocollo* interna_ = nullptr;
  ApplicazioneMinima minima_;
};

// ---------------------------------------------------------------------------
// What the link needs from the program around it.

enum class TimerCollegamento { TimeOutProtocollo, DelayTx, ChiusuraCfg, Riconnessione, ChiusuraSeriale };

class AmbienteCollegamento {
 public:
  virtual ~AmbienteCollegamento() = default;

  // ---- Main window ----
  virtual void AbilitaVoce(const char* nome, bool abilitata) = 0;
  virtual void TestoConnessione(const std::string& testo) = 0;  // SB1_P1
  virtual void StatoCollegamento(std::string_view testo, uint32_t colore) = 0;  // SB1_P2 (empty: emptied)
  virtual void MostraErroreIndirizzo(std::string_view testo) = 0;  // L_ErrL4
  virtual void NascondiErroreIndirizzo() = 0;
  // L_abil_cfg, L_agg_fw_conc and L_abil_mnt hidden.
  virtual void NascondiEtichetteAbilitazione() = 0;
  virtual void MostraMessaggi() = 0;  // PanelMemo shown
  virtual void Scrivi(const std::string& testo, uint32_t colore) = 0;  // a line of the message list
  virtual void GestisciEccezione(const std::string& testo) = 0;  // the program-wide error handler
  virtual void CursoreAttesa() = 0;
  virtual void CursoreNormale() = 0;
  virtual void Ridisegna() = 0;

  // ---- Other windows ----
  virtual void Traccia(std::string_view prefisso, std::string_view trama) = 0;  // frame trace
  // A plain text in the frame trace (the serial hang-up text): traced also
  // while the trace is paused, never recorded.
  virtual void TracciaTesto(std::string_view prefisso, std::string_view testo) { Traccia(prefisso, testo); }
  virtual void NascondiProgresso() = 0;        // the progress panels of the three windows
  virtual void DisabilitaTrasferimenti() = 0;  // the editors' transfer buttons off
  virtual void AbilitaTrasferimenti() = 0;     // the editors' transfer buttons on
  virtual void SvuotaListaAllarmi() = 0;
  virtual void AzzeraStati() = 0;              // the live states of the states page
  virtual void ChiudiStatiEAllarmi() = 0;      // the states page and alarm list windows closed
  virtual void RiceviConsole(std::string_view byte) = 0;  // serial bytes of the service console

  // ---- Timers ----
  // Starts (or restarts) with this interval.
  virtual void AvviaTimer(TimerCollegamento t, int millisecondi) = 0;
  // Starts (or restarts) with the interval it has.
  virtual void RiavviaTimer(TimerCollegamento t) = 0;
  virtual void FermaTimer(TimerCollegamento t) = 0;
  virtual bool TimerAttivo(TimerCollegamento t) const = 0;
  virtual void ImpostaIntervallo(TimerCollegamento t, int millisecondi) = 0;

  // ---- TCP/IP ----
  // Starts a connection; its outcome comes back as SocketClientConnected or
  // ErroreConnessione.
  virtual void ConnettiTcp(const std::string& ip, uint16_t porta) = 0;
  // Closes the connection; its end comes back as SocketClientDisconnected.
  virtual void DisconnettiTcp() = 0;
  virtual bool TcpConnesso() const = 0;
  virtual void InviaTcp(std::string_view byte) = 0;

  // ---- Serial port ----
  // Searches the ports that can be opened; their count (NumeroPorteCOM).
  virtual int CercaPorteCOM() = 0;
  // The port dialog, modal; false when it was left with "Annulla".
  virtual bool SelezionaPorta() = 0;
  // The port chosen, as the dialog shows it.
  virtual std::string PortaSelezionata() const = 0;
  // Configures and opens the chosen port (messages of its own on failure).
  virtual bool ApriPortaSeriale() = 0;
  // Closes the port without messages.
  virtual void ChiudiPortaSeriale() = 0;
  virtual void InviaSeriale(std::string_view byte) = 0;
};

// ---------------------------------------------------------------------------
// The life cycle of the panel link.

class Collegamento : private VistaProtocollo, private TrasportoProtocollo, private TimerProtocollo {
 public:
  // The link runs the program's application layer (ApplicazioneCentrale)
  // with these receivers of the panel's messages (null: nothing decoded yet).
  // `casuale` null: the system's random source.
  explicit Collegamento(AmbienteCollegamento& ambiente, DestinatariApplicazione* destinatari = nullptr,
                        SorgenteCasuale* casuale = nullptr);

  MotoreProtocollo& Motore() { return motore_; }
  ApplicazioneCentrale& Centrale() { return centrale_; }
  void ImpostaDestinatari(DestinatariApplicazione* destinatari) { centrale_.ImpostaDestinatari(destinatari); }
  // Another application layer in place of the program's (null: the program's).
  void ImpostaApplicazione(ApplicazioneProtocollo* applicazione) {
    applicazione_.Imposta(applicazione ? applicazione : &centrale_);
  }
  ApplicazioneProtocollo* Applicazione() const { return applicazione_.Interna(); }

  // ---- Start-up and the main window ----
  // Protocol state and live states reset.
  void AvvioCollegamenti();
  // Before a file is opened or data imported: the close request, and an
  // armed reconnection stops.
  void ChiusuraCollegamentiRichiesta();
  // The program ends: the serial link closes now, not at the next tick
  // (after its hang-up text), a reconnection stops and none of the link's
  // timers stays armed. The transport ends a TCP link at once itself.
  void ChiusuraProgramma();

  // ---- Connessione menu ----
  void Primaria1Click() { ApriTcp(false, false); }
  void PrimariaConrouter1Click() { ApriTcp(true, false); }
  void Secondaria1Click() { ApriTcp(false, true); }
  void SecondariaConrouter2Click() { ApriTcp(true, true); }
  void Seriale1Click();
  void Chiudiconnessione1Click();

  // ---- Transport events ----
  void SocketClientConnected();
  void SocketClientDisconnected();
  // A connection attempt failed.
  void ErroreConnessione(const std::string& testo);
  // An error of the open connection (the disconnection follows).
  void ErroreSocket(const std::string& testo);
  void DatiTcp(std::string_view byte);
  // Bytes from the serial port, routed by TipoConnessione.
  void PortaSerialeTriggerAvail(std::string_view byte);
  // The serial device of the panel link went away (unplugged): the link
  // closes at once, as a lost TCP link does, with a red line naming the
  // port; no hang-up text can go out. Nothing when the link is not on it.
  void PortaSerialePersa();

  // ---- Timers ----
  void TimerDelayTxTimer();
  void TimeOutProtocolloTimer();
  void TimerChiusuraCfgTimer();
  void TimerRiconnessioneTimer();
  void TimerChiusuraSerialeTimer();

  // Stops TimeOutProtocollo, TimerDelayTx and TimerRiconnessione; closes the
  // states page and the alarm list.
  void FermaTimerConnessione();
  // The menus and editor buttons that follow the link and enable state.
  void AggiornaComandi() override;

  // ---- State ----
  bool RichiestaChiusura() const { return richiesta_chiusura_; }
  // The hang-up text has gone out and the port closes shortly.
  bool ChiusuraSerialeInCorso() const { return chiusura_seriale_; }
  const std::string& PortaSerialeAperta() const { return porta_seriale_; }

 private:
  struct Evento {
    enum class Tipo { Trama, Eccesso, ErroreSocket, Disconnessione } tipo;
    std::string testo;
    bool seriale = false;
  };

  AmbienteCollegamento& amb_;
  ApplicazioneCentrale centrale_;
  ApplicazioneSorvegliata applicazione_;
  MotoreProtocollo motore_;
  RaccoltaTrame tcp_{RaccoltaTrame::Modo::Tcp};
  RaccoltaTrame seriale_{RaccoltaTrame::Modo::Seriale};
  std::deque<Evento> eventi_;
  bool in_elaborazione_ = false;
  bool tcp_connesso_ = false;
  bool richiesta_chiusura_ = false;
  bool chiusura_seriale_ = false;
  std::string testo_tcp_;      // "Connessione TCP/IP a: ip/port" of the open connection
  std::string porta_seriale_;  // name of the port of the serial link

  void ApriTcp(bool con_router, bool secondaria);
  void FermaRiconnessione();
  void Accoda(Evento e);
  void Elabora();
  void ElaboraRigaRicevuta(const std::string& riga);
  void RiceviTramaSeriale(const std::string& riga);
  void ScambioFallito();
  void GestisciErroreSocket(const std::string& testo);
  void Disconnessione();
  void ChiusuraSeriale();
  void TrasferimentoInterrotto();
  void ApplicaVoci(const StatiVoci& voci);

  // VistaProtocollo
  void StatoCollegamento(std::string_view testo, uint32_t colore) override { amb_.StatoCollegamento(testo, colore); }
  void MostraErroreIndirizzo(std::string_view testo) override { amb_.MostraErroreIndirizzo(testo); }
  void NascondiErroreIndirizzo() override { amb_.NascondiErroreIndirizzo(); }
  void Traccia(std::string_view prefisso, std::string_view trama) override { amb_.Traccia(prefisso, trama); }
  void NascondiProgresso() override { amb_.NascondiProgresso(); }
  void DisabilitaTrasferimenti() override { amb_.DisabilitaTrasferimenti(); }
  void Ridisegna() override { amb_.Ridisegna(); }
  void Errore(std::string_view testo) override;
  // TrasportoProtocollo
  void Invia(std::string_view byte) override;
  // TimerProtocollo
  void AvviaTimeOut(int millisecondi) override { amb_.AvviaTimer(TimerCollegamento::TimeOutProtocollo, millisecondi); }
  void FermaTimeOut() override { amb_.FermaTimer(TimerCollegamento::TimeOutProtocollo); }
  void RiavviaChiusuraCfgSeAttivo() override;
  void FermaChiusuraCfg() override { amb_.FermaTimer(TimerCollegamento::ChiusuraCfg); }
  void AvviaChiusuraCfg() override { amb_.AvviaTimer(TimerCollegamento::ChiusuraCfg, IntervalloChiusuraCfg); }
};
