// Frame checks, byte stuffing and the FEAL cipher with its chaining mode.

#include <gtest/gtest.h>

#include <string>

#include "protocollo/crc.h"
#include "protocollo/feal.h"
#include "protocollo/trama.h"

namespace {

std::string Hex(std::string_view s) {
  static const char* cifre = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out.push_back(cifre[c >> 4]);
    out.push_back(cifre[c & 15]);
  }
  return out;
}

std::string Byte(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s.push_back(static_cast<char>(x));
  return s;
}

const Chiave kChiave{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

TEST(Controlli, Crc16ArcDelVettoreStandard) {
  EXPECT_EQ(Crc16Arc("123456789"), 0xBB3D);
  // The frame form skips the STX and gives the high byte first.
  EXPECT_EQ(CalcolaCRC16("\x02" "123456789"), Byte({0xBB, 0x3D}));
}

TEST(Controlli, SommaModulo65536AltoPerPrimo) {
  std::string trama = "\x02";
  trama += std::string(300, '\xFF');  // 300 * 255 = 76500 -> 76500 - 65536 = 10964 = 0x2AD4
  EXPECT_EQ(CalcolaSomma16(trama), Byte({0x2A, 0xD4}));
  EXPECT_EQ(Somma16("\x01\x02"), 3);
}

TEST(Controlli, MenoDiDueByteDannoZero) {
  for (std::string_view t : {std::string_view(), std::string_view("\x02", 1)}) {
    EXPECT_EQ(CalcolaCRC16(t), Byte({0, 0}));
    EXPECT_EQ(CalcolaSomma16(t), Byte({0, 0}));
  }
}

TEST(Riempimento, CaratteriSpecialiTraGliEstremi) {
  struct Caso {
    std::string trama, atteso;
  };
  const Caso casi[] = {
      // STX and ETX at the ends stay as they are.
      {Byte({0x02, 0x00, 0x03}), Byte({0x02, 0x00, 0x03})},
      // STX, ETX and DLE inside become DLE + byte | 0x80.
      {Byte({0x02, 0x02, 0x03, 0x10, 0x41, 0x03}), Byte({0x02, 0x10, 0x82, 0x10, 0x83, 0x10, 0x90, 0x41, 0x03})},
      // Other bytes, including ones with bit 7 set, are copied.
      {Byte({0x02, 0x82, 0x90, 0x7F, 0x03}), Byte({0x02, 0x82, 0x90, 0x7F, 0x03})},
      {Byte({0x02}), Byte({0x02})},
      {"", ""},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(Hex(InserisciDLE(c.trama)), Hex(c.atteso));
    EXPECT_EQ(Hex(RimuoviDLE(InserisciDLE(c.trama))), Hex(c.trama));
  }
}

TEST(Riempimento, OgniValoreInOgniPosizione) {
  // Every byte value at every offset of a long frame, against a byte-by-byte
  // stuffing; the output buffer is reused from frame to frame.
  std::string out = "resto di una trama precedente";
  for (int spostamento = 0; spostamento < 9; ++spostamento) {
    std::string trama(1, '\x02');
    for (int i = 0; i < spostamento; ++i) trama.push_back('A');
    for (int v = 0; v < 256; ++v) trama.append({static_cast<char>(v), 'x', 'y', 'z', 'w', 'k', 'j', 'q', 'r'});
    trama.push_back('\x03');
    std::string atteso(1, trama.front());
    for (std::size_t i = 1; i + 1 < trama.size(); ++i) {
      const char c = trama[i];
      if (c == 0x02 || c == 0x03 || c == 0x10)
        atteso.append({0x10, static_cast<char>(c | 0x80)});
      else
        atteso.push_back(c);
    }
    atteso.push_back(trama.back());
    InserisciDLE(trama, out);
    ASSERT_EQ(Hex(out), Hex(atteso)) << spostamento;
    EXPECT_EQ(RimuoviDLE(out), trama) << spostamento;
  }
}

TEST(Riempimento, RimozioneSuTuttoIlTesto) {
  // Removal drops every DLE (even a leading one) and masks the byte after it;
  // a DLE at the very end is dropped.
  EXPECT_EQ(Hex(RimuoviDLE(Byte({0x10, 0x82, 0x41, 0x10, 0xFF, 0x10}))), Hex(Byte({0x02, 0x41, 0x7F})));
}

TEST(Feal, VettoriPubblicati) {
  struct Caso {
    int round;
    const char* atteso;
  };
  for (const auto& c : {Caso{8, "CEEF2C86F2490752"}, Caso{16, "3ADE0D2AD84D0B6F"}}) {
    Feal f(c.round);
    f.PreparaChiave(kChiave);
    uint8_t zero[8] = {}, cifrato[8], chiaro[8];
    f.CriptaBlocco(zero, cifrato);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(cifrato), 8)), c.atteso) << c.round << " round";
    f.DecriptaBlocco(cifrato, chiaro);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(chiaro), 8)), "0000000000000000");
  }
  Feal programma;  // the program's cipher is FEAL-16
  programma.PreparaChiave(kChiave);
  uint8_t zero[8] = {}, cifrato[8];
  programma.CriptaBlocco(zero, cifrato);
  EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(cifrato), 8)), "3ADE0D2AD84D0B6F");
}

TEST(Feal, DecifraturaInverteOgniBlocco) {
  Feal f;
  f.PreparaChiave({0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10});
  for (int v = 0; v < 64; ++v) {
    uint8_t in[8], c[8], out[8];
    for (int i = 0; i < 8; ++i) in[i] = static_cast<uint8_t>(v * 37 + i * 91);
    f.CriptaBlocco(in, c);
    f.DecriptaBlocco(c, out);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(in), 8), std::string(reinterpret_cast<char*>(out), 8));
  }
}

TEST(Feal, CatenaNelloStessoBufferEFuori) {
  // Enciphering and deciphering in place give what separate buffers give,
  // for every length around the block size and for other round counts.
  for (int round : {8, 16, 24}) {
    Feal f(round);
    f.PreparaChiave(kChiave);
    for (std::size_t n = 1; n <= 41; ++n) {
      std::string p(n, '\0');
      for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<char>(i * 53 + round);
      const std::string c = f.CriptaMessaggio(p, 0x21, 0x43);
      const std::string firma = f.FirmaMessaggioTesto();
      std::string x = p;
      auto* b = reinterpret_cast<uint8_t*>(x.data());
      f.CriptaMessaggio(n, b, b, 0x21, 0x43);
      ASSERT_EQ(Hex(x), Hex(c)) << round << " round, " << n << " byte";
      EXPECT_EQ(Hex(f.FirmaMessaggioTesto()), Hex(firma));
      f.DecriptaMessaggio(n, b, b, 0x21, 0x43);
      ASSERT_EQ(Hex(x), Hex(p)) << round << " round, " << n << " byte";
      EXPECT_EQ(Hex(f.FirmaMessaggioTesto()), Hex(firma));
      EXPECT_EQ(Hex(f.DecriptaMessaggio(c, 0x21, 0x43)), Hex(p));
    }
  }
}

// The chaining mode rebuilt from single-block operations.
class Catena : public ::testing::Test {
 protected:
  Feal f;
  void SetUp() override { f.PreparaChiave(kChiave); }
  std::string E(std::string_view b) {
    uint8_t out[8];
    f.CriptaBlocco(reinterpret_cast<const uint8_t*>(b.data()), out);
    return std::string(reinterpret_cast<char*>(out), 8);
  }
  static std::string X(std::string_view a, std::string_view b) {
    std::string r(std::min(a.size(), b.size()), '\0');
    XorBlocco(r.size(), reinterpret_cast<uint8_t*>(r.data()), reinterpret_cast<const uint8_t*>(a.data()),
              reinterpret_cast<const uint8_t*>(b.data()));
    return r;
  }
  static std::string Testo(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(0x30 + i * 7);
    return s;
  }
  static std::string Iv(uint8_t a, uint8_t b) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
      s.push_back(static_cast<char>(a));
      s.push_back(static_cast<char>(b));
    }
    return s;
  }
  std::string Firma() { return f.FirmaMessaggioTesto(); }
};

TEST_F(Catena, OttoByteUnSoloUltimoBlocco) {
  std::string p = Testo(8), iv = Iv(5, 9);
  std::string c = f.CriptaMessaggio(p, 5, 9);
  EXPECT_EQ(f.NumeroBlocchi(), 0);
  EXPECT_EQ(f.LunghezzaUltimoBlocco(), 8);
  EXPECT_EQ(Hex(c), Hex(X(p, E(iv))));
  EXPECT_EQ(Hex(Firma()), Hex(E(X(p, iv)).substr(0, 4)));
}

TEST_F(Catena, DieciByteUnBloccoEDueByte) {
  std::string p = Testo(10), iv = Iv(1, 2);
  std::string c = f.CriptaMessaggio(p, 1, 2);
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(f.NumeroBlocchi(), 1);
  EXPECT_EQ(f.LunghezzaUltimoBlocco(), 2);
  std::string c1 = E(X(p.substr(0, 8), iv));
  EXPECT_EQ(Hex(c.substr(0, 8)), Hex(c1));
  EXPECT_EQ(Hex(c.substr(8)), Hex(X(p.substr(8), E(c1))));
  std::string ultimo = p.substr(8) + std::string(6, '\0');
  EXPECT_EQ(Hex(Firma()), Hex(E(X(ultimo, c1)).substr(0, 4)));
}

TEST_F(Catena, VentiquattroByteDelloScambioChiavi) {
  std::string p = Testo(24), iv = Iv(0, 0);
  std::string c = f.CriptaMessaggio(p, 0, 0);
  std::string c1 = E(X(p.substr(0, 8), iv));
  std::string c2 = E(X(p.substr(8, 8), c1));
  EXPECT_EQ(Hex(c), Hex(c1 + c2 + X(p.substr(16), E(c2))));
  EXPECT_EQ(Hex(Firma()), Hex(E(X(p.substr(16), c2)).substr(0, 4)));
}

TEST_F(Catena, DecifraturaRipristinaEFirmaUguale) {
  for (std::size_t n : {1u, 7u, 8u, 9u, 16u, 24u, 200u, 243u}) {
    std::string p = Testo(n);
    std::string c = f.CriptaMessaggio(p, 0x12, 0x34);
    std::string firma = Firma();
    ASSERT_EQ(c.size(), n);
    EXPECT_EQ(Hex(f.DecriptaMessaggio(c, 0x12, 0x34)), Hex(p)) << n;
    EXPECT_EQ(Hex(Firma()), Hex(firma)) << n;
    // A changed byte in the last cipher block changes the recomputed code.
    c[n - 1] = static_cast<char>(c[n - 1] ^ 1);
    f.DecriptaMessaggio(c, 0x12, 0x34);
    EXPECT_NE(Hex(Firma()), Hex(firma)) << n;
  }
}

TEST_F(Catena, IlCodiceDipendeSoloDallaCodaDelMessaggio) {
  // The code is E(last plain block XOR last whole cipher block): a change
  // before the last two cipher blocks garbles the plain text but leaves the
  // code as it was. The wire format fixes this; the test pins it down.
  std::string p = Testo(40);
  std::string c = f.CriptaMessaggio(p, 1, 1);
  std::string firma = Firma();
  c[0] = static_cast<char>(c[0] ^ 0x40);
  std::string d = f.DecriptaMessaggio(c, 1, 1);
  EXPECT_NE(d.substr(0, 16), p.substr(0, 16));
  EXPECT_EQ(d.substr(16), p.substr(16));
  EXPECT_EQ(Hex(Firma()), Hex(firma));
}

TEST_F(Catena, IvScambiatiCambianoOgniByte) {
  for (std::size_t n : {8u, 10u, 24u}) {
    std::string p = Testo(n);
    std::string a = f.CriptaMessaggio(p, 3, 7);
    std::string b = f.CriptaMessaggio(p, 7, 3);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NE(a[i], b[i]) << "lunghezza " << n << " byte " << i;
  }
}

TEST_F(Catena, PreparaCatenaCompletaConZeri) {
  const std::string p = Testo(10);
  auto copia = f.PreparaCatena(p.size(), reinterpret_cast<const uint8_t*>(p.data()), 0xAB, 0xCD);
  ASSERT_EQ(copia.size(), 16u);
  EXPECT_EQ(std::string(copia.begin(), copia.begin() + 10), p);
  for (std::size_t i = 10; i < 16; ++i) EXPECT_EQ(copia[i], 0);
  EXPECT_EQ(Hex(std::string(f.VettoreIniziale().begin(), f.VettoreIniziale().end())), "ABCDABCDABCDABCD");
}

}  // namespace
