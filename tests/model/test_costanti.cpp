/*
 * Checks the model's constant tables against fixed samples. These are the table codes for
 * receiving (31 to 50) and sending (51 to 70), the map from a code back to its table, table names
 * and titles, board-type properties, calendar, PLC mnemonics, gate texts and the CRC-16 lookup
 * table. Each test reads the arrays directly by index, so a change of order or length in any of
 * them shows up here.
 */
#include <gtest/gtest.h>

#include "model/costanti.h"

TEST(Costanti, TableVocabulary) {
  // Table t is received as code 30+t and sent as 50+t; for example table 9 uses 39 and 59, and
  // both codes must map back to 9.
  for (int t = 1; t <= 20; ++t) {
    EXPECT_EQ(CodiciRx[t], 30 + t);
    EXPECT_EQ(CodiciTx[t], 50 + t);
    EXPECT_EQ(TabellaDaCodice[CodiciRx[t]], t);
    EXPECT_EQ(TabellaDaCodice[CodiciTx[t]], t);
  }
  // Codes outside both ranges map to 0. Here 30 is just below the first receive code and 71 just
  // past the last send code.
  for (int c : {0, 30, 71, 99}) EXPECT_EQ(TabellaDaCodice[c], 0) << c;
  EXPECT_EQ(TabellaDaCodice[44], 14);
  EXPECT_EQ(TabellaDaCodice[64], 14);
  EXPECT_EQ(NomiTabelle[7], "festività");
  EXPECT_EQ(NomiTabelle[18], "utenti controllo accessi");
  EXPECT_EQ(TitoliRx[16], " RX configurazione gruppi ditest sensori ");
  EXPECT_EQ(TitoliTx[9], " TX configurazione parametri connessione ");
  // Titles of tables 19 and 20 end without a blank on reception, with one on sending.
  EXPECT_EQ(TitoliRx[19].back(), 'i');
  EXPECT_EQ(TitoliRx[20].back(), 'e');
  EXPECT_EQ(TitoliTx[19].back(), ' ');
  EXPECT_EQ(TitoliTx[20].back(), ' ');
  // Tables 1 to 18 keep the trailing blank on reception as well.
  for (int t = 1; t <= 18; ++t) EXPECT_EQ(TitoliRx[t].back(), ' ') << t;
}

TEST(Costanti, BoardTypes) {
  EXPECT_EQ(TipiConcentratore[3], "ZORODAD");
  EXPECT_EQ(TipiConcentratore[7], "ORVEDA-K.MONO");
  EXPECT_EQ(IngressiPerTipo[3], 16);
  EXPECT_EQ(IngressiPerTipo[6], 0);
  EXPECT_EQ(IngressiMisuraPerTipo[2], 4);
  EXPECT_EQ(IngressiMisuraPerTipo[8], 0);
  EXPECT_EQ(DatiDispositivoPerTipo[8], 1);
  EXPECT_EQ(DatiDispositivoPerTipo[4], 0);
}

TEST(Costanti, CalendarPlcAndAccessTexts) {
  EXPECT_EQ(GiorniMese[0], 0);
  EXPECT_EQ(GiorniMese[2], 29);
  EXPECT_EQ(GiorniMese[12], 31);
  EXPECT_EQ(FesteDefault[2].giorno, 25);
  EXPECT_EQ(FesteDefault[2].mese, 4);
  EXPECT_EQ(FesteDefault[9].giorno, 26);
  EXPECT_EQ(MnemoniciPLC[0], "EOJ");
  EXPECT_EQ(MnemoniciPLC[33], "SC");
  EXPECT_EQ(MnemoniciPLC[41], "NOP");
  EXPECT_EQ(DescrizioniVarcoSingolo[7], "Prolungata apertura varco");
  EXPECT_EQ(DescrizioniVarcoDoppio[2], "Non utilizzato");
  EXPECT_EQ(DescrizioniVarcoDoppio[15], "Prolungata apertura varco 2");
}

TEST(Costanti, Crc16TableIsCrc16Arc) {
  EXPECT_EQ(TabellaCRC16[0], 0x0000);
  EXPECT_EQ(TabellaCRC16[1], 0xC0C1);
  EXPECT_EQ(TabellaCRC16[255], 0x4040);
  // Reflected table-driven update that starts from 0 with no final xor. Each byte is xored into
  // the low byte of the running value to pick an entry, which is then xored with the value shifted
  // right by 8.
  uint16_t crc = 0;
  for (char ch : std::string_view("123456789"))
    crc = static_cast<uint16_t>((crc >> 8) ^ TabellaCRC16[(crc ^ static_cast<uint8_t>(ch)) & 0xFF]);
  // 0xBB3D is the well-known CRC-16/ARC check value for the nine digits.
  EXPECT_EQ(crc, 0xBB3D);
}
