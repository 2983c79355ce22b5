// Rules of the sensors, outputs and concentrators pages that read other
// tables: the physical output's description at the limits of each range.

#include <gtest/gtest.h>

#include <memory>

#include "editor/core/pagina_concentratori.h"
#include "editor/core/pagina_uscite.h"
#include "model/default.h"

namespace {

// Each case gives a physical output number and the text, red flag, position and board the lookup
// must return; the numbers sit on both edges of each range: 0, the first and last of outputs 1–8
// and 9–16, concentrator 5's outputs 17 and 24 (its first sensor is 17, so 17 → position 1 and 24
// → position 8 on board 5), 25 and 26 on the concentrators set just below, then far beyond any
// range.
TEST(RegolePagine, DescrizioneUscitaFisicaAiLimiti) {
  auto c = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*c);
  // Concentrators 2, 3, 6 and 7 each break one condition: not configured, no first sensor, a type
  // without outputs, a type that is not known.
  c->Concentratori[2].tipo = 0;  // not configured: never covers
  c->Concentratori[2].primosensore = 17;
  c->Concentratori[3].tipo = 5;  // configured without a first sensor
  c->Concentratori[3].primosensore = 0;
  c->Concentratori[5].tipo = 2;
  c->Concentratori[5].primosensore = 17;
  c->Concentratori[5].descrizione = "Uno";
  c->Concentratori[6].tipo = 6;  // no outputs
  c->Concentratori[6].primosensore = 25;
  c->Concentratori[7].tipo = 200;  // unknown type
  c->Concentratori[7].primosensore = 26;
  // Sensor 25 gets these flag and RF fields, and the case for output 25 expects the wireless siren
  // text from it.
  c->Sensori[25].flags = 0x80;
  c->Sensori[25].tipo_RF = 0xCF;
  c->Sensori[25].numero_RF = 1;
  struct Caso {
    int p;
    std::string testo;
    bool rosso;
    int posizione, scheda;
  };
  const Caso casi[] = {
      {0, "", false, 0, 0},
      {1, " Uscita 1 su centralina", false, 1, 255},
      {8, " Uscita 8 su centralina", false, 8, 255},
      {9, " Uscita non disponibile", true, 0, 0},
      {16, " Uscita non disponibile", true, 0, 0},
      {17, "Conc. 5 - DEDAZI - Uno - Uscita 1", false, 1, 5},
      {24, "Conc. 5 - DEDAZI - Uno - Uscita 8", false, 8, 5},
      {25, " Sirena wireless", false, 0, 0},
      {26, " Uscita non disponibile", true, 0, 0},
      {513, " Uscita non disponibile", true, 0, 0},
      {65535, " Uscita non disponibile", true, 0, 0},
  };
  // Each expectation prints the output number, so a failure names its case.
  for (const Caso& k : casi) {
    const UscitaFisica u = DescrizioneUscitaFisica(*c, k.p);
    EXPECT_EQ(u.testo, k.testo) << k.p;
    EXPECT_EQ(u.rosso, k.rosso) << k.p;
    EXPECT_EQ(u.posizione, k.posizione) << k.p;
    EXPECT_EQ(u.scheda, k.scheda) << k.p;
  }
}

// MinutiSecondi never caps the minutes: 65535 s = 1092 × 60 + 15, giving "(1092:15)". The matrix
// values fit a + 32 × (b − 1) for a from 1 to 32, e.g. (1, 2) → 33; a first argument of 0 or 33
// gives 0.
TEST(RegolePagine, MinutiSecondiECelleMatrice) {
  EXPECT_EQ(MinutiSecondi(0), "(00:00)");
  EXPECT_EQ(MinutiSecondi(75), "(01:15)");
  EXPECT_EQ(MinutiSecondi(65535), "(1092:15)");
  EXPECT_EQ(ConcentratoreDiCella(1, 2), 33);
  EXPECT_EQ(ConcentratoreDiCella(32, 1), 32);
  EXPECT_EQ(ConcentratoreDiCella(0, 1), 0);
  EXPECT_EQ(ConcentratoreDiCella(33, 1), 0);
  // The concentrator type list depends on the firmware number passed in: 309 gives eight entries.
  EXPECT_EQ(VociTipoConcentratore(309).size(), 8u);
  EXPECT_EQ(VociTipoConcentratore(310).back(), "ROZUROV");
}

}  // namespace
