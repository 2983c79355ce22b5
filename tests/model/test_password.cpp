/*
 * Checks the password scrambling helpers against a byte-by-byte recomputation. Each of the 8
 * stored bytes is the blank-padded clear byte XORed with the low byte of a CRC table entry, picked
 * by the scramble text plus the index. The tests also pin the empty-input, hex-transfer and
 * setting-change behaviour, including what a hex round trip loses.
 */
#include <gtest/gtest.h>

#include "model/costanti.h"
#include "model/password.h"

namespace {

// Two uppercase hex digits per byte, high nibble first: byte 0x3C gives "3C".
std::string Esadecimale(const std::string& s) {
  static const char* c = "0123456789ABCDEF";
  std::string r;
  for (unsigned char b : s) {
    r += c[b >> 4];
    r += c[b & 15];
  }
  return r;
}

TEST(Password, ScrambleFollowsTheCrcTableAndTheIndex) {
  const std::string& t = TestoCodifica();
  ASSERT_EQ(t.size(), 8u);
  std::string s = CodificaPassword("1234", 3);
  ASSERT_EQ(s.size(), 8u);
  const std::string chiaro = "1234    ";
  for (int i = 0; i < 8; ++i) {
    // The table index wraps at 256: a scramble-text byte of 254 with index 3 picks entry 1.
    unsigned k = (static_cast<unsigned char>(t[i]) + 3) % 256;
    EXPECT_EQ(static_cast<unsigned char>(s[i]), static_cast<unsigned char>(chiaro[i]) ^ (TabellaCRC16[k] & 0xFF)) << i;
  }
  EXPECT_EQ(DecodificaPassword(s, 3), "1234    ");
  EXPECT_NE(DecodificaPassword(s, 4), "1234    ");
  EXPECT_NE(CodificaPassword("1234", 4), s);
  // 257 % 256 = 1, so both calls pick the same table entries.
  EXPECT_EQ(CodificaPassword("1234", 257), CodificaPassword("1234", 1)) << "only the index mod 256 matters";
  // Clear text longer than 8 characters is cut to 8.
  EXPECT_EQ(DecodificaPassword(CodificaPassword("1234567890", 9), 9), "12345678");
}

TEST(Password, TransferScramblingHasNoIndex) {
  std::string s = CodificaPasswordTrasmissione("405917");
  EXPECT_EQ(s, CodificaPassword("405917", 0));
  EXPECT_EQ(DecodificaPasswordRicezione(s), "405917  ");
}

TEST(Password, EmptyCodeStaysEmptyEverywhere) {
  EXPECT_EQ(CodificaPassword("", 1), "");
  EXPECT_EQ(DecodificaPassword("", 1), "");
  EXPECT_EQ(CodificaPasswordTrasmissione(""), "");
  EXPECT_EQ(DecodificaPasswordRicezione(""), "");
  EXPECT_EQ(PasswordToHex("", 1), "");
  std::string t = "|resto";
  EXPECT_EQ(HexToPassword(t, 1), "");
  EXPECT_EQ(t, "resto") << "only the separator is consumed";
}

TEST(Password, HexFormIsTheScrambledImageOfTheValueInHex) {
  std::string memorizzato = CodificaPassword("255", 12);
  std::string h = PasswordToHex(memorizzato, 12);
  ASSERT_EQ(h.size(), 16u);
  // The hex form is the value 255 rewritten as the 8 hex digits "000000FF", scrambled, then
  // written out as 16 hex characters.
  EXPECT_EQ(h, Esadecimale(CodificaPassword("000000FF", 12)));
  for (char c : h) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
}

TEST(Password, PinRoundTripThroughHexLosesLeadingZeros) {
  const char* pin[] = {"0", "7", "0042", "12345678", "99999999", "00000001"};
  for (int k : {1, 255, 256, 6000}) {
    for (const char* p : pin) {
      std::string testo = PasswordToHex(CodificaPassword(p, k), k) + "|dopo";
      // "0042" is expected back as "42": the value survives the hex round trip but its leading
      // zeros do not.
      std::string atteso = std::to_string(std::stoul(p));
      EXPECT_EQ(HexToPassword(testo, k), CodificaPassword(atteso, k)) << p << " " << k;
      EXPECT_EQ(testo, "dopo");
    }
  }
}

TEST(Password, MalformedHexStoresNothing) {
  std::string t = "ZZ00000000000000|x";
  EXPECT_EQ(HexToPassword(t, 1), "");
  EXPECT_EQ(t, "x");
  // Without a separator the whole text is consumed, and still nothing is stored.
  t = "12AB";
  EXPECT_EQ(HexToPassword(t, 1), "");
  EXPECT_EQ(t, "");
}

TEST(Password, ScrambleTextIsASetting) {
  std::string prima = CodificaPassword("1", 1);
  ImpostaTestoCodifica("ABCDEFGH");
  EXPECT_NE(CodificaPassword("1", 1), prima);
  ImpostaTestoCodifica("AB");  // too short: padded, never read past
  EXPECT_EQ(TestoCodifica(), "AB      ");
  // Restoring the default brings back the original scrambling, so later tests see the usual
  // setting.
  ImpostaTestoCodifica(TestoCodificaDefault);
  EXPECT_EQ(CodificaPassword("1", 1), prima);
}

}  // namespace
