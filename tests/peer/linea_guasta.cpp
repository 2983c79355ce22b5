/*
 * Runs the program's link against a CentraleSimulata on a simulated clock. The link's sends go
 * through InviaTcp to the panel; each answer passes through Consegna, which may drop, corrupt,
 * duplicate, delay or split it, and waits in arrivi_ with its arrival time. Passo moves the clock
 * to the earliest due event and performs one: a requested disconnection, a read, a completed
 * connection or a timer, each reported to the link. A test calls Passo repeatedly up to a time
 * limit.
 */
#include "peer/linea_guasta.h"

#include <algorithm>
#include <climits>

#include "protocollo/trama.h"
#include "model/globali.h"

BancoLineaGuasta::BancoLineaGuasta(CentraleSimulata& centrale, DestinatariApplicazione* destinatari,
                                   SorgenteCasuale* casuale)
    : centrale_(centrale), link_(*this, destinatari, casuale), casuale_(1) {
  // The destructor clears this registration only if no other bench replaced it.
  ImpostaVistaCodec(this);
}

BancoLineaGuasta::~BancoLineaGuasta() {
  if (&VistaDelCodec() == this) ImpostaVistaCodec(nullptr);
}

void BancoLineaGuasta::ImpostaGuasti(const GuastiLinea& guasti) {
  guasti_ = guasti;
  casuale_.seed(guasti.seme);
}

// Counts the status texts that report connection or identification problems.
int BancoLineaGuasta::Azzeramenti() const {
  return static_cast<int>(std::count_if(TestiStato.begin(), TestiStato.end(), [](const auto& t) {
    return t.first == "Problemi di connessione" || t.first == "Problemi di identificazione";
  }));
}

// ---- Connection ----

void BancoLineaGuasta::Connetti() { link_.Primaria1Click(); }

void BancoLineaGuasta::ConnettiTcp(const std::string&, uint16_t) {
  // Host and port are ignored; the connection completes latenza_connessione_ after now.
  if (!tcp_) connessione_ = ora_ + latenza_connessione_;
}

void BancoLineaGuasta::DisconnettiTcp() {
  // Handled by the next Passo at the current time, before any pending read.
  if (tcp_) disconnessione_ = true;
}

// An immediate drop: bytes in flight are lost and the link hears of it at once.
void BancoLineaGuasta::CadeConnessione() {
  if (!tcp_) return;
  if (AllaCaduta) AllaCaduta();
  tcp_ = false;
  disconnessione_ = false;
  arrivi_.clear();
  ++Cadute;
  link_.SocketClientDisconnected();
}

// ---- Timers ----

void BancoLineaGuasta::AvviaTimer(TimerCollegamento t, int millisecondi) {
  Timer& x = T(t);
  x.intervallo = millisecondi;
  x.attivo = true;
  x.scadenza = ora_ + millisecondi;
}

void BancoLineaGuasta::RiavviaTimer(TimerCollegamento t) {
  Timer& x = T(t);
  x.attivo = true;
  x.scadenza = ora_ + x.intervallo;
}

void BancoLineaGuasta::ImpostaIntervallo(TimerCollegamento t, int millisecondi) {
  Timer& x = T(t);
  x.intervallo = millisecondi;
  // A running timer starts again with its new interval.
  if (x.attivo) x.scadenza = ora_ + millisecondi;
}

void BancoLineaGuasta::RiavviaTimerChiusuraCfg() { AvviaTimer(TimerCollegamento::ChiusuraCfg, IntervalloChiusuraCfg); }

void BancoLineaGuasta::Scatta(TimerCollegamento t) {
  // Repeating, as the window's timers are; every handler stops its own.
  Timer& x = T(t);
  // At least 1 ms ahead, so a zero interval cannot fire again at the same instant without end.
  x.scadenza = ora_ + std::max(1, x.intervallo);
  switch (t) {
    case TimerCollegamento::TimeOutProtocollo:
      link_.TimeOutProtocolloTimer();
      break;
    case TimerCollegamento::DelayTx:
      link_.TimerDelayTxTimer();
      break;
    case TimerCollegamento::ChiusuraCfg:
      ++ScadenzeChiusuraCfg;
      link_.TimerChiusuraCfgTimer();
      break;
    case TimerCollegamento::Riconnessione:
      link_.TimerRiconnessioneTimer();
      break;
    case TimerCollegamento::ChiusuraSeriale:
      link_.TimerChiusuraSerialeTimer();
      break;
  }
}

// ---- The line ----

void BancoLineaGuasta::SulFilo(int64_t ora, std::string byte) {
  // TCP keeps the order: nothing overtakes what is already on the way, and
  // bytes due at the same moment come out of one read.
  if (!arrivi_.empty()) ora = std::max(ora, arrivi_.back().ora);
  // With a read due at 120, bytes due at 100 move to 120 and join that read.
  if (!arrivi_.empty() && arrivi_.back().ora == ora) {
    arrivi_.back().byte += byte;
  } else {
    arrivi_.push_back({ora, std::move(byte)});
  }
}

void BancoLineaGuasta::Consegna(std::string risposta) {
  GuastoRisposta guasto = GuastoRisposta::Nessuno;
  // Forced faults come first, one per answer; otherwise one draw meets cumulative thresholds: with
  // 0.05 drop and 0.1 corrupt, u = 0.12 corrupts.
  if (!ProssimiGuasti.empty()) {
    guasto = ProssimiGuasti.front();
    ProssimiGuasti.pop_front();
  } else {
    const double u = Uniforme();
    double soglia = 0;
    if (u < (soglia += guasti_.p_scarta))
      guasto = GuastoRisposta::Scarta;
    else if (u < (soglia += guasti_.p_corrompi))
      guasto = GuastoRisposta::Corrompi;
    else if (u < (soglia += guasti_.p_duplica))
      guasto = GuastoRisposta::Duplica;
    else if (u < (soglia += guasti_.p_ritarda))
      guasto = GuastoRisposta::Ritarda;
  }
  int64_t quando = ora_ + latenza_;
  std::optional<int64_t> copia;
  if (guasto == GuastoRisposta::Scarta) {
    ++RisposteScartate;
    return;
  }
  if (guasto == GuastoRisposta::Corrompi) {
    ++RisposteCorrotte;
    // InviaTcp passes only non-empty answers, so the position range is valid.
    const std::size_t pos = static_cast<std::size_t>(Intero(0, static_cast<int>(risposta.size()) - 1));
    risposta[pos] = static_cast<char>(static_cast<uint8_t>(risposta[pos]) ^ static_cast<uint8_t>(Intero(1, 255)));
  } else if (guasto == GuastoRisposta::Duplica) {
    ++RisposteDuplicate;
    // The original keeps its normal arrival; the copy follows up to ritardo_copia_massimo later.
    copia = quando + Intero(0, guasti_.ritardo_copia_massimo);
  } else if (guasto == GuastoRisposta::Ritarda) {
    ++RisposteRitardate;
    // The random delay replaces the latency, but SulFilo still keeps it behind earlier bytes.
    quando = ora_ + Intero(guasti_.ritardo_minimo, guasti_.ritardo_massimo);
  }
  if (guasti_.p_spezza > 0 && risposta.size() > 1 && Uniforme() < guasti_.p_spezza) {
    ++RisposteSpezzate;
    // The cut lies between 1 and size-1, so both parts hold bytes; the second arrives 1 ms later.
    const std::size_t taglio = static_cast<std::size_t>(Intero(1, static_cast<int>(risposta.size()) - 1));
    SulFilo(quando, risposta.substr(0, taglio));
    SulFilo(quando + 1, risposta.substr(taglio));
  } else {
    SulFilo(quando, risposta);
  }
  if (copia) SulFilo(*copia, std::move(risposta));
}

void BancoLineaGuasta::InviaTcp(std::string_view byte) {
  if (!tcp_) return;
  ++FrameInviate;
  // A dropped request never reaches the panel, so its bit and numbering stay unchanged.
  if (guasti_.p_scarta_richiesta > 0 && Uniforme() < guasti_.p_scarta_richiesta) {
    ++RichiesteScartate;
    return;
  }
  // The panel's own faults apply too; no answer or an empty one delivers nothing.
  if (auto risposta = centrale_.Ricevi(byte); risposta && !risposta->empty()) Consegna(std::move(*risposta));
}

// ---- The clock ----

bool BancoLineaGuasta::Passo(int64_t limite) {
  // The earliest of: bytes arriving, the connection completing or closing, a timer.
  int64_t prossimo = INT64_MAX;
  if (!arrivi_.empty()) prossimo = arrivi_.front().ora;
  if (connessione_) prossimo = std::min(prossimo, *connessione_);
  if (disconnessione_) prossimo = std::min(prossimo, ora_);
  for (const Timer& x : timer_)
    if (x.attivo) prossimo = std::min(prossimo, x.scadenza);
  // Nothing due by limite: false, with the clock unchanged.
  if (prossimo == INT64_MAX || prossimo > limite) return false;
  // The clock never goes backwards.
  ora_ = std::max(ora_, prossimo);

  // One event per call; when several are due together: disconnection, read, connection, then
  // timers by index.
  if (disconnessione_) {
    disconnessione_ = false;
    tcp_ = false;
    arrivi_.clear();
    link_.SocketClientDisconnected();
    return true;
  }
  if (!arrivi_.empty() && arrivi_.front().ora == prossimo) {
    std::string byte = std::move(arrivi_.front().byte);
    arrivi_.erase(arrivi_.begin());
    // Bytes arriving while disconnected are lost.
    if (tcp_) link_.DatiTcp(byte);
    return true;
  }
  if (connessione_ && *connessione_ == prossimo) {
    connessione_.reset();
    tcp_ = true;
    ++Connessioni;
    link_.SocketClientConnected();
    return true;
  }
  for (int i = 0; i < 5; ++i) {
    if (timer_[i].attivo && timer_[i].scadenza == prossimo) {
      Scatta(static_cast<TimerCollegamento>(i));
      return true;
    }
  }
  return true;
}

