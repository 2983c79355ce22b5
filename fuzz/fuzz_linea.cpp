// A table sent to or received from the simulated panel over a line whose
// faults the fuzzer chooses answer by answer: lost, corrupted, doubled or late
// answers, answers split in two reads, and the connection dropping and coming
// back. Whatever the faults, the transfer ends once the line is clean again,
// the panel never gets an element twice or out of order, the record holds for
// each element either its old values or the panel's (never a mix, never a
// corrupted one), nothing is stored twice, and the same transfer over a clean
// line then completes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/protocollo/casuale.h"
#include "model/codec.h"
#include "model/configurazione.h"
#include "model/globali.h"
#include "peer/centrale_applicativa.h"
#include "peer/linea_guasta.h"

namespace {

constexpr int64_t Minuto = 60 * 1000;
// Concentrators: 64 elements, short messages, several numeric fields.
constexpr int TabellaProva = 3;

struct CasualeFisso : SorgenteCasuale {
  uint8_t v = 1;
  bool Riempi(uint8_t* p, std::size_t n) override {
    for (std::size_t i = 0; i < n; ++i) p[i] = v++;
    return true;
  }
};

void Riempi(TConfigurazione& c, int elementi, int variante) {
  for (int n = 1; n <= elementi; ++n) {
    auto& k = c.Concentratori[static_cast<std::size_t>(n)];
    k.descrizione = (variante ? "Scheda " : "Vecchia ") + std::to_string(n);
    k.tipo = static_cast<uint8_t>((n + variante) % 4 + 1);
    k.primosensore = static_cast<uint16_t>(n * 8 + variante);
    k.soglia_allarme_sup = static_cast<uint16_t>(1000 + 10 * n + variante);
  }
}

StatoProtocolloT& Sp() { return G().StatoProtocollo; }

bool Pronto() {
  const auto& sp = Sp();
  const auto& c = G().Celle;
  return sp.CollegamentoAttivo == 1 && sp.StatoIdentificazione == 2 && sp.ComandoPendente == 0 &&
         c.RichiestaVersione == 0 && c.RichiestaDatiGSM == 0 && sp.RispostaDovuta == 0 && sp.Tentativi == 0;
}

bool Fermo() { return Sp().CodiceTrasferimento == 0 && Sp().ModoTrasferimento == 0; }

std::vector<std::string> Messaggi(int elementi) {
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 50 + TabellaProva;
  sp.ElementoTrasferimento = 1;
  sp.UltimoElemento = static_cast<uint16_t>(elementi);
  sp.ElementiDaInviare = static_cast<uint32_t>(elementi);
  std::vector<std::string> m;
  std::string e;
  while (sp.ModoTrasferimento != 127 && CodificaElementoCfg(e)) m.push_back(e);
  sp = StatoProtocolloT{};
  return m;
}

void ArmaInvio(int elementi) {
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 50 + TabellaProva;
  sp.ElementoTrasferimento = 1;
  sp.PassoInvio = 1;
  sp.UltimoElemento = static_cast<uint16_t>(elementi);
  sp.ElementiDaInviare = static_cast<uint32_t>(elementi);
}

void ArmaRichiesta(int elementi) {
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = 30 + TabellaProva;
  sp.ElementoTrasferimento = 0;
  sp.UltimoElemento = static_cast<uint16_t>(elementi);
  std::memset(G().FlagDifferenze[TabellaProva], 0, sizeof G().FlagDifferenze[TabellaProva]);
}

void Verifica(bool condizione) {
  if (!condizione) __builtin_trap();
}

const uint8_t* ByteElemento(const TConfigurazione& c, int n) {
  return reinterpret_cast<const uint8_t*>(&c.Concentratori[static_cast<std::size_t>(n)]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  if (n < 1) return 0;
  // A fresh shared state costs more than the run itself: make it once and
  // reset what the link, the codec and the transfer read.
  static const bool pronto = (NuoviGlobali(), true);
  (void)pronto;
  static auto vecchia = std::make_unique<TConfigurazione>();
  static auto attesa = std::make_unique<TConfigurazione>();
  auto& g = G();
  g.StatoProtocollo = StatoProtocolloT{};
  g.Celle = CelleRichieste{};
  g.StatoAbilitazioni = 0;
  g.TipoConnessione = 0;
  g.RiconnessioneAbilitata = 0;
  g.DatiModificati = 0;
  g.VersioneFirmware = 310;
  auto& cfg = g.Configurazione;
  cfg.indirizzo_fisico = 1;
  cfg.indirizzo_logico = 1;
  cfg.chiave_crypto = "0123456789ABCDEF";
  cfg.livello_protezione = (dati[0] & 1) ? 2 : 0;
  const bool invio = (dati[0] & 2) != 0;
  static const int quanti[] = {1, 2, 3, 5, 8, 16, 33, 64};
  const int elementi = quanti[(dati[0] >> 2) & 7];

  // The panel's values and the program's. The messages of the panel's
  // values and what storing them gives depend on the number of elements
  // alone: worked out once for each.
  struct Fissi {
    std::vector<std::string> attesi, dal_pannello;
    Tabella<TConcentratore, 64> nuovi;
  };
  static std::unique_ptr<Fissi> fissi[8];
  auto& f = fissi[(dati[0] >> 2) & 7];
  if (!f) {
    f = std::make_unique<Fissi>();
    Riempi(cfg, 64, 1);
    f->attesi = Messaggi(elementi);
    // The program starts with other values; storing every element of the
    // panel over them gives the panel's.
    f->dal_pannello = f->attesi;
    for (auto& m : f->dal_pannello) m.replace(0, 2, std::to_string(30 + TabellaProva));
    Riempi(cfg, 64, 0);
    *vecchia = cfg;
    Sp().ModoTrasferimento = 30 + TabellaProva;
    for (const auto& m : f->dal_pannello)
      Verifica(DecodificaElementoCfg(m, "$").esito == EsitoDecodifica::Memorizzato);
    Sp() = StatoProtocolloT{};
    f->nuovi = cfg.Concentratori;
    // Nothing but the elements changes.
    std::memcpy(static_cast<void*>(&vecchia->Concentratori), &cfg.Concentratori, sizeof cfg.Concentratori);
    Verifica(std::memcmp(vecchia.get(), &cfg, sizeof(TConfigurazione)) == 0);
  }
  const std::vector<std::string>& attesi = f->attesi;
  ParametriApplicazione pa;
  pa.elementi[30 + TabellaProva] = elementi;
  Riempi(cfg, 64, invio ? 1 : 0);
  if (!invio) {
    const Fissi* k = f.get();
    pa.campi = [k](int, int e) { return k->dal_pannello[static_cast<std::size_t>(e - 1)].substr(6); };
  }
  *vecchia = cfg;
  std::memset(g.FlagDifferenze[TabellaProva], 0, sizeof g.FlagDifferenze[TabellaProva]);

  CentraleApplicativa centrale(ParametriCentrale{}, pa);
  CasualeFisso casuale;
  BancoLineaGuasta banco(centrale, nullptr, &casuale);
  banco.AllaCaduta = [&] {
    while (!centrale.UscitaVuota()) centrale.MessaggioSpontaneo();
  };
  banco.Connetti();
  Verifica(banco.AvanzaFinche(Pronto, 5 * Minuto));
  if (dati[0] & 0x20) {
    // Answers cut in two reads now and then.
    GuastiLinea g;
    g.p_spezza = 0.3;
    g.seme = dati[0];
    banco.ImpostaGuasti(g);
  }

  // One transfer under the fuzzer's faults, then on a clean line.
  auto trasferimento = [&](bool con_guasti) {
    const int aperture = centrale.Aperture, chiusure = centrale.Chiusure;
    const int azzeramenti = banco.Azzeramenti(), cadute = banco.Cadute, scadenze = banco.ScadenzeChiusuraCfg;
    banco.ElementiMemorizzati.clear();
    cfg = *vecchia;
    if (invio)
      ArmaInvio(elementi);
    else
      ArmaRichiesta(elementi);
    if (con_guasti) {
      for (size_t i = 1; i < n; ++i) {
        const uint8_t b = dati[i];
        if (b == 0xFF) {
          // The connection drops and is opened again.
          banco.CadeConnessione();
          banco.Avanza(100);
          banco.Connetti();
          if (!banco.AvanzaFinche(Pronto, 5 * Minuto)) Verifica(false);
          continue;
        }
        static const GuastoRisposta tipi[] = {
            GuastoRisposta::Nessuno, GuastoRisposta::Nessuno, GuastoRisposta::Scarta,  GuastoRisposta::Corrompi,
            GuastoRisposta::Duplica, GuastoRisposta::Ritarda, GuastoRisposta::Nessuno, GuastoRisposta::Scarta};
        banco.ProssimiGuasti.push_back(tipi[b & 7]);
        banco.AvanzaFinche([&] { return banco.ProssimiGuasti.empty(); }, 5 * Minuto);
      }
      banco.ProssimiGuasti.clear();
    }
    // Never stalls.
    Verifica(banco.AvanzaFinche(Fermo, 60 * Minuto));
    const bool interrotto =
        banco.Azzeramenti() != azzeramenti || banco.Cadute != cadute || banco.ScadenzeChiusuraCfg != scadenze;
    if (invio) {
      const auto& r = centrale.ElementiRicevuti;
      Verifica(r.size() <= attesi.size());
      for (std::size_t i = 0; i < r.size(); ++i) Verifica(r[i] == attesi[i]);
      Verifica(banco.ElementiMemorizzati.empty());
      if (!interrotto) {
        Verifica(r.size() == attesi.size());
        Verifica(centrale.Aperture == aperture + 1 && centrale.Chiusure == chiusure + 1);
      }
    } else {
      std::set<int> memorizzati;
      for (const auto& [t, k] : banco.ElementiMemorizzati) {
        Verifica(t == TabellaProva && k >= 1 && k <= elementi);
        Verifica(memorizzati.insert(k).second);
      }
      *attesa = *vecchia;
      for (int k : memorizzati)
        std::memcpy(const_cast<uint8_t*>(ByteElemento(*attesa, k)), &f->nuovi[static_cast<std::size_t>(k)],
                    sizeof(TConcentratore));
      Verifica(std::memcmp(attesa.get(), &cfg, sizeof(TConfigurazione)) == 0);
      if (!interrotto) Verifica(static_cast<int>(memorizzati.size()) == elementi);
    }
    return !interrotto;
  };

  if (!trasferimento(true)) {
    // What was left on its way arrives unasked and stores nothing.
    const std::size_t memorizzati = banco.ElementiMemorizzati.size();
    Verifica(banco.AvanzaFinche([&] { return Pronto() && centrale.UscitaVuota(); }, 10 * Minuto));
    Verifica(banco.ElementiMemorizzati.size() == memorizzati);
    Verifica(trasferimento(false));
  }
  return 0;
}
