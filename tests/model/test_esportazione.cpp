/*
 * Checks exporting configuration tables as semicolon-separated lines and reading such lines back.
 * IntestazioneEsportazione and RigaEsportazione take a send code, 50 plus the table number, and
 * give the title line or one element's line. Which columns appear depends on the firmware version
 * held in the globals. LeggiRigaEsportazione works out from the count of values which version's
 * layout a line has, rearranges the values into the current version's order, and reports fields
 * missing or ignored. Memorizza then stores them through DecodificaCampiElemento. Every test
 * starts from fresh globals, and Firmware changes the version for the tests that need one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/campi.h"
#include "model/campi_elemento.h"
#include "model/codec.h"
#include "model/costanti.h"
#include "model/esportazione.h"
#include "model/globali.h"
#include "model/password.h"
#include "popola_configurazione.h"

namespace {

// Splits a line at each ';', where every field ends with one, so "a;b;" gives {"a","b"}. Text
// after the last ';' is reported as a failure and dropped.
std::vector<std::string> Colonne(const std::string& riga) {
  std::vector<std::string> r;
  std::string c;
  for (char x : riga) {
    if (x == ';') {
      r.push_back(c);
      c.clear();
    } else {
      c += x;
    }
  }
  EXPECT_TRUE(c.empty()) << "a line ends with ';'";
  return r;
}

// Line of element n of table t, whose send code is 50+t. A refused request fails the test and
// returns an empty string.
std::string Riga(int t, int n) {
  std::string r;
  EXPECT_TRUE(RigaEsportazione(50 + t, n, r));
  return r;
}

class Esportazione : public ::testing::Test {
 protected:
  void SetUp() override { NuoviGlobali(); }
  // Sets the version and passes the same value to ImpostaNumeriElementi, so both always agree.
  static void Firmware(uint32_t fw) {
    G().VersioneFirmware = fw;
    ImpostaNumeriElementi(fw);
  }
  static TConfigurazione& Cfg() { return G().Configurazione; }
};

TEST_F(Esportazione, TitleLines) {
  std::string r;
  ASSERT_TRUE(IntestazioneEsportazione(51, r));
  EXPECT_EQ(r,
            "Numero;Classe;Area;Integr.;U. all.;G. test;Flags;Tipo RF;Num. RF;area telec RF;num autoescl;t. autoescl;"
            "Descrizione;");
  ASSERT_TRUE(IntestazioneEsportazione(55, r));
  EXPECT_EQ(r.substr(0, 33), "Numero;ora[ 0];ora[ 1];ora[ 2];or");
  EXPECT_NE(r.find("ora[ 9];ora[10];"), std::string::npos);
  // Hour titles are padded to two digits, "ora[ 9]" then "ora[10]": 24 hours plus Numero make 25
  // columns.
  EXPECT_EQ(r.substr(r.size() - 8), "ora[23];");
  EXPECT_EQ(Colonne(r).size(), 25u);
  ASSERT_TRUE(IntestazioneEsportazione(63, r));
  EXPECT_EQ(r, "Numero;Operatore;Operando;");
  ASSERT_TRUE(IntestazioneEsportazione(62, r));
  EXPECT_EQ(r, "Numero;Set;Descrizione;");
  ASSERT_TRUE(IntestazioneEsportazione(68, r));
  EXPECT_EQ(r, "Numero;Programma;Varchi;Tessera;PIN;PIN_INS;PIN_DIS;flags;Descrizione;");
  ASSERT_TRUE(IntestazioneEsportazione(70, r));
  EXPECT_EQ(r.substr(0, 7), "Numero;");
  EXPECT_EQ(Colonne(r).size(), 15u) << "one title per man-down word";
  // Title counts that the file carries as they are.
  const size_t titoli[21] = {0, 12, 16, 15, 18, 24, 11, 2, 4, 38, 4, 24, 2, 2, 1, 3, 5, 16, 8, 20, 14};
  for (int t = 1; t <= 20; ++t) {
    ASSERT_TRUE(IntestazioneEsportazione(50 + t, r));
    EXPECT_EQ(Colonne(r).size(), titoli[t] + 1) << t;
  }
  // A refused code must leave the output untouched. 50 and 71 lie just outside the send range, and
  // 31 is a receive code.
  r = "immutata";
  EXPECT_FALSE(IntestazioneEsportazione(50, r));
  EXPECT_FALSE(IntestazioneEsportazione(71, r));
  EXPECT_FALSE(IntestazioneEsportazione(31, r));
  EXPECT_EQ(r, "immutata");
}

TEST_F(Esportazione, SensorColumnsFollowTheFirmware) {
  // Sensor 5 gets a value in every column so that the layouts of the versions can be told apart.
  auto& s = Cfg().Sensori[5];
  s.classe = 3;
  s.area = 1;
  s.integrazione = 600;
  s.tipo_RF = 0xC1;
  s.area_telecomando_RF = 4;
  s.numero_RF = 65535;
  s.num_autoesclusione = 2;
  s.tempo_autoesclusione = 1200;
  s.descrizione = "  Sensore 5  ";
  Firmware(310);
  // The description comes out trimmed, and tipo_RF 0xC1 is written as 193.
  EXPECT_EQ(Riga(1, 5), "5;3;1;600;0;0;0;193;4;65535;2;1200;Sensore 5;");
  EXPECT_EQ(Colonne(Riga(1, 5)).size(), 13u);
  Firmware(200);
  EXPECT_EQ(Riga(1, 5), "5;3;1;600;0;0;0;193;4;65535;2;1200;Sensore 5;");
  // At 101 the remote-control area and both self-exclusion columns are absent, leaving 10 columns,
  // so the radio number follows the RF type directly.
  Firmware(101);
  EXPECT_EQ(Riga(1, 5), "5;3;1;600;0;0;0;193;65535;Sensore 5;");
  EXPECT_EQ(Colonne(Riga(1, 5)).size(), 10u);
  s.descrizione = "";
  // An empty description still ends with its ';'.
  EXPECT_EQ(Riga(1, 5), "5;3;1;600;0;0;0;193;65535;;");
}

// ';' becomes ',', '|' becomes '/', and CR and LF each become a blank, so "a\r\nb" gives "a  b".
TEST_F(Esportazione, SeparatorsInsideTextsAreReplaced) {
  Firmware(310);
  Cfg().Uscite[2].descrizione = "sirena; esterna | nord";
  EXPECT_EQ(Colonne(Riga(2, 2)).back(), "sirena, esterna / nord");
  Cfg().Utenti[3].descrizione = "a\r\nb";
  EXPECT_EQ(Colonne(Riga(18, 3)).back(), "a  b");
}

// baud_rate 0x13 comes out as 19, MAC_alto 0x0012AB as 4779, and addresses as the unsigned decimal
// of their 32 bits.
TEST_F(Esportazione, SystemLineAndItsFirmwareColumns) {
  auto& c = Cfg();
  c.indirizzo_fisico = 1;
  c.chiave_crypto = "ABCD";
  c.baud_rate = 0x13;
  c.MAC_alto = 0x0012AB;
  c.indirizzo_IP = 0xC0A81064;
  c.net_mask = 0xFFFFFF00;
  c.indirizzo_SNTP_1 = 0x0A000001;
  c.frequenza_RTC = 327680;
  c.revisione_HW = 2;
  c.flags_sistema = 11;
  c.soglia_guasto_sup = 4095;
  c.fuso_orario = -1;
  c.giorno_fine_ora_legale = 31;
  Firmware(310);
  auto v = Colonne(Riga(9, 1));
  ASSERT_EQ(v.size(), 39u);
  EXPECT_EQ(v[0], "1");
  EXPECT_EQ(v[4], "ABCD            ") << "the key padded to 16";
  EXPECT_EQ(v[7], "19");
  EXPECT_EQ(v[10], "4779");
  EXPECT_EQ(v[12], "3232239716");
  EXPECT_EQ(v[13], "4294967040");
  EXPECT_EQ(v[16], "167772161");
  EXPECT_EQ(v[18], "327680");
  EXPECT_EQ(v[22], "2");
  EXPECT_EQ(v[23], "11");
  EXPECT_EQ(v[31], "4095");
  EXPECT_EQ(v[34], "255") << "a signed byte as its unsigned value";
  EXPECT_EQ(v[38], "31");

  // Older versions have fewer columns: 7 fewer at 210, 9 fewer at 200 and 10 fewer at 100.
  Firmware(210);
  EXPECT_EQ(Colonne(Riga(9, 1)).size(), 39u - 7);
  Firmware(200);
  EXPECT_EQ(Colonne(Riga(9, 1)).size(), 39u - 9);
  Firmware(100);
  EXPECT_EQ(Colonne(Riga(9, 1)).size(), 39u - 10) << "the hardware revision only above 100";
}

TEST_F(Esportazione, PasswordsAndMasks) {
  Firmware(310);
  auto& p = Cfg().Password[4];
  p.codice = CodificaPassword("123456", 4);
  p.descrizione = "capo";
  p.livello = 2;
  p.aree = 0x80000001u;
  // Builds the expected code column independently: two uppercase hexadecimal digits for each byte
  // of the encoded code.
  std::string esa;
  for (unsigned char b : p.codice.str()) {
    char x[3];
    std::snprintf(x, sizeof x, "%02X", b);
    esa += x;
  }
  EXPECT_EQ(Riga(10, 4), "4;" + esa + ";capo;2;2147483649;");
  Firmware(200);
  EXPECT_EQ(Riga(10, 4), "4;" + esa + ";capo;2;2147483649;") << "never the code itself, at any firmware";
  // Untouched password 5 gives an empty code and description with zero level and mask.
  EXPECT_EQ(Riga(10, 5), "5;;;0;0;") << "no code: an empty first column";

  Cfg().Varchi[1].aree = 0xFFFFFFFFu;
  Firmware(310);
  // The gate's areas mask is column 15, counting from Numero, and is present only from version
  // 310.
  EXPECT_EQ(Colonne(Riga(17, 1))[15], "4294967295");
  EXPECT_EQ(Colonne(Riga(17, 1)).size(), 17u);
  Firmware(309);
  EXPECT_EQ(Colonne(Riga(17, 1)).size(), 16u) << "the areas mask only from 310";
}

TEST_F(Esportazione, UsersCarryTheHexadecimalPins) {
  auto& u = Cfg().Utenti[12];
  u.programma = 3;
  u.varchi = 5;
  u.tessera = " 4294967296 ";
  u.PIN = CodificaPassword("1234", 12);
  u.PIN_disinserimento = CodificaPassword("99", 12);
  u.flags = 1;
  u.descrizione = "Rossi";
  // The card number comes out trimmed and unchanged even though it exceeds 32 bits; an empty entry
  // PIN gives an empty column, and the other PINs go through PasswordToHex with the user number.
  const std::string atteso = "12;3;5;4294967296;" + PasswordToHex(u.PIN.str(), 12) + ";;" +
                             PasswordToHex(u.PIN_disinserimento.str(), 12) + ";1;Rossi;";
  Firmware(310);
  EXPECT_EQ(Riga(18, 12), atteso);
  Firmware(200);
  EXPECT_EQ(Riga(18, 12), atteso) << "no PIN in clear below 310 either";
}

// A PLC line holds number, operation, operand, mnemonic and operand again, then the name of what
// the operand refers to. Timers add their duration as four digits in seconds. Sensors, registers
// and outputs give their description with leading blanks kept, unlike sensor lines, but with ';'
// replaced.
TEST_F(Esportazione, PlcLinesNameTheOperand) {
  Firmware(310);
  auto& c = Cfg();
  c.TimerPLC[3].durata = 90;
  c.TimerPLC[3].descrizione = "ritardo sirena ";
  c.Sensori[7].descrizione = " porta";
  c.RegistriPLC[8].descrizione = "stato";
  c.Uscite[9].descrizione = "luce;scale";
  struct Caso {
    int operazione, operando;
    std::string atteso;
  } casi[] = {
      {5, 3, "12;5;3;LDT;3;ritardo sirena  (0090 secondi);"},
      {39, 3, "12;39;3;OTT;3;ritardo sirena  (0090 secondi);"},
      {1, 7, "12;1;7;LD;7; porta;"},
      {26, 7, "12;26;7;XRN;7; porta;"},
      {3, 8, "12;3;8;LDR;8;stato;"},
      {38, 8, "12;38;8;OTR;8;stato;"},
      {37, 9, "12;37;9;OT;9;luce,scale;"},
      {33, 9, "12;33;9;SC;9;luce,scale;"},
      {0, 0, "12;0;0;EOJ;0;;"},
      {40, 5, "12;40;5;NEG;5;;"},
      {1, 513, "12;1;513;LD;513;;"},
      {5, 0, "12;5;0;LDT;0;;"},
      {42, 1, "12;42;1;;1;;"},
      {65535, 65535, "12;65535;65535;;65535;;"},
  };
  for (const auto& k : casi) {
    c.IstruzioniPLC[12].operazione = static_cast<uint16_t>(k.operazione);
    c.IstruzioniPLC[12].operando = static_cast<uint16_t>(k.operando);
    EXPECT_EQ(Riga(13, 12), k.atteso);
  }
}

// Every element of a populated record must give the expected count of values, starting with its
// own number, and must contain no '|', CR or LF.
TEST_F(Esportazione, EveryTableOfAPopulatedRecord) {
  prova::Popola(Cfg(), 7);
  Firmware(310);
  // Value counts per table, indexed by table number. For tables 2, 13 and 19 they differ from the
  // title counts above.
  const size_t valori[21] = {0, 12, 9, 15, 20, 24, 11, 2, 4, 38, 4, 24, 2, 5, 1, 3, 5, 16, 8, 16, 14};
  for (int t = 1; t <= 20; ++t) {
    const int quanti = t == 6 || t == 9 || t == 20 ? 1 : DimensioneTabella(t);
    for (int n = 1; n <= quanti; ++n) {
      std::string r;
      ASSERT_TRUE(RigaEsportazione(50 + t, n, r));
      auto v = Colonne(r);
      ASSERT_EQ(v.size(), valori[t] + 1) << t << " " << n << " " << r;
      EXPECT_EQ(v[0], std::to_string(n));
      for (char ch : r) ASSERT_TRUE(ch != '|' && ch != '\r' && ch != '\n') << r;
    }
  }
  // Element 0, element 513, element 2 of the one-element table 6, and codes outside the send range
  // are all refused, leaving the output untouched.
  std::string r = "immutata";
  EXPECT_FALSE(RigaEsportazione(51, 0, r));
  EXPECT_FALSE(RigaEsportazione(51, 513, r));
  EXPECT_FALSE(RigaEsportazione(56, 2, r));
  EXPECT_FALSE(RigaEsportazione(71, 1, r));
  EXPECT_FALSE(RigaEsportazione(31, 1, r));
  EXPECT_EQ(r, "immutata");
}

// The values of the line of element n of table t, without the element number.
std::vector<std::string> Valori(int t, int n) {
  std::vector<std::string> v = Colonne(Riga(t, n));
  // Drops the element number, because LeggiRigaEsportazione takes the values only.
  v.erase(v.begin());
  return v;
}

// Stores a line read for the current firmware version into element n, as
// the import does.
void Memorizza(int t, int n, const LetturaRigaEsportazione& lettura) {
  std::string messaggio;
  // Each value is followed by '|', the message form DecodificaCampiElemento takes.
  for (const auto& v : lettura.valori) messaggio += v + "|";
  ASSERT_TRUE(DecodificaCampiElemento(t, n, messaggio, ""));
}

TEST_F(Esportazione, ALineOfAnotherFirmwareVersionIsReadByItsOwnLayout) {
  // The line of a record written at one version, read over another record at
  // the current version, must store what storing the current version's own
  // line of the same record, with the fields the older line lacks set to 0,
  // stores: every value in its own field, wherever newer versions put their
  // fields.
  struct Caso {
    const char* nome;
    int t, n;
    // versioneRiga writes the line and attuale reads it; da and a are the expected layout range,
    // with a of 0 where the range runs up to the newest version.
    uint32_t versioneRiga, attuale;
    uint32_t da, a;  // the versions whose layout the line has
    // mancanti counts fields the line lacks for the reading version, and ignorati counts fields it
    // carries that the reading version does not read.
    std::size_t mancanti, ignorati;
    std::function<void(TConfigurazione&)> togliMancanti;
  };
  const std::vector<Caso> casi = {
      {"sensori a 101", 1, 5, 101, 310, 0, 101, 3, 0,
       [](TConfigurazione& c) {
         c.Sensori[5].area_telecomando_RF = 0;
         c.Sensori[5].num_autoesclusione = 0;
         c.Sensori[5].tempo_autoesclusione = 0;
       }},
      {"sensori a 150", 1, 5, 150, 310, 102, 199, 2, 0,
       [](TConfigurazione& c) {
         c.Sensori[5].num_autoesclusione = 0;
         c.Sensori[5].tempo_autoesclusione = 0;
       }},
      {"sensori a 310", 1, 5, 310, 310, 200, 0, 0, 0, {}},
      // Newer than the panel: what it does not read is left out, and said.
      {"sensori a 310 per una centrale a 101", 1, 5, 310, 101, 200, 0, 0, 3, {}},
      {"concentratori a 100", 3, 7, 100, 310, 0, 100, 2, 0,
       [](TConfigurazione& c) {
         c.Concentratori[7].varco_1 = 0;
         c.Concentratori[7].varco_2 = 0;
       }},
      {"concentratori a 310", 3, 7, 310, 310, 101, 0, 0, 0, {}},
      {"aree a 100", 4, 3, 100, 310, 0, 100, 1, 0, [](TConfigurazione& c) { c.Aree[3].terminali = 0; }},
      {"aree a 310", 4, 3, 310, 310, 101, 0, 0, 0, {}},
      {"sistema a 200", 9, 1, 200, 310, 101, 209, 9, 0,
       [](TConfigurazione& c) {
         c.indirizzo_SNTP_1 = 0;
         c.indirizzo_SNTP_2 = 0;
         c.ora_NTP = c.minuti_NTP = 0;
         c.fuso_orario = 0;
         c.mese_inizio_ora_legale = c.giorno_inizio_ora_legale = 0;
         c.mese_fine_ora_legale = c.giorno_fine_ora_legale = 0;
       }},
      {"sistema a 210", 9, 1, 210, 310, 210, 309, 7, 0,
       [](TConfigurazione& c) {
         c.ora_NTP = c.minuti_NTP = 0;
         c.fuso_orario = 0;
         c.mese_inizio_ora_legale = c.giorno_inizio_ora_legale = 0;
         c.mese_fine_ora_legale = c.giorno_fine_ora_legale = 0;
       }},
      {"varchi a 300", 17, 2, 300, 310, 0, 309, 1, 0, [](TConfigurazione& c) { c.Varchi[2].aree = 0; }},
  };
  // Two records populated with different seeds: scritto supplies the lines and sopra is the record
  // they are read over, so a value left unstored keeps sopra's value.
  const auto scritto = std::make_unique<TConfigurazione>();
  const auto sopra = std::make_unique<TConfigurazione>();
  prova::Popola(*scritto, 7);
  prova::Popola(*sopra, 8);
  for (const auto& k : casi) {
    SCOPED_TRACE(k.nome);
    Cfg() = *scritto;
    G().VersioneFirmware = k.versioneRiga;
    const std::vector<std::string> riga = Valori(k.t, k.n);

    G().VersioneFirmware = k.attuale;
    Cfg() = *sopra;
    const LetturaRigaEsportazione lettura = LeggiRigaEsportazione(k.t, riga);
    ASSERT_EQ(lettura.errore, "");
    EXPECT_EQ(lettura.altraVersione, k.versioneRiga != k.attuale);
    EXPECT_EQ(lettura.da, k.da);
    EXPECT_EQ(lettura.a, k.a);
    EXPECT_EQ(lettura.mancanti, k.mancanti);
    EXPECT_EQ(lettura.ignorati, k.ignorati);
    Memorizza(k.t, k.n, lettura);
    // Snapshot of the result, since the globals are reused for the expected side.
    const auto letto = std::make_unique<TConfigurazione>(Cfg());

    // What the current version's own line of the record, less what the
    // older line lacks, stores.
    Cfg() = *scritto;
    if (k.togliMancanti) k.togliMancanti(Cfg());
    const std::vector<std::string> propria = Valori(k.t, k.n);
    Cfg() = *sopra;
    const LetturaRigaEsportazione attesa = LeggiRigaEsportazione(k.t, propria);
    ASSERT_EQ(attesa.errore, "");
    EXPECT_FALSE(attesa.altraVersione);
    Memorizza(k.t, k.n, attesa);
    // Both reads must leave identical bytes.
    EXPECT_EQ(std::memcmp(letto.get(), &Cfg(), sizeof(TConfigurazione)), 0);
    EXPECT_NE(std::memcmp(letto.get(), sopra.get(), sizeof(TConfigurazione)), 0) << "the line was stored";
  }
}

TEST_F(Esportazione, EveryVersionReadsItsOwnLinesAsItsOwn) {
  // The layouts are worked out at the versions where fields join a line: a
  // version whose line differs from its neighbours' would read its own
  // lines as another version's, or refuse them.
  prova::Popola(Cfg(), 9);
  // Checks every version from 0 to 400 on element 1 of all twenty tables.
  for (uint32_t fw = 0; fw <= 400; ++fw) {
    G().VersioneFirmware = fw;
    for (int t = 1; t <= 20; ++t) {
      const LetturaRigaEsportazione l = LeggiRigaEsportazione(t, Valori(t, 1));
      ASSERT_EQ(l.errore, "") << "firmware " << fw << ", table " << t;
      ASSERT_FALSE(l.altraVersione) << "firmware " << fw << ", table " << t;
      ASSERT_EQ(l.mancanti + l.ignorati, 0u) << "firmware " << fw << ", table " << t;
    }
  }
}

TEST_F(Esportazione, ALineNoVersionWritesIsRefusedAndThePlcKeepsItsOwnRule) {
  G().VersioneFirmware = 310;
  // Nine values match the 101 layout for sensors.
  const std::vector<std::string> a101 = {"1", "2", "3", "4", "5", "6", "7", "8", "Nome"};
  // Laid out as the current version reads it: the remote-control area and
  // the self-exclusion fields empty, the radio number in its own place.
  LetturaRigaEsportazione l = LeggiRigaEsportazione(1, a101);
  EXPECT_EQ(l.valori, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "", "8", "", "", "Nome"}));

  struct Caso {
    int t;
    std::vector<std::string> valori;
    std::string errore;
  };
  // n(k) gives k values of "1". 11 lies between accepted counts, 13 above the largest and 8 below
  // the smallest, each with its own message.
  auto n = [](std::size_t quanti) { return std::vector<std::string>(quanti, "1"); };
  const std::vector<Caso> casi = {
      {1, n(11), "numero di campi non valido (11 invece di 9, 10 o 12)"},
      {1, n(13), "campi in eccesso (13 invece di 9, 10 o 12)"},
      {1, n(8), "campi mancanti (8 invece di 9, 10 o 12)"},
      {3, n(14), "numero di campi non valido (14 invece di 13 o 15)"},
      {2, n(10), "campi in eccesso (10 invece di 9)"},
      {9, n(30), "numero di campi non valido (30 invece di 28, 29, 31 o 38)"},
      // A bad value is named by its place in the line as written.
      {1, {"1", "2", "3", "4", "5", "6", "7", "x", "Nome"}, "campo 8 non valido"},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(k.errore);
    l = LeggiRigaEsportazione(k.t, k.valori);
    EXPECT_EQ(l.errore, k.errore);
    // A refused line gives no values at all.
    EXPECT_TRUE(l.valori.empty());
  }

  // A PLC line: operation and operand, a missing one empty; what follows
  // them is for the reader.
  l = LeggiRigaEsportazione(13, {"7"});
  EXPECT_EQ(l.valori, (std::vector<std::string>{"7", ""}));
  EXPECT_EQ(l.mancanti, 1u);
  EXPECT_FALSE(l.altraVersione);
  // Only operation and operand are kept; the mnemonic, the repeated operand and the name are
  // dropped.
  l = LeggiRigaEsportazione(13, {"5", "3", "OR", "3", "Attesa (0090 secondi)"});
  EXPECT_EQ(l.valori, (std::vector<std::string>{"5", "3"}));
  EXPECT_EQ(l.errore, "");
  // A non-numeric operand is reported as field 2.
  EXPECT_EQ(LeggiRigaEsportazione(13, {"5", "AND"}).errore, "campo 2 non valido");
}

}  // namespace
