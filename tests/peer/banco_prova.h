#pragma once
// A test bench that connects the protocol engine to the panel peer in memory,
// with a simulated clock: the engine's timers become deadlines that Avanza()
// fires in time order, the panel's answers arrive after a small latency and
// are cut at ETX as the TCP reader does. Every notification is recorded.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "peer/orologio_simulato.h"
#include "protocollo/interfacce.h"
#include "protocollo/motore.h"
#include "peer/centrale_simulata.h"

class BancoProva : public OrologioSimulato, public VistaProtocollo, public TrasportoProtocollo, public TimerProtocollo {
 public:
  explicit BancoProva(CentraleSimulata& centrale, ApplicazioneProtocollo* applicazione = nullptr,
                      SorgenteCasuale* casuale = nullptr);

  MotoreProtocollo& Motore() { return motore_; }
  CentraleSimulata& Centrale() { return centrale_; }
  // Time the panel takes to answer a frame (ms).
  int Latenza() const { return latenza_; }

  // TCP/IP connected: protocol reset, first tick after 500 ms.
  void ConnettiTcp();
  // Serial line opened: protocol reset, first frame at once.
  void ApriSeriale();

  // The next frame(s) the program sends are lost on the way to the panel.
  void ScartaRichieste(int quante) { richieste_da_scartare_ += quante; }

  // Forgets every recorded frame, trace and text (long runs).
  void AzzeraRegistrazioni() {
    TrameInviate.clear();
    RisposteConsegnate.clear();
    Tracce.clear();
    TestiStato.clear();
    TimeOutRichiesti.clear();
    PauseRichieste.clear();
  }

  // ---- Recorded ----
  std::vector<std::string> TrameInviate;   // as put on the line (stuffed)
  std::vector<std::string> RisposteConsegnate;  // frames handed to the engine (up to ETX, excluded)
  std::vector<std::pair<std::string, uint32_t>> TestiStato;
  std::string TestoErroreIndirizzo;
  bool ErroreIndirizzoVisibile = false;
  std::vector<std::pair<std::string, std::string>> Tracce;
  std::vector<std::string> Errori;
  int ChiamateAggiornaComandi = 0, ChiamateNascondiProgresso = 0, ChiamateDisabilitaTrasferimenti = 0,
      ChiamateRidisegna = 0;
  int TimeOutScaduti = 0;
  std::vector<int> TimeOutRichiesti;
  bool ChiusuraCfgAttivo = false;
  int RiavviiChiusuraCfg = 0;
  int PausaCorrente = PausaLunga;
  // Every arming of TimerDelayTx: the first tick after a TCP connection, then
  // the interval returned after each frame received.
  std::vector<int> PauseRichieste;

  // ---- Interfaces ----
  void StatoCollegamento(std::string_view testo, uint32_t colore) override;
  void MostraErroreIndirizzo(std::string_view testo) override;
  void NascondiErroreIndirizzo() override;
  void Traccia(std::string_view prefisso, std::string_view trama) override;
  void AggiornaComandi() override { ++ChiamateAggiornaComandi; }
  void NascondiProgresso() override { ++ChiamateNascondiProgresso; }
  void DisabilitaTrasferimenti() override { ++ChiamateDisabilitaTrasferimenti; }
  void Ridisegna() override { ++ChiamateRidisegna; }
  void Errore(std::string_view testo) override { Errori.emplace_back(testo); }
  void Invia(std::string_view byte) override;
  void AvviaTimeOut(int millisecondi) override;
  void FermaTimeOut() override { scadenza_timeout_.reset(); }
  void RiavviaChiusuraCfgSeAttivo() override {
    if (ChiusuraCfgAttivo) ++RiavviiChiusuraCfg;
  }
  void FermaChiusuraCfg() override { ChiusuraCfgAttivo = false; }

 private:
  CentraleSimulata& centrale_;
  MotoreProtocollo motore_;
  int latenza_ = 5;
  int richieste_da_scartare_ = 0;
  std::optional<int64_t> scadenza_timeout_;
  std::optional<int64_t> scadenza_tick_;
  std::vector<std::pair<int64_t, std::string>> in_arrivo_;
  std::string buffer_ricezione_;

 protected:
  // Fires the earliest event due at or before `limite`; false when none is.
  bool Passo(int64_t limite) override;
};
