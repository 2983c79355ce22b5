// Rules of the editor frame that need no window: sheets, clamping of typed
// numbers, the fill guard, the stores of texts and flag bits.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/core/regole_editor.h"
#include "model/globali.h"

namespace {

class RegoleEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    G().AggiornaRigaGriglia = [this] { ++righeAggiornate; };
  }
  int righeAggiornate = 0;
};

TEST_F(RegoleEditor, SchedeTagTestiESelezione) {
  ASSERT_EQ(SchedeEditor.size(), 20u);
  // Every table but 13 has exactly one sheet.
  for (int t = 1; t <= 21; ++t) EXPECT_EQ(SchedaDiTabella(t) == nullptr, t == 13) << t;
  EXPECT_EQ(SchedeEditor[0].nome, "TabSensori");
  EXPECT_EQ(SchedeEditor[8].testo, "festività");
  EXPECT_EQ(SchedaDiTabella(21)->suffisso, SchedaDiTabella(9)->suffisso);
  EXPECT_EQ(SchedaDiTabella(8)->selettore, "E_ferie_numero");
  EXPECT_EQ(SchedaDiTabella(10)->copia, CopiaScheda::Disabilitata);
  EXPECT_EQ(SchedaDiTabella(15)->copia, CopiaScheda::Invariata);
  for (int t : {6, 9, 20, 21}) {
    EXPECT_TRUE(SchedaDiTabella(t)->selettore.empty()) << t;
    EXPECT_TRUE(TabellaSingola(t)) << t;
    EXPECT_FALSE(TabellaMultipla(t)) << t;
    EXPECT_EQ(NumElementiScheda(t), 1) << t;
  }
  EXPECT_FALSE(TabellaMultipla(13));
  EXPECT_EQ(TabellaGrigliaDi(21), 9);
  EXPECT_EQ(TabellaGrigliaDi(19), 19);
  EXPECT_EQ(NumElementiScheda(15), 7);
  EXPECT_EQ(NumElementiScheda(18), 6000);
  EXPECT_EQ(DimensioneTabella(6), 0);
  EXPECT_EQ(DimensioneTabella(20), 0);
}

TEST_F(RegoleEditor, ValoreDigitatoLimitato) {
  struct Caso {
    const char* testo;
    int64_t minimo, massimo;
    std::optional<int64_t> atteso;
  };
  const Caso casi[] = {
      {"9999", 1, 512, 512},
      {"70000", 0, 65535, 65535},
      {"0", 1, 512, 1},
      {"-5", 0, 15, 0},
      {"-5", -12, 12, -5},
      {"12", 0, 15, 12},
      {" 7 ", 0, 15, 7},
      {"000000000000000000000000042", 0, 100, 42},
      {"99999999999999999999999999", 0, 4294967295LL, 4294967295LL},
      {"-99999999999999999999999999", -12, 12, -12},
      {"", 0, 15, std::nullopt},
      {"-", 0, 15, std::nullopt},
      {"+", 0, 15, std::nullopt},
      {"1x", 0, 15, std::nullopt},
  };
  for (const auto& c : casi) EXPECT_EQ(ValoreLimitato(c.testo, c.minimo, c.massimo), c.atteso) << c.testo;
}

TEST_F(RegoleEditor, GuardiaDiRiempimentoAnnidata) {
  EXPECT_FALSE(InRiempimento());
  {
    GuardiaAggiornamento esterna;
    EXPECT_TRUE(InRiempimento());
    {
      GuardiaAggiornamento interna;
      EXPECT_TRUE(InRiempimento());
    }
    // The inner fill does not clear the guard of the outer one.
    EXPECT_TRUE(InRiempimento());
  }
  EXPECT_FALSE(InRiempimento());
}

TEST_F(RegoleEditor, TestoPerCampoTagliatoInWindows1252) {
  EXPECT_EQ(TestoPerCampo("abc   ", 40), "abc");
  EXPECT_EQ(TestoPerCampo("  abc", 40), "  abc");
  EXPECT_EQ(TestoPerCampo("festività", 40), "festivit\xE0");
  EXPECT_EQ(TestoPerCampo("\xE2\x82\xAC", 40), "\x80");  // the euro sign has a Windows-1252 byte
  EXPECT_EQ(TestoPerCampo("\xE4\xB8\xAD", 40), "");       // a character without one is left out
  EXPECT_EQ(TestoPerCampo(std::string(45, 'x'), 40), std::string(40, 'x'));
  // Cut first, then the blanks at the cut go.
  EXPECT_EQ(TestoPerCampo(std::string(38, 'x') + "   yy", 40), std::string(38, 'x'));
}

// Texts travel to the panel between "|" separators and into export and
// report lines: what a field stores is already what every one of them carries.
TEST_F(RegoleEditor, TestoRegistrabileSenzaControlliNeSeparatori) {
  struct Caso {
    const char* digitato;
    const char* registrabile;
    const char* tolti;       // the characters left out, to be said
    const char* sostituiti;  // the characters replaced, to be said
  };
  const Caso casi[] = {
      {"Riga uno\nRiga due|x;y\tTAB fine", "Riga uno Riga due/x;y TAB fine", "", "\n|\t"},
      {"a\r\nb", "a  b", "", "\r\n"},
      {"fine\t", "fine ", "", "\t"},
      {"\x7F" "del", " del", "", "\x7F"},
      {"c1:\xC2\x85.", "c1: .", "", "\xC2\x85"},                     // NEL, a C1 control
      // The five bytes Windows-1252 leaves undefined, as the record shows them.
      {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "     ", "", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"\xC5\x82\xC3\xB3" "d\xC5\xBA", "\xC3\xB3" "d", "\xC5\x82\xC5\xBA", ""},  // "łódź": ł and ź have no Windows-1252 form
      {"\xE4\xB8\xAD\xE6\x96\x87", "", "\xE4\xB8\xAD\xE6\x96\x87", ""},  // Chinese
      {"\xF0\x9F\x98\x80ok", "ok", "\xF0\x9F\x98\x80", ""},  // outside the basic plane
      {"\xE2\x82\xAC 5 \xC2\xA0\xC3\xA0", "\xE2\x82\xAC 5 \xC2\xA0\xC3\xA0", "", ""},  // euro, no-break space, à stay
      // The edges of each class, on both sides.
      {"\x01\x1F\x20\x21", "   !", "", "\x01\x1F"},  // U+001F is the last control, U+0020 a blank as typed
      {"\x7E\x7F\xC2\x80", "~  ", "", "\x7F\xC2\x80"},  // "~" stays; DEL and U+0080 are controls
      {"\xC2\x9F\xC2\xA0\xC2\xA1", " \xC2\xA0\xC2\xA1", "", "\xC2\x9F"},  // U+009F the last C1 control, U+00A0 and U+00A1 stay
      {"{|}", "{/}", "", "|"},                                  // only "|" becomes "/"
      {"\xC3\xBF\xC4\x80", "\xC3\xBF", "\xC4\x80", ""},          // ÿ (U+00FF) stays, Ā (U+0100) has no form
      // Œ Š ™ „ have one.
      {"\xC5\x92\xC5\xA0\xE2\x84\xA2\xE2\x80\x9E", "\xC5\x92\xC5\xA0\xE2\x84\xA2\xE2\x80\x9E", "", ""},
      {"e\xCC\x81", "e", "\xCC\x81", ""},                    // an accent left uncomposed has none
      {"a\xFF\xC3" "b", "ab", "\xEF\xBF\xBD\xEF\xBF\xBD", ""},     // bytes that are no UTF-8
  };
  for (const Caso& c : casi) {
    std::string tolti, sostituiti;
    EXPECT_EQ(TestoRegistrabile(c.digitato, &tolti, &sostituiti), c.registrabile) << c.digitato;
    EXPECT_EQ(tolti, c.tolti) << c.digitato;
    EXPECT_EQ(sostituiti, c.sostituiti) << c.digitato;
  }
  // The stored form: the same rule, then Windows-1252, capacity, trailing blanks.
  EXPECT_EQ(TestoPerCampo("Riga uno\nRiga due|x;y\tTAB fine\n", 40), "Riga uno Riga due/x;y TAB fine");
  EXPECT_EQ(TestoPerCampo("\xE4\xB8\xAD" + std::string(40, 'x'), 40), std::string(40, 'x'));
}

TEST_F(RegoleEditor, TestoMemorizzatoSoloSeDiverso) {
  auto& s = G().Configurazione.Sensori[3].descrizione;
  s = "porta";
  EXPECT_FALSE(ImpostaTestoConfig(TestoPerCampo("porta   ", 40), s));
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(righeAggiornate, 1);
  EXPECT_TRUE(ImpostaTestoConfig(TestoPerCampo("portone", 40), s));
  EXPECT_EQ(s.str(), "portone");
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(righeAggiornate, 2);
}

TEST_F(RegoleEditor, BitDiFlagMemorizzatoSoloSeDiverso) {
  auto& f = G().Configurazione.Sensori[1].flags;
  f = 0x0100;
  ImpostaBitConfig(f, 8, true);
  EXPECT_EQ(G().DatiModificati, 0);
  ImpostaBitConfig(f, 3, true);
  EXPECT_EQ(static_cast<uint16_t>(f), 0x0108);
  EXPECT_EQ(G().DatiModificati, 1);
  ImpostaBitConfig(f, 8, false);
  EXPECT_EQ(static_cast<uint16_t>(f), 0x0008);
  uint8_t b = 0xF0;
  ImpostaBitConfig(b, 0, true);
  EXPECT_EQ(b, 0xF1);
  ImpostaBitConfig(b, 9, true);  // no such bit: nothing
  EXPECT_EQ(b, 0xF1);
  EXPECT_EQ(righeAggiornate, 4);
}

TEST_F(RegoleEditor, ElencoConVoceNessuno) {
  const auto voci = ElencoElementi(
      "0 - * non associato *", 3, [](int k) { return k == 2 ? std::string() : "gruppo " + std::to_string(k); },
      "* nessuna descrizione *");
  ASSERT_EQ(voci.size(), 4u);
  EXPECT_EQ(voci[0], "0 - * non associato *");
  EXPECT_EQ(voci[1], "1 - gruppo 1");
  EXPECT_EQ(voci[2], "2 - * nessuna descrizione *");
  EXPECT_EQ(VoceLista(voci, 3), "3 - gruppo 3");
  EXPECT_EQ(VoceLista(voci, 4), "");
  EXPECT_EQ(VoceLista(voci, -1), "");
}

}  // namespace
