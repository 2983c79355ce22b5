// The program's own cost per poll cycle at protection level 2: one transmit
// tick (application message chosen and built, enciphered, framed) and the
// check of the panel's answer (frame, numbering, decipherment, code,
// dispatch). The panel's answers are recorded once against the panel peer
// and replayed, so only the program's side is timed.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "peer/interfacce_mute.h"
#include "protocollo/aiuti.h"
#include "protocollo/applicazione_centrale.h"
#include "protocollo/motore.h"
#include "model/globali.h"
#include "peer/banco_prova.h"
#include "peer/centrale_applicativa.h"

namespace {

// The engine and its application layer with silent windows and timers.
struct Programma : InterfacceMute {
  prova::SorgenteContatore casuale;
  DestinatariApplicazione destinatari;
  MotoreProtocollo motore{*this, *this, *this, nullptr, &casuale};
  ApplicazioneCentrale applicazione{*this, *this, &destinatari};
  Programma() { motore.ImpostaApplicazione(&applicazione); }
  // One cycle: tick, then the answer as the reader hands it over (without ETX).
  void Ciclo(const std::string& risposta) {
    motore.Tick();
    motore.RiceviRisposta(risposta);
  }
};

void NuovaCentrale() {
  NuoviGlobali();
  auto& g = G();
  g.Configurazione.indirizzo_fisico = 1;
  g.Configurazione.indirizzo_logico = 1;
  g.Configurazione.livello_protezione = 2;
  g.Configurazione.chiave_crypto = "0123456789ABCDEF";
  g.VersioneFirmware = 310;
  for (int n = 1; n <= 512; ++n) g.Configurazione.Sensori[n].descrizione = "Sensore perimetrale " + std::to_string(n);
}

bool Pronto() {
  const auto& g = G();
  return g.StatoProtocollo.StatoIdentificazione == 2 && g.StatoProtocollo.ComandoPendente == 0 &&
         g.Celle.RichiestaVersione == 0 && g.Celle.RichiestaDatiGSM == 0 && g.StatoProtocollo.RispostaDovuta == 0;
}

// The panel's answers: up to link-up, identification and the first commands,
// then for every cycle of the work armed by `arma` until `finito`.
struct Registrazione {
  std::vector<std::string> avvio, cicli;
};

Registrazione Registra(const std::function<void()>& arma, const std::function<bool()>& finito) {
  NuovaCentrale();
  ParametriApplicazione pa;
  pa.elementi[31] = 512;
  pa.campi = [](int, int n) { return "3|1|" + std::string(9, '|') + "Sensore perimetrale " + std::to_string(n) + "|"; };
  CentraleApplicativa centrale({}, pa);
  Programma p;
  p.motore.InizializzaProtocollo();
  Registrazione r;
  auto scambio = [&](std::vector<std::string>& dove) {
    p.motore.Tick();
    auto risposta = centrale.Ricevi(p.inviato);
    std::string riga = risposta ? risposta->substr(0, risposta->size() - 1) : std::string();
    dove.push_back(riga);
    p.motore.RiceviRisposta(riga);
  };
  for (int i = 0; i < 100 && !Pronto(); ++i) scambio(r.avvio);
  arma();
  for (int i = 0; i < 5000 && !finito(); ++i) scambio(r.cicli);
  return r;
}

void Misura(benchmark::State& state, const std::function<void()>& arma, const std::function<bool()>& finito) {
  const Registrazione r = Registra(arma, finito);
  if (!finito()) {
    state.SkipWithError("registrazione incompleta");
    return;
  }
  std::unique_ptr<Programma> p;
  for (auto _ : state) {
    state.PauseTiming();
    NuovaCentrale();
    p = std::make_unique<Programma>();
    p->motore.InizializzaProtocollo();
    for (const auto& risposta : r.avvio) p->Ciclo(risposta);
    arma();
    state.ResumeTiming();
    for (const auto& risposta : r.cicli) p->Ciclo(risposta);
  }
  if (!finito() || G().StatoProtocollo.Tentativi != 0 || p->errori != 0) state.SkipWithError("replay divergente");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(r.cicli.size()));
  state.counters["cicli"] = static_cast<double>(r.cicli.size());
}

// Sending the whole sensor table: each cycle builds one enciphered element
// message and checks the panel's header-only answer.
void BM_CicloInvioTabellaSensori(benchmark::State& state) {
  Misura(
      state,
      [] {
        auto& sp = G().StatoProtocollo;
        sp.CodiceTrasferimento = sp.ModoTrasferimento = 51;
        sp.ElementoTrasferimento = 1;
        sp.UltimoElemento = 512;
        sp.ElementiDaInviare = 512;
        sp.PassoInvio = 1;
      },
      [] { return G().StatoProtocollo.CodiceTrasferimento == 0 && G().StatoProtocollo.ModoTrasferimento == 0; });
}
BENCHMARK(BM_CicloInvioTabellaSensori)->Unit(benchmark::kMicrosecond);

// Receiving the whole sensor table: each cycle builds the acknowledgement and
// checks, deciphers and decodes one element message of the panel.
void BM_CicloRicezioneTabellaSensori(benchmark::State& state) {
  Misura(
      state,
      [] {
        auto& sp = G().StatoProtocollo;
        sp.CodiceTrasferimento = sp.ModoTrasferimento = 31;
        sp.ElementoTrasferimento = 0;
        sp.UltimoElemento = 512;
      },
      [] { return G().StatoProtocollo.ModoTrasferimento == 0 && G().StatoProtocollo.CodiceTrasferimento == 0; });
}
BENCHMARK(BM_CicloRicezioneTabellaSensori)->Unit(benchmark::kMicrosecond);

// The pacing of a whole-table send on the simulated clock: the opening
// message, every element and the closing message, each answered after the
// panel's latency and followed by the short pause. "rapporto" is the
// simulated time taken over (elements + 2) x (pause + answer time): 1 means
// the link adds nothing to the protocol's own pacing.
void BM_CadenzaInvioTabellaSensori(benchmark::State& state) {
  constexpr int Elementi = 512;
  double rapporto = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NuovaCentrale();
    prova::SorgenteContatore casuale;
    DestinatariApplicazione destinatari;
    CentraleApplicativa centrale;
    BancoProva banco(centrale, nullptr, &casuale);
    ApplicazioneCentrale app(banco, banco, &destinatari);
    banco.Motore().ImpostaApplicazione(&app);
    banco.ConnettiTcp();
    auto& sp = G().StatoProtocollo;
    if (!banco.AvanzaFinche([&] { return Pronto() && centrale.Identificato(); }, 20000)) {
      state.SkipWithError("collegamento non salito");
      return;
    }
    // Starts on a frame boundary, as the send button does between two polls.
    banco.AvanzaFinche([&] { return false; }, PausaLunga);
    state.ResumeTiming();
    const int64_t inizio = banco.Ora();
    sp.CodiceTrasferimento = sp.ModoTrasferimento = 51;
    sp.ElementoTrasferimento = 1;
    sp.UltimoElemento = Elementi;
    sp.ElementiDaInviare = Elementi;
    sp.PassoInvio = 1;
    if (!banco.AvanzaFinche([&] { return sp.CodiceTrasferimento == 0 && sp.ModoTrasferimento == 0; }, 600000)) {
      state.SkipWithError("invio non concluso");
      return;
    }
    const double atteso = static_cast<double>(Elementi + 2) * (PausaBreve + banco.Latenza());
    rapporto = static_cast<double>(banco.Ora() - inizio) / atteso;
  }
  state.counters["rapporto"] = rapporto;
}
BENCHMARK(BM_CadenzaInvioTabellaSensori)->Unit(benchmark::kMillisecond);

}  // namespace
