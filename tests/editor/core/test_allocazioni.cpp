// The sensor allocation map: who takes each of the 512 numbers, and how the
// grid cells show it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/allocazioni.h"
#include "model/globali.h"

namespace {

constexpr uint32_t Bianco = 0xFFFFFF, Nero = 0x000000, Blu = 0xFF0000, Faccia = 0xF0F0F0, VerdeScuro = 0x00C800,
                   Lime = 0x00FF00, Acqua = 0xFFFF00, Rosso = 0x0000FF, RossoScuro = 0x0000C8, Giallo = 0x00FFFF;

void Concentratore(TConfigurazione& c, int k, uint8_t tipo, uint16_t primo) {
  c.Concentratori[k].tipo = tipo;
  c.Concentratori[k].primosensore = primo;
}
void Radio(TConfigurazione& c, int s, uint16_t numero) {
  c.Sensori[s].flags = 0x80;
  c.Sensori[s].numero_RF = numero;
}
void Rilancio(TConfigurazione& c, int o, uint16_t fisica, uint8_t associate, bool rilancio = true) {
  c.Uscite[o].flags = rilancio ? 0x100 : 0;
  c.Uscite[o].uscita_fisica = fisica;
  c.Uscite[o].associate = associate;
}

// Concentrators side by side, overlapping each other, the panel's own
// inputs, radio sensors, relays and the foreign block; boards that claim
// nothing (no inputs, first sensor 0 or beyond 512).
std::unique_ptr<TConfigurazione> Impianto() {
  auto c = std::make_unique<TConfigurazione>();
  Concentratore(*c, 1, 1, 17);   // 8 inputs 17..24
  Concentratore(*c, 2, 2, 25);   // 8 inputs 25..32
  Concentratore(*c, 3, 3, 30);   // 16 inputs 30..45, 30..32 taken twice
  Concentratore(*c, 4, 6, 50);   // no inputs
  Concentratore(*c, 5, 1, 0);    // no first sensor
  Concentratore(*c, 6, 1, 600);  // beyond the table
  Concentratore(*c, 7, 4, 100);  // over two radio sensors
  Concentratore(*c, 8, 1, 508);  // cut at 512
  Concentratore(*c, 9, 5, 1);    // over the panel's own inputs
  Concentratore(*c, 10, 1, 305); // then overlapped by the foreign block
  Radio(*c, 10, 4);              // below 17: not a radio number
  Radio(*c, 100, 7);
  Radio(*c, 101, 0);
  Radio(*c, 150, 3);
  Radio(*c, 160, 0);
  Rilancio(*c, 5, 200, 2);
  Rilancio(*c, 6, 201, 1);
  Rilancio(*c, 7, 511, 3);
  Rilancio(*c, 8, 220, 2, false);
  Rilancio(*c, 9, 10, 1);
  c->tipo_alieno = 1;
  c->offset_alieno = 300;
  c->numero_alieno = 10;
  c->Sensori[17].descrizione = "Porta ingresso";
  return c;
}

struct Blocco {
  int primo, ultimo;
  int32_t valore;
};

TEST(Allocazioni, ProprietarioDiOgniSensore) {
  const auto c = Impianto();
  MappaAllocazioneT m;
  CalcolaAllocazioni(*c, m);

  // Everything not listed is free.
  const std::vector<Blocco> attesi = {
      {1, 8, -19},      {9, 16, 2},       {17, 24, 3},     {25, 29, 4},    {30, 32, -7},   {33, 45, 7},
      {100, 101, -15},  {102, 107, 15},   {150, 150, 132}, {160, 160, 132}, {200, 200, 134}, {201, 201, 138},
      {202, 202, 140},  {300, 304, 131},  {305, 309, -131}, {310, 312, 21}, {508, 510, 17},   {511, 512, -17},
  };
  std::vector<int32_t> atteso(513, 0);
  for (const auto& b : attesi)
    for (int s = b.primo; s <= b.ultimo; ++s) atteso[s] = b.valore;
  for (int s = 1; s <= 512; ++s) EXPECT_EQ(m[s], atteso[s]) << "sensore " << s;
}

TEST(Allocazioni, CelleDellaGriglia) {
  NuoviGlobali();
  auto c = Impianto();
  MappaAllocazioneT m;
  CalcolaAllocazioni(*c, m);

  struct Caso {
    int sensore;
    std::string testo;
    uint32_t sfondo, colore;
  };
  const std::vector<Caso> casi = {
      {5, "5 (9)", RossoScuro, Giallo},        // claimed twice, odd parity
      {12, "12 (c)", Lime, Blu},               // panel's own input
      {17, "17 (1)", VerdeScuro, Bianco},      // concentrator 1, odd parity
      {25, "25 (2)", Lime, Blu},               // concentrator 2, even parity
      {31, "31 (3)", RossoScuro, Giallo},
      {40, "40 (3)", VerdeScuro, Bianco},
      {100, "100 (7)", RossoScuro, Giallo},
      {150, "150 (WRL)", Acqua, Nero},
      {160, "160 (n.a.)", Acqua, Nero},
      {200, "200 (ril)", Acqua, Nero},
      {201, "201 (ril)", Rosso, Nero},          // relaying sensor already taken
      {202, "202 (ass)", Rosso, Nero},          // associated sensor already taken
      {203, "203", Faccia, Blu},                // free
      {300, "300(alien)", VerdeScuro, Bianco},
      {305, "305 (65)", RossoScuro, Giallo},
      {510, "510 (8)", VerdeScuro, Bianco},
      {512, "512 (8)", RossoScuro, Giallo},    // a relay first, then concentrator 8
  };
  for (const auto& k : casi) {
    const CellaAllocazione cella = CellaGrigliaAllocazione((k.sensore - 1) % 16, (k.sensore - 1) / 16, m, *c);
    EXPECT_EQ(cella.sensore, k.sensore);
    EXPECT_EQ(cella.testo, k.testo) << k.sensore;
    EXPECT_EQ(cella.sfondo, k.sfondo) << k.sensore;
    EXPECT_EQ(cella.colore_testo, k.colore) << k.sensore;
    // Red, and only red, marks a number claimed a second time.
    EXPECT_EQ(cella.doppio, k.sfondo == Rosso || k.sfondo == RossoScuro) << k.sensore;
  }

  // A second claim with even parity is plain red, and the associated
  // sensor of a relay in aqua.
  MappaAllocazioneT n{};
  n[40] = -8;
  n[41] = 2 * ProprietarioAssociato;
  EXPECT_EQ(CellaGrigliaAllocazione(7, 2, n, *c).sfondo, Rosso);
  EXPECT_EQ(CellaGrigliaAllocazione(7, 2, n, *c).testo, "40 (4)");
  EXPECT_TRUE(CellaGrigliaAllocazione(7, 2, n, *c).doppio);
  EXPECT_EQ(CellaGrigliaAllocazione(8, 2, n, *c).testo, "41 (ass)");
  EXPECT_EQ(CellaGrigliaAllocazione(8, 2, n, *c).sfondo, Acqua);

  // Beyond 512: white, no text.
  const CellaAllocazione fuori = CellaGrigliaAllocazione(0, 32, m, *c);
  EXPECT_EQ(fuori.testo, "");
  EXPECT_EQ(fuori.sfondo, Bianco);

  EXPECT_EQ(HintSensoreAllocazione(17, *c), "Sensore 17 - Porta ingresso");
  EXPECT_EQ(HintSensoreAllocazione(18, *c), "Sensore 18 - ** nessuna descrizione **");

  // The shared map of the open configuration.
  G().Configurazione = *c;
  CalcolaAllocazioni();
  EXPECT_EQ(G().StrumentiEditor.Allocazione.MappaAllocazione, m);
}

TEST(Allocazioni, ImpiantoVuotoSoloSchedaCentrale) {
  const auto c = std::make_unique<TConfigurazione>();
  MappaAllocazioneT m;
  m.fill(77);
  CalcolaAllocazioni(*c, m);
  for (int s = 1; s <= 512; ++s) {
    const CellaAllocazione cella = CellaGrigliaAllocazione((s - 1) % 16, (s - 1) / 16, m, *c);
    if (s <= 16) {
      EXPECT_EQ(cella.testo, std::to_string(s) + " (c)");
      EXPECT_EQ(cella.sfondo, Lime);
    } else {
      EXPECT_EQ(cella.testo, std::to_string(s));
      EXPECT_EQ(cella.sfondo, Faccia);
    }
  }
}

TEST(Allocazioni, RecordDiByte0xFFNonEsceDallaMappa) {
  auto c = std::make_unique<TConfigurazione>();
  std::memset(c.get(), 0xFF, sizeof *c);
  MappaAllocazioneT m;
  CalcolaAllocazioni(*c, m);
  for (int s = 1; s <= 512; ++s) (void)CellaGrigliaAllocazione((s - 1) % 16, (s - 1) / 16, m, *c);
  EXPECT_EQ(m[0], 0);
}

}  // namespace
