// A table sent to or received from the simulated panel over a line whose
// faults the fuzzer chooses answer by answer: lost, corrupted, doubled or late
// answers, answers split in two reads, and the connection dropping and coming
// back. Whatever the faults, the transfer ends once the line is clean again,
// the panel never gets an element twice or out of order, the record holds for
// each element either its old values or the panel's (never a mix, never a
// corrupted one), nothing is stored twice, and the same transfer over a clean
// line then completes.
// First byte: bit 0 protection, bit 1 send (else receive), bits 2-4 the
// number of elements, bit 5 answers split, bits 6-7 the table
// (concentrators, sensors, outputs, users). Then one fault per answer, as
// long as the transfer runs and for a few answers after its end (later
// bytes would only poll an idle link, which fuzz_trama covers); at most two
// drops of the connection count, each costing a new key exchange.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "protocollo/casuale.h"
#include "model/codec.h"
#include "model/configurazione.h"
#include "model/default.h"
#include "model/globali.h"
#include "model/password.h"
#include "peer/centrale_applicativa.h"
#include "peer/linea_guasta.h"

namespace {

constexpr int64_t Minuto = 60 * 1000;
// Concentrators (short messages, several numeric fields), sensors, outputs
// and users (long texts, scrambled codes): each holds at least 64 elements.
constexpr int Tabelle[] = {3, 1, 2, 18};
// Answers that still take the input's faults once the transfer has ended
// (late and doubled copies, what the panel still had to send), and drops of
// the connection an input may ask for.
constexpr int RisposteDopoLaFine = 8;
constexpr int MassimoCadute = 2;

struct CasualeFisso : SorgenteCasuale {
  uint8_t v = 1;
  bool Riempi(uint8_t* p, std::size_t n) override {
    for (std::size_t i = 0; i < n; ++i) p[i] = v++;
    return true;
  }
};

// The panel's plant: the defaults of a new panel with the first 64 elements
// of the tables under test described and set otherwise.
void Pannello(TConfigurazione& c) {
  ConfigurazioneDefault(c);
  for (int n = 1; n <= 64; ++n) {
    const auto k = static_cast<std::size_t>(n);
    auto& r = c.Concentratori[k];
    r.descrizione = "Scheda " + std::to_string(n);
    r.tipo = static_cast<uint8_t>(n % 4 + 1);
    r.primosensore = static_cast<uint16_t>(n * 8 + 1);
    r.soglia_allarme_sup = static_cast<uint16_t>(1000 + 10 * n);
    auto& s = c.Sensori[k];
    s.descrizione = "Porta " + std::to_string(n) + " \xE8";
    s.area = static_cast<uint8_t>(n % 32 + 1);
    s.rele_allarme = static_cast<uint16_t>(n + 100);
    s.classe = static_cast<uint8_t>(n % 7);
    auto& u = c.Uscite[k];
    u.descrizione = "Sirena " + std::to_string(n);
    u.area = static_cast<uint8_t>(n % 32 + 1);
    u.ritardo = static_cast<uint16_t>(n * 3);
    auto& p = c.Utenti[k];
    p.descrizione = "Utente " + std::to_string(n);
    p.tessera = std::to_string(900000 + n);
    p.PIN = CodificaPassword(std::to_string(1000 + n), n);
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

std::vector<std::string> Messaggi(int tabella, int elementi) {
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(50 + tabella);
  sp.ElementoTrasferimento = 1;
  sp.UltimoElemento = static_cast<uint16_t>(elementi);
  sp.ElementiDaInviare = static_cast<uint32_t>(elementi);
  std::vector<std::string> m;
  std::string e;
  while (sp.ModoTrasferimento != 127 && CodificaElementoCfg(e)) m.push_back(e);
  sp = StatoProtocolloT{};
  return m;
}

void ArmaInvio(int tabella, int elementi) {
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(50 + tabella);
  sp.ElementoTrasferimento = 1;
  sp.PassoInvio = 1;
  sp.UltimoElemento = static_cast<uint16_t>(elementi);
  sp.ElementiDaInviare = static_cast<uint32_t>(elementi);
}

void ArmaRichiesta(int tabella, int elementi) {
  auto& sp = Sp();
  sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(30 + tabella);
  sp.ElementoTrasferimento = 0;
  sp.UltimoElemento = static_cast<uint16_t>(elementi);
  std::memset(G().FlagDifferenze[tabella], 0, sizeof G().FlagDifferenze[tabella]);
}

void Verifica(bool condizione) {
  if (!condizione) __builtin_trap();
}

// The bytes of the record a run may change, [inizio, fine) in record order:
// the header with the system block (the harness sets the addresses there, the
// link the panel's version) and the first 64 elements of the tables under
// test. Everywhere else both plants are a new panel's defaults and every run
// checks that they stay so: a run restores and compares these 20 KB rather
// than copying the 661464-byte record over and over.
struct Zona {
  std::size_t inizio, fine;
};
constexpr Zona Zone[] = {
    {0, offsetof(TConfigurazione, Sensori) + 64 * sizeof(TSensore)},
    {offsetof(TConfigurazione, Uscite), offsetof(TConfigurazione, Uscite) + 64 * sizeof(TUscita)},
    {offsetof(TConfigurazione, Concentratori), offsetof(TConfigurazione, Concentratori) + 64 * sizeof(TConcentratore)},
    {offsetof(TConfigurazione, Utenti), offsetof(TConfigurazione, Utenti) + 64 * sizeof(TUtente)},
};

const uint8_t* Byte(const TConfigurazione& r) { return reinterpret_cast<const uint8_t*>(&r); }
uint8_t* Byte(TConfigurazione& r) { return reinterpret_cast<uint8_t*>(&r); }

void SalvaZone(const TConfigurazione& r, std::vector<uint8_t>& b) {
  b.clear();
  for (const Zona& z : Zone) b.insert(b.end(), Byte(r) + z.inizio, Byte(r) + z.fine);
}

void RipristinaZone(TConfigurazione& r, const std::vector<uint8_t>& b) {
  std::size_t i = 0;
  for (const Zona& z : Zone) {
    std::memcpy(Byte(r) + z.inizio, b.data() + i, z.fine - z.inizio);
    i += z.fine - z.inizio;
  }
}

void CopiaZone(TConfigurazione& a, const TConfigurazione& da) {
  for (const Zona& z : Zone) std::memcpy(Byte(a) + z.inizio, Byte(da) + z.inizio, z.fine - z.inizio);
}

bool ZoneUguali(const TConfigurazione& r, const std::vector<uint8_t>& b) {
  std::size_t i = 0;
  for (const Zona& z : Zone) {
    if (std::memcmp(Byte(r) + z.inizio, b.data() + i, z.fine - z.inizio) != 0) return false;
    i += z.fine - z.inizio;
  }
  return true;
}

// The two records are the same outside the zones.
bool FuoriUguali(const TConfigurazione& a, const TConfigurazione& b) {
  std::size_t da = 0;
  for (const Zona& z : Zone) {
    if (std::memcmp(Byte(a) + da, Byte(b) + da, z.inizio - da) != 0) return false;
    da = z.fine;
  }
  return std::memcmp(Byte(a) + da, Byte(b) + da, sizeof(TConfigurazione) - da) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  if (n < 1) return 0;
  // A fresh shared state costs more than the run itself: make it once and
  // reset what the link, the codec and the transfer read.
  static const bool pronto = (NuoviGlobali(), true);
  (void)pronto;
  // The zones of the record before the transfer and as received.
  static std::vector<uint8_t> vecchia, ricevuta;
  auto& g = G();
  g.StatoProtocollo = StatoProtocolloT{};
  g.Celle = CelleRichieste{};
  g.StatoAbilitazioni = 0;
  g.TipoConnessione = 0;
  g.RiconnessioneAbilitata = 0;
  g.DatiModificati = 0;
  g.VersioneFirmware = 310;
  auto& cfg = g.Configurazione;
  const bool invio = (dati[0] & 2) != 0;
  static const int quanti[] = {1, 2, 3, 5, 8, 16, 33, 64};
  const int elementi = quanti[(dati[0] >> 2) & 7];
  const int tabella = Tabelle[dati[0] >> 6];

  // The panel's plant and the program's (a new panel's defaults). The
  // messages of the panel's values depend on the table, the number of
  // elements and the protection alone: worked out once for each.
  static const auto pannello = [] {
    auto p = std::make_unique<TConfigurazione>();
    Pannello(*p);
    return p;
  }();
  static const auto programma = [] {
    auto p = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*p);
    return p;
  }();
  static const bool piante_uguali_fuori = (Verifica(FuoriUguali(*pannello, *programma)), true);
  (void)piante_uguali_fuori;
  struct Fissi {
    std::vector<std::string> attesi, dal_pannello;
  };
  static std::unique_ptr<Fissi> fissi[4][8][2];
  auto& f = fissi[dati[0] >> 6][(dati[0] >> 2) & 7][dati[0] & 1];
  auto indirizzi = [&] {
    cfg.indirizzo_fisico = 1;
    cfg.indirizzo_logico = 1;
    cfg.chiave_crypto = "0123456789ABCDEF";
    cfg.livello_protezione = (dati[0] & 1) ? 2 : 0;
  };
  if (!f) {
    f = std::make_unique<Fissi>();
    cfg = *pannello;
    indirizzi();
    f->attesi = Messaggi(tabella, elementi);
    f->dal_pannello = f->attesi;
    for (auto& m : f->dal_pannello) m.replace(0, 2, std::to_string(30 + tabella));
    // The panel's elements, stored, change nothing outside the zones: so
    // the checks below compare the zones and leave the rest to FuoriUguali.
    cfg = *programma;
    indirizzi();
    Sp().ModoTrasferimento = static_cast<uint8_t>(30 + tabella);
    for (const auto& m : f->dal_pannello)
      Verifica(DecodificaElementoCfg(m, "$").esito == EsitoDecodifica::Memorizzato);
    Sp() = StatoProtocolloT{};
    Verifica(FuoriUguali(cfg, *programma));
    g.DatiModificati = 0;
  }
  const std::vector<std::string>& attesi = f->attesi;
  ParametriApplicazione pa;
  pa.elementi[30 + tabella] = elementi;
  if (!invio) {
    const Fissi* k = f.get();
    pa.campi = [k](int, int e) { return k->dal_pannello[static_cast<std::size_t>(e - 1)].substr(6); };
  }
  // Outside the zones the record holds the defaults, as the previous run
  // checked (the first copies the whole record).
  const TConfigurazione& base = invio ? *pannello : *programma;
  static bool intero = false;
  if (!intero) cfg = base;
  intero = true;
  CopiaZone(cfg, base);
  indirizzi();
  SalvaZone(cfg, vecchia);
  std::memset(g.FlagDifferenze[tabella], 0, sizeof g.FlagDifferenze[tabella]);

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
    RipristinaZone(cfg, vecchia);
    if (invio)
      ArmaInvio(tabella, elementi);
    else
      ArmaRichiesta(tabella, elementi);
    if (con_guasti) {
      int cadute_input = 0, dopo_la_fine = 0;
      for (size_t i = 1; i < n; ++i) {
        if (Fermo() && ++dopo_la_fine > RisposteDopoLaFine) break;
        const uint8_t b = dati[i];
        if (b == 0xFF) {
          if (++cadute_input > MassimoCadute) continue;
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
      // A send leaves the record as it was.
      Verifica(ZoneUguali(cfg, vecchia) && FuoriUguali(cfg, base));
      if (!interrotto) {
        Verifica(r.size() == attesi.size());
        Verifica(centrale.Aperture == aperture + 1 && centrale.Chiusure == chiusure + 1);
      }
    } else {
      std::set<int> memorizzati;
      for (const auto& [t, k] : banco.ElementiMemorizzati) {
        Verifica(t == tabella && k >= 1 && k <= elementi);
        Verifica(memorizzati.insert(k).second);
      }
      // What the record must hold: the old values with the elements stored
      // decoded over them, each whole.
      Verifica(FuoriUguali(cfg, base));
      SalvaZone(cfg, ricevuta);
      const StatoProtocolloT stato = Sp();
      RipristinaZone(cfg, vecchia);
      Sp().ModoTrasferimento = static_cast<uint8_t>(30 + tabella);
      for (int k : memorizzati)
        Verifica(DecodificaElementoCfg(f->dal_pannello[static_cast<std::size_t>(k - 1)], "$").esito ==
                 EsitoDecodifica::Memorizzato);
      Sp() = stato;
      Verifica(ZoneUguali(cfg, ricevuta));
      RipristinaZone(cfg, ricevuta);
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
