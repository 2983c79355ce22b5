/*
 * Drives the panel link: it opens and closes the TCP or serial link, gathers received bytes into
 * frames and feeds each frame to the protocol engine, which returns the pause before the next
 * poll. Frames, overflows, socket errors and drops are queued and handled one at a time by
 * Elabora. Timers drive the rest: a DelayTx tick polls or carries out a requested close,
 * TimeOutProtocollo reports a missing answer, and ChiusuraSeriale ends a serial close. Link state
 * is shared through G() (TipoConnessione, StatoProtocollo) and the flags tcp_connesso_,
 * richiesta_chiusura_ and chiusura_seriale_.
 */
#include "protocollo/collegamento.h"

#include <exception>

#include "protocollo/trama.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace {

// Reads a char as an unsigned byte, so values from 0x80 up compare as 128..255 and not as negative
// numbers.
inline uint8_t B(char c) { return static_cast<uint8_t>(c); }

// The items of the Comandi menu, in menu order.
constexpr const char* VociComandi[] = {
    "ResetCentrale1",        "Aggiornamentodata1",          "LetturaVersioneeRevisione1",
    "Resetimpianto1",        "Resetrivelatoridifumo1",      "estlineadibackup1",
    "RichiestadatiGSM1",     "Invioconfigurazioneveloce1",  "Ricezioneconfigurazioneveloce1",
    "Confrontoconfigurazioneveloce1", "Ricezioneblackboxveloce1", "Resetsirene1",
    "Setsirene1"};

// The four fast-transfer items. CalcolaAggiornaComandi enables them together, and only when bit
// 0x08 of StatoAbilitazioni is clear and the link is not serial.
constexpr const char* VociVeloci[] = {"Invioconfigurazioneveloce1", "Ricezioneconfigurazioneveloce1",
                                      "Confrontoconfigurazioneveloce1", "Ricezioneblackboxveloce1"};

}  // namespace

// ---------------------------------------------------------------------------
// RaccoltaTrame

std::vector<RaccoltaTrame::Evento> RaccoltaTrame::Aggiungi(std::string_view byte) {
  // Splits a chunk into frames, keeping an unfinished frame in parziale_ across calls. In serial
  // mode bytes are skipped until an STX, and the STX stays in the frame; otherwise every byte
  // counts. Each ETX ends a frame, which is emitted without it. Example: serial "x<STX>ab<ETX>"
  // gives the frame "<STX>ab"; non-serial "ab<ETX>c" gives "ab" and keeps "c" for the next call.
  std::vector<Evento> eventi;
  for (char c : byte) {
    if (modo_ == Modo::Seriale) {
      if (c == STX) {
        // A new STX starts the frame again: what came before it was no frame.
        parziale_.assign(1, STX);
        continue;
      }
      if (parziale_.empty()) continue;  // bytes before an STX
    }
    if (c == ETX) {
      eventi.push_back({Evento::Tipo::Trama, std::move(parziale_)});
      // A moved-from string has no guaranteed contents; clearing it makes the next frame start
      // empty.
      parziale_.clear();
      continue;
    }
    parziale_.push_back(c);
    // A frame that grows past MassimoRicezioneSenzaETX without an ETX is dropped and reported once
    // as Eccesso; in serial mode the bytes after it are then skipped until the next STX.
    if (parziale_.size() > MassimoRicezioneSenzaETX) {
      parziale_.clear();
      eventi.push_back({Evento::Tipo::Eccesso, {}});
    }
  }
  return eventi;
}

// ---------------------------------------------------------------------------
// Menu states

ComandiAggiornati CalcolaAggiornaComandi(const Globali& g) {
  // Works out the menu and transfer-button changes without touching the window, and
  // AggiornaComandi applies them. Any command needs CollegamentoAttivo 1 and a known firmware
  // version; all but the sirens also need both low bits of StatoAbilitazioni.
  ComandiAggiornati c;
  const auto& sp = g.StatoProtocollo;
  // Turns off every command that needs both enables, together with the transfer buttons, the
  // progress panel and the ChiusuraCfg timer. The caller decides the siren and BlackBox1 items.
  auto spegni = [&c] {
    c.disabilitaTrasferimenti = true;
    c.nascondiProgresso = true;
    c.fermaChiusuraCfg = true;
    for (const char* v : {"ResetCentrale1", "Aggiornamentodata1", "Resetimpianto1", "Resetrivelatoridifumo1",
                          "estlineadibackup1"})
      c.voci.emplace_back(v, false);
    for (const char* v : VociVeloci) c.voci.emplace_back(v, false);
    // The firmware update needs what the fast transfers need.
    c.voci.emplace_back("Aggiornamentosoftware1", false);
  };
  if (sp.CollegamentoAttivo == 1 && g.VersioneFirmware > 0) {
    // Example: StatoAbilitazioni 0x07 has both low bits, so every command comes on; 0x0F also has
    // bit 0x08, so the fast items and the firmware update stay off; 0x01 leaves only the sirens
    // on.
    if ((g.StatoAbilitazioni & 0x03) == 0x03) {
      for (const char* v : {"Resetimpianto1", "Resetrivelatoridifumo1", "estlineadibackup1", "Resetsirene1",
                            "Setsirene1", "ResetCentrale1", "Aggiornamentodata1", "BlackBox1"})
        c.voci.emplace_back(v, true);
      const bool veloci = (g.StatoAbilitazioni & 0x08) == 0 && sp.CollegamentoSeriale == 0;
      for (const char* v : VociVeloci) c.voci.emplace_back(v, veloci);
      c.voci.emplace_back("Aggiornamentosoftware1", veloci);
      // A ModoTrasferimento of 0 (as TimerChiusuraCfgTimer leaves it when it drops a reception)
      // enables the transfer buttons; any other value keeps them off.
      if (sp.ModoTrasferimento == 0)
        c.abilitaTrasferimenti = true;
      else
        c.disabilitaTrasferimenti = true;
    } else {
      // Sirens stay usable; the other commands need both enables.
      c.voci.emplace_back("Resetsirene1", true);
      c.voci.emplace_back("Setsirene1", true);
      spegni();
      c.voci.emplace_back("BlackBox1", false);
    }
  } else {
    // With no active link or no firmware version, the siren and BlackBox1 items get no entry, so
    // they keep whatever state they had.
    spegni();
  }
  return c;
}

// Right after a link opens, only the version and GSM data requests are enabled; every other
// Comandi item starts disabled.
StatiVoci VociComandiCollegamentoAperto() {
  StatiVoci v;
  for (const char* nome : VociComandi) {
    const std::string_view n(nome);
    v.emplace_back(nome, n == "LetturaVersioneeRevisione1" || n == "RichiestadatiGSM1");
  }
  return v;
}

std::string TestoConnessioneTcp(const std::string& ip, uint16_t porta) {
  return "Connessione TCP/IP a: " + ip + "/" + std::to_string(porta);
}

std::string TestoSeriale(const std::string& porta) { return "Seriale su " + porta; }

std::string TestoPortaSerialePersa(const std::string& porta) {
  return "Porta seriale " + porta + " non più disponibile";
}

// The sum is taken in 64 bits, so it cannot wrap, and anything above 65535 gives no port. Example:
// 65535 + 1 = 65536 gives nullopt, while 5000 + 1 gives 5001.
std::optional<uint16_t> PortaDopoQuellaCentrale(uint32_t portaCentrale, uint32_t scarto) {
  const uint64_t porta = uint64_t{portaCentrale} + scarto;
  if (porta > 65535) return std::nullopt;
  return static_cast<uint16_t>(porta);
}

// The sum is printed from 64 bits, so the text shows the real value past the limit, such as 65536.
std::string TestoPortaOltreIlLimite(uint32_t portaCentrale, uint32_t scarto) {
  return "(porta della centrale " + std::to_string(portaCentrale) + " + " + std::to_string(scarto) + " = " +
         std::to_string(uint64_t{portaCentrale} + scarto) + ") supera 65535";
}

std::optional<uint16_t> PortaTcpSecondaria(uint32_t portaCentrale) { return PortaDopoQuellaCentrale(portaCentrale, 1); }

std::string TestoPortaSecondariaNonValida(uint32_t portaCentrale) {
  return "Collegamento secondario non avviato: la porta TCP secondaria " + TestoPortaOltreIlLimite(portaCentrale, 1);
}

// ---------------------------------------------------------------------------
// Transfer time-out

bool RifiutoFileAnnunciato(std::string_view lista) {
  // Walks the records of an event list (the bytes after its two-byte header) and answers true at
  // the first class-4 record whose byte 6 is not 2 and whose byte 7 is 95 or more. A truncated
  // record or an unknown class stops the walk with false. Example: a class-4 record with bytes 6
  // and 7 equal to 1 and 97 gives true; with byte 6 equal to 2 it is skipped.
  while (!lista.empty()) {
    // Records of class 1, 2 and 4 are 11, 15 and 8 bytes long; any other
    // class ends the list, as it ends its decoding.
    std::size_t lunghezza = 0;
    // Only the low nibble of the first byte gives the class, so 0x14 and 0x04 are both class 4.
    switch (B(lista[0]) & 0x0F) {
      case 1: lunghezza = 11; break;
      case 2: lunghezza = 15; break;
      case 4: lunghezza = 8; break;
      default: return false;
    }
    if (lista.size() < lunghezza) return false;
    if (lunghezza == 8) {
      const uint8_t esito = B(lista[6]), riferito = B(lista[7]);
      if (esito != 2 && riferito >= 95) return true;
    }
    lista.remove_prefix(lunghezza);
  }
  return false;
}

// Hands the message to the wrapped layer first. Then, only for messages with bit 0x08 of byte 0
// set, it resets request cells still at -1 to 0: a 4/5 or 4/8 answer resets
// RichiestaRxConfigurazione or RichiestaRxBlackBox, and an event list that RifiutoFileAnnunciato
// accepts resets the three send flags. Cells at any other value are left alone, and the wrapped
// layer's result is returned unchanged.
bool ApplicazioneSorvegliata::RiceviApplicazione(std::string_view m) {
  const bool esito = interna_->RiceviApplicazione(m);
  if (m.size() < 2 || (B(m[0]) & 0x08) == 0) return esito;
  auto& c = G().Celle;
  const uint8_t tipo = B(m[1]) & 0x0F;
  if (tipo == 4 && m.size() >= 3) {
    if (B(m[2]) == 5 && c.RichiestaRxConfigurazione == -1) c.RichiestaRxConfigurazione = 0;
    if (B(m[2]) == 8 && c.RichiestaRxBlackBox == -1) c.RichiestaRxBlackBox = 0;
  } else if (tipo == 1 && RifiutoFileAnnunciato(m.substr(2))) {
    for (int32_t* f : {&c.InvioConfigurazioneFatto, &c.InvioFwConcentratoriFatto, &c.InvioFwCentraleFatto})
      if (*f == -1) *f = 0;
  }
  return esito;
}

// ---------------------------------------------------------------------------
// Collegamento

Collegamento::Collegamento(AmbienteCollegamento& ambiente, DestinatariApplicazione* destinatari,
                           SorgenteCasuale* casuale)
    : amb_(ambiente),
      centrale_(*this, *this, destinatari),
      applicazione_(&centrale_),
      motore_(*this, *this, *this, &applicazione_, casuale) {}

void Collegamento::ApplicaVoci(const StatiVoci& voci) {
  for (const auto& [nome, abilitata] : voci) amb_.AbilitaVoce(nome, abilitata);
}

void Collegamento::AvvioCollegamenti() {
  motore_.InizializzaProtocollo();
  amb_.AzzeraStati();
}

void Collegamento::ChiusuraCollegamentiRichiesta() { Chiudiconnessione1Click(); }

// On exit, a serial panel link is closed at once. The closing text goes out unless the close
// handshake already sent it, and the port is closed without waiting for ChiusuraSeriale; then all
// five link timers are stopped.
void Collegamento::ChiusuraProgramma() {
  FermaRiconnessione();
  // The TCP link is the transport's to end at once (an attempt under way
  // with it); its disconnection then runs the tear-down.
  if (G().TipoConnessione == 1) {
    // chiusura_seriale_ is set once TimerDelayTxTimer has sent the closing text, so it is not sent
    // twice.
    if (!chiusura_seriale_) {
      amb_.InviaSeriale(TestoChiusuraSeriale);
      amb_.TracciaTesto("Tx: ", TestoChiusuraSeriale);
    }
    ChiusuraSeriale();
  }
  for (TimerCollegamento t : {TimerCollegamento::TimeOutProtocollo, TimerCollegamento::DelayTx,
                              TimerCollegamento::ChiusuraCfg, TimerCollegamento::Riconnessione,
                              TimerCollegamento::ChiusuraSeriale})
    amb_.FermaTimer(t);
}

// Clearing RiconnessioneAbilitata also stops a later Disconnessione from rearming the reconnection
// timer.
void Collegamento::FermaRiconnessione() {
  G().RiconnessioneAbilitata = 0;
  amb_.FermaTimer(TimerCollegamento::Riconnessione);
}

// Stops the polling, time-out and reconnection timers; ChiusuraCfg and ChiusuraSeriale keep
// running.
void Collegamento::FermaTimerConnessione() {
  amb_.FermaTimer(TimerCollegamento::TimeOutProtocollo);
  amb_.FermaTimer(TimerCollegamento::DelayTx);
  amb_.FermaTimer(TimerCollegamento::Riconnessione);
  amb_.ChiudiStatiEAllarmi();
}

// Applies the computed changes in a fixed order: disabling first, then the item states, and
// enabling the transfer buttons last.
void Collegamento::AggiornaComandi() {
  const ComandiAggiornati c = CalcolaAggiornaComandi(G());
  if (c.disabilitaTrasferimenti) amb_.DisabilitaTrasferimenti();
  if (c.nascondiProgresso) amb_.NascondiProgresso();
  if (c.fermaChiusuraCfg) amb_.FermaTimer(TimerCollegamento::ChiusuraCfg);
  ApplicaVoci(c.voci);
  if (c.abilitaTrasferimenti) amb_.AbilitaTrasferimenti();
}

// ---- Opening ----

void Collegamento::ApriTcp(bool con_router, bool secondaria) {
  // Only starts a connection attempt. ApriTcp sets no link state itself; the link is marked open
  // in SocketClientConnected.
  auto& g = G();
  // Choosing a link ends an armed reconnection to the previous one.
  FermaRiconnessione();
  if (tcp_connesso_ || g.TipoConnessione == 1) return;  // a panel link is open already
  ImpostaIndirizzoCentrale(con_router ? 1 : 0);
  if (secondaria) {
    // Port 65535 leaves no port after it: no attempt on a wrapped-around one.
    const std::optional<uint16_t> porta = PortaTcpSecondaria(g.PortaTCP);
    if (!porta) {
      amb_.MostraMessaggi();
      amb_.Scrivi(TestoPortaSecondariaNonValida(g.PortaTCP), ColoreRosso);
      amb_.Scrivi("", ColoreBlu);
      return;
    }
    // The secondary port replaces PortaTCP in G(), so TimerRiconnessioneTimer reconnects to it as
    // well.
    g.PortaTCP = *porta;
  }
  amb_.CursoreAttesa();
  amb_.ConnettiTcp(g.IndirizzoIP, g.PortaTCP);
}

// Runs when the TCP connection is up. It marks the link open, enables the opening command set,
// resets the protocol engine and clears RiconnessioneAbilitata, so a drop of this link arms no
// reconnection unless that flag is set again.
void Collegamento::SocketClientConnected() {
  auto& g = G();
  amb_.CursoreNormale();
  tcp_connesso_ = true;
  richiesta_chiusura_ = false;
  tcp_.Svuota();
  testo_tcp_ = TestoConnessioneTcp(g.IndirizzoIP, g.PortaTCP);
  const std::string attiva = testo_tcp_ + std::string(SuffissoAttiva);
  amb_.TestoConnessione(attiva);
  g.StatoProtocollo.CollegamentoSeriale = 0;
  amb_.AbilitaVoce("Comandi1", true);
  ApplicaVoci(VociComandiCollegamentoAperto());
  ApplicaVoci({{"Apriconnessione1", false}, {"Chiudiconnessione1", true}, {"Allarmi1", true}, {"Stati1", true}});
  amb_.MostraMessaggi();
  amb_.Scrivi(attiva, ColoreNormale);
  amb_.Scrivi("", ColoreNormale);
  amb_.SvuotaListaAllarmi();
  motore_.InizializzaProtocollo();
  amb_.AzzeraStati();
  // The first poll waits PausaLunga; after that, each answer sets the interval in
  // ElaboraRigaRicevuta.
  amb_.AvviaTimer(TimerCollegamento::DelayTx, PausaLunga);
  g.RiconnessioneAbilitata = 0;
}

// Opens the serial panel link. It refuses while a TCP link is connected or the port has any owner
// (TipoConnessione 2 included), and it sends the first frame at once instead of waiting for
// DelayTx.
void Collegamento::Seriale1Click() {
  auto& g = G();
  FermaRiconnessione();
  if (tcp_connesso_ || g.TipoConnessione != 0) return;  // a link holds the port or is open
  if (amb_.CercaPorteCOM() == 0) {
    Prompt().Messaggio("Nessuna seriale disponibile");
    return;
  }
  if (!amb_.SelezionaPorta()) return;
  if (!amb_.ApriPortaSeriale()) return;
  // TipoConnessione 1 makes PortaSerialeTriggerAvail pass serial bytes to the frame collector, and
  // CollegamentoSeriale 1 makes Invia write to the port.
  g.TipoConnessione = 1;
  amb_.AbilitaVoce("Seriale2", false);
  g.StatoProtocollo.CollegamentoSeriale = 1;
  richiesta_chiusura_ = false;
  chiusura_seriale_ = false;
  seriale_.Svuota();
  porta_seriale_ = amb_.PortaSelezionata();
  amb_.AbilitaVoce("Comandi1", true);
  ApplicaVoci(VociComandiCollegamentoAperto());
  ApplicaVoci({{"Apriconnessione1", false}, {"Chiudiconnessione1", true}, {"Allarmi1", true}, {"Stati1", true}});
  const std::string attiva = TestoSeriale(porta_seriale_) + std::string(SuffissoAttiva);
  amb_.TestoConnessione(attiva);
  amb_.MostraMessaggi();
  amb_.Scrivi("Connessione " + attiva, ColoreNormale);
  amb_.Scrivi("", ColoreNormale);
  amb_.SvuotaListaAllarmi();
  motore_.InizializzaProtocollo();
  amb_.AzzeraStati();
  g.StatoProtocollo.RigaRicevuta.clear();
  motore_.TrasmettiTrama();
}

// ---- Closing ----

void Collegamento::Chiudiconnessione1Click() {
  // Only sets a flag. The next DelayTx tick, in TimerDelayTxTimer, does the closing between polls.
  FermaRiconnessione();
  if (G().TipoConnessione == 1 || tcp_connesso_) {
    richiesta_chiusura_ = true;
    amb_.NascondiEtichetteAbilitazione();
  }
}

// Each DelayTx tick either polls the panel through the engine or, when a close was requested,
// carries it out instead. A TCP close disconnects at once while the socket is connected. A serial
// close sends the closing text and keeps the port open until ChiusuraSeriale fires.
void Collegamento::TimerDelayTxTimer() {
  auto& g = G();
  amb_.FermaTimer(TimerCollegamento::DelayTx);
  const bool seriale = g.StatoProtocollo.CollegamentoSeriale == 1;
  // A tick with no link open has nothing to poll.
  if (seriale ? (g.TipoConnessione != 1 || chiusura_seriale_) : !tcp_connesso_) return;
  if (!richiesta_chiusura_) {
    if (seriale) seriale_.Svuota();
    motore_.Tick();
    return;
  }
  // The flag is consumed here, so each close request is acted on once.
  richiesta_chiusura_ = false;
  if (!seriale) {
    if (amb_.TcpConnesso()) {
      FermaTimerConnessione();
      ApplicaVoci({{"Apriconnessione1", true}, {"Chiudiconnessione1", false}});
      amb_.DisconnettiTcp();
    }
  } else {
    // From here on, serial frames, time-outs and ticks are ignored until ChiusuraSeriale runs.
    chiusura_seriale_ = true;
    amb_.AvviaTimer(TimerCollegamento::ChiusuraSeriale, IntervalloChiusuraSeriale);
    amb_.InviaSeriale(TestoChiusuraSeriale);
    amb_.TracciaTesto("Tx: ", TestoChiusuraSeriale);
  }
}

// The port is closed only while the serial link is still the open one; ChiusuraProgramma or
// PortaSerialePersa may already have closed it and set TipoConnessione to 0.
void Collegamento::TimerChiusuraSerialeTimer() {
  amb_.FermaTimer(TimerCollegamento::ChiusuraSeriale);
  if (G().TipoConnessione != 1) return;
  ChiusuraSeriale();
}

// Tears the serial link down without sending the closing text, because the port is gone. It also
// stops ChiusuraSeriale, so that timer does not run the tear-down a second time.
void Collegamento::PortaSerialePersa() {
  if (G().TipoConnessione != 1) return;
  amb_.FermaTimer(TimerCollegamento::ChiusuraSeriale);
  amb_.MostraMessaggi();
  amb_.Scrivi(TestoPortaSerialePersa(porta_seriale_), ColoreRosso);
  amb_.Scrivi("", ColoreBlu);
  ChiusuraSeriale();
}

// A transfer the link was carrying when it closed has failed: its progress
// goes and the end-of-reception timer has nothing left to end. The buttons
// follow the link (off until it is up again).
void Collegamento::TrasferimentoInterrotto() {
  amb_.NascondiProgresso();
  amb_.FermaTimer(TimerCollegamento::ChiusuraCfg);
}

// Shared tear-down of the serial link. It frees the port (TipoConnessione 0), clears both close
// flags, turns off every menu that needs a link and resets the engine, so the next link starts
// from its initial state.
void Collegamento::ChiusuraSeriale() {
  auto& g = G();
  amb_.ChiudiPortaSeriale();
  g.TipoConnessione = 0;
  chiusura_seriale_ = false;
  richiesta_chiusura_ = false;
  seriale_.Svuota();
  amb_.AbilitaVoce("Seriale2", true);
  FermaTimerConnessione();
  const std::string disattiva = TestoSeriale(porta_seriale_) + std::string(SuffissoDisattiva);
  amb_.TestoConnessione(disattiva);
  amb_.StatoCollegamento("", ColoreNormale);
  ApplicaVoci({{"Apriconnessione1", true},
               {"Chiudiconnessione1", false},
               {"Comandi1", false},
               {"Allarmi1", false},
               {"Stati1", false},
               {"BlackBox1", false},
               {"Aggiornamentosoftware1", false}});
  amb_.Scrivi(disattiva, ColoreNormale);
  amb_.Scrivi("", ColoreNormale);
  motore_.InizializzaProtocollo();
  amb_.DisabilitaTrasferimenti();
  TrasferimentoInterrotto();
}

// Runs once for each dropped TCP link, because tcp_connesso_ guards against repeated drop events.
// It also clears StatoAbilitazioni, so CalcolaAggiornaComandi sees no enables, and it rearms the
// reconnection only while RiconnessioneAbilitata is set.
void Collegamento::Disconnessione() {
  auto& g = G();
  if (!tcp_connesso_) return;
  tcp_connesso_ = false;
  richiesta_chiusura_ = false;
  tcp_.Svuota();
  FermaTimerConnessione();
  const std::string disattiva = testo_tcp_ + std::string(SuffissoDisattiva);
  amb_.TestoConnessione(disattiva);
  amb_.StatoCollegamento("", ColoreNormale);
  ApplicaVoci({{"Apriconnessione1", true},
               {"Chiudiconnessione1", false},
               {"Allarmi1", false},
               {"Stati1", false},
               {"BlackBox1", false},
               {"Aggiornamentosoftware1", false},
               {"Comandi1", false}});
  // Every Comandi item goes off as well, including those that VociComandiCollegamentoAperto
  // enabled.
  for (const char* v : VociComandi) amb_.AbilitaVoce(v, false);
  g.StatoAbilitazioni = 0;
  amb_.Scrivi(disattiva, ColoreNormale);
  amb_.Scrivi("", ColoreNormale);
  amb_.NascondiEtichetteAbilitazione();
  motore_.InizializzaProtocollo();
  amb_.DisabilitaTrasferimenti();
  TrasferimentoInterrotto();
  if (g.RiconnessioneAbilitata) amb_.AvviaTimer(TimerCollegamento::Riconnessione, IntervalloRiconnessione);
  amb_.Ridisegna();
}

// ---- Reconnection and errors ----

void Collegamento::TimerRiconnessioneTimer() {
  // Does nothing if a link came up in the meantime or if FermaRiconnessione turned reconnection
  // off.
  auto& g = G();
  amb_.FermaTimer(TimerCollegamento::Riconnessione);
  if (tcp_connesso_ || !g.RiconnessioneAbilitata) return;
  // The address and port of the last connection (a secondary one included).
  amb_.ConnettiTcp(g.IndirizzoIP, g.PortaTCP);
}

void Collegamento::ErroreConnessione(const std::string& testo) {
  amb_.CursoreNormale();
  amb_.GestisciEccezione(testo);
}

// Errors on a socket that is not marked connected are ignored. Polling stops before the socket is
// disconnected.
void Collegamento::GestisciErroreSocket(const std::string& testo) {
  if (!tcp_connesso_) return;
  amb_.FermaTimer(TimerCollegamento::DelayTx);
  if (G().RiconnessioneAbilitata) {
    // After a panel reset the drop is expected: the handler only restarts
    // the reconnection.
    amb_.GestisciEccezione(testo);
  } else {
    amb_.MostraMessaggi();
    amb_.Scrivi(UnaRiga(testo), ColoreRosso);
    amb_.Scrivi("", ColoreBlu);
  }
  amb_.DisconnettiTcp();
}

void Collegamento::Errore(std::string_view testo) {
  amb_.MostraMessaggi();
  amb_.Scrivi(std::string(testo), ColoreRosso);
  amb_.Scrivi("", ColoreBlu);
}

// ---- Received bytes ----

void Collegamento::SocketClientDisconnected() { Accoda({Evento::Tipo::Disconnessione, {}}); }

// Socket notifications join the same queue as frames, so a drop or an error is handled only after
// the frames received before it.
void Collegamento::ErroreSocket(const std::string& testo) { Accoda({Evento::Tipo::ErroreSocket, testo}); }

// Bytes that arrive after the link is marked closed are dropped. Each finished frame or overflow
// becomes a queued event marked as non-serial, and then the queue is drained.
void Collegamento::DatiTcp(std::string_view byte) {
  if (!tcp_connesso_) return;
  for (auto& e : tcp_.Aggiungi(byte))
    eventi_.push_back({e.tipo == RaccoltaTrame::Evento::Tipo::Trama ? Evento::Tipo::Trama : Evento::Tipo::Eccesso,
                       std::move(e.trama), false});
  Elabora();
}

// Serial bytes reach the frame collector only on a panel link (TipoConnessione 1). With 2 they go
// to the console; with any other value they are discarded.
void Collegamento::PortaSerialeTriggerAvail(std::string_view byte) {
  switch (G().TipoConnessione) {
    case 1:
      for (auto& e : seriale_.Aggiungi(byte))
        eventi_.push_back({e.tipo == RaccoltaTrame::Evento::Tipo::Trama ? Evento::Tipo::Trama : Evento::Tipo::Eccesso,
                           std::move(e.trama), true});
      Elabora();
      break;
    case 2:
      amb_.RiceviConsole(byte);
      break;
    default:
      break;  // nobody owns the port
  }
}

void Collegamento::Accoda(Evento e) {
  eventi_.push_back(std::move(e));
  Elabora();
}

void Collegamento::Elabora() {
  // One event at a time: a modal window opened while a frame is handled runs
  // a nested event loop, and what it delivers waits here for its turn.
  if (in_elaborazione_) return;
  in_elaborazione_ = true;
  std::exception_ptr errore;
  while (!eventi_.empty()) {
    Evento e = std::move(eventi_.front());
    eventi_.pop_front();
    try {
      switch (e.tipo) {
        case Evento::Tipo::Trama:
          if (e.seriale)
            RiceviTramaSeriale(e.testo);
          else
            ElaboraRigaRicevuta(e.testo);
          break;
        case Evento::Tipo::Eccesso:
          // An overflow counts as a failed exchange only while the link it came from is still open
          // and, on serial, not closing.
          if (e.seriale ? G().TipoConnessione == 1 && !chiusura_seriale_ : tcp_connesso_) ScambioFallito();
          break;
        case Evento::Tipo::ErroreSocket:
          GestisciErroreSocket(e.testo);
          break;
        case Evento::Tipo::Disconnessione:
          Disconnessione();
          break;
      }
    } catch (...) {
      // The other events are still handled; the first error goes on to the
      // program-wide handler afterwards.
      if (!errore) errore = std::current_exception();
    }
  }
  in_elaborazione_ = false;
  // The flag is cleared before the rethrow, so the event after an exception can still drain the
  // queue.
  if (errore) std::rethrow_exception(errore);
}

// The engine returns the pause before the next poll, and DelayTx restarts with it only while the
// socket is still connected. If the engine throws, the poll is still rescheduled with PausaBreve
// and the exception goes on to the caller.
void Collegamento::ElaboraRigaRicevuta(const std::string& riga) {
  if (!tcp_connesso_) return;
  int pausa = PausaBreve;
  try {
    pausa = motore_.RiceviRisposta(riga);
  } catch (...) {
    // The polling goes on even when handling the answer failed.
    amb_.ImpostaIntervallo(TimerCollegamento::DelayTx, pausa);
    if (amb_.TcpConnesso()) amb_.RiavviaTimer(TimerCollegamento::DelayTx);
    throw;
  }
  // A frame that answered nothing changes no timer.
  if (motore_.UltimaRispostaIgnorata()) return;
  amb_.ImpostaIntervallo(TimerCollegamento::DelayTx, pausa);
  if (amb_.TcpConnesso()) amb_.RiavviaTimer(TimerCollegamento::DelayTx);
}

void Collegamento::RiceviTramaSeriale(const std::string& riga) {
  // Works like the TCP path, but it starts DelayTx without checking a socket. Frames that arrive
  // during a serial close are ignored.
  if (G().TipoConnessione != 1 || chiusura_seriale_) return;
  int pausa = PausaBreve;
  try {
    pausa = motore_.RiceviRisposta(riga);
  } catch (...) {
    amb_.AvviaTimer(TimerCollegamento::DelayTx, pausa);
    throw;
  }
  if (motore_.UltimaRispostaIgnorata()) return;
  amb_.AvviaTimer(TimerCollegamento::DelayTx, pausa);
}

void Collegamento::ScambioFallito() {
  // Bytes that cannot be a frame count as an answer that never came.
  amb_.FermaTimer(TimerCollegamento::TimeOutProtocollo);
  motore_.ScadenzaTimeOut();
  // Polling resumes on a serial link or on a connected socket.
  if (G().StatoProtocollo.CollegamentoSeriale == 1 || amb_.TcpConnesso()) amb_.RiavviaTimer(TimerCollegamento::DelayTx);
}

void Collegamento::TimeOutProtocolloTimer() {
  auto& g = G();
  amb_.FermaTimer(TimerCollegamento::TimeOutProtocollo);
  const bool seriale = g.StatoProtocollo.CollegamentoSeriale == 1;
  // A time-out counts only while its link is open and not closing. On serial, the frame collector
  // is emptied before the engine handles the time-out.
  if (seriale ? (g.TipoConnessione != 1 || chiusura_seriale_) : !tcp_connesso_) return;
  if (seriale) seriale_.Svuota();
  motore_.ScadenzaTimeOut();
  amb_.RiavviaTimer(TimerCollegamento::DelayTx);
}

void Collegamento::TimerChiusuraCfgTimer() {
  amb_.FermaTimer(TimerCollegamento::ChiusuraCfg);
  auto& sp = G().StatoProtocollo;
  // It ends receptions only: a table being sent goes on to its closing message.
  auto invio = [](uint8_t codice) { return (codice >= 51 && codice <= 70) || codice == 127; };
  // Example: a CodiceTrasferimento of 55 or a ModoTrasferimento of 127 returns at once. With both
  // at request values (such as 35), both are reset to 0, the progress panel goes, and recomputing
  // the menus can enable the transfer buttons again.
  if (invio(sp.CodiceTrasferimento) || invio(sp.ModoTrasferimento)) return;
  // A request still waiting for its frame is dropped with the reception.
  sp.CodiceTrasferimento = 0;
  sp.ModoTrasferimento = 0;
  amb_.NascondiProgresso();
  AggiornaComandi();
}

// ---- Engine interfaces ----

void Collegamento::Invia(std::string_view byte) {
  // Sends follow CollegamentoSeriale. A serial frame is dropped if the port was closed in the
  // meantime, and a TCP frame is dropped if the socket is not connected.
  const auto& g = G();
  if (g.StatoProtocollo.CollegamentoSeriale == 1) {
    if (g.TipoConnessione == 1) amb_.InviaSeriale(byte);
  } else if (tcp_connesso_) {
    amb_.InviaTcp(byte);
  }
}

void Collegamento::RiavviaChiusuraCfgSeAttivo() {
  // Restarting ChiusuraCfg only while it runs lengthens the current wait; a stopped timer is not
  // started here.
  if (amb_.TimerAttivo(TimerCollegamento::ChiusuraCfg)) amb_.RiavviaTimer(TimerCollegamento::ChiusuraCfg);
}
