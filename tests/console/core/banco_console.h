#pragma once
// The console's line protocol against the board peer, in memory and on a
// simulated clock: the bench stands for the window, its two timers and the
// transport, and records what the protocol shows and logs.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "console/core/protocollo_console.h"
#include "model/default.h"
#include "model/globali.h"
#include "peer/orologio_simulato.h"
#include "scheda/scheda_console.h"

class BancoConsole : public OrologioSimulato, public AmbienteConsole {
 public:
  SchedaConsole scheda;
  ProtocolloConsole protocollo{G(), *this};
  bool tcp = true;               // TCP (else the serial line)
  bool collegata = false;        // the TCP connection is up
  int latenza = 5;               // ms before a reply arrives
  int pezzi = 1;                 // each reply arrives in this many parts

  // What the protocol did.
  std::vector<std::string> inviati;
  std::vector<std::string> sullaSeriale;  // what went to the serial port
  std::vector<std::string> log;      // prefix + text
  std::vector<std::string> errori;
  std::string linea;
  uint32_t sfondoLinea = 0;
  bool lineaVisibile = false;
  bool comandi = false, lettura = false, scrittura = false, flash = false;
  int parametriLetti = 0, parametriScritti = 0, chiusure = 0, dataScopeSuPC = 0;
  bool portaSerialeChiusa = false;
  VistaTestata testata;

  // A fresh console connection (TCP or serial) on a new-panel configuration.
  void Apri(bool suTcp = true) {
    tcp = suTcp;
    collegata = suTcp;
    protocollo.ApriConsole();
    protocollo.Connessa(suTcp ? 2 : 1);
  }
  // The board drops the TCP connection.
  void CadeConnessione() {
    collegata = false;
    protocollo.SocketClientDisconnected();
  }
  bool TxAttivo() const { return scadenzaTx_ >= 0; }
  bool ToutAttivo() const { return scadenzaTout_ >= 0; }
  int ToutMs() const { return toutMs_; }
  bool HaLog(const std::string& riga) const {
    for (const auto& l : log)
      if (l == riga) return true;
    return false;
  }

  // ---- AmbienteConsole ----
  bool TcpConnesso() const override { return collegata; }
  void InviaTcp(std::string_view byte) override { Trasmetti(byte); }
  void InviaSeriale(std::string_view byte) override {
    sullaSeriale.emplace_back(byte);
    Trasmetti(byte);
  }
  void DisconnettiTcp() override {
    // The disconnection comes back as its event.
    collegata = false;
    arrivi_.push_back({ora_, {}, true});
  }
  void ChiudiPortaSeriale() override { portaSerialeChiusa = true; }
  void AvviaTimerTx() override { scadenzaTx_ = ora_ + IntervalloTimerTx; }
  void FermaTimerTx() override { scadenzaTx_ = -1; }
  void AvviaTimerTout(int ms) override {
    toutMs_ = ms;
    scadenzaTout_ = ora_ + ms;
  }
  void FermaTimerTout() override { scadenzaTout_ = -1; }
  bool TimerTxAttivo() const override { return scadenzaTx_ >= 0; }
  bool TimerToutAttivo() const override { return scadenzaTout_ >= 0; }
  void LogTxRx(std::string_view prefisso, std::string_view testo) override {
    log.push_back(std::string(prefisso) + std::string(testo));
  }
  void MostraTestata(const VistaTestata& v) override { testata = v; }
  void StatoLinea(std::string_view testo, uint32_t sfondo, uint32_t) override {
    linea = testo;
    sfondoLinea = sfondo;
    lineaVisibile = true;
  }
  void NascondiStatoLinea() override { lineaVisibile = false; }
  void AbilitaComandi(bool a) override { comandi = a; }
  void AbilitaPulsanti(bool l, bool s) override {
    lettura = l;
    scrittura = s;
  }
  void MostraFlashNonAzzerata(bool m) override { flash = m; }
  void ParametriLetti() override { ++parametriLetti; }
  void ParametriScritti() override { ++parametriScritti; }
  void Errore(std::string_view testo) override { errori.emplace_back(testo); }
  void DataScopeSuPC() override { ++dataScopeSuPC; }
  void ChiudiDataScope() override {}
  void ConsoleChiusa() override { ++chiusure; }

 protected:
  bool Passo(int64_t limite) override {
    int64_t t = limite + 1;
    int quale = -1;
    if (!arrivi_.empty() && arrivi_.front().quando < t) t = arrivi_.front().quando, quale = 0;
    if (scadenzaTout_ >= 0 && scadenzaTout_ < t) t = scadenzaTout_, quale = 1;
    if (scadenzaTx_ >= 0 && scadenzaTx_ < t) t = scadenzaTx_, quale = 2;
    if (quale < 0) return false;
    ora_ = t;
    if (quale == 0) {
      Arrivo a = arrivi_.front();
      arrivi_.pop_front();
      if (a.caduta)
        protocollo.SocketClientDisconnected();
      else
        protocollo.Ricevi(a.byte, !tcp);
    } else if (quale == 1) {
      scadenzaTout_ = -1;
      protocollo.TimerToutTimer();
    } else {
      scadenzaTx_ = -1;
      protocollo.TimerTxTimer();
    }
    return true;
  }

 private:
  struct Arrivo {
    int64_t quando;
    std::string byte;
    bool caduta = false;
  };
  void Trasmetti(std::string_view byte) {
    inviati.emplace_back(byte);
    const std::string r = scheda.Ricevi(byte);
    if (r.empty()) return;
    const std::size_t passo = (r.size() + static_cast<std::size_t>(pezzi) - 1) / static_cast<std::size_t>(pezzi);
    for (std::size_t i = 0; i < r.size(); i += passo)
      arrivi_.push_back({ora_ + latenza + static_cast<int64_t>(i / passo), r.substr(i, passo)});
  }

  std::deque<Arrivo> arrivi_;
  int64_t scadenzaTx_ = -1, scadenzaTout_ = -1;
  int toutMs_ = 0;
};

// Bytes as upper-case hexadecimal pairs separated by blanks.
inline std::string Esadecimale(std::string_view s) {
  static constexpr char c[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char b : s) {
    if (!r.empty()) r += ' ';
    r += c[b >> 4];
    r += c[b & 15];
  }
  return r;
}
