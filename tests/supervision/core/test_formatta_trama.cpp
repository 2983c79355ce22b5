// Trace lines of frames and texts, worked out by hand from the layout: the
// link header, the session header and the check bytes closed by " -", the
// four time bytes of each event record in brackets, lines wrapped at a blank
// once they reach 104 characters and continued under the first application
// byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "supervision/core/formatta_trama.h"

namespace {

std::string Byte(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

// Byte i (1-based) is i, except STX first and ETX last; byte 3 has no answer bit.
std::string TramaNumerata(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s.push_back(static_cast<char>(i));
  s.front() = 0x02;
  s.back() = 0x03;
  return s;
}

const std::string Timbro = "14-12-2026 09:05:07:042  ";
const std::string Rientro(47, ' ');
const std::string RientroConTempo(72, ' ');

// A data message of the panel with an event list of two records: an
// 11-byte record (first byte 1) and an 8-byte one (first byte 4).
const std::string ListaEventi = Byte({0x02, 0x1D, 0x69, 0x00, 0x01,                    // link header
                                      0x11, 0x22, 0x33, 0x44, 0x00, 0x55, 0x66, 0x77,  // session header
                                      0x08, 0x01,                                      // event list
                                      0x01, 0x00, 0x00, 0x00, 0x12, 0x34, 0xC0, 0xBA, 0x1F, 0x00, 0x01,
                                      0x04, 0x0A, 0x00, 0x00, 0x56, 0x78, 0x9A, 0xBC,  //
                                      0xEE, 0xFF, 0x03});

struct Caso {
  const char* nome;
  std::string timbro;
  std::string prefisso;
  std::string trama;
  std::vector<std::string> righe;
};

TEST(FormattaTrama, RigheDiEsempio) {
  const std::string poll = Byte({0x02, 0x00, 0x89, 0x00, 0x01, 0xAB, 0xCD, 0x03});
  const std::vector<Caso> casi = {
      {"poll del programma", "", "Tx: ", poll, {"Tx:  02 00 89 00 01 - AB CD 03"}},
      {"poll con l'ora", Timbro, "Tx: ", poll, {"14-12-2026 09:05:07:042  Tx:  02 00 89 00 01 - AB CD 03"}},
      {"mancata risposta", "", "Rx: ", " Mancata risposta\x03", {"Rx:  Mancata risposta"}},
      {"mancata risposta con l'ora", Timbro, "Rx: ", " Mancata risposta\x03",
       {"14-12-2026 09:05:07:042  Rx:  Mancata risposta"}},
      {"trama corta: solo l'intestazione di collegamento", "", "Rx: ",
       Byte({0x02, 0x04, 0x29, 0x00, 0x01, 0x0A, 0x0B, 0x0C, 0x0D, 0xEE, 0xFF, 0x03}),
       {"Rx:  02 04 29 00 01 - 0A 0B 0C 0D - EE FF 03"}},
      {"lista eventi: ore tra parentesi, riga piena spezzata al primo spazio", "", "Rx: ", ListaEventi,
       {"Rx:  02 1D 69 00 01 - 11 22 33 44 00 55 66 77 - 08 01 01 00[00 00 12 34]C0 BA 1F 00 01 04 0A[00 00 56 78]9A",
        Rientro + " BC - EE FF 03"}},
      // A 15-byte record (gate transit) followed by an 11-byte one: the
      // brackets of the second record start 15 bytes after the first's.
      {"lista eventi con un record di accesso", "", "Rx: ",
       Byte({0x02, 0x20, 0x69, 0x00, 0x01, 0x11, 0x22, 0x33, 0x44, 0x00, 0x55, 0x66, 0x77, 0x08, 0x01,  //
             0x02, 0x00, 0xA1, 0xA2, 0xA3, 0xA4, 0xD5, 0xD0, 0x00, 0x00, 0x05, 0x00, 0x00, 0x30, 0x39,  //
             0x01, 0x00, 0xB1, 0xB2, 0xB3, 0xB4, 0xC0, 0xBA, 0x1F, 0x00, 0x01,                          //
             0xEE, 0xFF, 0x03}),
       {"Rx:  02 20 69 00 01 - 11 22 33 44 00 55 66 77 - 08 01 02 00[A1 A2 A3 A4]D5 D0 00 00 05 00 00 30 39 01 00[B1",
        Rientro + " B2 B3 B4]C0 BA 1F 00 01 - EE FF 03"}},
      {"messaggio di controllo: nessuna parentesi", "", "Rx: ",
       Byte({0x02, 0x0A, 0x69, 0x00, 0x01, 0x11, 0x22, 0x33, 0x44, 0x01, 0x55, 0x66, 0x77, 0x08, 0x01, 0x01, 0x00,
             0x00, 0x00, 0x00, 0x00, 0xEE, 0xFF, 0x03}),
       {"Rx:  02 0A 69 00 01 - 11 22 33 44 01 55 66 77 - 08 01 01 00 00 00 00 00 - EE FF 03"}},
      {"record di lunghezza sconosciuta: una sola coppia di parentesi", "", "Rx: ",
       Byte({0x02, 0x14, 0x69, 0x00, 0x01, 0x11, 0x22, 0x33, 0x44, 0x00, 0x55, 0x66, 0x77, 0x08, 0x01, 0x03, 0x00,
             0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0xEE, 0xFF, 0x03}),
       {"Rx:  02 14 69 00 01 - 11 22 33 44 00 55 66 77 - 08 01 03 00[01 02 03 04]05 06 07 08 09 0A 0B 0C 0D - EE FF",
        Rientro + " 03"}},
      {"trama lunga spezzata alla larghezza", "", "Tx: ", TramaNumerata(56),
       {"Tx:  02 02 03 04 05 - 06 07 08 09 0A 0B 0C 0D - 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20",
        Rientro + " 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33", Rientro + " 34 35 - 36 37 03"}},
      {"trama lunga con l'ora: continuazioni sotto il primo byte applicativo", Timbro, "Tx: ", TramaNumerata(56),
       {Timbro + "Tx:  02 02 03 04 05 - 06 07 08 09 0A 0B 0C 0D - 0E 0F 10 11 12 13 14 15 16 17 18",
        RientroConTempo + " 19 1A 1B 1C 1D 1E 1F 20 21 22 23", RientroConTempo + " 24 25 26 27 28 29 2A 2B 2C 2D 2E",
        RientroConTempo + " 2F 30 31 32 33 34 35 - 36 37 03"}},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(FormattaTrama(c.timbro, c.prefisso, c.trama), c.righe) << c.nome;
  }
}

TEST(FormattaTrama, TimbroDiVenticinqueCaratteri) {
  const std::string t = TimbroTraccia({14, 12, 2026, 9, 5, 7, 42});
  EXPECT_EQ(t, Timbro);
  EXPECT_EQ(t.size(), LunghezzaTimbroTraccia);
  EXPECT_EQ(TimbroTraccia({1, 1, 2027, 23, 59, 59, 999}), "01-01-2027 23:59:59:999  ");
}

TEST(FormattaTrama, TestoDellaChiusuraSeriale) {
  const std::string testo = "\nNO CARRIER\r\nNO CARRIER\r\nNO CARRIER\r";
  std::vector<std::string> righe;
  FormattaTesto("", "Tx: ", testo, righe);
  EXPECT_EQ(righe, (std::vector<std::string>{
                       "Tx: 0A 4E 4F 20 43 41 52 52 49 45 52 0D 0A 4E 4F 20 43 41 52 52 49 45 52 0D 0A 4E 4F 20 43 "
                       "41 52 52 49 ",
                       "    45 52 0D "}));
  righe.clear();
  FormattaTesto(Timbro, "Tx: ", "AB", righe);
  EXPECT_EQ(righe, (std::vector<std::string>{Timbro + "Tx: 41 42 "}));
}

}  // namespace
