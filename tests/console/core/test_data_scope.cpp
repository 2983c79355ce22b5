// The console's data scope: rendering, LAN frames, field-bus frames with the
// unmasking of the boards' states, terminals, the console's own log, the
// channel selector and the recording, as tables of cases.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "console/core/data_scope.h"
#include "model/globali.h"

namespace {

// The window: the lines of LogDati.
class UscitaProva : public UscitaDataScope {
 public:
  std::vector<std::string> righe;
  std::vector<std::string> interrotte;
  void AggiungiRiga(std::string_view riga) override { righe.emplace_back(riga); }
  void SvuotaRighe() override { righe.clear(); }
  MomentoTraccia Adesso() override { return {14, 12, 2026, 9, 5, 7, 42}; }
  void RegistrazioneInterrotta(const std::string& file) override { interrotte.push_back(file); }
};

// CRC-16/ARC bit by bit, written here apart from the program's table.
uint16_t Crc16Bit(uint16_t crc, std::string_view byte) {
  for (char c : byte) {
    crc ^= static_cast<uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}
uint16_t Voce(uint8_t k) { return Crc16Bit(0, std::string(1, static_cast<char>(k))); }

std::string Esa(unsigned v, int cifre) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", cifre, v);
  return b;
}

// A board's code, of the tests only.
const std::array<std::string, 9> CodiciProva = {"", "Qz7#a", "k2P!x", "M0n-Y", "rT5&e", "", "", "W9s@b", "uV3*c"};

class DataScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Nuovi();
    ImpostaCodiciTipiConcentratore(CodiciProva);
  }
  // Fresh shared state and a data scope on it.
  void Nuovi() {
    ds.reset();
    NuoviGlobali();
    ds = std::make_unique<DataScopeConsole>(G(), uscita);
  }
  void TearDown() override { AzzeraCodiciTipiConcentratore(); }

  StatoDataScope& S() { return G().Console.DataScope; }
  // Concentrator k (1..64) of board type tipo, software version vv.
  void Concentratore(int k, uint8_t tipo, const char* vv = "10") {
    auto& c = G().Configurazione.Concentratori[static_cast<std::size_t>(k)];
    c.tipo = tipo;
    c.versione_SW[0] = vv[0];
    c.versione_SW[1] = vv[1];
  }
  // A selector choice on a field-bus line with concentrator `indice` (0 "Tutti").
  void Linea(int voce, int indice) {
    S().IndiceConcentratore = indice;
    ds->RadioGroup1Click(voce);
  }
  // One frame from the bus as the reader hands it over.
  void Trama(const std::string& frame) {
    std::string buffer = frame;
    ds->VisualizzaBusConcentratori(frame.back(), buffer);
  }
  std::string Ultima() const { return uscita.righe.empty() ? std::string() : uscita.righe.back(); }

  // The mask a board at bus address a (0..31) applies after the sync value v
  // and `contatore` T frames.
  static uint16_t Maschera(int tipo, uint8_t a, uint16_t v, uint8_t contatore) {
    const uint16_t seme = Voce(static_cast<uint8_t>((v ^ Voce(a)) & 0xFF));
    std::string dati = CodiciProva[static_cast<std::size_t>(tipo)];
    dati += static_cast<char>(a);
    dati += static_cast<char>(static_cast<uint8_t>(~a));
    dati += static_cast<char>(contatore);
    return Crc16Bit(seme, dati);
  }
  // A received frame of board address "ab" carrying the two state words
  // masked with m; `extra` characters after the check (version 14 on).
  static std::string Ricevuta(const std::string& ab, uint16_t m, uint16_t w1, uint16_t w2, const std::string& extra = "") {
    return "\n" + ab + Esa(0x53u ^ (m & 0xFFu), 2) + extra + Esa(w1 ^ m, 4) + Esa(w2 ^ m, 4) + "7E\x03";
  }

  UscitaProva uscita;
  std::unique_ptr<DataScopeConsole> ds;
};

TEST(DataScopeCrc, TabellaValoreDiControllo) {
  EXPECT_EQ(AggiornaCrc16(0, "123456789"), 0xBB3D);
  EXPECT_EQ(Crc16Bit(0, "123456789"), 0xBB3D);
}

TEST(DataScopeRendi, CaratteriEParentesi) {
  struct Caso {
    std::string testo, atteso;
  } casi[] = {
      {"Abc z", "Abc z"},
      {std::string("\x1F\x20\x7A\x7B\xFF\x00", 6), "<1F> z<7B><FF><00>"},
      {"\n12T\r", "<0A>12T<0D>"},
      {"", ""},
  };
  for (const auto& c : casi) EXPECT_EQ(RendiTesto(c.testo), c.atteso) << c.atteso;
}

TEST_F(DataScopeTest, FrameLAN) {
  struct Caso {
    std::string trama, atteso;
  } casi[] = {
      // The DLE escape removed, bit 7 cleared.
      {std::string("\x02\x10\x83\x05", 4), " 02 03 05"},
      {std::string("\x01\x02\x03\x04", 4), " 01 - 02 03 04"},
      {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9), " 01 02 03 04 05 - 06 - 07 08 09"},
      // A DLE at the end escapes nothing.
      {std::string("\x01\x10", 2), " 01"},
  };
  for (const auto& c : casi) {
    uscita.righe.clear();
    ds->VisualizzaFrameLAN(c.trama);
    ASSERT_EQ(uscita.righe.size(), 1u) << c.atteso;
    EXPECT_EQ(uscita.righe[0], c.atteso);
  }
}

TEST_F(DataScopeTest, FrameLANSessioneERighe) {
  // 30 bytes, byte 3 with bit 5, byte 10 with bit 0 clear: brackets at 18 and 22.
  std::string t(30, '\x00');
  t[2] = 0x20;
  ds->VisualizzaFrameLAN(t);
  ASSERT_EQ(uscita.righe.size(), 1u);
  const std::string& r = uscita.righe[0];
  EXPECT_EQ(r.substr(0, 17), " 00 00 20 00 00 -");
  EXPECT_NE(r.find(" 00 00 00 00[00 00 00 00]00"), std::string::npos) << r;
  EXPECT_EQ(r.substr(r.size() - 14), " 00 - 00 00 00") << r;
  // Byte 15 = 1 and byte 16 = 2: the brackets move on by 15 (33 and 37).
  std::string u(45, '\x00');
  u[2] = 0x20;
  u[14] = 1;
  u[15] = 2;
  uscita.righe.clear();
  ds->VisualizzaFrameLAN(u);
  std::string tutto;
  for (const auto& l : uscita.righe) tutto += l;
  EXPECT_EQ(std::count(tutto.begin(), tutto.end(), '['), 2) << tutto;
  EXPECT_EQ(std::count(tutto.begin(), tutto.end(), ']'), 2) << tutto;

  // Long frames: lines closed at a blank from 104 characters, continuations
  // under the header (43 blanks, and 25 more under a time stamp).
  for (bool tempo : {false, true}) {
    S().RegistrazioneTempo = tempo;
    uscita.righe.clear();
    ds->VisualizzaFrameLAN(std::string(80, 'A'));
    ASSERT_GE(uscita.righe.size(), 2u);
    const std::size_t rientro = 43 + (tempo ? 25 : 0);
    EXPECT_GE(uscita.righe[0].size(), 104u);
    EXPECT_LT(uscita.righe[0].size(), 107u) << "closed at the first blank from 104 characters on";
    if (tempo) {
      EXPECT_EQ(uscita.righe[0].substr(0, 25), "14-12-2026 09:05:07:042  ");
    }
    for (std::size_t i = 1; i < uscita.righe.size(); ++i) {
      EXPECT_EQ(uscita.righe[i].substr(0, rientro + 3), std::string(rientro + 1, ' ') + "41") << uscita.righe[i];
      if (i + 1 < uscita.righe.size()) {
        EXPECT_GE(uscita.righe[i].size(), 104u);
      }
    }
  }
}

TEST_F(DataScopeTest, IndirizziEFiltro) {
  Concentratore(3, 2);
  Concentratore(35, 4);
  // Address "02" on line 1 is concentrator 3; on line 2, 35 (address 34).
  struct Caso {
    int voce, indice;
    std::string frame;
    bool mostrato;
  } casi[] = {
      {4, 0, "\n02T\r", true},   {4, 0, "\n1FT\r", true},  {4, 0, "\nFFT\r", true},  {5, 0, "\n02T\r", true},
      {5, 3, "\n02T\r", true},   {5, 3, "\n03T\r", false}, {5, 3, "\nFFT\r", false}, {4, 3, "\n02T\r", true},
      {4, 3, "\n01T\r", false},  {4, 2, "\n02T\r", false},
      // Bits 6, 3, 2 of the first character are flags, not address.
      {4, 3, "\np2T\r", true},   {4, 3, "\n<2T\r", true},
  };
  for (const auto& c : casi) {
    Linea(c.voce, c.indice);
    uscita.righe.clear();
    Trama(c.frame);
    EXPECT_EQ(uscita.righe.size(), c.mostrato ? 1u : 0u) << c.voce << " " << c.indice << " " << RendiTesto(c.frame);
  }
  Linea(5, 3);
  EXPECT_EQ(S().ConcentratoreFiltroDataScope, 34);
  EXPECT_EQ(S().TipoConcentratoreFiltro, 4);
}

TEST_F(DataScopeTest, FlagDellaScheda) {
  Linea(4, 0);
  struct Caso {
    char primo;
    std::string coda;
  } casi[] = {
      {'0', ""},  // no flag: nothing appended
      {'p', "(M  )"},
      {'8', "( B )"},
      {'4', "(  F)"},
      {static_cast<char>(0x7C), "(MBF)"},
  };
  for (const auto& c : casi) {
    Trama(std::string("\n") + c.primo + "5A1\x03");
    EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(std::string("\n") + c.primo + "5A1\x03") + c.coda);
  }
  // Sent frames show no flags.
  Trama("\np5T\r");
  EXPECT_EQ(Ultima(), "Tx: <0A>p5T<0D>");
}

TEST_F(DataScopeTest, TrameS) {
  Linea(4, 0);
  Trama("\n05SAB\x01\r");
  EXPECT_EQ(Ultima(), "Tx: <41><42><01>");
}

TEST_F(DataScopeTest, SmascheramentoDopoUEDueT) {
  Concentratore(6, 4);
  Linea(4, 6);  // concentrator 6: address 5
  Trama("\n05U3C\r");
  EXPECT_EQ(S().ContatoreTrameBus, 0);
  EXPECT_EQ(S().ValoreSincronismoBus, 0x3C);
  Trama("\n05T\r");
  Trama("\n05T\r");
  EXPECT_EQ(S().ContatoreTrameBus, 2);
  const uint16_t m = Maschera(4, 5, 0x3C, 2);
  const std::string f = Ricevuta("05", m, 0x0123, 0x4789);
  Trama(f);
  EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(f) + "   (I8..I1)---> RCAT MGT?");
  EXPECT_EQ(S().MascheraBus, m);
  // Unmasked with another counter it does not give "S".
  Trama("\n05T\r");
  Trama(f);
  EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(f) + std::string(TestoMascheraErrata));
  // A Z frame restarts the counter too.
  Trama("\n05Z3C\r");
  Trama(f);
  EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(f) + std::string(TestoMascheraErrata));
  Trama("\n05T\r");
  Trama("\n05T\r");
  Trama(f);
  EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(f) + "   (I8..I1)---> RCAT MGT?");
}

TEST_F(DataScopeTest, SmascheramentoPerTipoEVersione) {
  // Type 2: four sync digits, nibble 10 shown as "A"; version 14 on: two more
  // characters before the states. Type 3 has 16 inputs per group.
  struct Caso {
    uint8_t tipo;
    const char* versione;
    bool lungo;  // two characters before the states
    std::string atteso;
  } casi[] = {
      {2, "13", false, "   (I8..I1)---> RAAT MGT?"},
      {2, "14", true, "   (I8..I1)---> RAAT MGT?"},
      {2, "x1", false, "   (I8..I1)---> RAAT MGT?"},  // no version: older layout
      {1, "20", true, "   (I8..I1)---> R?AT MGT?"},
      {7, "20", false, "   (I8..I1)---> R?AT MGT?"},
      {3, "10", false, std::string(TestoErrLunghezza)},
      {1, "10", true, std::string(TestoErrLunghezza)},  // a newer frame from a board on record as older
      {8, "10", false, ""},                             // a type that is never unmasked
  };
  for (const auto& c : casi) {
    Nuovi();
    uscita.righe.clear();
    Concentratore(2, c.tipo, c.versione);
    Linea(4, 2);
    Trama(c.tipo == 2 || c.tipo == 3 ? "\n01U12AB\r" : "\n01U12\r");
    const uint16_t v = (c.tipo == 2 || c.tipo == 3) ? 0x12AB : 0x12;
    const uint16_t m = Maschera(c.tipo, 1, v, 0);
    const std::string f = Ricevuta("01", m, 0x0A23, 0x4789, c.lungo ? "99" : "");
    Trama(f);
    EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(f) + c.atteso) << int(c.tipo) << " " << c.versione;
  }
  // Types 1..3: frames of 98 and 116 characters are left as they are.
  Nuovi();
  Concentratore(2, 1);
  Linea(4, 2);
  const std::string lungo = "\n01" + std::string(94, '0') + "\x03";
  ASSERT_EQ(lungo.size(), 98u);
  Trama(lungo);
  EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(lungo));
}

TEST_F(DataScopeTest, SenzaCodiceStatiMascherati) {
  AzzeraCodiciTipiConcentratore();
  Concentratore(6, 4);
  Linea(4, 6);
  Trama("\n05U3C\r");
  const std::string f = Ricevuta("05", Maschera(4, 5, 0x3C, 0), 0x0123, 0x4789);
  Trama(f);
  EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(f) + std::string(TestoCodiceMancante));
  // A code of the wrong length is no code.
  auto codici = CodiciProva;
  codici[4] = "abcdef";
  ImpostaCodiciTipiConcentratore(codici);
  Trama(f);
  EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(f) + std::string(TestoCodiceMancante));
}

// The types whose code is refused are named to the caller (the settings
// report them); a type given no code is not refused.
TEST_F(DataScopeTest, CodiciRifiutatiNominati) {
  std::array<std::string, 9> codici;
  codici[1] = "Ab1#z";
  codici[4] = "abcd";
  codici[7] = "troppo lungo";
  EXPECT_EQ(ImpostaCodiciTipiConcentratore(codici), (std::vector<int>{4, 7}));
  for (int tipo = 0; tipo < 9; ++tipo) EXPECT_EQ(CodiceTipoConcentratoreImpostato(tipo), tipo == 1) << tipo;
  EXPECT_TRUE(ImpostaCodiciTipiConcentratore({}).empty());
  EXPECT_FALSE(CodiceTipoConcentratoreImpostato(1));
}

TEST_F(DataScopeTest, TuttiAzzeraIlTipoDelFiltro) {
  Concentratore(6, 4);
  Linea(4, 6);
  EXPECT_EQ(S().TipoConcentratoreFiltro, 4);
  Trama("\n05U3C\r");
  const VistaFiltroConcentratore v = ds->CB_concentratoriChange(0);
  EXPECT_FALSE(v.mostraTipo);
  EXPECT_FALSE(S().FiltroConcentratore);
  EXPECT_EQ(S().TipoConcentratoreFiltro, 0);
  // Another board's frame is shown as it came, not unmasked with type 4.
  const std::string f = Ricevuta("09", Maschera(4, 9, 0x3C, 0), 0x0123, 0x4789);
  Trama(f);
  EXPECT_EQ(Ultima(), "Rx: " + RendiTesto(f));
  const VistaFiltroConcentratore w = ds->CB_concentratoriChange(6);
  EXPECT_TRUE(w.mostraTipo);
  EXPECT_EQ(w.tipo, "PLM08");
}

TEST_F(DataScopeTest, IndirizziOltreISessantaquattro) {
  // Line 2, address 0x3F + 32 = 95: no concentrator, type 0.
  G().Configurazione.Concentratori[64].tipo = 2;
  S().SoloDati = true;
  Linea(5, 0);
  Trama("\n3FT\r");
  EXPECT_EQ(Ultima(), "Tx: <0A>3FT<0D>");
  Trama("\n3F\x03");
  EXPECT_EQ(Ultima(), "Rx: <0A>3F<03>");
  // A board type byte outside the table is no type.
  G().Configurazione.Concentratori[3].tipo = 200;
  Linea(4, 3);
  EXPECT_EQ(S().TipoConcentratoreFiltro, 0);
  Trama("\n02T\r");
  EXPECT_EQ(Ultima(), "Tx: <0A>02T<0D>");
  // Items outside the list are "Tutti".
  EXPECT_FALSE(ds->CB_concentratoriChange(33).mostraTipo);
  EXPECT_FALSE(S().FiltroConcentratore);
  EXPECT_EQ(ds->RadioGroup1Click(99).canale, '0');
}

TEST_F(DataScopeTest, SoloDati) {
  Concentratore(3, 2);
  S().SoloDati = true;
  Linea(4, 3);
  // Type 2: sent frames up to 9 characters hidden, received up to 8.
  const std::string nove = "\n02T1234\r";
  const std::string dieci = "\n02T12345\r";
  ASSERT_EQ(nove.size(), 9u);
  uscita.righe.clear();
  Trama(nove);
  EXPECT_TRUE(uscita.righe.empty());
  Trama(dieci);
  EXPECT_EQ(uscita.righe.size(), 1u);
  uscita.righe.clear();
  Trama("\n02ABCD\x03");  // 8
  EXPECT_TRUE(uscita.righe.empty());
  Trama("\n02ABCDE\x03");  // 9
  EXPECT_EQ(uscita.righe.size(), 1u);
  // With "Tutti", the type of each frame's own concentrator.
  Linea(4, 0);
  uscita.righe.clear();
  Trama(nove);
  EXPECT_TRUE(uscita.righe.empty());
  Trama("\n05T1234\r");  // concentrator 6: type 0
  EXPECT_EQ(uscita.righe.size(), 1u);
  // "S" frames are always shown.
  Trama("\n02S\r");
  EXPECT_EQ(uscita.righe.size(), 2u);
}

TEST_F(DataScopeTest, BufferDelBus) {
  Linea(4, 0);
  // No separator: every byte bracketed, the buffer emptied.
  std::string b = "AB\x01";
  ds->VisualizzaBusConcentratori('\r', b);
  EXPECT_EQ(Ultima(), "<41><42><01>");
  EXPECT_TRUE(b.empty());
  // A terminator but no LF yet: wait.
  b = "xy\r";
  uscita.righe.clear();
  ds->VisualizzaBusConcentratori('\r', b);
  EXPECT_TRUE(uscita.righe.empty());
  EXPECT_EQ(b, "xy\r");
  // Noise before the frame: the frame shown once, nothing of it kept.
  b += "\n05T\r";
  ds->VisualizzaBusConcentratori('\r', b);
  EXPECT_EQ(Ultima(), "Tx: <0A>05T<0D>");
  EXPECT_TRUE(b.empty());
  b = "\n06T\r";
  ds->VisualizzaBusConcentratori('\r', b);
  EXPECT_EQ(uscita.righe.size(), 2u);
  EXPECT_EQ(Ultima(), "Tx: <0A>06T<0D>");
}

TEST_F(DataScopeTest, TerminaliModemAliena) {
  struct Caso {
    bool soloDati;
    char terminatore;
    std::string testo;
    std::string atteso;  // empty: not shown
  } casi[] = {
      {false, '\r', "AB\r", "Tx: AB<0D>"},
      {false, '\x03', "AB\x03", "Rx: AB<03>"},
      {true, '\r', "12345678\r", ""},
      {true, '\r', "123456789\r", "Tx: 123456789<0D>"},
      {true, '\x03', "123456\x03", ""},
      {true, '\x03', "1234567\x03", "Rx: 1234567<03>"},
  };
  for (const auto& c : casi) {
    S().SoloDati = c.soloDati;
    uscita.righe.clear();
    ds->VisualizzaTerminali(c.terminatore, c.testo);
    EXPECT_EQ(Ultima(), c.atteso) << c.testo;
  }
  uscita.righe.clear();
  ds->VisualizzaModem("");
  EXPECT_TRUE(uscita.righe.empty());
  ds->VisualizzaModem("AT+CSQ\r");
  EXPECT_EQ(Ultima(), "AT+CSQ<0D>");
  ds->VisualizzaAliena("AB\r");
  EXPECT_EQ(Ultima(), "AB<0D>");
  G().Configurazione.tipo_alieno = 2;
  ds->VisualizzaAliena("AB\r");
  EXPECT_EQ(Ultima(), "<41><42>");
  S().RegistrazioneTempo = true;
  ds->VisualizzaAliena("\x01\r");
  EXPECT_EQ(Ultima(), "14-12-2026 09:05:07:042  <01>");
}

TEST_F(DataScopeTest, LogTxRx) {
  ds->LogTxRx("Tx: ", "\nR0\r");
  EXPECT_EQ(Ultima(), "Tx: <0A>R0<0D>");
  ds->LogTxRx("Rx: ", "");
  EXPECT_EQ(Ultima(), "Rx: Mancata risposta");
  // 1000 lines: kept; 1001: the next request empties the memo first.
  for (int i = static_cast<int>(ds->RigheMostrate()); i < 1000; ++i) ds->LogTxRx("Rx: ", "x");
  ds->LogTxRx("tX: ", "a");
  EXPECT_EQ(uscita.righe.size(), 1001u);
  ds->LogTxRx("Rx: ", "b");  // replies never empty it
  EXPECT_EQ(uscita.righe.size(), 1002u);
  ds->B_AzzeraClick();
  for (int i = 0; i < 1001; ++i) ds->LogTxRx("Rx: ", "x");
  ds->LogTxRx("Tx: ", "d");
  ASSERT_EQ(uscita.righe.size(), 1u);
  EXPECT_EQ(uscita.righe[0], "Tx: d");
  // While the display is paused a missing reply is not shown (nor recorded).
  S().Visualizzazione = false;
  ds->LogTxRx("Rx: ", "");
  EXPECT_EQ(uscita.righe.size(), 1u);
}

TEST_F(DataScopeTest, RegistrazioneConVisualizzazioneFerma) {
  const auto cartella = std::filesystem::path(::testing::TempDir()) / "data_scope_console";
  std::filesystem::create_directories(cartella);
  const std::string file = (cartella / "Impianto_Console_log_20261214_090507.txt").string();
  ASSERT_TRUE(ds->AvviaRegistrazione(file));
  ds->VisualizzaTerminali('\r', "A\r");
  S().Visualizzazione = false;
  ds->VisualizzaTerminali('\r', "B\r");
  ds->LogTxRx("Rx: ", "");  // shown only, never recorded
  ds->VisualizzaFrameLAN(std::string("\x02\x10\x83\x05", 4));
  EXPECT_EQ(uscita.righe.size(), 1u);
  ASSERT_TRUE(ds->ArrestaRegistrazione());
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "Tx: A<0D>\r\nTx: B<0D>\r\n 02 03 05\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A file that cannot be created.
  EXPECT_FALSE(ds->AvviaRegistrazione((cartella / "manca" / "x.txt").string()));
  EXPECT_FALSE(ds->InRegistrazione());
  std::filesystem::remove_all(cartella);
}

TEST_F(DataScopeTest, SelettoreCanali) {
  Concentratore(3, 2);
  Concentratore(35, 7);
  S().IndiceConcentratore = 3;
  struct Caso {
    int voce;
    char canale;
    int modo;  // ModoFrameModem afterwards, -1 unchanged
    bool console, tipo, conc;
    std::string nomeTipo;
  } casi[] = {
      {0, '0', -1, true, false, false, ""},        {1, '6', 0, false, false, false, ""},
      {2, '1', 1, false, false, false, ""},        {3, '2', 1, false, false, false, ""},
      {4, '3', -1, false, true, true, "DEDAZI"},  {5, '4', -1, false, true, true, "ORVEDA-K.MONO"},
      {6, '7', -1, false, false, false, ""},       {7, '5', -1, false, true, false, ""},
  };
  for (const auto& c : casi) {
    G().Console.ModoFrameModem = 7;
    const VistaCanale v = ds->RadioGroup1Click(c.voce);
    EXPECT_EQ(v.canale, c.canale);
    EXPECT_EQ(G().Console.CanaleDataScope, c.canale);
    EXPECT_EQ(G().Console.ModoFrameModem, c.modo < 0 ? 7 : c.modo) << c.voce;
    EXPECT_EQ(v.consoleAbilitata, c.console);
    EXPECT_EQ(v.pannelloTipo, c.tipo);
    EXPECT_EQ(v.pannelloConcentratori, c.conc);
    EXPECT_EQ(v.filtro.tipo, c.nomeTipo);
  }
}

}  // namespace
