/*
 * Tests the global configuration record: its raw byte image, the 1-based range checks on its
 * tables, its length-prefixed texts, the Imposta*Config setters, and the table sizes derived from
 * a firmware version. The image is all zero after NuoviGlobali, and fields are little-endian at
 * fixed offsets. The setters raise DatiModificati only when the value changes, but they call the
 * AggiornaRigaGriglia hook on every call. Every test starts from NuoviGlobali(), so the modified
 * flag, the hook and the element counts begin fresh.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/campi.h"
#include "model/globali.h"

namespace {

class ConfigurazioneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    // The hook counts every row refresh, and the setter tests compare that count with the number
    // of setter calls made.
    G().AggiornaRigaGriglia = [this] { ++aggiornamenti; };
  }
  int aggiornamenti = 0;
};

// A raw view of the record, so a test can check where each field lands in the image.
const uint8_t* Byte(const TConfigurazione& c) { return reinterpret_cast<const uint8_t*>(&c); }

TEST_F(ConfigurazioneTest, RecordStartsAllZeroAndElementsLieAtTheirOffsets) {
  auto& c = G().Configurazione;
  for (size_t i = 0; i < sizeof c; ++i) ASSERT_EQ(Byte(c)[i], 0) << i;

  // Element k of a table starting at B with size S lies at B + (k - 1) x S,
  // and integers are little-endian in the image.
  c.Sensori[5].rele_allarme = 0x1234;
  // Sensori starts at 212 with elements of 58 bytes, so sensor 5 starts at 212 + 4 x 58 = 444 and
  // its field at +46 holds 0x34, with 0x12 in the next byte.
  EXPECT_EQ(Byte(c)[212 + 4 * 58 + 46], 0x34);
  EXPECT_EQ(Byte(c)[212 + 4 * 58 + 47], 0x12);
  c.Utenti[6000].varchi = 0xA1B2C3D4u;
  EXPECT_EQ(Byte(c)[85464 + 5999 * 96 + 88], 0xD4);
  // The record ends at byte 661464, so the last 96-byte user starts at 661464 - 96. Its field at
  // +88 holds 0xD4 at +0 and 0xA1, the top byte, at +3.
  EXPECT_EQ(Byte(c)[661464 - 96 + 88 + 3], 0xA1);  // the last user is the last element of the record
  c.Concentratori[64].tensione = 12.5;
  double d;
  // The double is copied out with memcpy rather than read through a cast pointer, since offset
  // 43736 + 63 x 112 + 104 need not suit a double's alignment.
  std::memcpy(&d, Byte(c) + 43736 + 63 * 112 + 104, 8);
  EXPECT_EQ(d, 12.5);
  c.fuso_orario = -2;
  EXPECT_EQ(Byte(c)[204], 0xFE);
}

TEST_F(ConfigurazioneTest, TablesRefuseElementNumbersOutsideTheirRange) {
  auto& c = G().Configurazione;
  // Element numbers start at 1, so 0 is refused just as 513 is, one past the 512 sensors.
  EXPECT_THROW(c.Sensori[0], std::out_of_range);
  EXPECT_THROW(c.Sensori[513], std::out_of_range);
  EXPECT_NO_THROW(c.Sensori[512]);
  EXPECT_THROW(c.Telefoni[8], std::out_of_range);
}

TEST_F(ConfigurazioneTest, TextsAreLengthPrefixedAndTruncated) {
  auto& s = G().Configurazione.Sensori[1];
  s.descrizione = std::string(50, 'x');
  EXPECT_EQ(s.descrizione.lunghezza, 40);
  EXPECT_EQ(s.descrizione.str(), std::string(40, 'x'));
  // A text field is one length byte plus its capacity: 41 bytes here. So classe, the next field,
  // must still read 0 after a 50-character string is cut to 40.
  EXPECT_EQ(s.classe, 0) << "truncation must not spill into the next field";
  s.descrizione = "Porta";
  EXPECT_EQ(s.descrizione.str(), "Porta");
  // Byte 212 is the length byte of Sensori[1].descrizione, and "Porta" gives 5.
  EXPECT_EQ(Byte(G().Configurazione)[212], 5);
  // A damaged length byte reads as the capacity, never past the field.
  s.descrizione.lunghezza = 200;
  EXPECT_EQ(s.descrizione.str().size(), 40u);
}

TEST_F(ConfigurazioneTest, SettersMarkOnlyChangesButAlwaysRefreshTheRow) {
  auto& c = G().Configurazione;
  c.Sensori[1].classe = 3;
  // The value stored equals the argument, so nothing is marked, yet the row is still refreshed.
  ImpostaByteConfig(3, c.Sensori[1].classe);
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(aggiornamenti, 1);

  ImpostaByteConfig(4, c.Sensori[1].classe);
  EXPECT_EQ(c.Sensori[1].classe, 4);
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(aggiornamenti, 2);

  G().DatiModificati = 0;
  c.Sensori[1].integrazione = 4464;
  // A change is judged on the whole argument, not on the truncated value stored, so the flag is
  // set even though the field keeps 4464.
  ImpostaWordConfig(70000, c.Sensori[1].integrazione);  // 70000 = 0x11170: low 16 bits are 4464
  EXPECT_EQ(c.Sensori[1].integrazione, 4464);
  EXPECT_EQ(G().DatiModificati, 1);

  G().DatiModificati = 0;
  ImpostaByteConfig(256, c.Sensori[1].area);  // 256 differs from 0 though its low byte is 0
  EXPECT_EQ(c.Sensori[1].area, 0);
  EXPECT_EQ(G().DatiModificati, 1);

  G().DatiModificati = 0;
  c.Password[1].aree = 0xFFFFFFFFu;
  ImpostaDWordConfig(0xFFFFFFFFu, c.Password[1].aree);
  EXPECT_EQ(G().DatiModificati, 0);
  ImpostaDWordConfig(5, c.Password[1].aree);
  EXPECT_EQ(c.Password[1].aree, 5u);
  EXPECT_EQ(G().DatiModificati, 1);

  G().DatiModificati = 0;
  c.fuso_orario = -1;
  // A signed byte set to the same negative value counts as unchanged.
  ImpostaByteConfig(-1, c.fuso_orario);
  EXPECT_EQ(G().DatiModificati, 0);
  // Seven setter calls so far, changed or not, give seven refreshes.
  EXPECT_EQ(aggiornamenti, 7);
}

TEST_F(ConfigurazioneTest, SettersWorkWithoutAGridConnected) {
  // With no hook attached, the setter still stores the value and marks the data.
  G().AggiornaRigaGriglia = nullptr;
  ImpostaByteConfig(1, G().Configurazione.Aree[1].programma);
  EXPECT_EQ(G().DatiModificati, 1);
}

struct Conteggi {
  uint32_t versione;
  int aree, orologi, feste, ferie;
};

class ConteggiTest : public ::testing::TestWithParam<Conteggi> {};

TEST_P(ConteggiTest, CountsFollowTheFirmwareVersion) {
  NuoviGlobali();
  const auto& p = GetParam();
  ImpostaNumeriElementi(p.versione);
  EXPECT_EQ(G().NumAree, p.aree);
  EXPECT_EQ(G().NumOrologi, p.orologi);
  EXPECT_EQ(G().NumFeste, p.feste);
  EXPECT_EQ(G().NumFerie, p.ferie);
  EXPECT_EQ(DimensioneTabella(4), p.aree);
  EXPECT_EQ(DimensioneTabella(5), p.orologi);
  EXPECT_EQ(DimensioneTabella(7), p.feste);
  EXPECT_EQ(DimensioneTabella(8), p.ferie);
}

// Versions 0 and 100 give 16 areas, 16 clocks, 16 holidays and 1 holiday period. Version 101
// raises holidays to 32 and periods to 16, and from version 102 areas and clocks are 32 as well.
// Each case is named after its version.
INSTANTIATE_TEST_SUITE_P(Versioni, ConteggiTest,
                         ::testing::Values(Conteggi{0, 16, 16, 16, 1}, Conteggi{100, 16, 16, 16, 1},
                                           Conteggi{101, 16, 16, 32, 16}, Conteggi{102, 32, 32, 32, 16},
                                           Conteggi{323, 32, 32, 32, 16}),
                         [](const auto& info) { return "firmware" + std::to_string(info.param.versione); });

TEST(DimensioneTabella, FixedTablesAndSingleRecords) {
  NuoviGlobali();
  // Sizes indexed by table number 0 to 20, with 0 for a number that has no table. Tables 4, 5, 7
  // and 8 show the version-dependent counts as NuoviGlobali leaves them: 16, 16, 16 and 1.
  const int attese[] = {0, 512, 256, 64, 16, 16, 0, 16, 1, 0, 16, 32, 256, 1000, 256, 7, 3, 32, 6000, 32, 0};
  for (int t = 0; t <= 20; ++t) EXPECT_EQ(DimensioneTabella(t), attese[t]) << t;
  // A table number past the last known one also gives 0.
  EXPECT_EQ(DimensioneTabella(21), 0);
}

}  // namespace
