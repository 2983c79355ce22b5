// The measuring replies of the board: power (S), inputs (T), connections (L),
// statistics (C) and calibration readings (n), as tables of vectors.

#include <gtest/gtest.h>

#include "console/core/pagine_misure.h"

namespace {

// 9 measures, supply state, 5 timings, 8 flags (the first is flag 8).
std::string RispostaS(const std::string& stato = "ON  ", const std::string& tempi = "0064 FFFF 000A 0000 0190 ",
                      const std::string& flag = "NAx.AN A") {
  // The nine four-digit measures come first, each followed by a blank; then come the state, a
  // blank, the timings, which end with their own blank, and the eight flag characters.
  return "1385 0000 1370 1360 1350 1340 1330 0125 0050 " + stato + " " + tempi + flag;
}

TEST(DecodificaS, MisureTempiEFlag) {
  MisureConsole m;
  VistaAlimentazione v;
  std::string s = RispostaS();
  // The measures take 45 characters, the state and its blank 5, the timings 25 and the flags 8,
  // which gives the 83 asserted here.
  ASSERT_EQ(s.size(), 83u);
  // The 41.25 passed in is the CPU temperature; it appears only in the text of flag 6, with one
  // decimal.
  ASSERT_TRUE(DecodificaS(s, 41.25f, m, v));
  // Measures in hundredths are shown in five characters, so 1385 becomes 13.85. Measure 8 reads
  // 0125 as thousandths, and measure 9 stays a whole number.
  EXPECT_EQ(v.misure[0], "13.85");
  EXPECT_EQ(v.misure[1], " 0.00");
  EXPECT_EQ(v.misure[7], "0.125");
  EXPECT_EQ(v.misure[8], "   50");
  EXPECT_DOUBLE_EQ(m.MisureAnalogiche[2], 13.70);
  // Only the state text ON followed by two blanks gives a green background with black text.
  EXPECT_EQ(v.sfondoStato, 0x00FF00u);
  EXPECT_EQ(v.coloreStato, 0x000000u);
  // FFFF is an absent timing: -100, shown as -1.00.
  EXPECT_EQ(m.Temporizzazioni[1], -100);
  // Timings are hexadecimal hundredths, right-aligned in six characters: 0064 is 100, shown as
  // 1.00, and 0190 is 400, shown as 4.00.
  EXPECT_EQ(v.tempi[0], "  1.00");
  EXPECT_EQ(v.tempi[1], " -1.00");
  EXPECT_EQ(v.tempi[2], "  0.10");
  EXPECT_EQ(v.tempi[4], "  4.00");
  struct Caso {
    int flag;
    uint32_t sfondo, colore;
  } casi[] = {
      {8, 0x808080, 0xFFFFFF},  // 'N'
      {7, 0x0000FF, 0x00FFFF},  // 'A'
      {5, 0x00FF00, 0x000000},  // '.'
      {4, 0x0000FF, 0x00FFFF},  // 'A'
      {6, 0xFFFF00, 0x000000},  // CPU temperature whatever its character
      {2, 0x00FF00, 0x000000},  // ' '
      {1, 0x0000FF, 0x00FFFF},  // 'A'
  };
  // The flag text runs from the last flag down, so character k of NAx.AN A belongs to flag 8 - k.
  // Flag n is stored at index n - 1.
  for (const auto& c : casi) {
    EXPECT_EQ(v.flag[c.flag - 1].sfondo, c.sfondo) << c.flag;
    EXPECT_EQ(v.flag[c.flag - 1].colore, c.colore) << c.flag;
  }
  EXPECT_EQ(v.flag[5].testo, "Temperatura CPU: 41.2");
}

TEST(DecodificaS, StatoAlimentazioneECampiErrati) {
  struct Caso {
    std::string stato;
    uint32_t sfondo;
  } stati[] = {{"ON  ", 0x00FF00}, {"ON 1", 0x0000FF}, {"OFF ", 0x0000FF}, {" ON ", 0x0000FF}};
  // Any other state text gives blue, even when a blank is moved or a digit is added.
  for (const auto& c : stati) {
    MisureConsole m;
    VistaAlimentazione v;
    ASSERT_TRUE(DecodificaS(RispostaS(c.stato), 0, m, v));
    EXPECT_EQ(v.sfondoStato, c.sfondo) << c.stato;
  }
  // A field that is not a number is a bad reply; what came before it stays.
  MisureConsole m;
  VistaAlimentazione v;
  std::string s = RispostaS();
  // Measures start every five characters, so index 20 is the first digit of measure 5.
  s[20] = 'X';  // measure 5
  EXPECT_FALSE(DecodificaS(s, 0, m, v));
  EXPECT_EQ(v.misure[3], "13.60");
  EXPECT_EQ(v.misure[4], "");
  // A non-hexadecimal timing digit, a reply shorter than 83 characters and an empty reply are each
  // rejected.
  EXPECT_FALSE(DecodificaS(RispostaS("ON  ", "00G4 FFFF 000A 0000 0190 "), 0, m, v));
  EXPECT_FALSE(DecodificaS(RispostaS().substr(0, 80), 0, m, v));
  EXPECT_FALSE(DecodificaS("", 0, m, v));
}

TEST(DecodificaT, ResistenzaEStati) {
  struct Caso {
    int lettura;
    const char* testo;
  } resistenze[] = {{4001, "(R: aperto)"}, {4095, "(R: aperto)"}, {4000, "(R: 162500)"}, {2048, "(R: 3900)"},
                    {0, "(R: 0)"},         {1, "(R: 1)"},          {1024, "(R: 1300)"},  {3, "(R: 3)"}};
  // Readings above 4000 show the input as open. The other expected texts fit 3900·x/(4096−x)
  // rounded; for example, 1024 gives 3900·1024/3072 = 1300.
  for (const auto& c : resistenze) EXPECT_EQ(TestoResistenza(c.lettura), c.testo) << c.lettura;

  MisureConsole m;
  std::array<VistaIngresso, 8> v;
  // Each input is four decimal digits of reading, one digit of state and a blank, so 8 inputs take
  // 48 characters. For example, 40010 is reading 4001 with state 0.
  std::string t = "40010 40002 20483 00004 12347 99998 00009 10241 ";
  ASSERT_EQ(t.size(), 48u);
  ASSERT_TRUE(DecodificaT(t, m, v));
  struct Atteso {
    int valore, stato;
    uint32_t colore;
    const char* testo;
  } attesi[] = {
      {4001, 0, 0x00FF00, "RIP\r\nMis: 4001\r\n(R: aperto)"}, {4000, 2, 0x0000FF, "ALL\r\nMis: 4000\r\n(R: 162500)"},
      {2048, 3, 0xC0C0C0, "???\r\nMis: 2048\r\n(R: 3900)"},   {0, 4, 0x0000EC, "MAN\r\nMis: 0\r\n(R: 0)"},
      {1234, 7, 0xF200F2, "GUA\r\nMis: 1234\r\n(R: 1682)"},  {9999, 8, 0xFF00FF, "TAG\r\nMis: 9999\r\n(R: aperto)"},
      {0, 9, 0xC0C0C0, "???\r\nMis: 0\r\n(R: 0)"},            {1024, 1, 0xF200F2, "COR\r\nMis: 1024\r\n(R: 1300)"},
  };
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(m.ValoriIngressi[i], attesi[i].valore) << i;
    EXPECT_EQ(m.StatiIngressi[i], attesi[i].stato) << i;
    EXPECT_EQ(v[i].colore, attesi[i].colore) << i;
    EXPECT_EQ(v[i].testo, attesi[i].testo) << i;
  }
  EXPECT_FALSE(DecodificaT(t.substr(0, 40), m, v));
  // Index 10 is the state digit of the second input, so a letter there rejects the reply.
  t[10] = 'x';
  EXPECT_FALSE(DecodificaT(t, m, v));
}

TEST(DecodificaL, RigaPerScostamentoDallaPorta) {
  struct Caso {
    const char* dati;
    std::array<const char*, 3> righe;
    bool buona = true;
  } casi[] = {
      {"7D0|0100A8C0|4|7D1|0200A8C0|1|7D2|0300A8C0|A|",
       {"Primaria;2000;192.168.0.1;ESTABLISHED", "Secondaria;2001;192.168.0.2;LISTEN",
        "Console;2002;192.168.0.3;TIME_WAIT"}},
      // port + 3 selects no row; a port below the board's too.
      {"7D3|0100A8C0|4|7CF|0100A8C0|4|7D2|6400A8C0|B|",
       {"Primaria;", "Secondaria;", "Console;2002;192.168.0.100;???"}},
      // a missing or invalid port is skipped
      {"|0100A8C0|4|zz|0100A8C0|4|7D0|0|0|", {"Primaria;2000;0.0.0.0;CLOSED", "Secondaria;", "Console;"}},
      // fewer entries: the rest keep their start text
      {"7D1|0A00000A|2|", {"Primaria;", "Secondaria;2001;10.0.0.10;SYN_SENT", "Console;"}},
      {"", {"Primaria;", "Secondaria;", "Console;"}},
      // a bad address of a selected row is a bad reply
      {"7D0|XYZ|4|", {"Primaria;", "Secondaria;", "Console;"}, false},
  };
  for (const auto& c : casi) {
    std::array<std::string, 3> righe;
    // Each entry is three |-terminated hexadecimal fields: port, address and state. The row is the
    // port minus the board's 2000 (7D0). Address bytes are shown lowest first, so 0100A8C0 is
    // 192.168.0.1.
    EXPECT_EQ(DecodificaL(c.dati, 2000, righe), c.buona) << c.dati;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(righe[i], c.righe[i]) << c.dati;
  }
}

TEST(DecodificaCeN, ContatoriEMisureDiCalibrazione) {
  std::array<std::string, 11> cont;
  // The reply holds eleven four-digit decimal counters (44 characters), shown without leading
  // zeros. A length of 43 or a hexadecimal letter rejects it.
  ASSERT_TRUE(DecodificaC("00010002003004000005000600070008000900100011", cont));
  const char* attesi[] = {"1", "2", "30", "400", "5", "6", "7", "8", "9", "10", "11"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(cont[i], attesi[i]);
  EXPECT_FALSE(DecodificaC("0001000200300400000500060007000800090010001", cont));
  EXPECT_FALSE(DecodificaC("0001000200300400000500060007000800090010001A", cont));

  MisureConsole m;
  std::array<std::string, 7> mis;
  // The seven fields are four-digit hundredths, each shown in five characters, so 0010 becomes
  // 0.10 with a leading blank.
  ASSERT_TRUE(DecodificaN("1430 0010 1385 1200 0000 9999 0001", m, mis));
  const char* misure[] = {"14.30", " 0.10", "13.85", "12.00", " 0.00", "99.99", " 0.01"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(mis[i], misure[i]) << i;
  EXPECT_DOUBLE_EQ(m.MisureAnalogiche[0], 14.30);
  EXPECT_FALSE(DecodificaN("1430 0010 1385 1200 0000 9999 000", m, mis));
  EXPECT_FALSE(DecodificaN("1430 0010 13 5 1200 0000 9999 0001", m, mis));
}

}  // namespace

namespace {
TEST(Calibrazione, ValoreInCentesimiSoloNelCampo) {
  struct Caso {
    double volt;
    int valore;
  } casi[] = {{14.25, 1425}, {14.10, 1410}, {14.50, 1450}, {14.304, 1430}, {14.096, 1410},
              {14.09, 0},    {14.51, 0},    {13.85, 0},    {0, 0},         {-14.3, 0}};
  // Volts are rounded to hundredths before the 14.10–14.50 range is checked. So 14.096 gives 1410
  // and is kept, while 14.09 gives 1409, falls outside the range and yields 0.
  for (const auto& c : casi) EXPECT_EQ(ValoreCalibrazioneDa(c.volt), c.valore) << c.volt;
}
}  // namespace
