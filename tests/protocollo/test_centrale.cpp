// The engine against the panel peer in memory, on a simulated clock: the
// link comes up and identifies at every protection level, falls back, is
// refused, meets faults, and recovers.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "aiuti.h"
#include "protocollo/motore.h"
#include "peer/banco_prova.h"
#include "peer/centrale_simulata.h"

using namespace prova;

namespace {

// Builds a new panel-command message each time it is asked, numbered, and
// records what the panel sends back.
class ApplicazioneNumerata : public ApplicazioneScriptata {
 public:
  // When set, LavoroPendente always reports work, so the engine keeps asking for commands. The
  // random-fault test relies on this to keep traffic flowing for the whole run.
  bool sempre = false;
  // The sequence number for the next built message. It starts at 1 and rises by one per build.
  // After faults stop, the random-fault test reads it as the first number still to come.
  uint32_t prossimo = 1;
  bool LavoroPendente() override { return sempre || ApplicazioneScriptata::LavoroPendente(); }
  // Queued scripted messages take priority. Otherwise it builds 08 01 03 01 followed by the number
  // in four big-endian bytes, ignoring massimo. For example, n = 0x01020304 puts 01 02 03 04 at
  // indexes 4 to 7.
  std::string CostruisciComando(std::size_t massimo) override {
    if (!da_inviare.empty()) return ApplicazioneScriptata::CostruisciComando(massimo);
    ++costruzioni;
    uint32_t n = prossimo++;
    return Byte({0x08, 0x01, 0x03, 0x01, int(n >> 24), int(n >> 16) & 255, int(n >> 8) & 255, int(n) & 255});
  }
};

// Reads bytes 4 to 7 back as a big-endian number, the inverse of the build above. The message must
// therefore hold at least eight bytes.
uint32_t Numero(std::string_view m) {
  return (uint32_t(B(m[4])) << 24) | (uint32_t(B(m[5])) << 16) | (uint32_t(B(m[6])) << 8) | B(m[7]);
}

// The panel answers every command with a date-and-time message.
std::string RispostaData(std::string_view) { return Byte({0x08, 0x03, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78}); }

// Each test calls Prepara before connecting. Prepara replaces the panel and the bench, so every
// loop iteration starts fresh. The app and the counter source are fixture members and keep their
// state across iterations within one test.
class ControCentrale : public ::testing::Test {
 protected:
  // The panel is created first because the bench is built on a reference to it. Its application
  // handler answers every command with the fixed date-and-time message.
  void Prepara(uint8_t livello, ParametriCentrale p = {}) {
    Configura(livello);
    centrale = std::make_unique<CentraleSimulata>(p);
    centrale->GestoreApplicazione = RispostaData;
    banco = std::make_unique<BancoProva>(*centrale, &app, &casuale);
  }
  StatoProtocolloT& Sp() { return G().StatoProtocollo; }
  // Ready means the link is active, identification state is 2, encryption state is 5, the panel
  // also sees the program as identified, and no retry is pending.
  bool Pronto() {
    return Sp().CollegamentoAttivo && Sp().StatoIdentificazione == 2 && Sp().StatoCrittografia == 5 &&
           centrale->Identificato() && Sp().Tentativi == 0;
  }
  // Starts the TCP connection, then advances the simulated clock until ready. It returns false if
  // massimo_ms of simulated time pass first.
  bool Connetti(int64_t massimo_ms = 10000) {
    banco->ConnettiTcp();
    return banco->AvanzaFinche([&] { return Pronto(); }, massimo_ms);
  }
  // Sends one application message and waits for the panel's answer to reach the program.
  bool Comando(std::string m) {
    // The count snapshot is taken before queuing, so only an answer that arrives after this call
    // satisfies the wait.
    std::size_t prima = app.ricevuti.size();
    app.da_inviare.push_back(std::move(m));
    // The wait also requires Tentativi back at 0, so an answer received in the middle of a retry
    // does not count as done.
    return banco->AvanzaFinche([&] { return app.ricevuti.size() > prima && Sp().Tentativi == 0; }, 20000);
  }
  // Searches the whole history of status texts, not just the latest, so a state shown earlier and
  // then replaced is still found.
  bool StatoMostrato(std::string_view testo) {
    return std::any_of(banco->TestiStato.begin(), banco->TestiStato.end(),
                       [&](const auto& t) { return t.first == testo; });
  }

  // The queue and received list are never cleared between Prepara calls. Each wait therefore
  // compares against counts taken just before it.
  ApplicazioneNumerata app;
  SorgenteContatore casuale;
  std::unique_ptr<CentraleSimulata> centrale;
  std::unique_ptr<BancoProva> banco;
};

// Level 2 must complete exactly one key exchange and leave the session enciphered; levels 0 and 1
// complete none.
TEST_F(ControCentrale, IlCollegamentoSaleAOgniLivello) {
  struct Caso {
    uint8_t livello;
    bool seriale;
    const char* stato;
    int scambi;
  };
  const Caso casi[] = {
      {0, false, "Periferica UP", 0},
      {1, false, "Periferica UP", 0},
      {2, false, "Periferica UP criptografato", 1},
      {2, true, "Periferica UP criptografato", 1},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(testing::Message() << "livello " << int(c.livello) << " seriale " << c.seriale);
    Prepara(c.livello);
    if (c.seriale) {
      banco->ApriSeriale();
      ASSERT_TRUE(banco->AvanzaFinche([&] { return Pronto(); }, 10000));
      // On the serial line, the first time-out the engine requests is 1000 ms.
      EXPECT_EQ(banco->TimeOutRichiesti.front(), 1000);
    } else {
      ASSERT_TRUE(Connetti());
    }
    EXPECT_EQ(banco->TestiStato.back(), std::make_pair(std::string(c.stato), 0xFF0000u));
    EXPECT_EQ(centrale->ScambiChiaveCompletati(), c.scambi);
    EXPECT_EQ(centrale->SessioneCifrata(), c.scambi == 1);
    const std::string comando = Byte({0x08, 0x01, 0x03, 0x01, 0x07, 0x10, 0x00});
    ASSERT_TRUE(Comando(comando));
    ASSERT_EQ(centrale->MessaggiApplicazione().size(), 1u);
    EXPECT_EQ(centrale->MessaggiApplicazione()[0], comando);
    EXPECT_EQ(app.ricevuti.back(), RispostaData(""));
    // On the wire: header + message (+ code when enciphered).
    const std::string& sul_filo = centrale->SessioniRicevute().back();
    // The command is 7 bytes, so the wire length is 8 + 7 = 15, or 8 + 7 + 4 = 19 at level 2,
    // where an authentication code follows.
    EXPECT_EQ(sul_filo.size(), 8 + comando.size() + (c.livello == 2 ? 4 : 0));
    // At level 2 the bytes after the header are enciphered and must differ from the command; at
    // the other levels they must match it.
    EXPECT_EQ(sul_filo.substr(8, comando.size()) == comando, c.livello != 2);
    EXPECT_EQ(centrale->ErroriSessione(), 0);
    EXPECT_EQ(centrale->ErroriTrama(), 0);
    EXPECT_TRUE(banco->Errori.empty());
  }
}

TEST_F(ControCentrale, LivelloTreRicadeInChiaroSuRifiuto) {
  // Each of these refusal reasons must make a level-3 program fall back to clear.
  for (uint8_t motivo : {1, 3, 4, 5}) {
    SCOPED_TRACE(testing::Message() << "motivo " << int(motivo));
    ParametriCentrale p;
    p.livello = 0;  // the panel does not take part in the key exchange
    p.motivo_rifiuto_crittografia = motivo;
    Prepara(3, p);
    ASSERT_TRUE(Connetti());
    EXPECT_EQ(Sp().Degradato, 1);
    EXPECT_EQ(banco->TestiStato.back(), std::make_pair(std::string("UP - degradato"), 0xFF0000u));
    const std::string comando = Byte({0x08, 0x01, 0x03, 0x01, 0x07, 0x10, 0x00});
    ASSERT_TRUE(Comando(comando));
    const std::string& sul_filo = centrale->SessioniRicevute().back();
    // The top three flag bits must read 110: bit 7 degraded, bits 6 and 5 equal to 10 for level 2.
    EXPECT_EQ(B(sul_filo[4]) & 0xE0, 0xC0);  // degraded, level 2 in the flags
    EXPECT_EQ(sul_filo.substr(8), comando);  // in clear, without code
    EXPECT_EQ(centrale->ErroriSessione(), 0);
  }
  // A panel that accepts the key exchange keeps the session enciphered.
  Prepara(3);
  ASSERT_TRUE(Connetti());
  EXPECT_EQ(Sp().Degradato, 0);
  EXPECT_EQ(banco->TestiStato.back().first, "Periferica UP criptografato");
}

TEST_F(ControCentrale, IdentificazioneRifiutataAlTerzoFallimento) {
  for (uint8_t livello : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "livello " << int(livello));
    ParametriCentrale p;
    p.rifiuta_identificazione = true;
    // Reason 7, on every identification attempt.
    p.motivo_rifiuto_identificazione = 7;
    Prepara(livello, p);
    banco->ConnettiTcp();
    std::vector<int> tentativi;
    ASSERT_TRUE(banco->AvanzaFinche(
        [&] {
          // Records Tentativi only when it changes, so the vector holds the sequence of distinct
          // counts over the run.
          if (tentativi.empty() || tentativi.back() != Sp().Tentativi) tentativi.push_back(Sp().Tentativi);
          return StatoMostrato("Problemi di identificazione");
        },
        20000));
    EXPECT_EQ(banco->TestiStato.back(), std::make_pair(std::string("Problemi di identificazione"), 0x0000FFu));
    EXPECT_TRUE(StatoMostrato("UP - mancata identificazione"));
    // 0 -> 1 -> 2 -> reset to 0.
    std::vector<int> attesi{0, 1, 2, 0};
    // The third failure resets the count to 0 instead of leaving it at 3.
    EXPECT_EQ(tentativi, attesi);
    EXPECT_EQ(Sp().CollegamentoAttivo, 0);
    // A refused identification drops the link but is reported apart from connection trouble.
    EXPECT_FALSE(StatoMostrato("Problemi di connessione"));
  }
}

TEST_F(ControCentrale, OgniGuastoContaUnFallimentoPoiSiRecupera) {
  struct Caso {
    const char* nome;
    Guasto guasto;
  };
  const Caso casi[] = {
      {"indirizzo fisico", Guasto::IndirizzoFisicoErrato},
      {"indirizzo logico", Guasto::IndirizzoLogicoErrato},
      {"bit alternato ripetuto", Guasto::BitAlternatoRipetuto},
      {"solo collegamento", Guasto::SoloCollegamento},
      {"codice di autenticazione", Guasto::FirmaErrata},
      {"risposta persa (time-out)", Guasto::Scarta},
      {"risposta corrotta", Guasto::Corrompi},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    Prepara(2);
    ASSERT_TRUE(Connetti());
    // Snapshots taken before the fault is armed, so the wait below stops at the first delivered
    // answer or the first expired time-out.
    const int timeout_prima = banco->TimeOutScaduti;
    const std::size_t consegnate = banco->RisposteConsegnate.size();
    centrale->AggiungiGuasto(c.guasto);
    app.da_inviare.push_back(Byte({0x08, 0x01, 0x03, 0x01, 0x07, 0x10, 0x00}));
    // Up to the handling of the one answer that carries the fault.
    ASSERT_TRUE(banco->AvanzaFinche(
        [&] { return banco->RisposteConsegnate.size() > consegnate || banco->TimeOutScaduti > timeout_prima; },
        5000));
    // A single faulty answer counts as exactly one failure and must not bring the link down.
    EXPECT_EQ(Sp().Tentativi, 1);
    EXPECT_EQ(Sp().CollegamentoAttivo, 1);
    if (c.guasto == Guasto::Scarta) {
      EXPECT_EQ(banco->TimeOutScaduti, timeout_prima + 1);
    }
    if (c.guasto == Guasto::IndirizzoFisicoErrato) {
      EXPECT_EQ(banco->TestoErroreIndirizzo, " Indirizzo fisico ricevuto <2> non corrisponde ");
    }
    if (c.guasto == Guasto::IndirizzoLogicoErrato) {
      // The logical-address fault is reported with the received address, 0.
      EXPECT_EQ(banco->TestoErroreIndirizzo, " Indirizzo logico ricevuto <0> non corrisponde ");
    }
    // Recovery, by the retry or by a reset and a new session.
    ASSERT_TRUE(banco->AvanzaFinche([&] { return Pronto() && app.da_inviare.empty(); }, 30000));
    ASSERT_TRUE(Comando(Byte({0x08, 0x01, 0x03, 0x01, 0x08, 0x10, 0x00})));
    EXPECT_EQ(centrale->MessaggiApplicazione().back()[4], 0x08);
    // At most two messages arrive: command 7 at most once, plus command 8.
    EXPECT_LE(centrale->MessaggiApplicazione().size(), 2u);  // never handled twice
    EXPECT_EQ(centrale->ErroriSessione(), 0);
  }
}

TEST_F(ControCentrale, UnRitentativoRimandaGliStessiByte) {
  Prepara(2);
  ASSERT_TRUE(Connetti());
  // Drops exactly one answer, forcing one time-out and one retry.
  centrale->AggiungiGuasto(Guasto::Scarta);
  const std::size_t inviate = banco->TrameInviate.size();
  ASSERT_TRUE(Comando(Byte({0x08, 0x01, 0x03, 0x01, 0x07, 0x10, 0x00})));
  ASSERT_GE(banco->TrameInviate.size(), inviate + 2);
  // The two frames sent right after the snapshot, the original and its retry, must be
  // byte-identical.
  EXPECT_EQ(banco->TrameInviate[inviate], banco->TrameInviate[inviate + 1]);
  EXPECT_EQ(centrale->Ripetizioni(), 1);
  // The panel counts the retry as a repetition and hands the command to its application only once.
  EXPECT_EQ(centrale->MessaggiApplicazione().size(), 1u);
  EXPECT_EQ(banco->TimeOutScaduti, 1);
}

TEST_F(ControCentrale, IlTerzoFallimentoRipartePrimaTramaEScambioChiavi) {
  Prepara(2);
  ASSERT_TRUE(Connetti());
  // Three dropped answers in a row make the third failure, which resets the link.
  for (int i = 0; i < 3; ++i) centrale->AggiungiGuasto(Guasto::Scarta);
  app.da_inviare.push_back(Byte({0x08, 0x01, 0x03, 0x01, 0x07, 0x10, 0x00}));
  ASSERT_TRUE(banco->AvanzaFinche([&] { return StatoMostrato("Problemi di connessione"); }, 20000));
  EXPECT_EQ(banco->TestiStato.back().second, 0x0000FFu);
  EXPECT_EQ(banco->TimeOutScaduti, 3);
  const std::size_t inviate = banco->TrameInviate.size();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return Pronto(); }, 20000));
  // After removing the stuffing, byte 2 is the header, following STX and LEN; the first frame
  // after the reset must have bit 7 set.
  EXPECT_EQ(B(RimuoviDLE(banco->TrameInviate[inviate])[2]) & 0x80, 0x80);  // first-frame bit again
  // A reset repeats both the key exchange and the identification, so each count reaches 2.
  EXPECT_EQ(centrale->ScambiChiaveCompletati(), 2);
  EXPECT_EQ(centrale->Identificazioni(), 2);
  EXPECT_EQ(banco->TestiStato.back().first, "Periferica UP criptografato");
}

TEST_F(ControCentrale, RiavvioDelloScambioChiaviDallaCentrale) {
  Prepara(2);
  ASSERT_TRUE(Connetti());
  centrale->RichiediRiavvioChiavi();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return centrale->ScambiChiaveCompletati() == 2 && Pronto(); }, 20000));
  // A key restart requested by the panel repeats only the key exchange; identification stays at
  // one.
  EXPECT_EQ(centrale->Identificazioni(), 1);  // identification is kept
  ASSERT_TRUE(Comando(Byte({0x08, 0x01, 0x03, 0x01, 0x07, 0x10, 0x00})));
  EXPECT_EQ(centrale->ErroriSessione(), 0);
}

TEST_F(ControCentrale, MessaggiSpontaneiDellaCentrale) {
  Prepara(2);
  ASSERT_TRUE(Connetti());
  centrale->AccodaMessaggioSpontaneo(Byte({0x08, 0x01, 0x55}));
  ASSERT_TRUE(banco->AvanzaFinche([&] { return !app.ricevuti.empty() && app.ricevuti.back() == Byte({0x08, 0x01, 0x55}); }, 5000));
  // Acknowledged by the header alone.
  ASSERT_TRUE(banco->AvanzaFinche([&] { return centrale->SessioniRicevute().back().size() == 8; }, 5000));
}

TEST_F(ControCentrale, GuastiCasualiRecuperanoSempre) {
  for (uint64_t seme = 1; seme <= 8; ++seme) {
    // Seeds 1, 4 and 7 run at level 2, seeds 2, 5 and 8 at level 0, and seeds 3 and 6 at level 3.
    const uint8_t livello = seme % 3 == 0 ? 3 : (seme % 3 == 1 ? 2 : 0);
    SCOPED_TRACE(testing::Message() << "seme " << seme << " livello " << int(livello));
    ParametriCentrale p;
    p.seme = seme;
    // At level 3 the panel stays at level 0, so that run falls back to clear.
    if (livello == 3) p.livello = 0;  // falls back
    Prepara(livello, p);
    app.sempre = true;
    centrale->ImpostaGuastiCasuali(seme, 0.15, 0.15);
    banco->ConnettiTcp();
    // Two simulated minutes under random faults, with app.sempre keeping commands coming.
    banco->Avanza(120000);
    centrale->FermaGuastiCasuali();
    ASSERT_TRUE(banco->AvanzaFinche([&] { return Pronto(); }, 30000));
    // Any message numbered at least this value was built after the faults stopped; seeing one at
    // the panel shows the link is carrying traffic again.
    const uint32_t ultimo = app.prossimo;
    ASSERT_TRUE(banco->AvanzaFinche(
        [&] {
          const auto& m = centrale->MessaggiApplicazione();
          return !m.empty() && Numero(m.back()) >= ultimo;
        },
        5000));
    // Every message reached the panel at most once and in order.
    const auto& m = centrale->MessaggiApplicazione();
    EXPECT_GT(m.size(), 20u);
    // Strictly increasing numbers rule out duplicates and reordering at the panel; gaps are
    // allowed.
    for (std::size_t i = 1; i < m.size(); ++i) ASSERT_LT(Numero(m[i - 1]), Numero(m[i])) << i;
    EXPECT_EQ(centrale->ErroriSessione(), 0);
    EXPECT_EQ(centrale->ErroriTrama(), 0);
    EXPECT_GT(banco->TimeOutScaduti, 0);
    EXPECT_TRUE(banco->Errori.empty());
    // Random faults must actually have caused time-outs and repetitions, or the run proves
    // nothing.
    EXPECT_GT(centrale->Ripetizioni(), 0);
  }
}

TEST_F(ControCentrale, ChiaviDiSessioneDallaSorgenteCasuale) {
  // With the injected source two connections send the same key message;
  // with the operating system's source they differ.
  auto MessaggioChiave = [&](SorgenteCasuale* sorgente) {
    Configura(2);
    centrale = std::make_unique<CentraleSimulata>();
    banco = std::make_unique<BancoProva>(*centrale, &app, sorgente);
    EXPECT_TRUE(Connetti());
    for (const auto& s : centrale->SessioniRicevute())
      if (s.size() > 8 && B(s[8]) == 0x03) return s;
    return std::string();
  };
  SorgenteContatore a, b;
  const std::string fisso1 = MessaggioChiave(&a), fisso2 = MessaggioChiave(&b);
  // Worked size: 8 header bytes + 1 type byte + 24 enciphered bytes = 33.
  ASSERT_EQ(fisso1.size(), 8u + 1 + 24);
  // Two fresh counter sources yield identical key material, so the two key messages are
  // byte-identical.
  EXPECT_EQ(fisso1, fisso2);
  // A null source selects the operating system's random source; two connections then differ from
  // each other and from the counter-based message.
  const std::string sistema1 = MessaggioChiave(nullptr), sistema2 = MessaggioChiave(nullptr);
  ASSERT_EQ(sistema1.size(), 8u + 1 + 24);
  EXPECT_NE(sistema1, sistema2);
  EXPECT_NE(sistema1, fisso1);
}

}  // namespace
