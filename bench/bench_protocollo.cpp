// Building and checking one link frame that carries an enciphered 200-byte
// application message, in both directions, through the engine and the panel peer.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "peer/interfacce_mute.h"
#include "protocollo/aiuti.h"
#include "protocollo/motore.h"
#include "model/globali.h"
#include "peer/banco_prova.h"
#include "peer/centrale_simulata.h"

namespace {

std::string Messaggio200() {
  std::string m(200, '\0');
  m[0] = 0x08;
  m[1] = 0x01;
  for (std::size_t i = 2; i < m.size(); ++i) m[i] = static_cast<char>(i * 31);
  return m;
}

class Applicazione : public ApplicazioneMinima {
 public:
  bool invia = false;
  bool LavoroPendente() override { return invia; }
  // The message is made once: building it is the application's work, not the frame's.
  const std::string messaggio = Messaggio200();
  std::string CostruisciComando(std::size_t) override { return messaggio; }
};

struct Banco {
  Applicazione app;
  CentraleSimulata centrale;
  std::unique_ptr<BancoProva> banco;

  explicit Banco(bool invia) {
    NuoviGlobali();
    auto& cfg = G().Configurazione;
    cfg.indirizzo_fisico = 1;
    cfg.indirizzo_logico = 1;
    cfg.livello_protezione = 2;
    cfg.chiave_crypto = "0123456789ABCDEF";
    banco = std::make_unique<BancoProva>(centrale, &app);
    banco->ConnettiTcp();
    const auto& sp = G().StatoProtocollo;
    if (!banco->AvanzaFinche([&] { return sp.StatoIdentificazione == 2 && centrale.Identificato(); }, 10000))
      throw std::runtime_error("collegamento non salito");
    app.invia = invia;
  }
  void Pulisci() {
    banco->AzzeraRegistrazioni();
    centrale.AzzeraStorico();
  }
};

// The program builds the enciphered frame, the panel checks it (check,
// numbering, decipherment, code) and answers with the header alone, the
// program checks that answer.
void BM_TramaCifrata200DalProgramma(benchmark::State& state) {
  Banco b(true);
  for (auto _ : state) {
    b.banco->Motore().Tick();
    b.banco->Avanza(5);
    b.Pulisci();
  }
  if (G().StatoProtocollo.Tentativi != 0 || b.centrale.ErroriSessione() != 0) state.SkipWithError("scambio fallito");
}
BENCHMARK(BM_TramaCifrata200DalProgramma);

// The panel builds an enciphered 200-byte message in answer to the program's
// acknowledgement, the program checks and deciphers it.
void BM_TramaCifrata200DallaCentrale(benchmark::State& state) {
  Banco b(false);
  const std::string m = Messaggio200();
  for (auto _ : state) {
    b.centrale.AccodaMessaggioSpontaneo(m);
    b.banco->Motore().Tick();
    b.banco->Avanza(5);
    b.Pulisci();
  }
  if (G().StatoProtocollo.Tentativi != 0 || b.centrale.ErroriSessione() != 0) state.SkipWithError("scambio fallito");
}
BENCHMARK(BM_TramaCifrata200DallaCentrale);

}  // namespace

// ---- The program's side alone ----
// The panel's answers are recorded once with the peer, then replayed to a
// second engine that starts from the same state and the same random bytes,
// so it builds the same frames and accepts the same answers; only the
// engine's work is timed.
namespace {


void PreparaGlobali() {
  NuoviGlobali();
  auto& cfg = G().Configurazione;
  cfg.indirizzo_fisico = 1;
  cfg.indirizzo_logico = 1;
  cfg.livello_protezione = 2;
  cfg.chiave_crypto = "0123456789ABCDEF";
}

constexpr std::size_t ScambiRegistrati = 4000;

// One recorded session: the panel's answers in order, the first `salita` of
// them bring the link up (key exchange, identification).
struct Registrazione {
  std::vector<std::string> risposte;
  std::size_t salita = 0;
};

Registrazione Registra(bool dalProgramma) {
  PreparaGlobali();
  Applicazione app;
  CentraleSimulata centrale;
  prova::SorgenteContatore casuale;
  BancoProva banco(centrale, &app, &casuale);
  banco.ConnettiTcp();
  const auto& sp = G().StatoProtocollo;
  if (!banco.AvanzaFinche([&] { return sp.StatoIdentificazione == 2 && centrale.Identificato(); }, 10000))
    throw std::runtime_error("collegamento non salito");
  Registrazione r;
  r.salita = banco.RisposteConsegnate.size();
  app.invia = dalProgramma;
  const std::string m = Messaggio200();
  while (banco.RisposteConsegnate.size() < r.salita + ScambiRegistrati) {
    if (!dalProgramma) centrale.AccodaMessaggioSpontaneo(m);
    banco.Motore().Tick();
    banco.Avanza(5);
  }
  if (sp.Tentativi != 0 || centrale.ErroriSessione() != 0 || banco.TrameInviate.size() != banco.RisposteConsegnate.size())
    throw std::runtime_error("registrazione non valida");
  r.risposte = banco.RisposteConsegnate;
  return r;
}

// Replays the link-up, then exchanges; false when the engine refused an answer.
struct Replica {
  InterfacceMute muto;
  Applicazione app;
  prova::SorgenteContatore casuale;
  std::unique_ptr<MotoreProtocollo> motore;
  std::size_t prossima = 0;

  bool Avvia(const Registrazione& r, bool dalProgramma) {
    PreparaGlobali();
    casuale.prossimo = 0;
    app.invia = false;
    motore = std::make_unique<MotoreProtocollo>(muto, muto, muto, &app, &casuale);
    G().StatoProtocollo.CollegamentoSeriale = 0;
    motore->InizializzaProtocollo();
    for (prossima = 0; prossima < r.salita; ++prossima) {
      motore->Tick();
      motore->RiceviRisposta(r.risposte[prossima]);
    }
    app.invia = dalProgramma;
    return G().StatoProtocollo.StatoIdentificazione == 2;
  }
};

void ScambiReplicati(benchmark::State& state, bool dalProgramma) {
  const Registrazione r = Registra(dalProgramma);
  Replica replica;
  if (!replica.Avvia(r, dalProgramma)) {
    state.SkipWithError("salita non replicata");
    return;
  }
  for (auto _ : state) {
    if (replica.prossima == r.risposte.size()) {
      state.PauseTiming();
      replica.Avvia(r, dalProgramma);
      state.ResumeTiming();
    }
    replica.motore->Tick();
    replica.motore->RiceviRisposta(r.risposte[replica.prossima++]);
  }
  if (G().StatoProtocollo.Tentativi != 0) state.SkipWithError("risposta registrata rifiutata");
}

// The program builds an enciphered 200-byte frame and checks the panel's
// answer (the session header alone).
void BM_TramaCifrata200SoloProgrammaInvio(benchmark::State& state) { ScambiReplicati(state, true); }
BENCHMARK(BM_TramaCifrata200SoloProgrammaInvio);

// The program builds its poll frame and checks the panel's enciphered
// 200-byte answer.
void BM_TramaCifrata200SoloProgrammaRicezione(benchmark::State& state) { ScambiReplicati(state, false); }
BENCHMARK(BM_TramaCifrata200SoloProgrammaRicezione);

}  // namespace
