/*
 * Implements the bench's side of the engine. It records every view, transport and timer call,
 * forwards each sent frame to the simulated panel, and schedules that panel's reply latenza_ ms
 * later. Passo moves the simulated clock to whichever comes first: a reply arriving, the reply
 * time-out or the transmit tick. Timers are plain deadlines, so re-arming one replaces its
 * previous value.
 */
#include "peer/banco_prova.h"

#include <algorithm>

#include "protocollo/trama.h"
#include "model/globali.h"

// The bench is handed to the engine once for each interface it implements; centrale_ is declared
// before motore_, so it is bound first.
BancoProva::BancoProva(CentraleSimulata& centrale, ApplicazioneProtocollo* applicazione, SorgenteCasuale* casuale)
    : centrale_(centrale), motore_(*this, *this, *this, applicazione, casuale) {}

void BancoProva::ConnettiTcp() {
  // The line type is set before the reset so the engine restarts in TCP mode.
  G().StatoProtocollo.CollegamentoSeriale = 0;
  motore_.InizializzaProtocollo();
  PausaCorrente = PausaLunga;
  PauseRichieste.push_back(PausaLunga);
  scadenza_tick_ = ora_ + PausaLunga;
}

void BancoProva::ApriSeriale() {
  G().StatoProtocollo.CollegamentoSeriale = 1;
  motore_.InizializzaProtocollo();
  G().StatoProtocollo.RigaRicevuta.clear();
  motore_.TrasmettiTrama();
}

void BancoProva::StatoCollegamento(std::string_view testo, uint32_t colore) {
  TestiStato.emplace_back(std::string(testo), colore);
}

void BancoProva::MostraErroreIndirizzo(std::string_view testo) {
  TestoErroreIndirizzo = std::string(testo);
  ErroreIndirizzoVisibile = true;
}

void BancoProva::NascondiErroreIndirizzo() { ErroreIndirizzoVisibile = false; }

void BancoProva::Traccia(std::string_view prefisso, std::string_view trama) {
  Tracce.emplace_back(std::string(prefisso), std::string(trama));
}

// Frames are recorded even when dropped; a dropped frame gets no reply, so only the time-out moves
// the engine on.
void BancoProva::Invia(std::string_view byte) {
  TrameInviate.emplace_back(byte);
  if (richieste_da_scartare_ > 0) {
    --richieste_da_scartare_;
    return;
  }
  if (auto risposta = centrale_.Ricevi(byte)) in_arrivo_.emplace_back(ora_ + latenza_, std::move(*risposta));
}

void BancoProva::AvviaTimeOut(int millisecondi) {
  TimeOutRichiesti.push_back(millisecondi);
  scadenza_timeout_ = ora_ + millisecondi;
}

bool BancoProva::Passo(int64_t limite) {
  // Earliest of: an answer arriving, the reply time-out, the transmit tick.
  int64_t t_arrivo = INT64_MAX;
  for (const auto& a : in_arrivo_) t_arrivo = std::min(t_arrivo, a.first);
  int64_t t_timeout = scadenza_timeout_.value_or(INT64_MAX);
  int64_t t_tick = scadenza_tick_.value_or(INT64_MAX);
  int64_t prossimo = std::min({t_arrivo, t_timeout, t_tick});
  // INT64_MAX stands for nothing armed, so an idle bench reports no step.
  if (prossimo > limite || prossimo == INT64_MAX) return false;
  ora_ = prossimo;
  // On a tie an arrival wins over the time-out, and the time-out over the tick; one event fires
  // per step.
  if (t_arrivo == prossimo) {
    auto it = std::find_if(in_arrivo_.begin(), in_arrivo_.end(), [&](const auto& a) { return a.first == prossimo; });
    buffer_ricezione_ += it->second;
    in_arrivo_.erase(it);
    // The reader hands over one frame per ETX, the ETX not kept.
    std::size_t fine;
    // A trailing partial frame stays buffered until a later arrival completes it.
    while ((fine = buffer_ricezione_.find(ETX)) != std::string::npos) {
      std::string riga = buffer_ricezione_.substr(0, fine);
      buffer_ricezione_.erase(0, fine + 1);
      RisposteConsegnate.push_back(riga);
      const int pausa = motore_.RiceviRisposta(riga);
      // A frame that answered nothing changes no timer.
      if (motore_.UltimaRispostaIgnorata()) continue;
      PausaCorrente = pausa;
      PauseRichieste.push_back(PausaCorrente);
      scadenza_tick_ = ora_ + PausaCorrente;
    }
  } else if (t_timeout == prossimo) {
    ++TimeOutScaduti;
    motore_.ScadenzaTimeOut();
    // After a time-out the next tick follows at the last pause the engine asked for.
    scadenza_tick_ = ora_ + PausaCorrente;
  } else {
    // The tick is one-shot: it is cleared before Tick, so nothing fires again until an answer, a
    // time-out or a reconnection re-arms it.
    scadenza_tick_.reset();
    motore_.Tick();
  }
  return true;
}

