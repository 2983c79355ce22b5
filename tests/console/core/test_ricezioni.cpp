// The console's receptions without windows: the A, U (three layouts) and F
// records as rows, the CSV logs of the data folder, the radio association
// with a sensor (record, board payload, one-element send to the panel peer),
// its cancellation, the siren registrations and the badge hand-over.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "banco_console.h"
#include "console/core/ricezioni.h"
#include "editor/core/trasferimenti_editor.h"
#include "protocollo/aiuti.h"
#include "protocollo/collegamento.h"
#include "model/campi.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "peer/centrale_applicativa.h"
#include "peer/linea_guasta.h"

namespace {

// Formats v as uppercase hex, zero-padded to `cifre` digits, so Esa(3, 2) is "03" and Esa(123456,
// 8) is "0001E240". Sixteen bytes hold the widest width used here, eight digits, plus the
// terminator.
std::string Esa(uint32_t v, int cifre) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", cifre, v);
  return b;
}

// Builds the 16-character access body: gate 2, direction 2, badge 8 and user 4 hex digits.
// RecordA(3, 0x31, 123456, 0) gives "03" "31" "0001E240" "0000".
std::string RecordA(uint32_t varco, uint32_t verso, uint32_t badge, uint32_t utente) {
  return Esa(varco, 2) + Esa(verso, 2) + Esa(badge, 8) + Esa(utente, 4);
}

// Radio records: nine pairs given without blanks (18 characters).
std::string RecordU106(uint32_t tempo, const std::string& coppie, uint32_t conc, uint32_t sensore) {
  // The 106 layout is 8 + 18 + 2 + 4 = 32 characters: board time, pairs, concentrator, sensor.
  // Both this and the 105 layout are checked against the version they are decoded with.
  return Esa(tempo, 8) + coppie + Esa(conc, 2) + Esa(sensore, 4);
}
// The 105 layout is 2 + 18 + 4 = 24 characters with no time field, so the expected rows carry the
// computer time passed to the decoder ("ora").
std::string RecordU105(uint32_t conc, const std::string& coppie, uint32_t sensore) {
  return Esa(conc, 2) + coppie + Esa(sensore, 4);
}
// The 104 layout is 18 + 4 = 22 characters; with no concentrator field the expected concentrator
// cell is empty.
std::string RecordU104(const std::string& coppie, uint32_t sensore) { return coppie + Esa(sensore, 4); }

// The antimalore body is 8 + 2 + 8 + 8 + 2 + 2 + 2 = 32 characters, in this order: time, repeater,
// serial, counter, event, battery, frame. The "corto" case cuts it to 31.
std::string RecordF(uint32_t tempo, uint32_t rip, uint32_t serial, uint32_t cnt, uint32_t ev, uint32_t batt,
                    uint32_t frame) {
  return Esa(tempo, 8) + Esa(rip, 2) + Esa(serial, 8) + Esa(cnt, 8) + Esa(ev, 2) + Esa(batt, 2) + Esa(frame, 2);
}

// Reads the whole file in binary so the "\r\n" line ends are compared exactly as written. A file
// that does not exist reads as an empty string.
std::string LeggiFile(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// What the windows would do, recorded.
class AmbienteProva : public AmbienteRicezioni {
 public:
  // List indexes passed to RigaAggiunta and ListaCambiata, kept in call order so a test can check
  // which grid was told to refresh.
  std::vector<int> aggiunte, cambiate;
  std::vector<std::string> errori;
  int32_t scelto = 0;  // the sensor the allocation page gives back
  // Counts the calls to ScegliSensore, so a test can tell whether the allocation page was reached
  // at all.
  int scelte = 0;
  std::vector<int32_t> sensoriModificati;
  int badgeAllEditor = 0;
  std::vector<int32_t> utentiNellEditor;
  // When this is null, Trasferimenti falls back to the base class's effects. Only the link test
  // sets it, to observe the send.
  EffettiTrasferimento* trasferimenti = nullptr;

  void RigaAggiunta(int l) override { aggiunte.push_back(l); }
  void ListaCambiata(int l) override { cambiate.push_back(l); }
  void Errore(const std::string& t) override { errori.push_back(t); }
  int32_t ScegliSensore() override {
    ++scelte;
    return scelto;
  }
  void SensoreModificato(int32_t n) override { sensoriModificati.push_back(n); }
  EffettiTrasferimento& Trasferimenti() override {
    // Returns a reference either way, so the caller never has to handle a missing object.
    return trasferimenti ? *trasferimenti : AmbienteRicezioni::Trasferimenti();
  }
  void BadgeAllEditor() override { ++badgeAllEditor; }
  void UtenteNellEditor(int32_t u) override { utentiNellEditor.push_back(u); }
};

// The fixture. Each test gets fresh globals, a scripted prompt, a recording environment and one
// Ricezioni bound to G().
class RicezioniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The prompt is installed globally, so TearDown must clear it again before the shared_ptr goes
    // away.
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    G().Console.VersioneFirmwareConsole = 220;
    auto& c = G().Configurazione;
    // The ";" in this description is the CSV separator. The grid keeps it, while the CSV cell
    // turns it into ",".
    c.Sensori[7].descrizione = "Porta; ingresso";
    c.Sensori[7].flags = 0x80;  // wireless
    c.Sensori[8].descrizione = "Finestra";
    c.Sensori[8].flags = 0x80;
    // Sensor 9 keeps the flags from NuoviGlobali, without the wireless bit, so the association
    // tests use it as the wired sensor that must be refused.
    c.Sensori[9].descrizione = "Filare";
    // The leading "=" checks that a cell which starts with the user number, "12 - =Rossi", is
    // written to the CSV unquoted.
    c.Utenti[12].descrizione = "=Rossi";
    c.Utenti[13].descrizione = "Bianchi";
    // With this flag the access rows of user 13 show the badge as "*********", while
    // RigaRicevuta::badge keeps the real number.
    c.Utenti[13].flags = 0x02;  // "accesso con PIN"
  }
  void TearDown() override {
    ImpostaPrompt(nullptr);
    // The folder is removed only when ApriImpianto made one; tests that never open a plant leave
    // cartella empty.
    if (!cartella.empty()) std::filesystem::remove_all(cartella);
  }
  // The plant's files in a fresh folder.
  void ApriImpianto() {
    std::string modello = (std::filesystem::temp_directory_path() / "brelto_rx_XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's writable buffer.
    ASSERT_NE(::mkdtemp(modello.data()), nullptr);
    cartella = modello;
    G().CartellaConfigurazioni = cartella;
    // Only bare names are set; the tests read them back under cartella, so the CSV paths are
    // resolved against CartellaConfigurazioni.
    G().FileRxCA = "impianto_rx_CA.csv";
    G().FileRxRF = "impianto_rx_RF.csv";
    G().FileRxLR = "impianto_rx_LR.csv";
  }
  // Calls back() on the list, so the list must be non-empty: use it only after a successful Ricevi
  // into that list.
  const RigaRicevuta& Ultima(int lista) { return r.Righe(lista).back(); }

  // The shared state is fresh before the receptions take hold of it.
  struct StatoFresco {
    // This member is declared before amb and r, and members are built in declaration order.
    // NuoviGlobali therefore runs before Ricezioni takes its reference to G(), and moving this
    // member below r would hand r stale state.
    StatoFresco() { NuoviGlobali(); }
  } fresco_;
  std::shared_ptr<PromptScriptato> prompt;
  AmbienteProva amb;
  // The braces bind r to the freshly reset globals and to amb, which is built just above it for
  // the same ordering reason.
  Ricezioni r{G(), amb};
  std::string cartella;
};

using Celle = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Decoding

TEST_F(RicezioniTest, RecordDiAccesso) {
  // The expected cells start with "" because RigaAccesso leaves the row number to Ricevi. The
  // badge field is compared raw even where the cell is masked.
  struct Caso {
    const char* nome;
    std::string dati;
    bool buono;
    Celle celle;
    uint32_t badge;
  } casi[] = {
      {"entrata, tessera non assegnata", RecordA(3, 0x31, 123456, 0), true,
       {"", "ora", "3", "Entrata", "123456", "tessera non assegnata"}, 123456},
      {"uscita 0x30", RecordA(0x20, 0x30, 0xFFFFFFFF, 12), true,
       {"", "ora", "32", "Uscita", "4294967295", "12 - =Rossi"}, 0xFFFFFFFF},
      {"utente con PIN: badge mascherato", RecordA(1, 0x31, 987654, 13), true,
       {"", "ora", "1", "Entrata", "*********", "13 - Bianchi"}, 987654},
      {"utente oltre 6000: solo il numero", RecordA(1, 0x31, 55, 7000), true,
       {"", "ora", "1", "Entrata", "55", "7000"}, 55},
      {"utente 0xFFFF", RecordA(1, 0x32, 55, 0xFFFF), true, {"", "ora", "1", "Uscita", "55", "65535"}, 55},
      {"minuscole", "0131000000ff000c", true, {"", "ora", "1", "Entrata", "255", "12 - =Rossi"}, 255},
      {"badge non esadecimale", "01310000G0FF000C", false, {}, 0},
      {"corto", "0131000000FF000", false, {}, 0},
  };
  // ASSERT on the return value stops the test at the first accept or reject mismatch; rejected
  // cases have no cells to compare.
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    RigaRicevuta riga;
    // "ora" is the reception time put into the second cell. Access bodies carry no time of their
    // own.
    ASSERT_EQ(RigaAccesso(k.dati, G().Configurazione, "ora", riga), k.buono);
    if (!k.buono) continue;
    EXPECT_EQ(riga.celle, k.celle);
    EXPECT_EQ(riga.badge, k.badge);
  }
}

TEST_F(RicezioniTest, RecordRadioNeiTreFormati) {
  // 3600 s after 1990: 01-01-1990 01:00:00.
  struct Caso {
    const char* nome;
    int versione;
    std::string dati;
    bool buono;
    Celle celle;
  } casi[] = {
      {"220: ora della centrale, concentratore, 433 medio", 220,
       RecordU106(3600, "0102ABCDC406073509", 5, 7), true,
       {"", "01-01-1990 01:00:00", "05", "01 02 AB CD C4 06 07 35 09 ", "S-ALLARME       ", " 433 - medio",
        "Sensore 7 - Porta; ingresso"}},
      {"106: contatto, 868 alto", 106, RecordU106(3600, "0102ABCDD5060706FF", 12, 0), true,
       {"", "01-01-1990 01:00:00", "12", "01 02 AB CD D5 06 07 06 FF ", "C-PROGRAMMAZIONE", " 868 - alto",
        "Non associato a sensore"}},
      {"107: telecomando, 433 basso", 107, RecordU106(3600, "000012342700002100", 255, 8), true,
       {"", "01-01-1990 01:00:00", "255", "00 00 12 34 27 00 00 21 00 ", "T-DISINSERIMENTO", " 433 - basso",
        "Sensore 8 - Finestra"}},
      {"105: ora del computer, sempre RSSI 0", 105, RecordU105(3, "0102ABCDCA06079909", 7), true,
       {"", "ora", "03", "01 02 AB CD CA 06 07 99 09 ", "S-????????????", " RSSI 0", "Sensore 7 - Porta; ingresso"}},
      {"105: le cifre di livello non sono lette", 105, RecordU105(3, "0102ABCD1006XX0909", 0), true,
       {"", "ora", "03", "01 02 AB CD 10 06 XX 09 09 ", "?-SUPER-BATT SCA", " RSSI 0", "Non associato a sensore"}},
      {"104: senza concentratore", 104, RecordU104("0102ABCDC000000009", 9), true,
       {"", "ora", "", "01 02 AB CD C0 00 00 00 09 ", "S-SUPER-BATT SCA", " RSSI 0", "Sensore 9 - Filare"}},
      {"sensore oltre 512: solo il numero", 220, RecordU106(3600, "0102ABCDC406073509", 5, 700), true,
       {"", "01-01-1990 01:00:00", "05", "01 02 AB CD C4 06 07 35 09 ", "S-ALLARME       ", " 433 - medio",
        "Sensore 700"}},
      {"livello non decimale", 220, RecordU106(3600, "0102ABCDC40607A509", 5, 7), false, {}},
      {"ora non esadecimale", 220, "0000Z000" + std::string("0102ABCDC406073509") + "050007", false, {}},
      {"tipo non esadecimale", 220, RecordU106(3600, "0102ABCDG406073509", 5, 7), false, {}},
      {"sensore non esadecimale", 104, "0102ABCDC0000000090X07", false, {}},
      {"formato 106 troppo corto per la versione", 106, RecordU105(3, "0102ABCDCA06079909", 7), false, {}},
  };
  // SCOPED_TRACE adds the case name to any failure inside the loop, so a mismatch points at its
  // row of the table.
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    RigaRicevuta riga;
    // The version is passed in rather than read from G(), so these cases do not depend on
    // VersioneFirmwareConsole from SetUp.
    ASSERT_EQ(RigaSensoreRF(k.dati, k.versione, G().Configurazione, "ora", riga), k.buono);
    if (k.buono) {
      EXPECT_EQ(riga.celle, k.celle);
    }
  }
}

// The table pins the level text at its edges. A non-zero first digit gives the 433 band (1–2
// basso, 3–5 medio, 6–9 alto). A leading '0' gives the 868 band by the second digit (1 basso, 4
// medio, 7 alto), and "00" gives " RSSI 0".
TEST_F(RicezioniTest, TestiDiLivello) {
  const struct {
    char a, b;
    const char* testo;
  } casi[] = {{'1', '9', " 433 - basso"}, {'2', '0', " 433 - basso"}, {'3', '0', " 433 - medio"},
              {'5', '0', " 433 - medio"}, {'6', '0', " 433 - alto"},  {'9', '0', " 433 - alto"},
              {'0', '1', " 868 - basso"}, {'0', '4', " 868 - medio"}, {'0', '7', " 868 - alto"},
              {'0', '0', " RSSI 0"}};
  for (const auto& k : casi) EXPECT_EQ(TestoLivello(k.a, k.b), k.testo) << k.a << k.b;
}

TEST_F(RicezioniTest, RecordAntimalore) {
  struct Caso {
    const char* nome;
    std::string dati;
    bool buono;
    Celle celle;
  } casi[] = {
      {"caduta", RecordF(3600, 2, 1000, 7, 0xE, 3, 0x1F), true,
       {"", "01-01-1990 01:00:00", "2", "1000", "7", "0xe: CADUTA ", "3: Batt < 100", "31"}},
      {"valori con segno, codici ignoti", RecordF(0, 0xFF, 0xFFFFFFFE, 0x80000000, 16, 4, 0), true,
       {"", "01-01-1990 00:00:00", "255", "-2", "-2147483648", "??????????", "??????????", "0"}},
      {"campo non esadecimale", RecordF(0, 1, 1, 1, 1, 1, 1).replace(10, 1, "-"), false, {}},
      {"corto", RecordF(0, 1, 1, 1, 1, 1, 1).substr(0, 31), false, {}},
  };
  // The "campo non esadecimale" case writes "-" at offset 10, the first digit of the serial (8
  // time digits + 2 repeater digits). A sign character must be refused even though the value is
  // shown signed.
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    RigaRicevuta riga;
    ASSERT_EQ(RigaLoRa(k.dati, riga), k.buono);
    if (k.buono) {
      EXPECT_EQ(riga.celle, k.celle);
    }
  }
}

// Ricevi numbers each list on its own, starting from 1. A body that fails to decode returns false
// and neither adds a row nor advances the number, so after two good rows and one bad one the count
// is 2.
TEST_F(RicezioniTest, LeRigheSiAccodanoNumerateEUnaRispostaCattivaNonAggiungeNulla) {
  EXPECT_TRUE(r.Ricevi('A', "", "ora")) << "the header alone is a good reply";
  EXPECT_TRUE(r.Righe(ListaAccessi).empty());
  ASSERT_TRUE(r.Ricevi('A', RecordA(1, 0x31, 5, 0), "ora"));
  ASSERT_TRUE(r.Ricevi('A', RecordA(2, 0x30, 6, 0), "ora"));
  EXPECT_FALSE(r.Ricevi('A', RecordA(2, 0x30, 6, 0).replace(0, 1, "x"), "ora"));
  ASSERT_EQ(r.Righe(ListaAccessi).size(), 2u);
  EXPECT_EQ(Ultima(ListaAccessi).celle[0], "2");
  EXPECT_EQ(r.Corrente(ListaAccessi), 2);
  // RigaAggiunta is reported once per added row; the header-only reply and the rejected body
  // report nothing.
  EXPECT_EQ(amb.aggiunte, (std::vector<int>{ListaAccessi, ListaAccessi}));
  // The radio layout follows the board's version of this reply.
  G().Console.VersioneFirmwareConsole = 104;
  ASSERT_TRUE(r.Ricevi('U', RecordU104("0102ABCDC000000009", 9), "ora"));
  EXPECT_EQ(Ultima(ListaSensoriRF).celle[1], "ora");
  ASSERT_TRUE(r.Ricevi('F', RecordF(0, 1, 1, 1, 1, 1, 1), "ora"));
  EXPECT_EQ(r.Righe(ListaLoRa).size(), 1u);
  // "azzera lista" empties the radio list only; numbering starts again.
  r.Azzera(ListaSensoriRF);
  EXPECT_TRUE(r.Righe(ListaSensoriRF).empty());
  EXPECT_EQ(r.Corrente(ListaSensoriRF), 0);
  ASSERT_TRUE(r.Ricevi('U', RecordU104("0102ABCDC000000009", 9), "ora"));
  EXPECT_EQ(Ultima(ListaSensoriRF).celle[0], "1");
  r.AzzeraTutte();
  // NumeroListeRicezioni bounds every list index, so this checks each list, including the ones not
  // touched here.
  for (int l = 0; l < NumeroListeRicezioni; ++l) EXPECT_TRUE(r.Righe(l).empty());
}

// The whole road: the board's reply, its header by version, the body length
// that chooses the layout, the row.
class DecodificatoreProva : public DecodificatoreRisposta {
 public:
  explicit DecodificatoreProva(Ricezioni& r) : r_(r) {}
  // Every letter routed here lands in Ricevi with the fixed time "ora", so the expected cells can
  // be compared exactly.
  bool Decodifica(char lettera, std::string_view dati) override { return r_.Ricevi(lettera, dati, "ora"); }

 private:
  Ricezioni& r_;
};

// Each case starts a fresh bench whose board reports `versione`. The console page chooses which
// letter is polled (3 for U, 5 for A, 6 for F in these cases), and exactly one queued body must
// come back as row 1 of the matching list.
TEST(RicezioniDalProtocollo, RisposteDellaSchedaPerVersione) {
  const std::string coppie = "0102ABCDC406073509";
  struct Caso {
    const char* versione;
    int pagina;
    std::string record;
    int lista;
    Celle celle;
  } casi[] = {
      {"300", 3, RecordU104(coppie, 7), ListaSensoriRF,
       {"1", "ora", "", "01 02 AB CD C4 06 07 35 09 ", "S-ALLARME       ", " 433 - medio", "Sensore 7 - Porta; ingresso"}},
      {"105", 3, RecordU105(4, coppie, 7), ListaSensoriRF,
       {"1", "ora", "04", "01 02 AB CD C4 06 07 35 09 ", "S-ALLARME       ", " RSSI 0", "Sensore 7 - Porta; ingresso"}},
      {"106", 3, RecordU106(3600, coppie, 4, 0), ListaSensoriRF,
       {"1", "01-01-1990 01:00:00", "04", "01 02 AB CD C4 06 07 35 09 ", "S-ALLARME       ", " 433 - medio",
        "Non associato a sensore"}},
      {"107", 3, RecordU106(3600, coppie, 4, 0), ListaSensoriRF,
       {"1", "01-01-1990 01:00:00", "04", "01 02 AB CD C4 06 07 35 09 ", "S-ALLARME       ", " 433 - medio",
        "Non associato a sensore"}},
      {"220", 3, RecordU106(3600, coppie, 4, 0), ListaSensoriRF,
       {"1", "01-01-1990 01:00:00", "04", "01 02 AB CD C4 06 07 35 09 ", "S-ALLARME       ", " 433 - medio",
        "Non associato a sensore"}},
      {"220", 5, RecordA(2, 0x31, 10, 0), ListaAccessi, {"1", "ora", "2", "Entrata", "10", "tessera non assegnata"}},
      {"323", 6, RecordF(3600, 1, 2, 3, 4, 1, 5), ListaLoRa,
       {"1", "01-01-1990 01:00:00", "1", "2", "3", "0x4: DEV OFF", "1: Batt < 50", "5"}},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(std::string(k.versione) + "/" + std::to_string(k.pagina));
    // Each case resets the globals and builds its own Ricezioni and environment, so rows and
    // counters from one case cannot reach the next.
    NuoviGlobali();
    // The reset wipes the configuration, so sensor 7's description is set again for the
    // association cell "Sensore 7 - Porta; ingresso".
    G().Configurazione.Sensori[7].descrizione = "Porta; ingresso";
    AmbienteProva a;
    Ricezioni ric(G(), a);
    DecodificatoreProva d(ric);
    auto banco = std::make_unique<BancoConsole>();
    // One decoder serves all three letters, and the queue filled below decides which one the board
    // actually answers.
    for (char l : {'A', 'U', 'F'}) banco->protocollo.ImpostaDecodificatore(l, &d);
    banco->scheda.versione = k.versione;
    auto& coda = k.lista == ListaAccessi ? banco->scheda.datiA : k.lista == ListaLoRa ? banco->scheda.datiF
                                                                                      : banco->scheda.datiU;
    coda.push_back(k.record);
    banco->Apri();
    G().Console.PaginaConsole = k.pagina;
    // AvanzaFinche steps the simulated link until the predicate holds or the 10000 budget runs
    // out; ASSERT stops the case if the row never arrives.
    ASSERT_TRUE(banco->AvanzaFinche([&] { return !ric.Righe(k.lista).empty(); }, 10000));
    EXPECT_EQ(ric.Righe(k.lista)[0].celle, k.celle);
    // The replies of the header alone that follow add nothing and are good.
    banco->Avanza(2000);
    EXPECT_EQ(ric.Righe(k.lista).size(), 1u);
    EXPECT_EQ(G().Console.ContatoreErrori, 3);
  }
  // A record whose field does not convert is a bad reply and adds no row.
  NuoviGlobali();
  AmbienteProva a;
  Ricezioni ric(G(), a);
  DecodificatoreProva d(ric);
  auto banco = std::make_unique<BancoConsole>();
  banco->protocollo.ImpostaDecodificatore('A', &d);
  // The eight 'Z' digits sit in the badge field, so the reply reaches the decoder but fails
  // conversion, and the bench logs "Rx: Errore nei dati".
  banco->scheda.datiA = {"0131ZZZZZZZZ000C"};
  banco->Apri();
  G().Console.PaginaConsole = 5;
  ASSERT_TRUE(banco->AvanzaFinche([&] { return banco->HaLog("Rx: Errore nei dati"); }, 10000));
  EXPECT_TRUE(ric.Righe(ListaAccessi).empty());
}

// ---------------------------------------------------------------------------
// CSV

TEST_F(RicezioniTest, CelleCsv) {
  const struct {
    const char* testo;
    const char* cella;
  } casi[] = {{"Porta; ingresso", "Porta, ingresso"},
              {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
              {"+1", "'+1"},
              {"-A1", "'-A1"},
              {"-2+3", "'-2+3"},
              {"-", "'-"},
              {"@SUM(A1)", "'@SUM(A1)"},
              // Numbers stay as they are written, signed and decimal.
              {"-2", "-2"},
              {"-2147483648", "-2147483648"},
              {"255", "255"},
              {"a=b", "a=b"},
              {"riga\r\ndue", "riga  due"},
              {"", ""}};
  // The streamed testo names the input on failure, since the table has no case names.
  for (const auto& k : casi) EXPECT_EQ(CellaCsv(k.testo), k.cella) << k.testo;
}

// Once a plant folder is set, every good reception appends one line to its list's CSV. The file is
// created with its header line first. Cells are separated by ";", each line ends with ";\r\n", and
// the row number is not written.
TEST_F(RicezioniTest, IFileCsvDellImpianto) {
  ApriImpianto();
  // The explicit times become the first CSV cell, so the file contents can be matched exactly.
  ASSERT_TRUE(r.Ricevi('A', RecordA(3, 0x31, 987654, 13), "14-12-2026 10:00:00"));
  ASSERT_TRUE(r.Ricevi('A', RecordA(3, 0x30, 5, 12), "14-12-2026 10:00:01"));
  ASSERT_TRUE(r.Ricevi('U', RecordU106(3600, "0102ABCDC406073509", 5, 7), "ora"));
  ASSERT_TRUE(r.Ricevi('F', RecordF(3600, 2, 0xFFFFFFFE, 0xFFFFFFF9, 0xE, 3, 0x1F), "ora"));
  EXPECT_EQ(LeggiFile(cartella + "/impianto_rx_CA.csv"),
            "data ricezione;varco;E/U;badge;utente associato;\r\n"
            "14-12-2026 10:00:00;3;Entrata;*********;13 - Bianchi;\r\n"
            "14-12-2026 10:00:01;3;Uscita;5;12 - =Rossi;\r\n");
  EXPECT_EQ(LeggiFile(cartella + "/impianto_rx_RF.csv"),
            "data ricezione;concentratore;dati RF;segnalazione;valore RSSI;sensore associato;\r\n"
            "01-01-1990 01:00:00;05;01 02 AB CD C4 06 07 35 09 ;S-ALLARME       ; 433 - medio;"
            "Sensore 7 - Porta, ingresso;\r\n");
  EXPECT_EQ(LeggiFile(cartella + "/impianto_rx_LR.csv"),
            "data ricezione;ripetitore;Serial ID;SynCounter;PayLoad;Vbatt;FrameCnt;\r\n"
            "01-01-1990 01:00:00;2;-2;-7;0xe: CADUTA ;3: Batt < 100;31;\r\n");
  // The grid keeps the description as it is.
  EXPECT_EQ(Ultima(ListaSensoriRF).celle[6], "Sensore 7 - Porta; ingresso");

  // The file removed meanwhile comes back with its header.
  std::filesystem::remove(cartella + "/impianto_rx_CA.csv");
  ASSERT_TRUE(r.Ricevi('A', RecordA(4, 0x31, 6, 0), "14-12-2026 10:00:02"));
  EXPECT_EQ(LeggiFile(cartella + "/impianto_rx_CA.csv"),
            "data ricezione;varco;E/U;badge;utente associato;\r\n"
            "14-12-2026 10:00:02;4;Entrata;6;tessera non assegnata;\r\n");
  EXPECT_TRUE(amb.errori.empty());

  // A folder that cannot be written: the row is shown, the failure reported.
  std::filesystem::remove_all(cartella);
  ASSERT_TRUE(r.Ricevi('A', RecordA(4, 0x31, 7, 0), "ora"));
  EXPECT_EQ(r.Righe(ListaAccessi).size(), 4u);
  ASSERT_EQ(amb.errori.size(), 1u);
  EXPECT_NE(amb.errori[0].find("impianto_rx_CA.csv"), std::string::npos);
}

// With no plant opened, FileCsv reports no path and nothing is written or reported as an error.
TEST_F(RicezioniTest, SenzaImpiantoApertoNessunFile) {
  ASSERT_TRUE(r.Ricevi('A', RecordA(4, 0x31, 7, 0), "ora"));
  EXPECT_EQ(r.FileCsv(ListaAccessi), "");
  EXPECT_TRUE(amb.errori.empty());
}

// ---------------------------------------------------------------------------
// Clicks

TEST_F(RicezioniTest, ClickSullaListaRadio) {
  // Row 1 and row 2 differ only in the type byte, C5 against C4, which the trailing comments call
  // programming and alarm.
  ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0102ABCDC506073509", 5, 7), "ora"));  // programming
  ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0102ABCDC406073509", 5, 7), "ora"));  // alarm
  struct Caso {
    int riga;
    uint32_t versione;
    bool prima;
    bool menu, sirena;
    int corrente;
  } casi[] = {
      {1, 310, false, true, true, 1}, {2, 310, true, true, false, 2}, {1, 200, false, true, false, 1},
      {2, 200, true, true, true, 2},  {0, 310, false, false, false, 1},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(std::to_string(k.riga) + "/" + std::to_string(k.versione));
    // ClickSensoriRF updates RigaSelezionata and the list's current row together; both are
    // asserted so neither can drift from the other.
    const EsitoClickRF e = r.ClickSensoriRF(k.riga, k.versione, k.prima);
    EXPECT_EQ(e.menu, k.menu);
    EXPECT_EQ(e.sirenaAbilitata, k.sirena);
    EXPECT_EQ(r.RigaSelezionata, k.corrente);
    EXPECT_EQ(r.Corrente(ListaSensoriRF), k.corrente);
  }
}

TEST_F(RicezioniTest, ClickSullaListaAccessi) {
  ASSERT_TRUE(r.Ricevi('A', RecordA(1, 0x31, 5, 0), "ora"));
  ASSERT_TRUE(r.Ricevi('A', RecordA(1, 0x31, 5, 12), "ora"));
  // Cancel is enabled only on a row whose user is assigned: row 1 has user 0, row 2 user 12.
  EXPECT_FALSE(r.ClickAccessi(1).cancellaAbilitata);
  EXPECT_TRUE(r.ClickAccessi(2).cancellaAbilitata);
  EXPECT_TRUE(r.ClickAccessi(2).menu);
  EXPECT_FALSE(r.ClickAccessi(0).menu);
  // The earlier click on row 2 does not survive the click on row 0, which leaves the selection at
  // 1.
  EXPECT_EQ(r.RigaSelezionata, 1);
}

// ---------------------------------------------------------------------------
// Radio association

class AssociazioneTest : public RicezioniTest {
 protected:
  void SetUp() override {
    RicezioniTest::SetUp();
    // Set again so the three bodies below are read with the 106 layout whatever SetUp chose.
    G().Console.VersioneFirmwareConsole = 220;
    // Rows 1 and 3 hold the same transmitter (AB CD), row 2 another one.
    ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0102ABCDC506073509", 5, 0), "ora"));
    // This row differs in one transmitter byte (AB CE), so associating row 1 must not touch it.
    ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0102ABCEC506073509", 5, 0), "ora"));
    ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0305ABCD2405003509", 6, 0), "ora"));
    // Reset after the receptions so each test sees only the changes made by the association calls.
    G().DatiModificati = 0;
  }
  // Takes a 1-based row like the click methods and returns its association column, index 6.
  std::string Associazione(int riga) { return r.Righe(ListaSensoriRF)[static_cast<std::size_t>(riga - 1)].celle[6]; }
};

// With no panel link the association edits the sensor record, marks the data changed, queues the
// board command in DatiComandoU and asks the user to send the configuration later.
// CodiceTrasferimento stays 0.
TEST_F(AssociazioneTest, UnSensoreConCollegamentoSpentoCambiaIlRecordEAccodaIlComando) {
  struct Caso {
    const char* nome;
    int riga;
    int32_t sensore;
    uint8_t tipo, classe;
    const char* comando;
  } casi[] = {
      {"sensore", 1, 7, 0xC0, 3, "A007 C0 ABCD"},
      {"telecomando: classe 6 e bit 0", 3, 8, 0x21, 6, "A008 20 ABCD"},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    TSensore& s = G().Configurazione.Sensori[static_cast<std::size_t>(k.sensore)];
    // numero_RF is cleared each time so the sensor counts as unassociated and no confirmation is
    // asked. With a non-zero value the prompt would need a scripted answer.
    s.classe = 3;
    s.numero_RF = 0;
    prompt->messaggi.clear();
    amb.sensoriModificati.clear();
    G().DatiModificati = 0;
    // `prima` is true and the panel version is 310, as in every association test here; row 3 is
    // the remote's row.
    r.ClickSensoriRF(k.riga, 310, true);
    amb.scelto = k.sensore;
    r.AssociaSensore();
    EXPECT_EQ(s.flags & 0x80, 0x80);
    EXPECT_EQ(s.tipo_RF, k.tipo);
    EXPECT_EQ(s.numero_RF, 0xABCD);
    EXPECT_EQ(s.classe, k.classe);
    EXPECT_EQ(G().DatiModificati, 1);
    EXPECT_EQ(G().Console.DatiComandoU, k.comando);
    // Both rows of the transmitter, not the other one.
    const std::string testo = "Sensore " + std::to_string(k.sensore) + " - " + s.descrizione.str();
    EXPECT_EQ(Associazione(1), testo);
    EXPECT_EQ(Associazione(3), testo);
    EXPECT_EQ(Associazione(2), "Non associato a sensore");
    EXPECT_EQ(amb.sensoriModificati, std::vector<int32_t>{k.sensore});
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Inviare la configurazione del sensore alla centrale"});
  }
  EXPECT_EQ(G().StatoProtocollo.CodiceTrasferimento, 0);
}

// Each refusal leaves the sensor, DatiModificati and DatiComandoU as they were. Only the confirmed
// re-association at the Yes step changes numero_RF.
TEST_F(AssociazioneTest, RifiutiESceltaVuota) {
  r.ClickSensoriRF(1, 310, true);
  // Nothing picked.
  amb.scelto = 0;
  // A pick of 0 means the page was closed without a choice; ScegliSensore is still called once.
  r.AssociaSensore();
  EXPECT_EQ(amb.scelte, 1);
  // A wired sensor.
  amb.scelto = 9;
  r.AssociaSensore();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Il sensore selezionato non è un sensore RF!"});
  // Already associated, and the user says No.
  amb.scelto = 7;
  // A non-zero numero_RF marks the sensor as already associated and makes AssociaSensore ask
  // first.
  G().Configurazione.Sensori[7].numero_RF = 0x1111;
  prompt->risposte = {Risposta::No};
  r.AssociaSensore();
  EXPECT_EQ(prompt->domande, std::vector<std::string>{"Sensore già associato - Confermi nuova associazione?"});
  EXPECT_EQ(G().Configurazione.Sensori[7].numero_RF, 0x1111);
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_TRUE(G().Console.DatiComandoU.empty());
  // Yes: associated.
  prompt->risposte = {Risposta::Si};
  r.AssociaSensore();
  EXPECT_EQ(G().Configurazione.Sensori[7].numero_RF, 0xABCD);
  // A pick beyond the sensors changes nothing.
  G().DatiModificati = 0;
  // 513 lies past the last sensor, 512, so the pick is dropped without a message or a change.
  amb.scelto = 513;
  r.AssociaSensore();
  EXPECT_EQ(G().DatiModificati, 0);
  // No row selected: the allocation page is not even shown.
  const int scelte = amb.scelte;
  // With no row selected, AssociaSensore returns before it shows the allocation page, so the pick
  // counter does not move.
  r.RigaSelezionata = 0;
  r.AssociaSensore();
  EXPECT_EQ(amb.scelte, scelte);
}

// The cancel runs from row 3, which carries the same transmitter as row 1. The sensor is found
// through the row's association and its radio fields are cleared. Every row of that transmitter
// goes back to "Non associato a sensore".
TEST_F(AssociazioneTest, CancellaAssociazione) {
  r.ClickSensoriRF(1, 310, true);
  amb.scelto = 7;
  r.AssociaSensore();
  TSensore& s = G().Configurazione.Sensori[7];
  // A non-zero remote area must be reset along with the type and number.
  s.area_telecomando_RF = 4;
  G().DatiModificati = 0;
  r.ClickSensoriRF(3, 310, true);
  r.CancellaAssociazioneSensore();
  EXPECT_EQ(s.tipo_RF, 0);
  EXPECT_EQ(s.numero_RF, 0);
  EXPECT_EQ(s.area_telecomando_RF, 0);
  EXPECT_EQ(s.flags & 0x80, 0x80) << "still a wireless sensor";
  // The cancel command has the association's shape with zero type and number.
  EXPECT_EQ(G().Console.DatiComandoU, "A007 00 0000");
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(Associazione(1), "Non associato a sensore");
  EXPECT_EQ(Associazione(3), "Non associato a sensore");

  // A row that names no sensor, or a number beyond the sensors: nothing.
  G().Console.DatiComandoU.clear();
  G().DatiModificati = 0;
  // Row 3 now names no sensor, so this second cancel queues nothing and leaves DatiModificati at
  // 0.
  r.CancellaAssociazioneSensore();
  ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0102ABCDC506073509", 5, 700), "ora"));
  // Row 4 reports sensor 700, past the last sensor, so its cell is only the number and cancelling
  // it changes nothing.
  r.ClickSensoriRF(4, 310, true);
  EXPECT_EQ(Associazione(4), "Sensore 700");
  r.CancellaAssociazioneSensore();
  EXPECT_TRUE(G().Console.DatiComandoU.empty());
  EXPECT_EQ(G().DatiModificati, 0);
}

TEST_F(AssociazioneTest, CancellaAssociazioneAiBordiDeiSensori) {
  // The last sensor is cleared like any other.
  TSensore& ultimo = G().Configurazione.Sensori[512];
  ultimo.flags = 0x80;
  r.ClickSensoriRF(2, 310, true);
  amb.scelto = 512;
  r.AssociaSensore();
  ASSERT_EQ(ultimo.numero_RF, 0xABCE);
  ASSERT_EQ(Associazione(2).rfind("Sensore 512", 0), 0u);
  G().DatiModificati = 0;
  r.CancellaAssociazioneSensore();
  EXPECT_EQ(ultimo.tipo_RF, 0);
  EXPECT_EQ(ultimo.numero_RF, 0);
  // The sensor number in the command is hex: 512 is 0x200, hence "A200".
  EXPECT_EQ(G().Console.DatiComandoU, "A200 00 0000");
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(Associazione(2), "Non associato a sensore");

  // A transmitter the board reports on sensor 0 (none) or 513 (beyond the
  // last): cancelling changes nothing.
  for (int32_t n : {0, 513}) {
    SCOPED_TRACE(n);
    // A fresh transmitter (AB CF) reported on sensor 0 or 513. Neither names a sensor that can be
    // cleared, so the cancel must touch nothing.
    ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0102ABCFC506073509", 5, n), "ora"));
    r.ClickSensoriRF(static_cast<int>(r.Righe(ListaSensoriRF).size()), 310, true);
    // A copy taken before the cancel; the memcmp below checks that no byte of any sensor changed.
    const auto prima = G().Configurazione.Sensori;
    G().Console.DatiComandoU.clear();
    G().DatiModificati = 0;
    amb.sensoriModificati.clear();
    r.CancellaAssociazioneSensore();
    EXPECT_TRUE(G().Console.DatiComandoU.empty());
    EXPECT_EQ(G().DatiModificati, 0);
    EXPECT_TRUE(amb.sensoriModificati.empty());
    EXPECT_EQ(std::memcmp(&prima, &G().Configurazione.Sensori, sizeof prima), 0);
  }
}

TEST_F(AssociazioneTest, RegistrazioneSirena) {
  const struct {
    int riga;
    bool conferma;
    const char* comando;
  } casi[] = {{1, false, "R05"}, {3, true, "C06"}, {3, false, "R06"}};
  for (const auto& k : casi) {
    r.ClickSensoriRF(k.riga, 310, true);
    r.RegistrazioneSirena(k.conferma);
    EXPECT_EQ(G().Console.DatiComandoU, k.comando);
  }
  // A row of a board below 105 has no concentrator: nothing queued.
  G().Console.DatiComandoU.clear();
  G().Console.VersioneFirmwareConsole = 104;
  // A 104-layout row has an empty concentrator cell, so RegistrazioneSirena queues nothing for it.
  ASSERT_TRUE(r.Ricevi('U', RecordU104("0102ABCDC000000009", 9), "ora"));
  r.ClickSensoriRF(4, 310, true);
  r.RegistrazioneSirena(false);
  EXPECT_TRUE(G().Console.DatiComandoU.empty());
}

// ---------------------------------------------------------------------------
// Badges

TEST_F(RicezioniTest, BadgeAllaPaginaUtenti) {
  ASSERT_TRUE(r.Ricevi('A', RecordA(1, 0x31, 987654, 13), "ora"));  // a PIN user: masked
  ASSERT_TRUE(r.Ricevi('A', RecordA(1, 0x31, 4242, 0), "ora"));
  ASSERT_TRUE(r.Ricevi('A', RecordA(1, 0x31, 77, 9000), "ora"));
  // The grid masks the PIN user's badge, so the hand-over below must take the number from the
  // row's badge field.
  ASSERT_EQ(r.Righe(ListaAccessi)[0].celle[ColonnaAccessiBadge], "*********");

  // Already associated: asked first; No keeps everything.
  r.ClickAccessi(1);
  prompt->risposte = {Risposta::No};
  // User 13 is assigned, so AssociaUtente asks first. No leaves BadgeDaAssociare empty and the
  // editor is not called.
  r.AssociaUtente();
  EXPECT_EQ(prompt->domande, std::vector<std::string>{"Tessera già associata - Confermi nuova associazione?"});
  EXPECT_TRUE(G().BadgeDaAssociare.empty());
  EXPECT_EQ(amb.badgeAllEditor, 0);
  // Yes: the real number, never the masked cell.
  prompt->risposte = {Risposta::Si};
  r.AssociaUtente();
  // The raw 987654 is handed over, never the masked cell text.
  EXPECT_EQ(G().BadgeDaAssociare, "987654");
  EXPECT_EQ(amb.badgeAllEditor, 1);
  // Not assigned: no question.
  r.ClickAccessi(2);
  // User 0 means the card is not assigned, so no second question is asked and the badge is handed
  // over directly.
  r.AssociaUtente();
  EXPECT_EQ(prompt->domande.size(), 2u);
  EXPECT_EQ(G().BadgeDaAssociare, "4242");

  // Cancel: the user's card goes back to "0".
  G().Configurazione.Utenti[13].tessera = "987654";
  G().DatiModificati = 0;
  r.ClickAccessi(1);
  // Cancelling sets the user's card to "0", marks the data changed and tells the editor about user
  // 13. It also clears any pending badge.
  r.CancellaUtente();
  EXPECT_TRUE(G().BadgeDaAssociare.empty());
  EXPECT_EQ(G().Configurazione.Utenti[13].tessera.str(), "0");
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(amb.utentiNellEditor, std::vector<int32_t>{13});
  // Not assigned, or a user beyond 6000: nothing.
  G().DatiModificati = 0;
  // Row 2 has user 0 and row 3 user 9000, past 6000. Neither cancel changes anything or reaches
  // the editor.
  for (int riga : {2, 3}) {
    r.ClickAccessi(riga);
    r.CancellaUtente();
  }
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(amb.utentiNellEditor.size(), 1u);
}

// Receptions go on while a question is open: the answer still acts on the
// row that was clicked, whatever arrived meanwhile.
class PromptConRicezioni : public PromptScriptato {
 public:
  std::function<void()> durante;
  Risposta Domanda(const std::string& testo, bool conAnnulla) override {
    // Runs the hook before the scripted answer, so receptions land while the question is open.
    if (durante) durante();
    return PromptScriptato::Domanda(testo, conAnnulla);
  }
};

TEST_F(RicezioniTest, LeDomandeNonPerdonoLaRigaScelta) {
  auto p = std::make_shared<PromptConRicezioni>();
  ImpostaPrompt(p);
  ASSERT_TRUE(r.Ricevi('A', RecordA(1, 0x31, 987654, 13), "ora"));
  ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0102ABCDC506073509", 5, 0), "ora"));
  // Each question brings 400 new rows. ASSERT inside the lambda returns only from the lambda, so a
  // failure is reported but the answer is still given.
  p->durante = [this] {
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(r.Ricevi('A', RecordA(2, 0x31, 5, 0), "ora"));
      ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0102ABCEC506073509", 5, 0), "ora"));
    }
  };
  // One Si for the badge question and one for the sensor question, since sensor 7 is set as
  // already associated just before.
  p->risposte = {Risposta::Si, Risposta::Si};
  r.ClickAccessi(1);
  r.AssociaUtente();
  EXPECT_EQ(G().BadgeDaAssociare, "987654");
  G().Configurazione.Sensori[7].numero_RF = 0x1111;
  // Row 1 is clicked after the flood of rows. The association must still use row 1's transmitter
  // (AB CD), not the newest row.
  r.ClickSensoriRF(1, 310, true);
  amb.scelto = 7;
  r.AssociaSensore();
  EXPECT_EQ(G().Configurazione.Sensori[7].numero_RF, 0xABCD);
  EXPECT_EQ(r.Righe(ListaSensoriRF)[0].celle[ColonnaRFAssociazione], "Sensore 7 - Porta; ingresso");
  // The rows added during the question carry AB CE, so only the first radio row takes the
  // association.
  EXPECT_EQ(r.Righe(ListaSensoriRF)[1].celle[ColonnaRFAssociazione], "Non associato a sensore");
}

// ---------------------------------------------------------------------------
// The one-element send through the panel link, against the panel peer.

constexpr int64_t Minuto = 60 * 1000;

// What the editor windows would show of the send.
class EffettiProva : public EffettiTrasferimento {
 public:
  // Counters of how often the editor would disable its transfer buttons and show progress, so each
  // is expected exactly once per send.
  int disabilitazioni = 0, progressi = 0;
  std::string titolo;
  void DisabilitaTrasferimenti() override { ++disabilitazioni; }
  void TitoloOperazione(const std::string& t) override { titolo = t; }
  void MostraProgresso() override { ++progressi; }
};

TEST(RicezioniSulCollegamento, LAssociazioneInviaIlSensoreAllaCentrale) {
  // Panel-link setup. The version, element counts and enabled features must be in place before the
  // bench connects, and the link must be ready before the association, or the send is not started.
  prova::Configura(2);
  G().VersioneFirmware = 310;
  ImpostaNumeriElementi(310);
  G().StatoAbilitazioni = 0x03;
  auto prompt = std::make_shared<PromptScriptato>();
  ImpostaPrompt(prompt);
  G().Configurazione.Sensori[7].flags = 0x80;
  G().Configurazione.Sensori[7].descrizione = "Porta";
  CentraleApplicativa centrale{ParametriCentrale{}, ParametriApplicazione{}};
  prova::SorgenteContatore casuale;
  // The bench joins this console to the simulated panel over the faulty-line link, with a counter
  // as its random source.
  BancoLineaGuasta banco(centrale, nullptr, &casuale);
  banco.Connetti();
  ASSERT_TRUE(banco.AvanzaFinche(prova::CollegamentoPronto, 5 * Minuto));

  AmbienteProva amb;
  EffettiProva effetti;
  amb.trasferimenti = &effetti;
  Ricezioni r(G(), amb);
  G().Console.VersioneFirmwareConsole = 220;
  ASSERT_TRUE(r.Ricevi('U', RecordU106(0, "0102ABCDC506073509", 5, 0), "ora"));
  r.ClickSensoriRF(1, 310, true);
  amb.scelto = 7;
  // With the link up, the association starts a one-element send instead of showing the "send
  // later" message.
  r.AssociaSensore();
  EXPECT_TRUE(prompt->messaggi.empty());
  const auto& sp = G().StatoProtocollo;
  // The protocol state describes a single element: code and mode 51, element 7, one element to
  // send, starting at step 1.
  EXPECT_EQ(sp.CodiceTrasferimento, 51);
  EXPECT_EQ(sp.ModoTrasferimento, 51);
  EXPECT_EQ(sp.ElementoTrasferimento, 7);
  EXPECT_EQ(sp.UltimoElemento, 1);
  EXPECT_EQ(sp.ElementiDaInviare, 1u);
  EXPECT_EQ(sp.PassoInvio, 1);
  EXPECT_EQ(effetti.disabilitazioni, 1);
  EXPECT_EQ(effetti.progressi, 1);
  // The operation title is shown as the send begins.
  EXPECT_EQ(effetti.titolo, " TX configurazione sensori ");
  // Advances until the transfer stops; the panel must see one opening, one element and one
  // closing.
  ASSERT_TRUE(banco.AvanzaFinche(prova::TrasferimentoFermo, 5 * Minuto));
  EXPECT_EQ(centrale.Aperture, 1);
  ASSERT_EQ(centrale.ElementiRicevuti.size(), 1u);
  // The element starts with the code, then the sensor as four digits: 51 and 7 give "510007".
  EXPECT_EQ(centrale.ElementiRicevuti[0].substr(0, 6), "510007");
  EXPECT_EQ(centrale.Chiusure, 1);

  // A reception under way (its request already answered, so only the mode
  // is left): no send breaks into it, the message asks for a send later.
  G().StatoProtocollo.ModoTrasferimento = 30;
  r.CancellaAssociazioneSensore();
  EXPECT_EQ(G().StatoProtocollo.CodiceTrasferimento, 0);
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Inviare la configurazione del sensore alla centrale"});
  // Mode and prompt are restored so the globals carry no half-done transfer or dangling prompt
  // into other tests.
  G().StatoProtocollo.ModoTrasferimento = 0;
  ImpostaPrompt(nullptr);
}

}  // namespace
