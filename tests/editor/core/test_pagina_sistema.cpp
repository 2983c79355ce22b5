// Rules of the system and date-time pages and the day limit shared by the
// calendar pages: address and MAC parsing, packed bytes, key characters,
// time zone byte, report row.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "editor/core/calendario_editor.h"
#include "editor/core/pagina_data_ora.h"
#include "editor/core/pagina_sistema.h"
#include "model/default.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace {

// LimiteGiorno gives the last allowed day. With ProgrammiOrari February is 28 only when the month
// was just chosen (cambio) in a non-leap year; otherwise it is 29. Calendario uses the real length
// either way and returns nullopt for month 0, which leaves the current limit alone.
TEST(CalendarioEditor, LimiteGiornoPerPaginaMeseEAnno) {
  using R = RegolaGiorno;
  struct Caso {
    R regola;
    int mese;
    int anno;
    bool cambio;
    std::optional<int64_t> atteso;
  };
  const Caso casi[] = {
      // Time programs and daylight saving: month 0 gives 0; February 28 only when the month is chosen.
      {R::ProgrammiOrari, 0, 2027, true, 0},   {R::ProgrammiOrari, 0, 2028, false, 0},
      {R::ProgrammiOrari, 2, 2027, true, 28},  {R::ProgrammiOrari, 2, 2028, true, 29},
      {R::ProgrammiOrari, 2, 2027, false, 29}, {R::ProgrammiOrari, 4, 2027, true, 30},
      {R::ProgrammiOrari, 1, 2028, true, 31},  {R::ProgrammiOrari, 12, 2027, false, 31},
      // Holidays and vacations: month 0 leaves the limit; February 28 also when shown.
      {R::Calendario, 0, 2027, true, std::nullopt}, {R::Calendario, 0, 2028, false, std::nullopt},
      {R::Calendario, 2, 2027, true, 28},           {R::Calendario, 2, 2027, false, 28},
      {R::Calendario, 2, 2028, false, 29},          {R::Calendario, 9, 2028, true, 30},
      // A month out of the list (from a file) still gives a usable limit.
      {R::Calendario, 13, 2027, false, 31},         {R::ProgrammiOrari, 255, 2028, true, 31},
  };
  for (const Caso& c : casi)
    EXPECT_EQ(LimiteGiorno(c.regola, c.mese, c.anno, c.cambio), c.atteso)
        << static_cast<int>(c.regola) << " " << c.mese << " " << c.anno << " " << c.cambio;
  // Month 0 has a placeholder name; 13 has none.
  EXPECT_EQ(NomeMese(0), "* non configurato *");
  EXPECT_EQ(NomeMese(8), "Agosto");
  EXPECT_EQ(NomeMese(13), "");
  // ImpostaFonteAnno swaps the year source for a fixed one, and nullptr restores the default,
  // which is only bounded from below here.
  ImpostaFonteAnno([] { return 2027; });
  EXPECT_EQ(AnnoCorrente(), 2027);
  ImpostaFonteAnno(nullptr);
  EXPECT_GE(AnnoCorrente(), 2024);
}

class RegoleSistema : public ::testing::Test {
 protected:
  // PromptScriptato records messages instead of showing them, and the two callbacks count grid-row
  // and console refreshes.
  void SetUp() override {
    NuoviGlobali();
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    G().AggiornaRigaGriglia = [this] { ++righe; };
    G().Console.AggiornaConsole = [this] { ++console; };
  }
  // Resets the prompt and the globals holding callbacks that capture this fixture, before it is
  // destroyed.
  void TearDown() override {
    ImpostaPrompt(nullptr);
    NuoviGlobali();
  }
  std::shared_ptr<PromptScriptato> prompt;
  int righe = 0;
  int console = 0;
};

TEST_F(RegoleSistema, IndirizziEMACLettiCampoPerCampo) {
  struct Caso {
    std::string testo;
    std::optional<uint32_t> atteso;
  };
  const Caso ip[] = {
      {"192.168.1.10", 0xC0A8010Au}, {"10.0.0.1.99", 0x0A000001u}, {"0.0.0.0", 0u},
      {"255.255.255.255", 0xFFFFFFFFu}, {"192.168.1", std::nullopt}, {"192.168.1.300", std::nullopt},
      {"192.168.a.1", std::nullopt}, {"", std::nullopt},   {"1..2.3", std::nullopt},
      {"-1.2.3.4", std::nullopt},     {"1.2.3.", std::nullopt},
      // Leading zeros are still decimal integers; signs, blanks and other bases are not.
      {"010.001.000.255", 0x0A0100FFu}, {"0001.2.3.4", 0x01020304u}, {"00000000256.1.1.1", std::nullopt},
      {"+1.2.3.4", std::nullopt},     {" 1.2.3.4", std::nullopt}, {"1 .2.3.4", std::nullopt},
      {"0x1.2.3.4", std::nullopt},
  };
  for (const Caso& c : ip) {
    prompt->messaggi.clear();
    // The sentinel shows that a failed parse leaves the target untouched, and that exactly one
    // "Indirizzo errato" is posted.
    uint32_t v = 0x12345678;
    EXPECT_EQ(ControllaIndirizzoIP(c.testo, v), c.atteso.has_value()) << c.testo;
    if (c.atteso) {
      EXPECT_EQ(v, *c.atteso) << c.testo;
      EXPECT_TRUE(prompt->messaggi.empty()) << c.testo;
    } else {
      EXPECT_EQ(v, 0x12345678u) << c.testo;
      EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Indirizzo errato"}) << c.testo;
    }
  }
  struct CasoMAC {
    std::string testo;
    bool valido;
    uint32_t alto, basso;
  };
  // The first three fields go to alto and the last three to basso: 0.17.34.51.68.255 gives
  // 0x001122 and 0x3344FF. Five fields, a field over 255, a letter or a sign fail.
  const CasoMAC mac[] = {
      {"2.0.0.0.0.1", true, 0x020000, 0x000001}, {"0.17.34.51.68.255", true, 0x001122, 0x3344FF},
      {"002.0.0.0.00.010", true, 0x020000, 0x00000A}, {"+2.0.0.0.0.1", false, 0, 0},
      {"1.2.3.4.5", false, 0, 0},                {"1.2.3.4.5.256", false, 0, 0},
      {"1.2.3.x.5.6", false, 0, 0},
  };
  for (const CasoMAC& c : mac) {
    prompt->messaggi.clear();
    // Both words start at 7 so a failure is seen to store neither half.
    uint32_t alto = 7, basso = 7;
    EXPECT_EQ(ControllaMAC(c.testo, alto, basso), c.valido) << c.testo;
    EXPECT_EQ(alto, c.valido ? c.alto : 7u) << c.testo;
    EXPECT_EQ(basso, c.valido ? c.basso : 7u) << c.testo;
    EXPECT_EQ(prompt->messaggi.size(), c.valido ? 0u : 1u) << c.testo;
    if (!c.valido) {
      EXPECT_EQ(prompt->messaggi.front(), "MAC errato");
    }
  }
}

TEST_F(RegoleSistema, StoreDegliIndirizziNelRecord) {
  auto& c = G().Configurazione;
  const auto* byte = reinterpret_cast<const uint8_t*>(&c);
  // Offsets of the system block: internal address 116, external 120, net mask
  // 124, gateway 128, SNTP 132 and 136, MAC 108 and 112 (little endian words).
  struct Caso {
    CampoIndirizzo campo;
    std::size_t offset;
  };
  const Caso casi[] = {{CampoIndirizzo::IP, 116},      {CampoIndirizzo::IPEsterno, 120}, {CampoIndirizzo::NetMask, 124},
                       {CampoIndirizzo::Gateway, 128}, {CampoIndirizzo::SNTP1, 132},     {CampoIndirizzo::SNTP2, 136}};
  for (const Caso& k : casi) {
    G().DatiModificati = 0;
    righe = console = 0;
    // Little endian: the lowest byte holds the last octet, 10, and the highest holds 192.
    ASSERT_TRUE(ImpostaIndirizzo(k.campo, "192.168.1.10"));
    EXPECT_EQ(byte[k.offset + 3], 192) << k.offset;
    EXPECT_EQ(byte[k.offset + 2], 168) << k.offset;
    EXPECT_EQ(byte[k.offset + 1], 1) << k.offset;
    EXPECT_EQ(byte[k.offset], 10) << k.offset;
    EXPECT_EQ(G().DatiModificati, 1);
    // Each store triggers one grid-row refresh and one console refresh.
    EXPECT_EQ(righe, 1);
    EXPECT_EQ(console, 1);
    // The same value again still marks the configuration as modified.
    G().DatiModificati = 0;
    ASSERT_TRUE(ImpostaIndirizzo(k.campo, "192.168.1.10"));
    EXPECT_EQ(G().DatiModificati, 1);
    // A bad text stores nothing.
    G().DatiModificati = 0;
    // The bad text is rejected before storing, so the modified mark stays 0 and the old 192
    // remains.
    EXPECT_FALSE(ImpostaIndirizzo(k.campo, "192.168.1.300"));
    EXPECT_EQ(G().DatiModificati, 0);
    EXPECT_EQ(byte[k.offset + 3], 192);
  }
  // alto 0x020304 lands at 108..110 low byte first, and basso 0x050607 at 112..114.
  ASSERT_TRUE(ImpostaMAC("2.3.4.5.6.7"));
  EXPECT_EQ(byte[108], 4);
  EXPECT_EQ(byte[109], 3);
  EXPECT_EQ(byte[110], 2);
  EXPECT_EQ(byte[112], 7);
  EXPECT_EQ(byte[114], 5);
  // The hex text pads each field to two digits.
  EXPECT_EQ(TestoMACEsa(c), "(Hex: 02.03.04.05.06.07)");
  EXPECT_FALSE(ImpostaMAC("2.3.4.5.6"));
  EXPECT_EQ(byte[112], 7);
}

TEST_F(RegoleSistema, ByteImpaccatiEChiave) {
  // RS485 with Modbus address 5 stored gives 11; Modbus 6 then gives 13.
  EXPECT_EQ(ConTipoConnessione(10, 1), 11);
  EXPECT_EQ(ConIndirizzoModbus(11, 6), 13);
  EXPECT_EQ(ConTipoConnessione(13, 0), 12);
  // Setting the address keeps the type bit, so 0xFF with address 0 gives 1.
  EXPECT_EQ(ConIndirizzoModbus(0xFF, 0), 1);
  EXPECT_EQ(ConIndirizzoModbus(0, 127), 254);
  // Terminal baud 38400 (index 2) with foreign 9600 (index 3) gives 35.
  EXPECT_EQ(ConBaudTerminali(3, 2), 35);
  // The foreign baud is the low nibble and the terminal baud the high one: 0x20 with 3 gives 0x23.
  EXPECT_EQ(ConBaudAlieno(0x20, 3), 35);
  // Each setter clears only its own nibble, so 0xFF becomes 0xF0 or 0x0F.
  EXPECT_EQ(ConBaudAlieno(0xFF, 0), 0xF0);
  EXPECT_EQ(ConBaudTerminali(0xFF, 0), 0x0F);
  EXPECT_TRUE(ModbusVisibile(2));
  EXPECT_FALSE(ModbusVisibile(1));
  EXPECT_FALSE(ModbusVisibile(255));

  struct CasoChiave {
    std::string testo, filtrato;
    bool lunghezzaValida;
  };
  // FiltraChiave keeps digits and upper-case A..F and stops at 16 characters. Length validity is
  // judged on the raw text: "a" filters to "" yet is invalid, while blanks only count as no key.
  const CasoChiave chiavi[] = {
      {"", "", true},
      {"a", "", false},
      {"A", "A", false},
      {"12ab34CD", "1234CD", false},
      {"0123456789ABCDEF", "0123456789ABCDEF", true},
      {"0123456789ABCDEF01", "0123456789ABCDEF", false},
      {"   ", "", true},
  };
  for (const CasoChiave& k : chiavi) {
    EXPECT_EQ(FiltraChiave(k.testo), k.filtrato) << k.testo;
    EXPECT_EQ(LunghezzaChiaveValida(k.testo), k.lunghezzaValida) << k.testo;
  }
  EXPECT_TRUE(LunghezzaChiaveValida("0123456789ABCDEF"));

  // A key of 16 characters (or none) is stored, at the key's offset 148
  // (length byte, then characters); any other length never is.
  const auto* byte = reinterpret_cast<const uint8_t*>(&G().Configurazione);
  G().DatiModificati = 0;
  EXPECT_TRUE(ImpostaChiave("0123456789ABCDEF"));
  EXPECT_EQ(byte[148], 16);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(byte + 149), 16), "0123456789ABCDEF");
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(console, 1);
  // The same key left again: nothing changed, nothing to save or tell.
  G().DatiModificati = 0;
  // Storing the key already present reports success but neither marks the configuration modified
  // nor refreshes the console.
  EXPECT_TRUE(ImpostaChiave("0123456789ABCDEF"));
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(console, 1);
  // Lengths 3, 15 and 17 are refused and leave the stored length at 16.
  for (const char* sbagliata : {"ABC", "0123456789ABCDE", "0123456789ABCDEF0"}) {
    EXPECT_FALSE(ImpostaChiave(sbagliata)) << sbagliata;
    EXPECT_EQ(byte[148], 16) << sbagliata;
  }
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(console, 1);
  // The empty key is accepted and stores length 0.
  EXPECT_TRUE(ImpostaChiave(""));
  EXPECT_EQ(byte[148], 0);
  // The key never appears in a message.
  EXPECT_TRUE(prompt->messaggi.empty());

  // Time zone: one signed byte.
  EXPECT_EQ(ByteFusoOrario(-1), 255);
  EXPECT_EQ(ByteFusoOrario(-12), 244);
  EXPECT_EQ(ByteFusoOrario(14), 14);
  EXPECT_EQ(FusoOrarioDaByte(255), -1);
  EXPECT_EQ(FusoOrarioDaByte(244), -12);
  // The hour groups appear from firmware 310 on.
  for (uint32_t v : {100u, 300u, 309u}) EXPECT_FALSE(GruppiOraVisibili(v)) << v;
  for (uint32_t v : {310u, 330u}) EXPECT_TRUE(GruppiOraVisibili(v)) << v;
}

TEST_F(RegoleSistema, RigaReportDellaConfigurazioneDiDefault) {
  auto c = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*c);
  // In the default record the thresholds are empty, and the key is masked even though its text is
  // not checked here.
  const std::map<std::string, std::string> attesa = {
      {"protezione", "nessuno"},
      {"fisico", "0"},
      {"logico", "0"},
      {"chiave", "*******"},
      {"MAC", "2.0.0.0.0.0"},
      {"ind_IP", "192.168.16.100"},
      {"porta", "26"},
      {"net_mask", "255.255.255.0"},
      {"gateway", "192.168.16.254"},
      {"aliena_tipo", "nessuno"},
      {"aliena_conn", "RS422"},
      {"aliena_baud", "1200"},
      {"aliena_offs", "0"},
      {"aliena_num", "0"},
      {"bilanc", "Si"},
      {"bil_corto", ""},
      {"bil_taglio", ""},
      {"bil_riposo", ""},
      {"bil_allarme", ""},
      {"bil_guasto", ""},
      {"frequenza", "327680 Hz"},
      {"icbatt", "1000 mA"},
      {"ripriauto", "Si"},
      {"maxescl", "5"},
      {"maxbb", "3"},
      {"rev_hw", "2"},
  };
  EXPECT_EQ(RigaReportSistema(*c), attesa);

  // Own thresholds, packed bytes and lists beyond their items.
  c->flags_sistema = 8;
  c->soglia_corto = 100;
  c->soglia_taglio = 4000;
  c->soglia_riposo_inf = 1;
  c->soglia_riposo_sup = 2;
  c->soglia_allarme_inf = 3;
  c->soglia_allarme_sup = 4;
  c->soglia_guasto_inf = 5;
  c->soglia_guasto_sup = 4095;
  // 11 has bit 0 set, giving RS485, and baud 35 has low nibble 3, giving 9600.
  c->connessione_alieno = 11;
  c->baud_rate = 35;
  // Foreign type 2 and protection level 9 have no names, so their cells are empty; an empty key is
  // not masked.
  c->tipo_alieno = 2;
  c->livello_protezione = 9;
  c->chiave_crypto = "";
  auto r = RigaReportSistema(*c);
  const std::map<std::string, std::string> parte = {
      {"bilanc", "No"},
      {"bil_corto", "Soglia corto:  < 100"},
      {"bil_taglio", "Soglia taglio: > 4000"},
      {"bil_riposo", "Soglia riposo:  1 .. 2"},
      {"bil_allarme", "Soglia allarme: 3 .. 4"},
      {"bil_guasto", "Soglia guasto:  5 .. 4095"},
      {"aliena_conn", "RS485"},
      {"aliena_baud", "9600"},
      {"aliena_tipo", ""},
      {"protezione", ""},
      {"chiave", ""},
      {"ripriauto", "No"},
  };
  // r[k] inserts a missing key, so the size check below also catches a key the report never
  // produced.
  for (const auto& [k, v] : parte) EXPECT_EQ(r[k], v) << k;
  EXPECT_EQ(r.size(), attesa.size());
}

}  // namespace
