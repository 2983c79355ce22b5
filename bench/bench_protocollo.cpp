// Building and checking one link frame that carries an enciphered 200-byte
// application message, in both directions, through the engine and the panel peer.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "main/protocollo/motore.h"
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
  std::string CostruisciComando(std::size_t) override { return Messaggio200(); }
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
