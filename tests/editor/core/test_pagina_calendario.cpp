// Holiday kinds packed into the month byte and the report rows of the time
// programs, holidays and vacations.

#include <gtest/gtest.h>

#include <memory>

#include "editor/core/pagina_calendario.h"

namespace {

// The month byte keeps the month in its low four bits and the kinds above them: 16 prefestivo, 32
// eseguita, 64 variabile, 128 Pasquetta, as the cases show.
TEST(PaginaCalendario, CaselleDellaFestaSulByteMese) {
  using K = CasellaFesta;
  struct Caso {
    uint8_t prima;
    K casella;
    bool spunta;
    uint8_t dopo;
    CaselleFesta mostrate;  // variabile, prefestivo, pasquetta, eseguita
  };
  // Ticking Pasquetta, Prefestivo or Variabile clears the other two. Eseguita survives every
  // change except Pasquetta, and it is only shown ticked alongside Variabile.
  const Caso casi[] = {
      // Pasquetta on a variable executed holiday of August: only Pasquetta left, month kept.
      {8 | 64 | 32, K::Pasquetta, true, 8 | 128, {false, false, true, false}},
      // Prefestivo on a variable executed holiday: variable cleared, executed kept.
      {3 | 64 | 32, K::Prefestivo, true, 3 | 16 | 32, {false, true, false, true}},
      // Executed on a plain holiday: stored, but the box then shows unticked.
      {5, K::Eseguita, true, 5 | 32, {false, false, false, false}},
      // Unticking Pasquetta leaves a plain holiday.
      {12 | 128, K::Pasquetta, false, 12, {false, false, false, false}},
      {1 | 16 | 32, K::Variabile, true, 1 | 64 | 32, {true, false, false, true}},
      {1 | 128, K::Variabile, true, 1 | 64, {true, false, false, false}},
      {1 | 64 | 32, K::Variabile, false, 1 | 32, {false, false, false, false}},
      {2 | 16, K::Prefestivo, false, 2, {false, false, false, false}},
      {2 | 64, K::Eseguita, true, 2 | 64 | 32, {true, false, false, true}},
      {2 | 64 | 32, K::Eseguita, false, 2 | 64, {true, false, false, false}},
      // Every flag at once (from a file): Pasquetta wins the display.
      {0xFF, K::Eseguita, true, 0xFF, {false, false, true, false}},
  };
  for (const Caso& c : casi) {
    const uint8_t dopo = MeseConCasella(c.prima, c.casella, c.spunta);
    EXPECT_EQ(dopo, c.dopo) << int(c.prima) << " " << int(c.casella) << " " << c.spunta;
    EXPECT_EQ(CaselleDiFesta(dopo), c.mostrate) << int(c.prima) << " " << int(c.casella);
  }
  // MeseConMese replaces only the low nibble, so 8|64|32 with month 2 gives 2|64|32, and month 0
  // leaves just the flags.
  EXPECT_EQ(MeseConMese(8 | 64 | 32, 2), 2 | 64 | 32);
  EXPECT_EQ(MeseConMese(8 | 128, 0), 128);
}

TEST(PaginaCalendario, RigheReport) {
  auto c = std::make_unique<TConfigurazione>();
  auto& p = c->ProgrammiOrari[4];
  p.mese_inizio = 3;
  p.giorno_inizio = 15;
  // Month 13 has no name, so "fine" becomes "Mese:  Giorno:2" with an empty name between the
  // blanks.
  p.mese_fine = 13;
  p.giorno_fine = 2;
  p.ferie = 5;
  // Days 0..8 are do, lu, ma, me, gi, ve, sa, fe, pf; straordinario is d % 8, so pf gets 0.
  for (int d = 0; d < 9; ++d) {
    p.giorni[d].orologio = static_cast<uint8_t>(d + 1);
    p.giorni[d].straordinario = static_cast<uint8_t>(d % 8);
  }
  const std::map<std::string, std::string> programma = {
      {"nome", "4"},     {"inizio", "Mese: Marzo Giorno:15"}, {"fine", "Mese:  Giorno:2"},
      {"or_do", "1"},    {"or_lu", "2"},  {"or_ma", "3"},  {"or_me", "4"},  {"or_gi", "5"},  {"or_ve", "6"},
      {"or_sa", "7"},    {"or_fe", "8"},  {"or_pf", "9"},  {"st_do", "0"},  {"st_lu", "1"},  {"st_ma", "2"},
      {"st_me", "3"},    {"st_gi", "4"},  {"st_ve", "5"},  {"st_sa", "6"},  {"st_fe", "7"},  {"st_pf", "0"},
  };
  EXPECT_EQ(RigaReportProgrammiOrari(*c, 4), programma);

  auto& t = c->ProgrammiOrariTemporanei[32];
  t.mese_inizio = 0;
  t.giorno_inizio = 0;
  t.giorni[6].orologio = 32;
  t.giorni[0].straordinario = 7;
  // Temporary programs have only the seven weekdays and no "fine" key. Month 0 prints the "* non
  // configurato *" placeholder.
  const std::map<std::string, std::string> temporaneo = {
      {"nome", "32"},  {"inizio", "Mese: * non configurato * Giorno:0"},
      {"or_do", "0"},  {"or_lu", "0"}, {"or_ma", "0"}, {"or_me", "0"}, {"or_gi", "0"}, {"or_ve", "0"}, {"or_sa", "32"},
      {"st_do", "7"},  {"st_lu", "0"}, {"st_ma", "0"}, {"st_me", "0"}, {"st_gi", "0"}, {"st_ve", "0"}, {"st_sa", "0"},
  };
  EXPECT_EQ(RigaReportProgrammiOrariTemporanei(*c, 32), temporaneo);

  // The holiday is {day, month byte}: 8|64 gives August with the variable flag.
  c->Feste[2] = {15, 8 | 64};
  EXPECT_EQ(RigaReportFeste(*c, 2), (std::map<std::string, std::string>{{"nome", "2"},
                                                                        {"giorno", "15"},
                                                                        {"mese", "Agosto"},
                                                                        {"variabile", "Si"},
                                                                        {"pasqua", "No"},
                                                                        {"eseguita", "No"}}));
  // 4|128|16 reports "pasqua" as "Si" even with the prefestivo bit also set.
  c->Feste[3] = {1, 4 | 128 | 16};
  EXPECT_EQ(RigaReportFeste(*c, 3).at("pasqua"), "Si");
  // Initialized as start day 1, start month 7, end day 31, end month 8.
  c->Ferie[16] = {1, 7, 31, 8};
  EXPECT_EQ(RigaReportFerie(*c, 16), (std::map<std::string, std::string>{
                                         {"nome", "16"}, {"inizio_g", "1"}, {"inizio_m", "Luglio"}, {"fine_g", "31"}, {"fine_m", "Agosto"}}));
  // Outside the tables: no row.
  for (int n : {0, 33}) {
    EXPECT_TRUE(RigaReportProgrammiOrari(*c, n).empty()) << n;
    EXPECT_TRUE(RigaReportFeste(*c, n).empty()) << n;
  }
  EXPECT_TRUE(RigaReportFerie(*c, 17).empty());
}

}  // namespace
