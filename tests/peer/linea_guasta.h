#pragma once
// A test bench for the whole panel link (Collegamento: engine, application
// layer, timers, connection life cycle) against the panel peer over a faulty
// TCP line, on a simulated clock. The line loses, corrupts, duplicates, delays
// and splits the panel's answers, as chosen by a seeded generator; the
// connection can drop at any moment and be opened again. Every timer of the
// link (reply time-out, transmit tick, end of reception, reconnection) is a
// deadline that Avanza() fires in time order, and the codec's requests to
// restart the end-of-reception timer reach it too.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "peer/orologio_simulato.h"
#include "protocollo/collegamento.h"
#include "model/codec.h"
#include "peer/centrale_simulata.h"

// Faults of the line, per answer of the panel (the probabilities of the first
// four add up to at most 1; one of them, or none, hits each answer).
struct GuastiLinea {
  double p_scarta = 0;    // the answer never arrives
  double p_corrompi = 0;  // one byte of the answer is changed
  double p_duplica = 0;   // the answer arrives twice
  double p_ritarda = 0;   // the answer arrives after the reply time-out
  // Independently of the above: the answer arrives in two reads.
  double p_spezza = 0;
  // Frames of the program that never reach the panel (not a TCP fault: kept
  // apart, 0 unless a test asks).
  double p_scarta_richiesta = 0;
  // Delay of a late answer (ms): beyond the 2 s reply time-out, so that the
  // program has timed out and may have sent its retry meanwhile.
  int ritardo_minimo = 2010;
  int ritardo_massimo = 2600;
  // Extra delay of the second copy of a duplicated answer (ms).
  int ritardo_copia_massimo = 120;
  uint64_t seme = 1;

  double Totale() const { return p_scarta + p_corrompi + p_duplica + p_ritarda; }
};

// A fault chosen for one particular answer.
enum class GuastoRisposta { Nessuno, Scarta, Corrompi, Duplica, Ritarda };

class BancoLineaGuasta : public OrologioSimulato, public AmbienteCollegamento, public VistaCodec {
 public:
  // The bench installs itself as the codec's view; the destructor removes it.
  explicit BancoLineaGuasta(CentraleSimulata& centrale, DestinatariApplicazione* destinatari = nullptr,
                            SorgenteCasuale* casuale = nullptr);
  ~BancoLineaGuasta() override;
  BancoLineaGuasta(const BancoLineaGuasta&) = delete;
  BancoLineaGuasta& operator=(const BancoLineaGuasta&) = delete;

  Collegamento& Link() { return link_; }
  CentraleSimulata& Centrale() { return centrale_; }

  void ImpostaGuasti(const GuastiLinea& guasti);
  void LineaPulita() { ImpostaGuasti(GuastiLinea{}); }
  // Faults of the next answers, one each, before any drawn at random.
  std::deque<GuastoRisposta> ProssimiGuasti;

  // "Connessione" > "TCP/IP" > "Primaria" > "Diretta": the connection succeeds
  // `latenza_connessione` ms later.
  void Connetti();
  // The TCP connection drops: whatever was on the way is lost, the link hears
  // of it as a disconnection. `AllaCaduta` runs first (the panel's side).
  void CadeConnessione();
  std::function<void()> AllaCaduta;


  // ---- Recorded ----
  std::vector<std::pair<std::string, uint32_t>> TestiStato;  // SB1_P2
  std::vector<std::pair<std::string, uint32_t>> Righe;       // message list
  std::vector<std::string> Eccezioni;
  std::vector<std::string> ErroriCodec;
  // Every element the codec stored from a message, (table, element), in order.
  std::vector<std::pair<int32_t, int32_t>> ElementiMemorizzati;
  int FrameInviate = 0, RisposteScartate = 0, RisposteCorrotte = 0, RisposteDuplicate = 0, RisposteRitardate = 0,
      RisposteSpezzate = 0, RichiesteScartate = 0;
  int ScadenzeChiusuraCfg = 0;  // TimerChiusuraCfg ran out
  int Connessioni = 0, Cadute = 0;
  // Link resets after three failed exchanges ("Problemi di connessione" /
  // "Problemi di identificazione").
  int Azzeramenti() const;
  bool TimerAttivoOra(TimerCollegamento t) const { return TimerAttivo(t); }

  // ---- AmbienteCollegamento ----
  void AbilitaVoce(const char*, bool) override {}
  void TestoConnessione(const std::string&) override {}
  void StatoCollegamento(std::string_view testo, uint32_t colore) override {
    TestiStato.emplace_back(std::string(testo), colore);
  }
  void MostraErroreIndirizzo(std::string_view) override {}
  void NascondiErroreIndirizzo() override {}
  void NascondiEtichetteAbilitazione() override {}
  void MostraMessaggi() override {}
  void Scrivi(const std::string& testo, uint32_t colore) override { Righe.emplace_back(testo, colore); }
  void GestisciEccezione(const std::string& testo) override { Eccezioni.push_back(testo); }
  void CursoreAttesa() override {}
  void CursoreNormale() override {}
  void Ridisegna() override {}
  void Traccia(std::string_view, std::string_view) override {}
  void NascondiProgresso() override {}
  void DisabilitaTrasferimenti() override {}
  void AbilitaTrasferimenti() override {}
  void SvuotaListaAllarmi() override {}
  void AzzeraStati() override {}
  void ChiudiStatiEAllarmi() override {}
  void RiceviConsole(std::string_view) override {}
  void AvviaTimer(TimerCollegamento t, int millisecondi) override;
  void RiavviaTimer(TimerCollegamento t) override;
  void FermaTimer(TimerCollegamento t) override { T(t).attivo = false; }
  bool TimerAttivo(TimerCollegamento t) const override { return timer_[static_cast<int>(t)].attivo; }
  void ImpostaIntervallo(TimerCollegamento t, int millisecondi) override;
  void ConnettiTcp(const std::string& ip, uint16_t porta) override;
  void DisconnettiTcp() override;
  bool TcpConnesso() const override { return tcp_; }
  void InviaTcp(std::string_view byte) override;
  int CercaPorteCOM() override { return 0; }
  bool SelezionaPorta() override { return false; }
  std::string PortaSelezionata() const override { return {}; }
  bool ApriPortaSeriale() override { return false; }
  void ChiudiPortaSeriale() override {}
  void InviaSeriale(std::string_view) override {}

  // ---- VistaCodec ----
  void RiavviaTimerChiusuraCfg() override;
  void AggiornaComandi() override { link_.AggiornaComandi(); }
  void ElementoRicevuto(int32_t tabella, int32_t n) override { ElementiMemorizzati.emplace_back(tabella, n); }
  void MessaggioErrore(const std::string& testo) override { ErroriCodec.push_back(testo); }

 private:
  struct Timer {
    bool attivo = false;
    int intervallo = 0;
    int64_t scadenza = 0;
  };
  struct Arrivo {
    int64_t ora;
    std::string byte;
  };

  CentraleSimulata& centrale_;
  Collegamento link_;
  GuastiLinea guasti_;
  std::mt19937_64 casuale_;
  int latenza_ = 5;
  int latenza_connessione_ = 10;
  bool tcp_ = false;
  std::optional<int64_t> connessione_;
  bool disconnessione_ = false;  // the close the program asked for is on its way
  // The bytes of the TCP stream in the order they arrive; times never decrease.
  std::vector<Arrivo> arrivi_;
  Timer timer_[5];

  Timer& T(TimerCollegamento t) { return timer_[static_cast<int>(t)]; }
  double Uniforme() { return std::uniform_real_distribution<double>(0.0, 1.0)(casuale_); }
  int Intero(int da, int a) { return std::uniform_int_distribution<int>(da, a)(casuale_); }
  // Puts bytes on the stream no earlier than `ora`, after what is already on it.
  void SulFilo(int64_t ora, std::string byte);
  void Consegna(std::string risposta);
  bool Passo(int64_t limite) override;
  void Scatta(TimerCollegamento t);
};
