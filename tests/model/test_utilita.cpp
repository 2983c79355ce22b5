/*
 * Exercises the text utilities: field cutters that consume a string up to a separator, address and
 * MAC formatting, and conversion between panel seconds and date text. It also covers sensor wiring
 * descriptions built from the concentrator configuration and the choice between direct and
 * external panel address. Tests that touch the shared globals call NuoviGlobali first, so each
 * starts from fresh state.
 */
#include <gtest/gtest.h>

#include "model/globali.h"
#include "model/utilita.h"

namespace {

// One table-driven case: the starting text, the cutter under test, its expected value and what
// must remain of the text.
struct CasoCampo {
  const char* nome;
  std::string s;
  // what each cutter returns and what is left of s
  std::function<int64_t(std::string&)> taglia;
  int64_t atteso;
  std::string resto;
};

// A "$" prefix selects hexadecimal parsing and "" decimal. A bad or empty field still consumes
// through the separator and yields 0, or -1 for the Def, Intero and Ottetto cutters; with no
// separator nothing is consumed. 4294967296 is 2^32: the 32-bit cutter rejects it, while the
// 64-bit one keeps its low 32 bits, which are 0.
TEST(Utilita, FieldCutters) {
  const std::vector<CasoCampo> casi = {
      {"hex", "1A|rest", [](std::string& s) { return EstraiCampoIntero("$", '|', s); }, 26, "rest"},
      {"hex empty", "|rest", [](std::string& s) { return EstraiCampoIntero("$", '|', s); }, 0, "rest"},
      {"hex invalid", "zz|rest", [](std::string& s) { return EstraiCampoIntero("$", '|', s); }, 0, "rest"},
      {"hex no sep", "1A", [](std::string& s) { return EstraiCampoIntero("$", '|', s); }, 0, "1A"},
      {"dec", "-42|x", [](std::string& s) { return EstraiCampoIntero("", '|', s); }, -42, "x"},
      {"dec overflow", "4294967296|x", [](std::string& s) { return EstraiCampoIntero("", '|', s); }, 0, "x"},
      {"int64 ffffffff", "FFFFFFFF|", [](std::string& s) { return int64_t(EstraiCampoInt64("$", '|', s)); }, 0xFFFFFFFFll, ""},
      {"int64 dec big", "4294967295|", [](std::string& s) { return int64_t(EstraiCampoInt64("", '|', s)); }, 0xFFFFFFFFll, ""},
      {"int64 low bits", "4294967296|", [](std::string& s) { return int64_t(EstraiCampoInt64("", '|', s)); }, 0, ""},
      {"int64 no sep", "12", [](std::string& s) { return int64_t(EstraiCampoInt64("", '|', s)); }, 0, "12"},
      {"def ok", "7;r", [](std::string& s) { return EstraiCampoInteroDef("", ';', s); }, 7, "r"},
      {"def empty", ";r", [](std::string& s) { return EstraiCampoInteroDef("", ';', s); }, -1, "r"},
      {"def no sep", "7", [](std::string& s) { return EstraiCampoInteroDef("", ';', s); }, -1, "7"},
      {"intero", "12/3", [](std::string& s) { return EstraiIntero('/', s); }, 12, "3"},
      {"intero bad", "1x/3", [](std::string& s) { return EstraiIntero('/', s); }, -1, "3"},
      {"intero no sep", "12", [](std::string& s) { return EstraiIntero('/', s); }, -1, "12"},
      {"ottetto", "192.168", [](std::string& s) { return EstraiOttettoIP(s); }, 192, "168"},
      {"ottetto 256", "256.1", [](std::string& s) { return EstraiOttettoIP(s); }, -1, "1"},
      {"ottetto missing", "168", [](std::string& s) { return EstraiOttettoIP(s); }, -1, "168"},
      {"ottetto empty", ".1", [](std::string& s) { return EstraiOttettoIP(s); }, -1, "1"},
  };
  for (const auto& c : casi) {
    // Each case cuts a fresh copy, so the table itself is never modified.
    std::string s = c.s;
    EXPECT_EQ(c.taglia(s), c.atteso) << c.nome;
    EXPECT_EQ(s, c.resto) << c.nome;
  }
  std::string s = "abc|def|";
  EXPECT_EQ(EstraiCampo('|', s), "abc");
  EXPECT_EQ(EstraiCampo('|', s), "def");
  EXPECT_EQ(s, "");
  s = "tail";
  // A trailing field with no separator is not returned and stays in place.
  EXPECT_EQ(EstraiCampo('|', s), "");
  EXPECT_EQ(s, "tail");
}

TEST(Utilita, AddressTexts) {
  // Bytes are taken from most to least significant: 0xC0, 0xA8, 0x10, 0x64 give 192.168.16.100.
  EXPECT_EQ(IPToStr(0xC0A81064), "192.168.16.100");
  EXPECT_EQ(IPToStr(0), "0.0.0.0");
  // Each half supplies three bytes; the hex form pads every byte to two digits, the decimal form
  // does not.
  EXPECT_EQ(MACToStrHex(0x0050C2, 0x0A0B0C), "00.50.C2.0A.0B.0C");
  EXPECT_EQ(MACToStrDec(0x0050C2, 0x0A0B0C), "0.80.194.10.11.12");
  EXPECT_EQ(MACToStrHex(0xFF0050C2, 0), "00.50.C2.00.00.00") << "only the low 24 bits of each half count";
}

TEST(Utilita, PanelClockToText) {
  NuoviGlobali();
  // Seconds count from 01-01-1990. 59 days is 31 + 28, which lands on 1 March 1990, and two years
  // plus 59 days reaches 29 February 1992 because 1992 is a leap year.
  EXPECT_EQ(SecondiToDataOra(0), "01-01-1990 00:00:00");
  EXPECT_EQ(SecondiToDataOra(86400u * 59), "01-03-1990 00:00:00");
  EXPECT_EQ(SecondiToDataOra(86400u * (365 * 2 + 31 + 28)), "29-02-1992 00:00:00");
  EXPECT_EQ(SecondiToDataOra(86400u * (365 * 2 + 31 + 28) + 3600 * 13 + 60 * 5 + 9), "29-02-1992 13:05:09");
  EXPECT_EQ(SecondiToDataOra(0xFFFFFFFFu), "06-02-2126 06:28:15");
  // Converting also rewrites a TransizioneEvento of 2 to 1, while 3 is left as it is.
  G().TransizioneEvento = 2;
  SecondiToDataOra(0);
  EXPECT_EQ(G().TransizioneEvento, 1);
  G().TransizioneEvento = 3;
  SecondiToDataOra(0);
  EXPECT_EQ(G().TransizioneEvento, 3);
}

TEST(Utilita, TextToPanelClock) {
  NuoviGlobali();
  struct {
    const char* testo;
    int32_t valido;
  } casi[] = {{"29/2/1991 10:00:00", 0}, {"1/1/2100 0:0:0", 0},  {"31/12/1989 23:59:59", 0},
              {"32/1/2000 0:0:0", 0},    {"1/13/2000 0:0:0", 0}, {"1/1/2000 24:0:0", 0},
              {"1/1/2000 0:60:0", 0},    {"1/1/2000 0:0:60", 0}, {"1/1/2000 0:0:", 0},
              {"a/1/2000 0:0:0", 0},     {"", 0},                {"1/1/2000", 0}};
  // Every text here is rejected: 29/2 in a non-leap year, dates before 1990 or from 2100,
  // out-of-range fields, a missing field and a missing time part. A rejected text returns 0 and
  // leaves the sentinel 77 in ValoreDataOra.
  for (const auto& c : casi) {
    G().ValoreDataOra = 77;
    EXPECT_EQ(DataOraToSecondi(c.testo), c.valido) << c.testo;
    EXPECT_EQ(G().ValoreDataOra, 77u) << c.testo;
  }
  // Success returns 1 and stores the seconds; the last second of 2099 converts back to the same
  // text.
  ASSERT_EQ(DataOraToSecondi("1/1/1990 0:0:0"), 1);
  EXPECT_EQ(G().ValoreDataOra, 0u);
  ASSERT_EQ(DataOraToSecondi("29/2/1992 13:05:09"), 1);
  EXPECT_EQ(G().ValoreDataOra, 86400u * (365 * 2 + 31 + 28) + 3600 * 13 + 60 * 5 + 9);
  ASSERT_EQ(DataOraToSecondi("31/12/2099 23:59:59"), 1);
  EXPECT_EQ(SecondiToDataOra(G().ValoreDataOra), "31-12-2099 23:59:59");
}

// Concentrator slots for the wiring tests: slot 3 starts at sensor 33, slot 5 at 100, slot 6 is
// unconfigured and slot 7 starts at 300.
class ConcentratoriTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    auto& c = G().Configurazione.Concentratori;
    c[3].tipo = 2;
    c[3].primosensore = 33;
    c[5].tipo = 3;
    c[5].primosensore = 100;
    c[6].tipo = 0;  // not configured: occupies nothing
    c[6].primosensore = 200;
    c[7].tipo = 7;
    c[7].primosensore = 300;
  }
};

// Sensor 0 has no text, 1-8 are virtual and 9-16 are board inputs. Higher numbers belong to the
// slot whose range holds them: 33-40 are slot 3's eight inputs, 115 is input 16 of slot 5 (100 +
// 15) and 116 is past it. Slot 6 has type 0, so 200 is unassociated. A second argument of 0 keeps
// only the input part.
TEST_F(ConcentratoriTest, SensorWiringDescriptions) {
  struct {
    int32_t n;
    uint8_t conc;
    const char* atteso;
  } casi[] = {
      {0, 1, ""},
      {1, 1, "sensore virtuale della VIZOZAR"},
      {8, 0, "sensore virtuale della VIZOZAR"},
      {9, 1, "Ingresso 1 della scheda VIZOZAR"},
      {16, 1, "Ingresso 8 della scheda VIZOZAR"},
      {17, 1, "Non associato a conc."},
      {33, 1, "Conc. 3: DEDAZI Ingr. 1"},
      {40, 1, "Conc. 3: DEDAZI Ingr. 8"},
      {40, 0, "Ingr. 8"},
      {41, 1, "Non associato a conc."},
      {115, 1, "Conc. 5: ZORODAD Ingr. 16"},
      {116, 1, "Non associato a conc."},
      {200, 1, "Non associato a conc."},
      {301, 1, "Conc. 7: ORVEDA-K.MONO Ingr. 2"},
  };
  for (const auto& c : casi) EXPECT_EQ(DescrizioneIngressoSensore(c.n, c.conc), c.atteso) << c.n;
  EXPECT_EQ(NumIngressiConcentratore(5), 16);
  EXPECT_EQ(NumIngressiConcentratore(0), 0);
  // Slot numbers outside the configured range report no inputs, as sensor 513 reports no
  // description.
  EXPECT_EQ(NumIngressiConcentratore(65), 0);
  G().Configurazione.Sensori[12].descrizione = "Finestra";
  EXPECT_EQ(DescrizioneSensore(12), "Finestra");
  EXPECT_EQ(DescrizioneSensore(513), "");
}

TEST_F(ConcentratoriTest, TypeNameIsCutBeforeItsFirstBlank) {
  auto& c = G().Configurazione.Concentratori;
  c[1].tipo = 0;  // "Non configurato" takes no inputs, so no name is ever shown for it
  c[2].tipo = 1;
  c[2].primosensore = 17;
  // Sensor 20 is input 4 of slot 2, which starts at 17.
  EXPECT_EQ(DescrizioneIngressoSensore(20, 1), "Conc. 2: VADEDUD Ingr. 4");
}

// An external address of zero falls back to the direct address, and an external port of zero to
// the direct port; mode 0 ignores both external values.
TEST(Utilita, RouterAddressFallsBackToTheDirectOne) {
  NuoviGlobali();
  auto& c = G().Configurazione;
  c.indirizzo_IP = 0xC0A80001;
  c.porta_TCP = 3000;
  c.indirizzo_IP_esterno = 0;
  c.porta_TCP_esterna = 5000;
  ImpostaIndirizzoCentrale(1);
  EXPECT_EQ(G().IndirizzoIP, "192.168.0.1");
  EXPECT_EQ(G().IndirizzoIPNumerico, 0xC0A80001u);
  EXPECT_EQ(G().PortaTCP, 5000);

  c.indirizzo_IP_esterno = 0x0A000002;
  c.porta_TCP_esterna = 0;
  ImpostaIndirizzoCentrale(1);
  EXPECT_EQ(G().IndirizzoIP, "10.0.0.2");
  EXPECT_EQ(G().PortaTCP, 3000);

  ImpostaIndirizzoCentrale(0);
  EXPECT_EQ(G().IndirizzoIP, "192.168.0.1");
  EXPECT_EQ(G().PortaTCP, 3000);
}

}  // namespace
