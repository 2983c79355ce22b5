/*
 * Drives the firmware-version adaptation through a table of version numbers and checks what it
 * tells a registered listener (which tabs, panels and RF options to show) and the element counts
 * it leaves in the globals. It also checks the text built from a software version and a hardware
 * revision. The listener is added once and fed by AdattaVersioneFirmware for each row. It is then
 * removed, and one last adaptation shows it is no longer reached.
 */
#include <gtest/gtest.h>

#include "main/versione_firmware.h"
#include "model/globali.h"

TEST(VersioneFirmware, EachThresholdSwitchesItsFeaturesAndCounts) {
  struct Caso {
    uint32_t v;
    bool cfgSempre, antimalore, dataOra, autoescl, vitaRF, telecomando, revHw;  // revHw also drives the temporary programs tab
    int aree, orologi, feste, ferie;
  };
  // Each row sits on or just beside a threshold, so a feature is seen off one row before it turns
  // on. For example, 101 turns on the hardware revision and raises feste from 16 to 32 and ferie
  // from 1 to 16, and 102 raises aree and orologi to 32.
  const Caso casi[] = {
      {0, false, false, false, false, false, false, false, 16, 16, 16, 1},
      {100, false, false, false, false, false, false, false, 16, 16, 16, 1},
      {101, false, false, false, false, false, false, true, 16, 16, 32, 16},
      {102, false, false, false, false, false, true, true, 32, 32, 32, 16},
      {104, false, false, false, false, false, true, true, 32, 32, 32, 16},
      {105, false, false, false, false, true, true, true, 32, 32, 32, 16},
      {199, false, false, false, false, true, true, true, 32, 32, 32, 16},
      {200, false, false, false, true, true, true, true, 32, 32, 32, 16},
      {209, false, false, false, true, true, true, true, 32, 32, 32, 16},
      {210, false, false, true, true, true, true, true, 32, 32, 32, 16},
      {322, false, false, true, true, true, true, true, 32, 32, 32, 16},
      {323, false, true, true, true, true, true, true, 32, 32, 32, 16},
      {324, false, true, true, true, true, true, true, 32, 32, 32, 16},
      {325, true, true, true, true, true, true, true, 32, 32, 32, 16},
  };
  NuoviGlobali();
  AdattamentoVersione ricevuto;
  int chiamate = 0;
  // The listener copies each adaptation it receives and counts the calls; the returned id is what
  // RimuoviAdattatoreVersione needs later.
  const int id = AggiungiAdattatoreVersione([&](const AdattamentoVersione& a) {
    ricevuto = a;
    ++chiamate;
  });
  for (const Caso& c : casi) {
    // Tags every failure inside this iteration with the version of its row.
    SCOPED_TRACE(c.v);
    G().VersioneFirmware = c.v;
    AdattaVersioneFirmware();
    EXPECT_EQ(ricevuto.CfgSempreAbilVisibile, c.cfgSempre);
    EXPECT_EQ(ricevuto.TabAntimaloreVisibile, c.antimalore);
    EXPECT_EQ(ricevuto.TabDataOraVisibile, c.dataOra);
    EXPECT_EQ(ricevuto.PanelAutoesclVisibile, c.autoescl);
    EXPECT_EQ(ricevuto.VitaRFAbilitato, c.vitaRF);
    EXPECT_EQ(ricevuto.TelecomandoRFAbilitato, c.telecomando);
    EXPECT_EQ(ricevuto.RevisioneHwVisibile, c.revHw);
    EXPECT_EQ(ricevuto.TabProgrammiOrariTemporaneiVisibile, c.revHw);
    EXPECT_EQ(G().NumAree, c.aree);
    EXPECT_EQ(G().NumOrologi, c.orologi);
    EXPECT_EQ(G().NumFeste, c.feste);
    EXPECT_EQ(G().NumFerie, c.ferie);
  }
  // One notification per AdattaVersioneFirmware call, not one per changed feature.
  EXPECT_EQ(chiamate, static_cast<int>(std::size(casi)));
  RimuoviAdattatoreVersione(id);
  // One more adaptation after removal must leave the count where it was.
  AdattaVersioneFirmware();
  EXPECT_EQ(chiamate, static_cast<int>(std::size(casi))) << "a removed window is no longer called";
}

TEST(VersioneFirmware, VersionText) {
  // The software version splits as hundreds and tens, with the units as revision: 310 gives 3.1
  // revision 0, 1234 gives 12.3 revision 4 and 5 gives 0.0 revision 5. Version 0 gives the
  // not-available text even with hardware 7.
  EXPECT_EQ(CalcolaTestoVersione(310, 2), "HW: 2 - SW: 3.1 - Revisione: 0");
  EXPECT_EQ(CalcolaTestoVersione(1234, 15), "HW: 15 - SW: 12.3 - Revisione: 4");
  EXPECT_EQ(CalcolaTestoVersione(5, 0), "HW: 0 - SW: 0.0 - Revisione: 5");
  EXPECT_EQ(CalcolaTestoVersione(0, 7), "Versione e Revisione NON DISPONIBILE");
}
