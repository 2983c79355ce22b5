// The editor's four transfer buttons: what each arms in the protocol state,
// what it does to the difference marks, the grid snapshot, the save question
// and the windows; then the same buttons driving the real panel link against
// the panel peer on a simulated clock, on a clean line, on a line that loses
// one answer in ten, and with a panel that never answers.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/trasferimenti_editor.h"
#include "effetti_registrati.h"
#include "protocollo/aiuti.h"
#include "protocollo/collegamento.h"
#include "model/campi.h"
#include "model/codec.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "peer/centrale_applicativa.h"
#include "peer/linea_guasta.h"

using namespace prova;

namespace {

// The simulated clock counts milliseconds.
constexpr int64_t Minuto = 60 * 1000;

StatoProtocolloT& Sp() { return G().StatoProtocollo; }

// Every test sets firmware 310 with its element counts and installs a scripted prompt that answers
// save questions from a list. TearDown removes the prompt so no later test sees it.
class Pulsanti : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    G().VersioneFirmware = 310;
    ImpostaNumeriElementi(310);
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
  }
  void TearDown() override { ImpostaPrompt(nullptr); }

  std::shared_ptr<PromptScriptato> prompt;
  EffettiRegistrati effetti;
};

enum class Pulsante { RxSingolo, RxTutti, TxSingolo, TxTutti };

// Maps each button to its transfer function. The final return only covers a value outside the four
// enumerators.
bool Premi(Pulsante p, EffettiTrasferimento& e, int32_t elemento) {
  switch (p) {
    case Pulsante::RxSingolo: return RichiediElemento(e, elemento);
    case Pulsante::RxTutti: return RichiediTabella(e);
    case Pulsante::TxSingolo: return InviaElemento(e, elemento);
    case Pulsante::TxTutti: return InviaTabella(e);
  }
  return false;
}

// One button press and what it must arm. The test expects codice in both CodiceTrasferimento and
// ModoTrasferimento.
struct CasoPulsante {
  const char* nome;
  Pulsante pulsante;
  int32_t tabella_griglia;
  uint32_t firmware;
  int32_t selezionato;  // the element shown on the page
  // Armed:
  uint8_t codice;
  uint16_t elemento;
  uint16_t ultimo;
  uint32_t da_inviare;
  uint8_t passo;
  const char* titolo;
};

// The armed code depends on the grid table, the direction and sometimes the firmware. For example,
// the date and time page (21) arms 39 for an item request but 59 for a table send, and ferie below
// firmware 101 request a last element of 1.
TEST_F(Pulsanti, CiascunPulsanteArmaIlTrasferimentoDellaTabellaDellaGriglia) {
  const CasoPulsante casi[] = {
      {"richiedi item, data e ora", Pulsante::RxSingolo, 21, 310, -1, 39, 1, 1, 0, 0,
       " RX configurazione parametri sistema "},
      {"richiedi item, sensore 12", Pulsante::RxSingolo, 1, 310, 12, 31, 12, 1, 0, 0, " RX configurazione sensori "},
      {"richiedi tabella, ferie sotto 101", Pulsante::RxTutti, 8, 100, 1, 38, 0, 1, 0, 0, " RX configurazione ferie "},
      {"richiedi tabella, aree a 310", Pulsante::RxTutti, 4, 310, 3, 34, 0, 32, 0, 0, " RX configurazione aree "},
      {"richiedi tabella, utenti", Pulsante::RxTutti, 18, 310, 7, 48, 0, 6000, 0, 0,
       " RX configurazione utenti controllo accessi "},
      {"invia item, antimalore", Pulsante::TxSingolo, 20, 323, -1, 70, 1, 1, 1, 1,
       " TX configurazione parametri antimalore "},
      {"invia item, utente 5999", Pulsante::TxSingolo, 18, 310, 5999, 68, 5999, 1, 1, 1,
       " TX configurazione utenti controllo accessi "},
      {"invia tabella, istruzioni PLC", Pulsante::TxTutti, 13, 310, 4, 63, 1, 1000, 1000, 1,
       " TX configurazione istruzioni PLC "},
      {"invia tabella, sistema dalla pagina data e ora", Pulsante::TxTutti, 21, 310, -1, 59, 1, 1, 1, 1,
       " TX configurazione parametri connessione "},
      {"invia tabella, orologi sotto 102", Pulsante::TxTutti, 5, 101, 1, 55, 1, 16, 16, 1,
       " TX configurazione orologi "},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    // SetUp runs again per case so the globals and prompt start fresh. The effects recorder is
    // also emptied, since a single comparison covers all of its calls.
    SetUp();
    effetti = EffettiRegistrati{};
    G().VersioneFirmware = k.firmware;
    ImpostaNumeriElementi(k.firmware);
    G().TabellaGriglia = k.tabella_griglia;
    ASSERT_TRUE(Premi(k.pulsante, effetti, k.selezionato));
    const auto& sp = Sp();
    EXPECT_EQ(sp.CodiceTrasferimento, k.codice);
    EXPECT_EQ(sp.ModoTrasferimento, k.codice);
    EXPECT_EQ(sp.ElementoTrasferimento, k.elemento);
    EXPECT_EQ(sp.UltimoElemento, k.ultimo);
    EXPECT_EQ(sp.ElementiDaInviare, k.da_inviare);
    EXPECT_EQ(sp.PassoInvio, k.passo);
    EXPECT_EQ(effetti.titoli, std::vector<std::string>{k.titolo});

    const bool richiesta = k.pulsante == Pulsante::RxSingolo || k.pulsante == Pulsante::RxTutti;
    // Only requests redraw the grid, copy it for saving and start the end-of-reception timer.
    // Sends record three calls.
    const std::vector<std::string> attese =
        richiesta ? std::vector<std::string>{"DisabilitaTrasferimenti", "RidisegnaGriglia", "CopiaGrigliaSalva",
                                             "TitoloOperazione", "MostraProgresso", "AvviaTimerChiusuraCfg"}
                  : std::vector<std::string>{"DisabilitaTrasferimenti", "TitoloOperazione", "MostraProgresso"};
    // Requests take the snapshot of the grid; sends leave it alone.
    EXPECT_EQ(effetti.chiamate, attese);

    // A second click on any button while the transfer is armed changes nothing.
    const StatoProtocolloT armato = sp;
    // A separate recorder per press proves that a refused press makes no call at all.
    for (Pulsante p : {Pulsante::RxSingolo, Pulsante::RxTutti, Pulsante::TxSingolo, Pulsante::TxTutti}) {
      EffettiRegistrati altri;
      EXPECT_FALSE(Premi(p, altri, 1));
      EXPECT_TRUE(altri.chiamate.empty());
    }
    // Compares only the single byte of CodiceTrasferimento.
    EXPECT_EQ(std::memcmp(&sp.CodiceTrasferimento, &armato.CodiceTrasferimento, 1), 0);
    EXPECT_EQ(sp.ElementoTrasferimento, armato.ElementoTrasferimento);
    EXPECT_EQ(sp.UltimoElemento, armato.UltimoElemento);
  }
}

// A non-zero ModoTrasferimento alone, with CodiceTrasferimento still 0, already refuses every
// button.
TEST_F(Pulsanti, IlTrasferimentoInCorsoSenzaCodiceBloccaAncheIPulsanti) {
  // A reception under way: the request has gone out, the elements are arriving.
  G().TabellaGriglia = 1;
  Sp().ModoTrasferimento = 31;
  for (Pulsante p : {Pulsante::RxSingolo, Pulsante::RxTutti, Pulsante::TxSingolo, Pulsante::TxTutti}) {
    EXPECT_FALSE(Premi(p, effetti, 1));
  }
  EXPECT_TRUE(effetti.chiamate.empty());
  EXPECT_EQ(Sp().CodiceTrasferimento, 0);
}

// Each pair lies just outside its table (0, one past the end, or −1), and both directions must
// refuse it without arming or recording anything.
TEST_F(Pulsanti, UnElementoFuoriDallaTabellaNonSiTrasferisce) {
  struct Caso {
    int32_t tabella;
    int32_t elemento;
  } casi[] = {{1, 0}, {1, 513}, {4, 33}, {18, 6001}, {13, 1001}, {2, -1}};
  for (const auto& k : casi) {
    SCOPED_TRACE(std::to_string(k.tabella) + "/" + std::to_string(k.elemento));
    G().TabellaGriglia = k.tabella;
    EXPECT_FALSE(RichiediElemento(effetti, k.elemento));
    EXPECT_FALSE(InviaElemento(effetti, k.elemento));
    EXPECT_EQ(Sp().CodiceTrasferimento, 0);
    EXPECT_EQ(Sp().ModoTrasferimento, 0);
  }
  EXPECT_TRUE(effetti.chiamate.empty());
}

// An item request on sensor 12 clears only 12's mark and keeps the table mark while any other row
// is marked. A table request clears all of table 1. Table 2's marks survive both.
TEST_F(Pulsanti, SegniDiDifferenzaDiUnaRichiesta) {
  auto& f = G().FlagDifferenze;
  G().TabellaGriglia = 1;
  struct Caso {
    const char* nome;
    std::vector<int> segnati;  // marked sensors before the click
    bool tutta;
    std::vector<int> restano;
  } casi[] = {
      {"il sensore 12 solo", {12}, false, {}},
      {"il sensore 12 e un altro", {12, 300}, false, {300}},
      {"un altro soltanto", {300}, false, {300}},
      {"tutta la tabella", {1, 12, 512}, true, {}},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    Sp() = StatoProtocolloT{};
    // The whole array, table marks included, is zeroed so only the marks a case sets are present.
    std::memset(f, 0, sizeof f);
    for (int n : k.segnati) f[1][n] = f[1][0] = 1;
    f[2][5] = f[2][0] = 1;  // another table's marks stay
    ASSERT_TRUE(k.tutta ? RichiediTabella(effetti) : RichiediElemento(effetti, 12));
    std::vector<int> restano;
    for (int n = 1; n <= 6000; ++n)
      if (f[1][n]) restano.push_back(n);
    EXPECT_EQ(restano, k.restano);
    EXPECT_EQ(f[1][0], k.restano.empty() ? 0 : 1);
    EXPECT_EQ(f[2][5] + f[2][0], 2);
  }
}

// With unsaved changes only requests ask the question. Annulla cancels everything, and No arms
// without saving, so DatiModificati stays 1 in every case.
TEST_F(Pulsanti, LaDomandaDiSalvataggioSoloSulleRichieste) {
  struct Caso {
    const char* nome;
    Pulsante pulsante;
    std::vector<::Risposta> risposte;
    bool armato;
    bool domanda;
  } casi[] = {
      {"richiedi item, annulla", Pulsante::RxSingolo, {::Risposta::Annulla}, false, true},
      {"richiedi tabella, annulla", Pulsante::RxTutti, {::Risposta::Annulla}, false, true},
      {"richiedi item, no", Pulsante::RxSingolo, {::Risposta::No}, true, true},
      {"richiedi tabella, no", Pulsante::RxTutti, {::Risposta::No}, true, true},
      {"invia item", Pulsante::TxSingolo, {}, true, false},
      {"invia tabella", Pulsante::TxTutti, {}, true, false},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    Sp() = StatoProtocolloT{};
    G().TabellaGriglia = 1;
    G().DatiModificati = 1;
    std::memset(G().FlagDifferenze, 0, sizeof G().FlagDifferenze);
    G().FlagDifferenze[1][3] = G().FlagDifferenze[1][0] = 1;
    prompt->domande.clear();
    prompt->risposte = k.risposte;
    EffettiRegistrati e;
    EXPECT_EQ(Premi(k.pulsante, e, 3), k.armato);
    EXPECT_EQ(prompt->domande.size(), k.domanda ? 1u : 0u);
    if (k.domanda) {
      EXPECT_EQ(prompt->domande[0], "I dati sono stati modificati - Vuoi salvare le modifiche?");
    }
    if (!k.armato) {
      // Cancelling changes nothing at all.
      EXPECT_EQ(Sp().CodiceTrasferimento, 0);
      EXPECT_EQ(G().FlagDifferenze[1][3], 1);
      EXPECT_TRUE(e.chiamate.empty());
    }
    EXPECT_EQ(G().DatiModificati, 1);
  }
  // Without unsaved changes nothing is asked.
  Sp() = StatoProtocolloT{};
  G().DatiModificati = 0;
  prompt->domande.clear();
  EXPECT_TRUE(RichiediTabella(effetti));
  EXPECT_TRUE(prompt->domande.empty());
}

// Given the received table and element, the grid's current table and the element on the page, the
// result names the grid table to redraw a row of (0 for none) and the page to refresh (0 for
// none). For example, sensor 5 received while sensor 6 is shown redraws grid 1 but not the page.
TEST(RinfrescoRicevuto, LaPaginaSiAggiornaSoloSeMostraLElementoRicevuto) {
  struct Caso {
    const char* nome;
    int32_t t, n, corrente, pagina;
    int32_t griglia_attesa, pagina_attesa;
  } casi[] = {
      {"sensore mostrato, griglia dei sensori", 1, 5, 1, 5, 1, 1},
      {"sensore mostrato, griglia delle uscite", 1, 5, 2, 5, 0, 0},
      {"sensore non mostrato", 1, 5, 1, 6, 1, 0},
      {"uscita mostrata, altra griglia", 2, 7, 1, 7, 0, 2},
      {"ferie: solo l'elemento mostrato", 8, 3, 8, 1, 8, 0},
      {"ferie mostrate", 8, 3, 4, 3, 0, 8},
      {"sistema dalla pagina data e ora", 9, 1, 21, 1, 21, 21},
      {"sistema dalla pagina di sistema", 9, 1, 9, 1, 9, 9},
      {"sistema con un'altra griglia", 9, 1, 1, 1, 0, 0},
      {"ausiliari", 6, 1, 6, 1, 6, 6},
      {"utente mostrato con la sua griglia", 18, 6000, 18, 6000, 18, 18},
      {"istruzioni PLC: dell'editor PLC", 13, 4, 13, 4, 0, 0},
      {"tabella inesistente", 21, 1, 21, 1, 0, 0},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    const RinfrescoRicevuto r = RinfrescoElementoRicevuto(k.t, k.n, k.corrente, k.pagina);
    EXPECT_EQ(r.grigliaRiga, k.griglia_attesa);
    EXPECT_EQ(r.pagina, k.pagina_attesa);
  }
}

// ---------------------------------------------------------------------------
// On the real link, against the panel peer

// A panel that takes every request and never answers it.
class CentraleMuta : public CentraleApplicativa {
 public:
  using CentraleApplicativa::CentraleApplicativa;
  // Requests carrying the four-byte prefix are recorded without their prefix and get an empty
  // answer. Every other message goes to the normal panel.
  std::string RispondiApplicazione(std::string_view m) override {
    if (m.size() > 4 && m.substr(0, 4) == std::string{0x08, 0x04, 0x01, 0x01}) {
      Richieste.emplace_back(m.substr(4));
      return {};
    }
    return CentraleApplicativa::RispondiApplicazione(m);
  }
};

// The bench, also recording what the link does to the editor's buttons.
class BancoEditor : public BancoLineaGuasta {
 public:
  using BancoLineaGuasta::BancoLineaGuasta;
  // Counters for how often the link gives the buttons back and hides the progress.
  void AbilitaTrasferimenti() override { ++abilitazioni; }
  void NascondiProgresso() override { ++nascosti; }
  int abilitazioni = 0, nascosti = 0;
};

// Values of sensor n: `variante` 0 is the program's record, 1 the panel's;
// every third sensor has the same values on both sides.
void RiempiSensore(TConfigurazione& c, int n, int variante) {
  // Forcing every third sensor to variant 0 makes it equal on both sides: of 512 sensors, 170
  // match and 342 differ.
  if (n % 3 == 0) variante = 0;
  auto& s = c.Sensori[static_cast<std::size_t>(n)];
  // The variant changes the description's prefix and shifts each numeric field by one.
  s.descrizione = (variante ? "Sensore " : "Vecchio ") + std::to_string(n);
  s.classe = static_cast<uint8_t>((n + variante) % 8 + 1);
  s.area = static_cast<uint8_t>((n * 3 + variante) % 32 + 1);
  s.integrazione = static_cast<uint16_t>(n * 7 + variante);
}

void RiempiUtente(TConfigurazione& c, int n) {
  auto& u = c.Utenti[static_cast<std::size_t>(n)];
  // A distinct description per user lets the send test find each user's own text in its message.
  u.descrizione = "Utente " + std::to_string(n);
  u.tessera = std::to_string(100000 + n * 3);
  u.flags = static_cast<uint16_t>(n % 16);
  u.varchi = 0x80000000u >> (n % 32);
  u.programma = static_cast<uint8_t>(n % 32);
}

class PulsantiSulCollegamento : public ::testing::Test {
 protected:
  // The bench is reset before the panel it was built from, then the prompt is removed.
  void TearDown() override {
    banco.reset();
    centrale.reset();
    ImpostaPrompt(nullptr);
  }

  // Both objects are dropped first, so each call builds a fresh panel, either the normal one or
  // the mute one, and a bench on it.
  void Prepara(ParametriApplicazione pa = {}, bool muta = false) {
    banco.reset();
    centrale.reset();
    Configura(2);
    G().VersioneFirmware = 310;
    ImpostaNumeriElementi(310);
    // Configuration enabled by the user and by the maintainer.
    G().StatoAbilitazioni = 0x03;
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    centrale = muta ? std::make_unique<CentraleMuta>(ParametriCentrale{}, std::move(pa))
                    : std::make_unique<CentraleApplicativa>(ParametriCentrale{}, std::move(pa));
    banco = std::make_unique<BancoEditor>(*centrale, nullptr, &casuale);
    // When the line drops, the panel's pending output is emptied as spontaneous messages.
    banco->AllaCaduta = [this] {
      while (!centrale->UscitaVuota()) centrale->MessaggioSpontaneo();
    };
    effetti = EffettiRegistrati{};
    // The effect that starts the end-of-reception timer is routed to the bench's simulated timer.
    effetti.avvio_timer = [this] { banco->AvviaTimer(TimerCollegamento::ChiusuraCfg, IntervalloChiusuraCfg); };
  }
  static bool Pronto() { return CollegamentoPronto(); }
  static bool Fermo() { return TrasferimentoFermo(); }
  bool Connetti() {
    banco->Connetti();
    // Waits up to five simulated minutes for the link to be ready.
    return banco->AvanzaFinche(Pronto, 5 * Minuto);
  }

  // The panel holds the sensors of variant 1 and answers a request of the
  // table with them; the program's record holds variant 0.
  void PreparaSensori() {
    // The panel's messages are produced by running the program's own codec over variant 1 with a
    // sensor send state from element 1 to 512. The loop stops at mode 127 or when the codec
    // refuses. The first six characters of each message are dropped, leaving the fields. The
    // program's record is then refilled with variant 0.
    Configura(2);
    G().VersioneFirmware = 310;
    auto& cfg = G().Configurazione;
    for (int n = 1; n <= 512; ++n) RiempiSensore(cfg, n, 1);
    pannello = std::make_unique<TConfigurazione>(cfg);
    // The panel's messages, as the program's own codec writes them.
    auto& sp = Sp();
    sp.CodiceTrasferimento = sp.ModoTrasferimento = 51;
    sp.ElementoTrasferimento = 1;
    sp.UltimoElemento = 512;
    sp.ElementiDaInviare = 512;
    std::vector<std::string> campi;
    std::string m;
    while (sp.ModoTrasferimento != 127 && CodificaElementoCfg(m)) campi.push_back(m.substr(6));
    ASSERT_EQ(campi.size(), 512u);

    ParametriApplicazione pa;
    // Keyed by 31, the code a sensor request arms in the table above, and 512 elements. The lambda
    // keeps its own copy of the fields and serves element n from index n − 1.
    pa.elementi[31] = 512;
    pa.campi = [campi](int, int n) { return campi[static_cast<std::size_t>(n - 1)]; };
    Prepara(pa);
    for (int n = 1; n <= 512; ++n) RiempiSensore(G().Configurazione, n, 0);
  }

  // The record holds the panel's sensors, and exactly the differing ones are marked.
  void VerificaSensoriRicevuti() {
    const auto& cfg = G().Configurazione;
    // The whole sensor array must match the panel's byte for byte.
    EXPECT_EQ(std::memcmp(&cfg.Sensori, &pannello->Sensori, sizeof cfg.Sensori), 0);
    std::set<int> segnati;
    for (int n = 1; n <= 6000; ++n)
      if (G().FlagDifferenze[1][n]) segnati.insert(n);
    std::set<int> diversi;
    for (int n = 1; n <= 512; ++n)
      if (n % 3 != 0) diversi.insert(n);
    EXPECT_EQ(segnati, diversi);
    EXPECT_EQ(G().FlagDifferenze[1][0], 1);
  }

  SorgenteContatore casuale;
  std::unique_ptr<CentraleApplicativa> centrale;
  std::unique_ptr<BancoEditor> banco;
  std::unique_ptr<TConfigurazione> pannello;
  std::shared_ptr<PromptScriptato> prompt;
  EffettiRegistrati effetti;
};

TEST_F(PulsantiSulCollegamento, RichiediTabellaDeiSensoriMemorizzaTuttoESegnaIDiversi) {
  PreparaSensori();
  ASSERT_TRUE(Connetti());
  G().TabellaGriglia = 1;
  G().DatiModificati = 0;
  // Sensor 7 differs anyway (7 % 3 ≠ 0), so it must end up marked again.
  G().FlagDifferenze[1][7] = G().FlagDifferenze[1][0] = 1;  // a mark of an earlier reception
  ASSERT_TRUE(RichiediTabella(effetti));
  // The count before the transfer, so the check below only passes if the end of the transfer gives
  // the buttons back.
  const int abilitazioni = banco->abilitazioni;
  ASSERT_TRUE(banco->AvanzaFinche(Fermo, 10 * Minuto));

  // Every element once, in order, ended by the panel's last-element mark.
  ASSERT_EQ(banco->ElementiMemorizzati.size(), 512u);
  for (std::size_t i = 0; i < 512; ++i) EXPECT_EQ(banco->ElementiMemorizzati[i], std::make_pair(1, int(i + 1)));
  // The reception ended on the panel's last-element mark, not on the timer, and no timer is left
  // running.
  EXPECT_EQ(banco->ScadenzeChiusuraCfg, 0);
  EXPECT_FALSE(banco->TimerAttivoOra(TimerCollegamento::ChiusuraCfg));
  VerificaSensoriRicevuti();
  EXPECT_EQ(G().DatiModificati, 1);
  // The buttons are back and the progress hidden.
  EXPECT_GT(banco->abilitazioni, abilitazioni);
  EXPECT_GT(banco->nascosti, 0);
  // Exactly one request reached the panel, and no save question was asked because DatiModificati
  // was 0.
  EXPECT_EQ(centrale->Richieste, std::vector<std::string>{"310000"});
  EXPECT_TRUE(prompt->domande.empty());
}

// The first six characters of each message are "68" and the element in four hex digits: user 6000
// gives "681770". There is one opening and one closing, with no element outside them.
TEST_F(PulsantiSulCollegamento, InviaTabellaDegliUtentiMuoveOgniElementoUnaVolta) {
  Prepara();
  for (int n = 1; n <= 6000; ++n) RiempiUtente(G().Configurazione, n);
  // A copy of the record, taken before the send, for a byte comparison afterwards.
  const auto prima = std::make_unique<TConfigurazione>(G().Configurazione);
  ASSERT_TRUE(Connetti());
  G().TabellaGriglia = 18;
  ASSERT_TRUE(InviaTabella(effetti));
  ASSERT_TRUE(banco->AvanzaFinche(Fermo, 60 * Minuto));

  ASSERT_EQ(centrale->ElementiRicevuti.size(), 6000u);
  for (int n = 1; n <= 6000; ++n) {
    const std::string& m = centrale->ElementiRicevuti[static_cast<std::size_t>(n - 1)];
    // Six characters plus the terminating null.
    char testa[8];
    std::snprintf(testa, sizeof testa, "68%04X", n);
    ASSERT_EQ(m.substr(0, 6), testa);
    ASSERT_NE(m.find("|Utente " + std::to_string(n) + "|"), std::string::npos) << m;
  }
  EXPECT_EQ(centrale->Aperture, 1);
  EXPECT_EQ(centrale->Chiusure, 1);
  EXPECT_EQ(centrale->ElementiFuoriInvio, 0);
  EXPECT_EQ(Sp().PassoInvio, 0);
  // A send changes nothing in the record and marks nothing.
  EXPECT_EQ(std::memcmp(&G().Configurazione, prima.get(), sizeof(TConfigurazione)), 0);
  EXPECT_EQ(G().FlagDifferenze[18][0], 0);
}

TEST_F(PulsantiSulCollegamento, ConUnaRispostaSuDieciPersaLeTabelleArrivanoComunque) {
  // Three answers lost in a row reset the link (by design) and clear the
  // transfer: the user presses the button again, as many times as it takes.
  struct Caso {
    const char* nome;
    bool richiesta;
    uint64_t seme;
  } casi[] = {{"richiedi tabella dei sensori", true, 11}, {"invia tabella dei sensori", false, 12}};
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    PreparaSensori();
    // For the send the record holds the panel's values.
    if (!k.richiesta) G().Configurazione = *pannello;
    ASSERT_TRUE(Connetti());
    GuastiLinea guasti;
    guasti.seme = k.seme;
    // A fixed seed with a 10% drop rate makes each run lose the same answers.
    guasti.p_scarta = 0.10;
    banco->ImpostaGuasti(guasti);
    G().TabellaGriglia = 1;

    bool completo = false;
    for (int tentativo = 1; tentativo <= 10 && !completo; ++tentativo) {
      SCOPED_TRACE("tentativo " + std::to_string(tentativo));
      // Each attempt waits for a ready link and an empty panel output before pressing the button
      // again. An attempt counts as complete when no link reset happened during it.
      ASSERT_TRUE(banco->AvanzaFinche([&] { return Pronto() && centrale->UscitaVuota(); }, 20 * Minuto));
      banco->ElementiMemorizzati.clear();
      const int azzeramenti = banco->Azzeramenti();
      ASSERT_TRUE(k.richiesta ? RichiediTabella(effetti) : InviaTabella(effetti));
      ASSERT_TRUE(banco->AvanzaFinche(Fermo, 60 * Minuto));
      completo = banco->Azzeramenti() == azzeramenti;
    }
    ASSERT_TRUE(completo);
    // At least one answer was lost, so the faults were really exercised.
    EXPECT_GT(banco->RisposteScartate, 0);
    if (k.richiesta) {
      EXPECT_EQ(banco->ElementiMemorizzati.size(), 512u);
      VerificaSensoriRicevuti();
    } else {
      ASSERT_EQ(centrale->ElementiRicevuti.size(), 512u);
      for (int n = 1; n <= 512; ++n) {
        char testa[8];
        std::snprintf(testa, sizeof testa, "51%04X", n);
        EXPECT_EQ(centrale->ElementiRicevuti[static_cast<std::size_t>(n - 1)].substr(0, 6), testa);
      }
    }
  }
}

// The mute panel never answers, so only the end-of-reception timer can end the transfer, between
// 15 s and 1 s more after the click, with nothing stored and no link reset.
TEST_F(PulsantiSulCollegamento, UnaRichiestaSenzaRispostaLiberaIPulsantiDopo15Secondi) {
  struct Caso {
    const char* nome;
    bool tutta;
  } casi[] = {{"richiedi tabella", true}, {"richiedi item", false}};
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    Prepara({}, true);
    ASSERT_TRUE(Connetti());
    G().TabellaGriglia = 1;
    const int abilitazioni = banco->abilitazioni, nascosti = banco->nascosti;
    const int64_t clic = banco->Ora();
    ASSERT_TRUE(k.tutta ? RichiediTabella(effetti) : RichiediElemento(effetti, 1));
    // The request goes out; nothing comes back.
    ASSERT_TRUE(banco->AvanzaFinche([&] { return !centrale->Richieste.empty(); }, Minuto));
    EXPECT_FALSE(Fermo());
    ASSERT_TRUE(banco->AvanzaFinche(Fermo, 2 * Minuto));
    // 15 s of silence from the request end the reception as its last element would.
    EXPECT_GE(banco->Ora() - clic, IntervalloChiusuraCfg);
    EXPECT_LE(banco->Ora() - clic, IntervalloChiusuraCfg + 1000);
    EXPECT_EQ(banco->ScadenzeChiusuraCfg, 1);
    EXPECT_GT(banco->abilitazioni, abilitazioni);
    EXPECT_GT(banco->nascosti, nascosti);
    EXPECT_TRUE(banco->ElementiMemorizzati.empty());
    EXPECT_EQ(banco->Azzeramenti(), 0);
    // And the buttons work again.
    EXPECT_TRUE(InviaElemento(effetti, 1));
    ASSERT_TRUE(banco->AvanzaFinche(Fermo, Minuto));
    EXPECT_EQ(centrale->ElementiRicevuti.size(), 1u);
  }
}

TEST_F(PulsantiSulCollegamento, IlTimerDiFineRicezioneNonInterrompeUnInvio) {
  Prepara();
  for (int n = 1; n <= 512; ++n) RiempiSensore(G().Configurazione, n, 1);
  ASSERT_TRUE(Connetti());
  G().TabellaGriglia = 1;
  ASSERT_TRUE(InviaTabella(effetti));
  ASSERT_TRUE(banco->AvanzaFinche([&] { return centrale->ElementiRicevuti.size() == 100; }, Minuto));
  // A timer left running by something else runs out in the middle of the send.
  banco->AvviaTimer(TimerCollegamento::ChiusuraCfg, 10);
  ASSERT_TRUE(banco->AvanzaFinche(Fermo, 10 * Minuto));
  EXPECT_EQ(banco->ScadenzeChiusuraCfg, 1);
  EXPECT_EQ(centrale->ElementiRicevuti.size(), 512u);
  EXPECT_EQ(centrale->Chiusure, 1);
}

}  // namespace
