// Whole-table transfers over a faulty line: answers lost, corrupted,
// duplicated, late or split, and the TCP connection dropping in the middle of
// a transfer. Whatever happens, a transfer either completes with every element
// exactly once or ends with the link's failure (three failed exchanges, the
// dropped connection, the end-of-reception timer); the program never stalls,
// never stores an element it did not receive intact, and never stores one twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "aiuti.h"
#include "protocollo/motore.h"
#include "model/codec.h"
#include "model/configurazione.h"
#include "model/globali.h"
#include "peer/banco_prova.h"
#include "peer/centrale_applicativa.h"
#include "peer/linea_guasta.h"

using namespace prova;

namespace {

constexpr int64_t Minuto = 60 * 1000;

// A table under test: its number, its element count and how the values of
// element n are made (distinct per element and per `variante`).
struct TabellaProva {
  const char* nome;
  int numero;
  int elementi;
  std::function<void(TConfigurazione&, int n, int variante)> riempi;
  // The bytes of element n in the record.
  std::function<std::pair<const uint8_t*, std::size_t>(const TConfigurazione&, int n)> byte;
};

template <typename T, std::size_t N, ::Tabella<T, N> TConfigurazione::*M>
std::pair<const uint8_t*, std::size_t> ByteElemento(const TConfigurazione& c, int n) {
  return {reinterpret_cast<const uint8_t*>(&(c.*M)[static_cast<std::size_t>(n)]), sizeof(T)};
}

const TabellaProva Sensori{"sensori", 1, 512,
                           [](TConfigurazione& c, int n, int v) {
                             auto& s = c.Sensori[static_cast<std::size_t>(n)];
                             s.descrizione = (v ? "Sensore " : "Vecchio ") + std::to_string(n);
                             s.classe = static_cast<uint8_t>((n + v) % 8 + 1);
                             s.area = static_cast<uint8_t>((n * 3 + v) % 32 + 1);
                             s.integrazione = static_cast<uint16_t>(n * 7 + v);
                             s.flags = static_cast<uint16_t>(0x100 * v + n % 64);
                           },
                           ByteElemento<TSensore, 512, &TConfigurazione::Sensori>};

const TabellaProva Concentratori{"concentratori", 3, 64,
                                 [](TConfigurazione& c, int n, int v) {
                                   auto& k = c.Concentratori[static_cast<std::size_t>(n)];
                                   k.descrizione = (v ? "Scheda " : "Vecchia ") + std::to_string(n);
                                   k.tipo = static_cast<uint8_t>((n + v) % 4 + 1);
                                   k.primosensore = static_cast<uint16_t>(n * 8 + v);
                                   k.soglia_allarme_sup = static_cast<uint16_t>(1000 + 10 * n + v);
                                 },
                                 ByteElemento<TConcentratore, 64, &TConfigurazione::Concentratori>};

const TabellaProva Utenti{"utenti", 18, 6000,
                          [](TConfigurazione& c, int n, int v) {
                            auto& u = c.Utenti[static_cast<std::size_t>(n)];
                            u.descrizione = (v ? "Utente " : "Prima ") + std::to_string(n);
                            u.tessera = std::to_string(100000 + n * 3 + v);
                            u.flags = static_cast<uint16_t>(n % 16 + v);
                            u.varchi = static_cast<uint32_t>(0x80000000u >> (n % 32)) + static_cast<uint32_t>(v);
                            u.programma = static_cast<uint8_t>((n + v) % 32);
                          },
                          ByteElemento<TUtente, 6000, &TConfigurazione::Utenti>};

// Losses and corruptions with some duplicated and late answers.
GuastiLinea Guasti(uint64_t seme, double scarta, double corrompi, double duplica, double ritarda) {
  GuastiLinea g;
  g.seme = seme;
  g.p_scarta = scarta;
  g.p_corrompi = corrompi;
  g.p_duplica = duplica;
  g.p_ritarda = ritarda;
  g.p_spezza = 0.05;
  return g;
}

class Robustezza : public ::testing::Test {
 protected:
  void TearDown() override {
    banco.reset();
    centrale.reset();
  }

  void Prepara(uint8_t livello, ParametriApplicazione pa = {}) {
    banco.reset();
    centrale.reset();
    Configura(livello);
    G().VersioneFirmware = 310;
    centrale = std::make_unique<CentraleApplicativa>(ParametriCentrale{}, std::move(pa));
    banco = std::make_unique<BancoLineaGuasta>(*centrale, nullptr, &casuale);
    // A panel that loses its connection forgets what it was sending.
    banco->AllaCaduta = [this] { SvuotaCentrale(); };
  }
  void SvuotaCentrale() {
    while (!centrale->UscitaVuota()) centrale->MessaggioSpontaneo();
  }
  static StatoProtocolloT& Sp() { return G().StatoProtocollo; }
  // Link up, identified, version and GSM data asked and answered, nothing due.
  static bool Pronto() { return CollegamentoPronto(); }
  static bool Fermo() { return TrasferimentoFermo(); }
  bool Connetti() {
    banco->Connetti();
    return banco->AvanzaFinche(Pronto, 5 * Minuto);
  }

  // The element messages the program sends for table t of G().Configurazione,
  // as the codec builds them; the transfer fields are left as they were.
  static std::vector<std::string> Messaggi(const TabellaProva& t) {
    const StatoProtocolloT prima = Sp();
    auto& sp = Sp();
    sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(50 + t.numero);
    sp.ElementoTrasferimento = 1;
    sp.UltimoElemento = static_cast<uint16_t>(t.elementi);
    sp.ElementiDaInviare = static_cast<uint32_t>(t.elementi);
    sp.InvioCompleto = 0;
    std::vector<std::string> m;
    std::string e;
    while (sp.ModoTrasferimento != 127 && CodificaElementoCfg(e)) m.push_back(e);
    Sp() = prima;
    return m;
  }
  // As the editor's "invia tabella" arms it.
  static void ArmaInvio(const TabellaProva& t) {
    auto& sp = Sp();
    sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(50 + t.numero);
    sp.ElementoTrasferimento = 1;
    sp.PassoInvio = 1;
    sp.UltimoElemento = static_cast<uint16_t>(t.elementi);
    sp.ElementiDaInviare = static_cast<uint32_t>(t.elementi);
  }
  // As the editor's "richiedi tabella" arms it.
  static void ArmaRichiesta(const TabellaProva& t) {
    auto& sp = Sp();
    sp.CodiceTrasferimento = sp.ModoTrasferimento = static_cast<uint8_t>(30 + t.numero);
    sp.ElementoTrasferimento = 0;
    sp.UltimoElemento = static_cast<uint16_t>(t.elementi);
    std::memset(G().FlagDifferenze[t.numero], 0, sizeof G().FlagDifferenze[t.numero]);
  }

  // The panel holds table t with values of variant 1 and sends them as its
  // element messages; the program's record starts with variant 0. Fills
  // `vecchia` (the program's record before) and `nuova` (the record with
  // every element of the panel stored).
  void PreparaRicezione(const TabellaProva& t, uint8_t livello) {
    Configura(livello);
    G().VersioneFirmware = 310;
    auto& cfg = G().Configurazione;
    for (int n = 1; n <= t.elementi; ++n) t.riempi(cfg, n, 1);
    std::vector<std::string> dal_pannello = Messaggi(t);
    for (auto& m : dal_pannello) m.replace(0, 2, std::to_string(30 + t.numero));
    for (int n = 1; n <= t.elementi; ++n) t.riempi(cfg, n, 0);
    vecchia = std::make_unique<TConfigurazione>(cfg);
    // What storing every element gives.
    Sp().ModoTrasferimento = static_cast<uint8_t>(30 + t.numero);
    for (const auto& m : dal_pannello) EXPECT_EQ(DecodificaElementoCfg(m, "$").esito, EsitoDecodifica::Memorizzato);
    nuova = std::make_unique<TConfigurazione>(cfg);
    cfg = *vecchia;
    Sp() = StatoProtocolloT{};
    std::memset(G().FlagDifferenze, 0, sizeof G().FlagDifferenze);
    G().DatiModificati = 0;

    ParametriApplicazione pa;
    pa.elementi[30 + t.numero] = t.elementi;
    pa.campi = [dal_pannello](int, int n) { return dal_pannello[static_cast<std::size_t>(n - 1)].substr(6); };
    Prepara(livello, pa);
    G().Configurazione = *vecchia;
  }

  // The record holds, for every element of table t, the panel's values when
  // the element was stored and the old ones otherwise; nothing else changed;
  // no element was stored twice; the difference marks follow the stores.
  // Returns how many elements were stored.
  int VerificaRecord(const TabellaProva& t) {
    std::set<int> memorizzati;
    for (const auto& [tab, n] : banco->ElementiMemorizzati) {
      EXPECT_EQ(tab, t.numero);
      EXPECT_TRUE(memorizzati.insert(n).second) << "elemento " << n << " memorizzato due volte";
    }
    auto atteso = std::make_unique<TConfigurazione>(*vecchia);
    for (int n : memorizzati) {
      auto [da, dim] = t.byte(*nuova, n);
      auto [a, dim2] = t.byte(*atteso, n);
      std::memcpy(const_cast<uint8_t*>(a), da, dim);
      (void)dim2;
    }
    const auto& cfg = G().Configurazione;
    if (std::memcmp(&cfg, atteso.get(), sizeof cfg) != 0) {
      for (int n = 1; n <= t.elementi; ++n) {
        auto [x, dim] = t.byte(cfg, n);
        auto [y, dim2] = t.byte(*atteso, n);
        (void)dim2;
        EXPECT_EQ(std::memcmp(x, y, dim), 0) << t.nome << " " << n << (memorizzati.count(n) ? " ricevuto" : "");
      }
      ADD_FAILURE() << "record diverso da quello atteso";
    }
    for (int n = 1; n <= t.elementi; ++n) EXPECT_EQ(G().FlagDifferenze[t.numero][n], memorizzati.count(n) ? 1 : 0) << n;
    return static_cast<int>(memorizzati.size());
  }

  // The panel's elements of the current or last send are the first k of
  // `attesi`, in order, each once.
  ::testing::AssertionResult PrefissoInviato(const std::vector<std::string>& attesi) {
    const auto& r = centrale->ElementiRicevuti;
    if (r.size() > attesi.size()) return ::testing::AssertionFailure() << r.size() << " elementi ricevuti";
    for (std::size_t i = 0; i < r.size(); ++i)
      if (r[i] != attesi[i])
        return ::testing::AssertionFailure() << "elemento " << i + 1 << ": " << r[i] << " invece di " << attesi[i];
    return ::testing::AssertionSuccess();
  }

  SorgenteContatore casuale;
  std::unique_ptr<CentraleApplicativa> centrale;
  std::unique_ptr<BancoLineaGuasta> banco;
  std::unique_ptr<TConfigurazione> vecchia, nuova;
};

// ---------------------------------------------------------------------------
// Sends

struct CasoTrasferimento {
  const char* nome;
  const TabellaProva* tabella;
  uint8_t livello;
  double scarta, corrompi, duplica, ritarda;
  std::vector<uint64_t> semi;
  int tentativi;                // transfers tried again after a link reset, at most
  bool con_azzeramenti;         // the faults are heavy enough to reset the link now and then
  double scarta_richieste = 0;  // frames of the program lost too (a serial line's fault)
};

GuastiLinea Guasti(const CasoTrasferimento& k, uint64_t seme) {
  GuastiLinea g = Guasti(seme, k.scarta, k.corrompi, k.duplica, k.ritarda);
  g.p_scarta_richiesta = k.scarta_richieste;
  return g;
}

// The same lines for sends and receptions; `base` shifts the seeds so the
// two directions see different fault patterns.
std::vector<CasoTrasferimento> CasiLineaGuasta(uint64_t base) {
  auto semi = [base](std::initializer_list<uint64_t> s) {
    std::vector<uint64_t> v;
    for (uint64_t x : s) v.push_back(base + x);
    return v;
  };
  return {
      {"sensori, 10%", &Sensori, 2, 0.04, 0.04, 0.01, 0.01, semi({1, 2, 3, 4, 5}), 8, false},
      {"sensori in chiaro, 10%", &Sensori, 0, 0.04, 0.04, 0.01, 0.01, semi({6, 7}), 8, false},
      {"concentratori, 20%", &Concentratori, 2, 0.08, 0.08, 0.02, 0.02, semi({8, 9, 10, 11, 12, 13}), 12, true},
      {"utenti, 4%", &Utenti, 2, 0.015, 0.015, 0.005, 0.005, semi({14}), 4, false},
      {"concentratori, anche richieste perse", &Concentratori, 0, 0.03, 0.03, 0.01, 0.01, semi({15, 16, 17}), 12,
       false, 0.05},
  };
}

TEST_F(Robustezza, InvioDiTabelleSuLineaGuasta) {
  const auto casi = CasiLineaGuasta(0);
  for (const auto& k : casi) {
    int azzeramenti_totali = 0;
    for (uint64_t seme : k.semi) {
      SCOPED_TRACE(std::string(k.nome) + ", seme " + std::to_string(seme));
      Prepara(k.livello);
      for (int n = 1; n <= k.tabella->elementi; ++n) k.tabella->riempi(G().Configurazione, n, 1);
      const std::vector<std::string> attesi = Messaggi(*k.tabella);
      ASSERT_EQ(attesi.size(), static_cast<std::size_t>(k.tabella->elementi));
      const auto prima = std::make_unique<TConfigurazione>(G().Configurazione);
      ASSERT_TRUE(Connetti());
      banco->ImpostaGuasti(Guasti(k, seme));

      bool completo = false;
      for (int tentativo = 1; tentativo <= k.tentativi && !completo; ++tentativo) {
        SCOPED_TRACE("tentativo " + std::to_string(tentativo));
        ASSERT_TRUE(banco->AvanzaFinche(Pronto, 10 * Minuto));
        const int azzeramenti = banco->Azzeramenti();
        const int aperture = centrale->Aperture, chiusure = centrale->Chiusure;
        ArmaInvio(*k.tabella);
        // Never stalls: every send ends, one way or the other.
        ASSERT_TRUE(banco->AvanzaFinche(Fermo, 60 * Minuto));
        // What reached the panel is always a clean prefix of the table.
        ASSERT_TRUE(PrefissoInviato(attesi));
        EXPECT_EQ(Sp().PassoInvio, 0);
        if (banco->Azzeramenti() == azzeramenti) {
          // Reported as done: the panel has the whole table, once, between
          // one opening and one closing.
          EXPECT_EQ(centrale->ElementiRicevuti.size(), attesi.size());
          EXPECT_EQ(centrale->Aperture, aperture + 1);
          EXPECT_EQ(centrale->Chiusure, chiusure + 1);
          completo = true;
        } else {
          // Given up with "Problemi di connessione": the transfer is cleared.
          ++azzeramenti_totali;
          EXPECT_EQ(Sp().CodiceTrasferimento, 0);
          EXPECT_EQ(Sp().InvioCompleto, 0);
        }
      }
      EXPECT_TRUE(completo);
      EXPECT_EQ(centrale->ElementiFuoriInvio, 0);
      // A send changes nothing in the record.
      EXPECT_EQ(std::memcmp(&G().Configurazione, prima.get(), sizeof(TConfigurazione)), 0);
      EXPECT_TRUE(banco->ElementiMemorizzati.empty());
      EXPECT_GT(banco->RisposteScartate, 0);
      EXPECT_GT(banco->RisposteCorrotte, 0);
    }
    // The heavy cases go through the failure path too.
    if (k.con_azzeramenti) {
      EXPECT_GT(azzeramenti_totali, 0) << k.nome;
    }
  }
}

// ---------------------------------------------------------------------------
// Receptions

TEST_F(Robustezza, RicezioneDiTabelleSuLineaGuasta) {
  const auto casi = CasiLineaGuasta(20);
  for (const auto& k : casi) {
    int azzeramenti_totali = 0;
    for (uint64_t seme : k.semi) {
      SCOPED_TRACE(std::string(k.nome) + ", seme " + std::to_string(seme));
      PreparaRicezione(*k.tabella, k.livello);
      ASSERT_TRUE(Connetti());
      banco->ImpostaGuasti(Guasti(k, seme));

      bool completo = false;
      for (int tentativo = 1; tentativo <= k.tentativi && !completo; ++tentativo) {
        SCOPED_TRACE("tentativo " + std::to_string(tentativo));
        // What a reset left on its way from the panel arrives unasked, and
        // is not stored.
        const std::size_t memorizzati_prima = banco->ElementiMemorizzati.size();
        ASSERT_TRUE(banco->AvanzaFinche([&] { return Pronto() && centrale->UscitaVuota(); }, 20 * Minuto));
        EXPECT_EQ(banco->ElementiMemorizzati.size(), memorizzati_prima);
        banco->ElementiMemorizzati.clear();
        G().Configurazione = *vecchia;
        const int azzeramenti = banco->Azzeramenti(), scadenze = banco->ScadenzeChiusuraCfg;
        ArmaRichiesta(*k.tabella);
        ASSERT_TRUE(banco->AvanzaFinche(Fermo, 60 * Minuto));
        const int memorizzati = VerificaRecord(*k.tabella);
        EXPECT_EQ(banco->ScadenzeChiusuraCfg, scadenze);
        if (banco->Azzeramenti() == azzeramenti) {
          // Ended by the last-element mark: everything arrived, in order.
          EXPECT_EQ(memorizzati, k.tabella->elementi);
          for (std::size_t i = 0; i < banco->ElementiMemorizzati.size(); ++i)
            EXPECT_EQ(banco->ElementiMemorizzati[i].second, static_cast<int>(i + 1));
          completo = true;
        } else {
          ++azzeramenti_totali;
        }
      }
      EXPECT_TRUE(completo);
      EXPECT_TRUE(banco->ErroriCodec.empty());
    }
    // The heavy cases go through the failure path too.
    if (k.con_azzeramenti) {
      EXPECT_GT(azzeramenti_totali, 0) << k.nome;
    }
  }
}

// ---------------------------------------------------------------------------
// End of reception on the timer

TEST_F(Robustezza, LaCentraleSmetteDiInviareLaRicezioneFinisceDopo15Secondi) {
  PreparaRicezione(Sensori, 2);
  ASSERT_TRUE(Connetti());
  ArmaRichiesta(Sensori);
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->ElementiMemorizzati.size() == 100; }, Minuto));
  // The panel gives up on the table.
  SvuotaCentrale();
  const int64_t inizio = banco->Ora();
  ASSERT_TRUE(banco->AvanzaFinche(Fermo, Minuto));
  EXPECT_EQ(banco->ScadenzeChiusuraCfg, 1);
  EXPECT_GE(banco->Ora() - inizio, 14900);
  EXPECT_LE(banco->Ora() - inizio, 15100);
  EXPECT_EQ(VerificaRecord(Sensori), 100);
  EXPECT_EQ(banco->Azzeramenti(), 0);
  EXPECT_TRUE(Pronto());
}

// ---------------------------------------------------------------------------
// The connection drops in the middle of a transfer

struct CasoCaduta {
  const char* nome;
  // True when the connection is to drop now.
  std::function<bool(const CentraleApplicativa&, const BancoLineaGuasta&)> quando;
};

TEST_F(Robustezza, CadutaDellaConnessioneDuranteUnInvio) {
  const CasoCaduta casi[] = {
      {"dopo l'apertura", [](const CentraleApplicativa& c, const BancoLineaGuasta&) { return c.Aperture == 1; }},
      {"a metà",
       [](const CentraleApplicativa& c, const BancoLineaGuasta&) { return c.ElementiRicevuti.size() == 200; }},
      {"all'ultimo elemento",
       [](const CentraleApplicativa& c, const BancoLineaGuasta&) { return c.ElementiRicevuti.size() == 512; }},
      {"alla chiusura", [](const CentraleApplicativa& c, const BancoLineaGuasta&) { return c.Chiusure == 1; }},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    Prepara(2);
    for (int n = 1; n <= 512; ++n) Sensori.riempi(G().Configurazione, n, 1);
    const std::vector<std::string> attesi = Messaggi(Sensori);
    ASSERT_TRUE(Connetti());
    ArmaInvio(Sensori);
    ASSERT_TRUE(banco->AvanzaFinche([&] { return k.quando(*centrale, *banco); }, 10 * Minuto));
    banco->CadeConnessione();
    // The transfer is over and nothing of it is left armed.
    const auto& sp = Sp();
    EXPECT_EQ(sp.CodiceTrasferimento, 0);
    EXPECT_EQ(sp.ModoTrasferimento, 0);
    EXPECT_EQ(sp.PassoInvio, 0);
    EXPECT_EQ(sp.InvioCompleto, 0);
    EXPECT_EQ(sp.ElementoTrasferimento, 0);
    EXPECT_EQ(sp.CollegamentoAttivo, 0);
    EXPECT_TRUE(PrefissoInviato(attesi));
    const int frame = banco->FrameInviate;
    banco->Avanza(Minuto);
    EXPECT_EQ(banco->FrameInviate, frame);  // nothing goes out on a closed connection

    // Connected again, the table is sent again whole.
    ASSERT_TRUE(Connetti());
    ArmaInvio(Sensori);
    ASSERT_TRUE(banco->AvanzaFinche(Fermo, 10 * Minuto));
    EXPECT_EQ(centrale->ElementiRicevuti, attesi);
    EXPECT_EQ(centrale->Aperture, 2);
    EXPECT_EQ(centrale->Chiusure, k.nome == std::string("alla chiusura") ? 2 : 1);
    EXPECT_EQ(banco->Azzeramenti(), 0);
  }
}

TEST_F(Robustezza, CadutaDellaConnessioneDuranteUnaRicezione) {
  for (int dopo : {0, 1, 300, 511}) {
    SCOPED_TRACE(dopo);
    PreparaRicezione(Sensori, 2);
    ASSERT_TRUE(Connetti());
    ArmaRichiesta(Sensori);
    ASSERT_TRUE(banco->AvanzaFinche(
        [&] { return static_cast<int>(banco->ElementiMemorizzati.size()) == dopo && centrale->Richieste.size() == 1; },
        10 * Minuto));
    banco->CadeConnessione();
    EXPECT_TRUE(Fermo());
    EXPECT_EQ(Sp().UltimoElemento, 0);
    EXPECT_EQ(VerificaRecord(Sensori), dopo);
    banco->Avanza(Minuto);
    ASSERT_TRUE(Connetti());
    banco->Avanza(5000);
    // Nothing is stored without a request.
    EXPECT_EQ(static_cast<int>(banco->ElementiMemorizzati.size()), dopo);

    // Requested again: everything, once.
    banco->ElementiMemorizzati.clear();
    G().Configurazione = *vecchia;
    const int scadenze = banco->ScadenzeChiusuraCfg;
    ArmaRichiesta(Sensori);
    ASSERT_TRUE(banco->AvanzaFinche(Fermo, 10 * Minuto));
    EXPECT_EQ(VerificaRecord(Sensori), 512);
    EXPECT_EQ(banco->ScadenzeChiusuraCfg, scadenze);
  }
}

// ---------------------------------------------------------------------------
// Answers that answer nothing

// Every frame has one answer. A copy of an answer already taken, or a frame
// left on the line after its exchange has failed, must neither count as a
// failure nor make the next tick repeat a frame the panel has answered.
class RisposteInPiu : public ::testing::Test {
 protected:
  void SetUp() override {
    Configura(0);
    centrale = std::make_unique<CentraleSimulata>();
    banco = std::make_unique<BancoProva>(*centrale, &app, &casuale);
    banco->ConnettiTcp();
    // Identified and idle: link-level polls answered by link-level frames.
    ASSERT_TRUE(banco->AvanzaFinche(
        [] { return Sp().StatoIdentificazione == 2 && Sp().Tentativi == 0 && Sp().RispostaDovuta == 0; }, 10000));
    ASSERT_TRUE(banco->AvanzaFinche([] { return Sp().UltimaTxConDati == 0; }, 10000));
    // From here the test drives the engine by hand.
    const int bit = Sp().UltimoBitRicevuto ? 0 : 1;
    nuova = Risposta("", bit);
    vecchia = Risposta("", bit ^ 1);
    corrotta = nuova;
    corrotta[2] = static_cast<char>(corrotta[2] ^ 0x04);
  }
  MotoreProtocollo& M() { return banco->Motore(); }
  static StatoProtocolloT& Sp() { return G().StatoProtocollo; }

  ApplicazioneScriptata app;
  SorgenteContatore casuale;
  std::unique_ptr<CentraleSimulata> centrale;
  std::unique_ptr<BancoProva> banco;
  // The answer the next frame expects, one repeating the last answer taken,
  // and the first one with its header spoilt.
  std::string nuova, vecchia, corrotta;
};

TEST_F(RisposteInPiu, NonContanoENonFannoRipetereLaTrama) {
  struct Caso {
    const char* nome;
    std::function<void(MotoreProtocollo&)> scambio;
    uint8_t tentativi;
    bool trama_nuova;  // the next tick builds a new frame (else repeats the last)
    int ignorata = -1;  // the last frame was dropped as no answer (1), taken (0); -1 no frame
  };
  const Caso casi[] = {
      {"risposta doppia",
       [&](MotoreProtocollo& m) {
         m.Tick();
         m.RiceviRisposta(nuova);
         m.RiceviRisposta(nuova);
       },
       0, true, 1},
      {"copia corrotta dopo la risposta",
       [&](MotoreProtocollo& m) {
         m.Tick();
         m.RiceviRisposta(nuova);
         m.RiceviRisposta(corrotta);
       },
       0, true, 1},
      {"risposta in ritardo prima della ripetizione",
       [&](MotoreProtocollo& m) {
         m.Tick();
         m.ScadenzaTimeOut();
         m.RiceviRisposta(nuova);
       },
       0, true, 0},
      {"risposta in ritardo e la risposta alla ripetizione",
       [&](MotoreProtocollo& m) {
         m.Tick();
         m.ScadenzaTimeOut();
         m.Tick();
         m.RiceviRisposta(nuova);
         m.RiceviRisposta(nuova);
       },
       0, true, 1},
      {"risposta in ritardo rovinata",
       [&](MotoreProtocollo& m) {
         m.Tick();
         m.ScadenzaTimeOut();
         m.RiceviRisposta(corrotta);
       },
       1, false, 1},
      {"due scadenze per la stessa trama",
       [&](MotoreProtocollo& m) {
         m.Tick();
         m.ScadenzaTimeOut();
         m.ScadenzaTimeOut();
       },
       1, false},
      {"risposta rovinata poi la sua copia intatta",
       [&](MotoreProtocollo& m) {
         m.Tick();
         m.RiceviRisposta(corrotta);
         m.RiceviRisposta(nuova);
       },
       0, true, 0},
      // Still a failure: the answer to a new frame that repeats the previous one.
      {"risposta vecchia alla trama nuova",
       [&](MotoreProtocollo& m) {
         m.Tick();
         m.RiceviRisposta(vecchia);
       },
       1, false, 0},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    SetUp();
    k.scambio(M());
    EXPECT_EQ(Sp().Tentativi, k.tentativi);
    EXPECT_EQ(Sp().CollegamentoAttivo, 1);
    // A dropped frame changes no timer: the caller is told so.
    if (k.ignorata >= 0) {
      EXPECT_EQ(M().UltimaRispostaIgnorata(), k.ignorata == 1);
    }
    const std::string prima = Sp().TramaTx;
    M().Tick();
    EXPECT_EQ(Sp().TramaTx != prima, k.trama_nuova);
  }
}

TEST_F(RisposteInPiu, TreFallimentiVeriAzzeranoAncora) {
  for (int i = 0; i < 3; ++i) {
    M().Tick();
    M().ScadenzaTimeOut();
  }
  EXPECT_EQ(Sp().CollegamentoAttivo, 0);
  ASSERT_FALSE(banco->TestiStato.empty());
  EXPECT_EQ(banco->TestiStato.back().first, "Problemi di connessione");
  // An answer of the old link that comes now, before the first frame of the
  // new one, does not bring the link up.
  M().RiceviRisposta(nuova);
  EXPECT_EQ(Sp().CollegamentoAttivo, 0);
  EXPECT_EQ(Sp().Tentativi, 0);
  M().Tick();
  EXPECT_EQ(B(Sp().TramaTx[2]) & 0x80, 0x80);  // a first frame
}

TEST_F(Robustezza, UnaRispostaInRitardoODoppiaNonFermaLInvio) {
  const GuastoRisposta guasti[] = {GuastoRisposta::Ritarda, GuastoRisposta::Duplica};
  for (GuastoRisposta g : guasti) {
    SCOPED_TRACE(static_cast<int>(g));
    Prepara(2);
    for (int n = 1; n <= 512; ++n) Sensori.riempi(G().Configurazione, n, 1);
    const std::vector<std::string> attesi = Messaggi(Sensori);
    ASSERT_TRUE(Connetti());
    ArmaInvio(Sensori);
    ASSERT_TRUE(banco->AvanzaFinche([&] { return centrale->ElementiRicevuti.size() == 100; }, Minuto));
    banco->ProssimiGuasti = {g, GuastoRisposta::Nessuno, g, GuastoRisposta::Nessuno, g};
    ASSERT_TRUE(banco->AvanzaFinche(Fermo, 10 * Minuto));
    EXPECT_EQ(banco->Azzeramenti(), 0);
    EXPECT_EQ(centrale->ElementiRicevuti, attesi);
    EXPECT_EQ(centrale->Chiusure, 1);
  }
}

}  // namespace
