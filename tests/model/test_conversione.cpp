/*
 * Tests CaricaConfigurazione on configuration files of older layouts. A .fc2, .fc3 or .fc4 file is
 * converted into a .fc5 of the same base name in the configuration folder. A .fc5 of the previous,
 * shorter layout is rewritten in place after its content is copied to the first free ".old" name.
 * Old images are built byte by byte from a Layout table, then the converted record is checked
 * field by field and the resulting files are checked on disk. Each test runs against a fresh
 * temporary folder and a scripted prompt that records the messages shown, so failure paths can be
 * checked for their single error message and for leaving the record, the open file name and the
 * folders untouched.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "model/configurazione.h"
#include "model/file_di_prova.h"
#include "model/conversione.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/password.h"
#include "model/prompt.h"

namespace fs = std::filesystem;

namespace {

using prova::Byte;
using prova::ByteDi;
using prova::LeggiFile;
using prova::ScriviFile;

// File names directly inside a folder, without recursion, so a test can assert exactly which files
// exist.
std::set<std::string> Contenuto(const fs::path& cartella) {
  std::set<std::string> nomi;
  for (const auto& e : fs::directory_iterator(cartella)) nomi.insert(e.path().filename().string());
  return nomi;
}

// An old file built byte by byte at the offsets of its layout.
struct Immagine {
  // The image bytes. at() throws on an offset past the end, so a wrong layout offset fails loudly
  // instead of growing the file.
  Byte b;
  Immagine(std::size_t n, uint8_t riempimento) : b(n, riempimento) {}
  void u8(std::size_t off, uint8_t v) { b.at(off) = v; }
  // Little-endian, low byte first: 0x1234 becomes 0x34 then 0x12.
  void u16(std::size_t off, uint16_t v) {
    u8(off, static_cast<uint8_t>(v));
    u8(off + 1, static_cast<uint8_t>(v >> 8));
  }
  void u32(std::size_t off, uint32_t v) {
    u16(off, static_cast<uint16_t>(v));
    u16(off + 2, static_cast<uint16_t>(v >> 16));
  }
  void f64(std::size_t off, double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i) u8(off + i, static_cast<uint8_t>(u >> (8 * i)));
  }
  // Writes a length byte followed by the characters, with no terminator. The bytes past the text
  // keep the fill value.
  void testo(std::size_t off, std::size_t capacita, const std::string& s) {
    ASSERT_LE(s.size(), capacita);
    u8(off, static_cast<uint8_t>(s.size()));
    for (std::size_t i = 0; i < s.size(); ++i) u8(off + 1 + i, static_cast<uint8_t>(s[i]));
  }
  // Raw characters with no length byte, for fixed-width fields such as a hardware revision
  // followed by a software version.
  void caratteri(std::size_t off, const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) u8(off + i, static_cast<uint8_t>(s[i]));
  }
};

// The three older layouts: start of every part and offsets of the header and
// system fields (0 = the layout has no such field).
struct Layout {
  // File extension, which is what selects the conversion.
  const char* estensione;
  // Exact size of an old file of this layout.
  std::size_t dimensione;
  // Start offset of each table. Sensors are the only table whose element size differs between
  // layouts, so it gets its own field.
  std::size_t sensori, dimSensore, uscite, concentratori, terminali, aree, programmi, temporanei, ausiliari, timer,
      feste, ferie, orologi, password, istruzioni, registri, telefoni, gruppi, varchi, utenti;
  std::size_t macAlto, macBasso, ip, ipEsterno, mask, gateway, sntp1, sntp2, porta, portaEsterna, fisico, logico,
      livello, chiave, flags, tipoAlieno, connessione, baud, offsetAlieno, numeroAlieno, frequenza, maxCorrente,
      maxSensori, maxBB, revisioneHW, soglie;
  // codiciInChiaro: password codes are stored as plain text. versioneSuUnByte: only the low byte
  // of the firmware version survives conversion.
  bool codiciInChiaro, versioneSuUnByte;
};

// .fc4 has 58-byte sensors and every network field, stores encoded password codes and keeps the
// version on one byte.
const Layout Fc4 = {".fc4", 516296,
                    200, 58, 29896, 43720, 50888, 51144, 53576, 54344, 54856, 54878,
                    66142, 66206, 66270, 67040, 67552, 71552, 82048, 82174, 82310, 84296,
                    104, 108, 112, 116, 120, 124, 128, 132, 136, 138, 140, 142,
                    144, 145, 162, 163, 164, 165, 166, 168, 172, 176,
                    178, 180, 181, 182,
                    false, true};
// .fc3 has 56-byte sensors and no SNTP addresses.
const Layout Fc3 = {".fc3", 515272,
                    196, 56, 28868, 42696, 49864, 50120, 52552, 53320, 53832, 53854,
                    65118, 65182, 65246, 66016, 66528, 70528, 81024, 81150, 81286, 83272,
                    108, 112, 116, 120, 124, 128, 0, 0, 132, 134, 136, 138,
                    140, 141, 158, 159, 160, 161, 162, 164, 168, 172,
                    174, 176, 177, 178,
                    true, false};
// .fc2 also lacks the external IP address and the external TCP port.
const Layout Fc2 = {".fc2", 515264,
                    188, 56, 28860, 42688, 49856, 50112, 52544, 53312, 53824, 53846,
                    65110, 65174, 65238, 66008, 66520, 70520, 81016, 81142, 81278, 83264,
                    108, 112, 116, 0, 120, 124, 0, 0, 128, 0, 130, 132,
                    134, 135, 152, 153, 154, 155, 156, 158, 160, 164,
                    166, 168, 169, 170,
                    true, false};

// Every byte the fixture does not set is 0xEE, so a field read from the wrong
// place shows up.
Byte CostruisciVecchio(const Layout& l) {
  // Fill byte 0xEE marks every byte not written below.
  Immagine f(l.dimensione, 0xEE);
  f.u32(0, 77);  // timbro: never taken
  // Version 0x123: a layout that keeps the version on one byte converts it to 0x23, the others
  // keep 0x123.
  f.u32(4, 0x00000123);
  f.testo(8, 24, "01/02/2003");
  f.testo(33, 70, "Impianto vecchio");
  f.u32(l.macAlto, 0x001122);
  f.u32(l.macBasso, 0x334455);
  f.u32(l.ip, 0xC0A80A0B);
  if (l.ipEsterno) f.u32(l.ipEsterno, 0x0A000001);
  f.u32(l.mask, 0xFFFF0000);
  f.u32(l.gateway, 0xC0A80A01);
  if (l.sntp1) f.u32(l.sntp1, 0x01020304);
  if (l.sntp2) f.u32(l.sntp2, 0x05060708);
  f.u16(l.porta, 1001);
  if (l.portaEsterna) f.u16(l.portaEsterna, 2002);
  f.u16(l.fisico, 7);
  f.u16(l.logico, 9);
  f.u8(l.livello, 2);
  f.testo(l.chiave, 16, "0123456789ABCDEF");
  // 0x13 becomes 0x1B after conversion, since bit 3 (0x08) is added.
  f.u8(l.flags, 0x13);
  f.u8(l.tipoAlieno, 1);
  f.u8(l.connessione, 0x05);
  // 0x34 becomes 0x04, since the high nibble is cleared.
  f.u8(l.baud, 0x34);
  f.u16(l.offsetAlieno, 100);
  f.u16(l.numeroAlieno, 20);
  f.u32(l.frequenza, 327000);
  f.u16(l.maxCorrente, 800);
  f.u16(l.maxSensori, 7);
  f.u8(l.maxBB, 4);
  f.u8(l.revisioneHW, 3);
  for (int i = 0; i < 8; ++i) f.u16(l.soglie + 2 * i, static_cast<uint16_t>(100 * (i + 1)));

  // Sensor 7
  std::size_t s = l.sensori + 6 * l.dimSensore;
  f.testo(s, 40, "Sensore vecchio 7");
  f.u8(s + 41, 2);
  f.u8(s + 42, 3);
  f.u16(s + 44, 300);
  f.u16(s + 46, 12);
  f.u8(s + 48, 1);
  // The 58-byte sensor carries an auto-exclusion count and time at +49 and +50. The 56-byte sensor
  // lacks them, so its RF fields start at +49 and the converted count and time must be 0.
  if (l.dimSensore == 58) {
    f.u8(s + 49, 5);
    f.u16(s + 50, 600);
    f.u8(s + 52, 0xC1);
    f.u8(s + 53, 4);
    f.u16(s + 54, 54321);
    f.u8(s + 56, 0x41);
  } else {
    f.u8(s + 49, 0xC1);
    f.u8(s + 50, 4);
    f.u16(s + 52, 54321);
    f.u8(s + 54, 0x41);
  }
  // Sensor 512 checks that the last element of the table is reached.
  f.testo(l.sensori + 511 * l.dimSensore, 40, "Ultimo sensore");

  // Output 256
  std::size_t u = l.uscite + 255 * 54;
  f.testo(u, 40, "Uscita vecchia");
  f.u8(u + 41, 5);
  f.u8(u + 42, 6);
  f.u16(u + 44, 77);
  f.u16(u + 46, 10);
  f.u16(u + 48, 20);
  f.u8(u + 50, 2);
  f.u8(u + 51, 0x85);
  f.u8(u + 52, 3);

  // Concentrator 64
  std::size_t c = l.concentratori + 63 * 112;
  f.u8(c, 2);
  f.u8(c + 1, 0x05);
  f.u8(c + 2, 9);
  f.u8(c + 3, 3);
  f.u8(c + 4, 4);
  f.u16(c + 6, 33);
  f.testo(c + 8, 40, "Conc vecchio");
  // Eight threshold words 11, 22 ... 88. The first and last are checked after conversion.
  for (int i = 0; i < 8; ++i) f.u16(c + 50 + 2 * i, static_cast<uint16_t>(11 * (i + 1)));
  f.testo(c + 66, 8, "DEV");
  f.testo(c + 75, 20, "01-01-2010");
  f.caratteri(c + 96, "B37");
  f.f64(c + 104, 13.8);

  // Operator terminal 8, copied as it is
  std::size_t t = l.terminali + 7 * 32;
  f.testo(t, 20, "T8");
  f.caratteri(t + 21, "C12");
  f.f64(t + 24, 12.5);

  // Area 32
  std::size_t a = l.aree + 31 * 76;
  f.testo(a, 40, "Area vecchia");
  f.u8(a + 41, 0x22);
  f.u8(a + 42, 0x81);
  f.u8(a + 43, 7);
  // Sixteen area words 120 to 135. The converted area maps word 0, word 1, word 10 and word 15 to
  // the fields checked.
  for (int i = 0; i < 16; ++i) f.u16(a + 44 + 2 * i, static_cast<uint16_t>(120 + i));

  // Program 32: 24 bytes from 1 to 24. The first becomes the holiday-period byte and the last the
  // extra time of the pre-holiday day. Temporary program 32 gets 16 bytes from 50 to 65.
  for (int i = 0; i < 24; ++i) f.u8(l.programmi + 31 * 24 + i, static_cast<uint8_t>(i + 1));
  for (int i = 0; i < 16; ++i) f.u8(l.temporanei + 31 * 16 + i, static_cast<uint8_t>(i + 50));
  for (int i = 0; i < 11; ++i) f.u16(l.ausiliari + 2 * i, static_cast<uint16_t>(i + 1));
  f.u16(l.timer + 255 * 44, 3600);
  f.testo(l.timer + 255 * 44 + 2, 40, "Timer vecchio");
  f.u8(l.feste + 31 * 2, 15);
  f.u8(l.feste + 31 * 2 + 1, 0x84);
  // Holiday period 16: start day 1 and end month 8 are the bytes checked.
  f.caratteri(l.ferie + 15 * 4, "\x01\x07\x1F\x08");
  // Old clocks hold one byte per hour. Clock 1 hour 12 is set, and its untouched hour 13 must
  // convert to the fill byte widened to 0x00EE.
  f.u8(l.orologi + 31 * 24, 0x3F);
  f.u8(l.orologi + 31 * 24 + 23, 0x01);
  f.u8(l.orologi + 12, 0x2A);

  // Passwords 16 (a code) and 5 (none)
  std::size_t p = l.password + 15 * 32;
  // Layouts with codes in plain text store "1234" as it is, while .fc4 stores it already encoded
  // for password 16. The converted record must hold the encoded form in both cases.
  f.testo(p, 8, l.codiciInChiaro ? std::string("1234") : CodificaPassword("1234", 16));
  f.testo(p + 9, 16, "Pwd vecchia");
  f.u8(p + 26, 2);
  f.u32(p + 28, 0x0000F00F);
  // Password 5 has an empty code, which must stay empty.
  f.testo(l.password + 4 * 32, 8, "");

  f.u16(l.istruzioni + 999 * 4, 41);
  f.u16(l.istruzioni + 999 * 4 + 2, 999);
  f.testo(l.registri + 255 * 41, 40, "Registro vecchio");
  f.testo(l.telefoni + 6 * 18, 15, "0123456789");
  f.u8(l.telefoni + 6 * 18 + 16, 3);
  f.u8(l.telefoni + 6 * 18 + 17, 60);
  f.testo(l.gruppi + 2 * 45, 40, "Gruppo vecchio");
  // Test group 3: bytes 10, 20, 6 and 30 are the test time, the reset time and the start hour and
  // minute.
  f.caratteri(l.gruppi + 2 * 45 + 41, "\x0A\x14\x06\x1E");

  // Gate 32
  std::size_t v = l.varchi + 31 * 62;
  f.testo(v, 40, "Varco vecchio");
  f.u8(v + 41, 8);
  f.u8(v + 42, 0x06);
  for (int i = 0; i < 6; ++i) f.u16(v + 44 + 2 * i, static_cast<uint16_t>(5 + i));
  // Gate 32: six words from 5 to 10, then six reader bytes from 1 to 6. The converted gate has no
  // area mask, so it stays 0.
  for (int i = 0; i < 6; ++i) f.u8(v + 56 + i, static_cast<uint8_t>(1 + i));

  // Users 1 (PIN 1234), 2 (PIN "0"), 3 (no PIN), 6000
  const char* pin[3] = {"1234", "0", ""};
  // Old user records are 72 bytes: description at 0, card at +41, PIN at +58, program at +67 and
  // gate mask at +68.
  for (int n = 1; n <= 3; ++n) {
    std::size_t x = l.utenti + (n - 1) * 72;
    f.testo(x, 40, "Utente vecchio " + std::to_string(n));
    f.testo(x + 41, 16, "98765" + std::to_string(n));
    f.testo(x + 58, 8, pin[n - 1]);
    f.u8(x + 67, 9);
    f.u32(x + 68, 0x80000001);
  }
  std::size_t ultimo = l.utenti + 5999 * 72;
  f.testo(ultimo, 40, "Ultimo utente");
  // An 8-digit PIN fills the field, and the converted PIN is encoded with user number 6000.
  f.testo(ultimo + 58, 8, "99999999");
  return f.b;
}

class ConversioneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    // Defaults are loaded so the fields the old layouts lack have known values to compare against.
    ImpostaParametriDefault(ParametriDefault{});
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    std::random_device rd;
    // A random suffix keeps separate runs out of each other's folder. Conversions land in cfg
    // because CartellaConfigurazioni points there.
    dir = fs::temp_directory_path() / ("brelto_conversione_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir / "vecchi");
    fs::create_directories(dir / "cfg");
    G().CartellaConfigurazioni = (dir / "cfg").string();
  }
  void TearDown() override {
    // The scripted prompt is detached before the folder goes. remove_all takes an error_code so a
    // cleanup failure cannot throw out of TearDown.
    ImpostaPrompt(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::shared_ptr<PromptScriptato> prompt;
  fs::path dir;
};

void VerificaConvertito(const Layout& l, const TConfigurazione& r) {
  // Stamp 540 replaces the 77 written into the old image.
  EXPECT_EQ(r.timbro, 540u);
  EXPECT_EQ(r.versione_firmware, l.versioneSuUnByte ? 0x23u : 0x123u);
  EXPECT_EQ(r.data_compilazione.str(), "01/02/2003");
  EXPECT_EQ(r.descrizione.str(), "Impianto vecchio");
  EXPECT_EQ(r.MAC_alto, 0x001122u);
  EXPECT_EQ(r.MAC_basso, 0x334455u);
  EXPECT_EQ(r.indirizzo_IP, 0xC0A80A0Bu);
  EXPECT_EQ(r.indirizzo_IP_esterno, l.ipEsterno ? 0x0A000001u : 0u);
  EXPECT_EQ(r.net_mask, 0xFFFF0000u);
  EXPECT_EQ(r.gateway, 0xC0A80A01u);
  EXPECT_EQ(r.indirizzo_SNTP_1, l.sntp1 ? 0x01020304u : 0u);
  EXPECT_EQ(r.indirizzo_SNTP_2, l.sntp2 ? 0x05060708u : 0u);
  EXPECT_EQ(r.porta_TCP, 1001);
  EXPECT_EQ(r.porta_TCP_esterna, l.portaEsterna ? 2002 : 0);
  EXPECT_EQ(r.indirizzo_fisico, 7);
  EXPECT_EQ(r.indirizzo_logico, 9);
  EXPECT_EQ(r.livello_protezione, 2);
  EXPECT_EQ(r.chiave_crypto.str(), "0123456789ABCDEF");
  // 0x13 | 0x08 = 0x1B.
  EXPECT_EQ(r.flags_sistema, 0x1B) << "bit 3 added";
  EXPECT_EQ(r.tipo_alieno, 1);
  EXPECT_EQ(r.connessione_alieno, 0x05);
  EXPECT_EQ(r.baud_rate, 0x04) << "high nibble cleared";
  EXPECT_EQ(r.offset_alieno, 100);
  EXPECT_EQ(r.numero_alieno, 20);
  EXPECT_EQ(r.frequenza_RTC, 327000u);
  EXPECT_EQ(r.max_corrente_CB, 800);
  EXPECT_EQ(r.max_sensori_esclusi, 7);
  EXPECT_EQ(r.max_segnalazioni_BB, 4);
  EXPECT_EQ(r.revisione_HW, 3);
  const uint16_t soglie[8] = {r.soglia_corto, r.soglia_taglio, r.soglia_riposo_inf, r.soglia_riposo_sup,
                              r.soglia_allarme_inf, r.soglia_allarme_sup, r.soglia_guasto_inf, r.soglia_guasto_sup};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(soglie[i], 100 * (i + 1)) << i;
  // NTP time, time zone and daylight-saving dates do not exist in the old layouts, so they must
  // all convert to 0.
  EXPECT_EQ(r.ora_NTP + r.minuti_NTP + r.fuso_orario + r.mese_inizio_ora_legale + r.giorno_inizio_ora_legale +
                r.mese_fine_ora_legale + r.giorno_fine_ora_legale,
            0);

  const TSensore& s = r.Sensori[7];
  EXPECT_EQ(s.descrizione.str(), "Sensore vecchio 7");
  EXPECT_EQ(s.classe, 2);
  EXPECT_EQ(s.area, 3);
  EXPECT_EQ(s.integrazione, 300);
  EXPECT_EQ(s.rele_allarme, 12);
  EXPECT_EQ(s.gruppo_test, 1);
  // Only the 58-byte sensor brings the auto-exclusion fields. The 56-byte one gives 0.
  EXPECT_EQ(s.num_autoesclusione, l.dimSensore == 58 ? 5 : 0);
  EXPECT_EQ(s.tempo_autoesclusione, l.dimSensore == 58 ? 600 : 0);
  EXPECT_EQ(s.tipo_RF, 0xC1);
  EXPECT_EQ(s.area_telecomando_RF, 4);
  EXPECT_EQ(s.numero_RF, 54321);
  EXPECT_EQ(s.flags, 0x0041);
  EXPECT_EQ(r.Sensori[512].descrizione.str(), "Ultimo sensore");

  const TUscita& u = r.Uscite[256];
  EXPECT_EQ(u.descrizione.str(), "Uscita vecchia");
  EXPECT_EQ(u.programma, 5);
  EXPECT_EQ(u.area, 6);
  EXPECT_EQ(u.uscita_fisica, 77);
  EXPECT_EQ(u.ritardo, 10);
  EXPECT_EQ(u.durata, 20);
  EXPECT_EQ(u.gruppo_test, 2);
  EXPECT_EQ(u.flags, 0x0085);
  EXPECT_EQ(u.associate, 3);

  const TConcentratore& c = r.Concentratori[64];
  EXPECT_EQ(c.tipo, 2);
  EXPECT_EQ(c.flags, 0x0005);
  EXPECT_EQ(c.ind_RF, 9);
  EXPECT_EQ(c.varco_1, 3);
  EXPECT_EQ(c.varco_2, 4);
  EXPECT_EQ(c.primosensore, 33);
  EXPECT_EQ(c.descrizione.str(), "Conc vecchio");
  EXPECT_EQ(c.soglia_corto, 11);
  EXPECT_EQ(c.soglia_guasto_sup, 88);
  EXPECT_EQ(c.testo_dispositivo.str(), "DEV");
  EXPECT_EQ(c.data_compilazione.str(), "01-01-2010");
  EXPECT_EQ(c.revisione_HW, 'B');
  EXPECT_EQ(c.versione_SW[0], '3');
  EXPECT_EQ(c.versione_SW[1], '7');
  EXPECT_EQ(static_cast<double>(c.tensione), 13.8);

  const TTerminale& t = r.Terminali[8];
  EXPECT_EQ(t.data_compilazione.str(), "T8");
  EXPECT_EQ(t.revisione_HW, 'C');
  EXPECT_EQ(t.versione_SW[0], '1');
  EXPECT_EQ(t.versione_SW[1], '2');
  EXPECT_EQ(static_cast<double>(t.tensione), 12.5);

  const TArea& a = r.Aree[32];
  EXPECT_EQ(a.descrizione.str(), "Area vecchia");
  EXPECT_EQ(a.flags, 0x0022);
  EXPECT_EQ(a.terminali, 0x81);
  EXPECT_EQ(a.programma, 7);
  EXPECT_EQ(a.t_conf_disinserimento, 120);
  EXPECT_EQ(a.telecomando, 121);
  EXPECT_EQ(a.t_disinserimento, 130);
  EXPECT_EQ(a.uscita_ritardo_uscita, 135);

  const TProgrammaOrario& po = r.ProgrammiOrari[32];
  EXPECT_EQ(po.ferie, 1);
  EXPECT_EQ(po.giorni[Prefestivo].straordinario, 24);
  EXPECT_EQ(r.ProgrammiOrariTemporanei[32].mese_inizio, 50);
  EXPECT_EQ(r.ProgrammiOrariTemporanei[32].giorni[6].straordinario, 65);
  EXPECT_EQ(r.Ausiliari.allarme_intrusione, 1);
  EXPECT_EQ(r.Ausiliari.aggressione, 11);
  EXPECT_EQ(r.TimerPLC[256].durata, 3600);
  EXPECT_EQ(r.TimerPLC[256].descrizione.str(), "Timer vecchio");
  EXPECT_EQ(r.Feste[32].giorno, 15);
  EXPECT_EQ(r.Feste[32].mese, 0x84);
  EXPECT_EQ(r.Ferie[16].giorno_inizio, 1);
  EXPECT_EQ(r.Ferie[16].mese_fine, 8);
  EXPECT_EQ(r.Orologi[32].ore[0], 0x003F);
  EXPECT_EQ(r.Orologi[32].ore[23], 0x0001);
  EXPECT_EQ(r.Orologi[1].ore[12], 0x002A);
  // Hour 13 was never written, so its old byte is the 0xEE fill, and the converted word keeps only
  // that byte.
  EXPECT_EQ(r.Orologi[1].ore[13], 0x00EE) << "one old byte per word, high byte 0";

  const TPassword& p = r.Password[16];
  // The code is always stored encoded for its password number, whatever form the old file used.
  EXPECT_EQ(p.codice.str(), CodificaPassword("1234", 16));
  EXPECT_EQ(p.descrizione.str(), "Pwd vecchia");
  EXPECT_EQ(p.livello, 2);
  EXPECT_EQ(p.aree, 0x0000F00Fu);
  EXPECT_TRUE(r.Password[5].codice.empty());

  EXPECT_EQ(r.IstruzioniPLC[1000].operazione, 41);
  EXPECT_EQ(r.IstruzioniPLC[1000].operando, 999);
  EXPECT_EQ(r.RegistriPLC[256].descrizione.str(), "Registro vecchio");
  EXPECT_EQ(r.Telefoni[7].numero.str(), "0123456789");
  EXPECT_EQ(r.Telefoni[7].numero_prove, 3);
  EXPECT_EQ(r.Telefoni[7].tempo_attesa, 60);
  const TGruppoTest& g = r.GruppiTest[3];
  EXPECT_EQ(g.descrizione.str(), "Gruppo vecchio");
  EXPECT_EQ(g.durata_test, 10);
  EXPECT_EQ(g.durata_reset, 20);
  EXPECT_EQ(g.ora_inizio, 6);
  EXPECT_EQ(g.minuti_inizio, 30);

  const TVarco& v = r.Varchi[32];
  EXPECT_EQ(v.descrizione.str(), "Varco vecchio");
  EXPECT_EQ(v.programma, 8);
  EXPECT_EQ(v.flags, 0x0006);
  EXPECT_EQ(v.t_serratura, 5);
  EXPECT_EQ(v.t_apertura, 6);
  EXPECT_EQ(v.uscita_uscita_2, 10);
  EXPECT_EQ(v.lettore_entrata, 1);
  EXPECT_EQ(v.tentativi_PIN_uscita, 6);
  EXPECT_EQ(v.aree, 0u);

  for (int n = 1; n <= 3; ++n) {
    const TUtente& x = r.Utenti[n];
    EXPECT_EQ(x.descrizione.str(), "Utente vecchio " + std::to_string(n));
    EXPECT_EQ(x.tessera.str(), "98765" + std::to_string(n));
    EXPECT_EQ(x.programma, 9);
    EXPECT_EQ(x.varchi, 0x80000001u);
    EXPECT_TRUE(x.PIN_inserimento.empty());
    EXPECT_TRUE(x.PIN_disinserimento.empty());
    EXPECT_EQ(x.flags, 0);
  }
  // PINs are re-encoded with the user number as the second argument.
  EXPECT_EQ(r.Utenti[1].PIN.str(), CodificaPassword("1234", 1));
  EXPECT_TRUE(r.Utenti[2].PIN.empty()) << "the old PIN 0 meant none";
  EXPECT_TRUE(r.Utenti[3].PIN.empty());
  EXPECT_EQ(r.Utenti[6000].descrizione.str(), "Ultimo utente");
  EXPECT_EQ(r.Utenti[6000].PIN.str(), CodificaPassword("99999999", 6000));

  // What the old layouts lack keeps its new-panel value.
  EXPECT_EQ(r.Antimalore.area, 2);
  EXPECT_EQ(r.Antimalore.t_preallarme_immobilita, 30);
  EXPECT_EQ(r.Riserva[0], 0);
}

TEST_F(ConversioneTest, OlderLayoutsAreConvertedIntoTheConfigurationFolder) {
  for (const Layout* l : {&Fc2, &Fc3, &Fc4}) {
    SCOPED_TRACE(l->estensione);
    const fs::path vecchio = dir / "vecchi" / (std::string("impianto") + l->estensione);
    const fs::path nuovo = dir / "cfg" / "impianto.fc5";
    const Byte immagine = CostruisciVecchio(*l);
    ScriviFile(vecchio, immagine);
    ScriviFile(nuovo, Byte{1, 2, 3});  // another file of that name is kept, never lost
    // Removes any .prec so that, in every pass, the first kept copy takes the plain ".prec" name.
    fs::remove(dir / "cfg" / "impianto.fc5.prec");
    G().DatiModificati = 1;
    std::string conservato;
    // A different name lets the test see that a successful load switches it to the converted file.
    G().NomeFileConfigurazione = "altro.fc5";

    ASSERT_TRUE(CaricaConfigurazione(vecchio.string(), G().Configurazione, {.conservato = &conservato}));
    VerificaConvertito(*l, G().Configurazione);
    EXPECT_EQ(G().DatiModificati, 0);
    EXPECT_EQ(G().NomeFileConfigurazione, nuovo.string());
    EXPECT_EQ(LeggiFile(nuovo), ByteDi(G().Configurazione));
    EXPECT_EQ(LeggiFile(vecchio), immagine) << "the old file is not touched";
    EXPECT_EQ(conservato, nuovo.string() + ".prec");
    EXPECT_EQ(LeggiFile(conservato), (Byte{1, 2, 3}));
    EXPECT_EQ(Contenuto(dir / "cfg"), (std::set<std::string>{"impianto.fc5", "impianto.fc5.prec"}));
    EXPECT_EQ(Contenuto(dir / "vecchi").size(), 1u);
    EXPECT_TRUE(prompt->messaggi.empty());

    // Opened again: the same bytes are there already, so nothing is kept or written.
    const auto scritto = fs::last_write_time(nuovo);
    ASSERT_TRUE(CaricaConfigurazione(vecchio.string(), G().Configurazione, {.conservato = &conservato}));
    // conservato is cleared when nothing had to be kept.
    EXPECT_TRUE(conservato.empty());
    EXPECT_EQ(fs::last_write_time(nuovo), scritto);
    EXPECT_EQ(Contenuto(dir / "cfg"), (std::set<std::string>{"impianto.fc5", "impianto.fc5.prec"}));
    // A different ".fc5" in its place: kept under the next free name.
    ScriviFile(nuovo, Byte{4, 5});
    ASSERT_TRUE(CaricaConfigurazione(vecchio.string(), G().Configurazione, {.conservato = &conservato}));
    EXPECT_EQ(conservato, nuovo.string() + ".prec1");
    EXPECT_EQ(LeggiFile(conservato), (Byte{4, 5}));
    EXPECT_EQ(LeggiFile(nuovo), ByteDi(G().Configurazione));
    fs::remove(vecchio);
    fs::remove(nuovo.string() + ".prec");
    // Clean up so the next layout starts with only impianto.fc5 in cfg.
    fs::remove(nuovo.string() + ".prec1");
  }
}

// A folder standing where the converted file goes: the load fails with its
// own message, nothing is written, and no library text escapes.
TEST_F(ConversioneTest, AFolderWhereTheConvertedFileGoesFailsTheLoadCleanly) {
  for (const Layout* l : {&Fc2, &Fc3, &Fc4}) {
    SCOPED_TRACE(l->estensione);
    const fs::path vecchio = dir / "vecchi" / (std::string("cartella") + l->estensione);
    ScriviFile(vecchio, CostruisciVecchio(*l));
    fs::create_directories(dir / "cfg" / "cartella.fc5");
    // Filling the record with 0x5A shows any partial write into it when the load fails.
    std::memset(static_cast<void*>(&G().Configurazione), 0x5A, sizeof(TConfigurazione));
    const Byte prima = ByteDi(G().Configurazione);
    G().NomeFileConfigurazione = "aperto.fc5";
    G().DatiModificati = 1;
    prompt->messaggi.clear();
    std::string conservato;
    bool ok = true;
    // Filesystem errors must become a false result and the prompt message, not an exception.
    EXPECT_NO_THROW(ok = CaricaConfigurazione(vecchio.string(), G().Configurazione, {.conservato = &conservato}));
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in lettura dati"});
    EXPECT_EQ(ByteDi(G().Configurazione), prima);
    EXPECT_EQ(G().NomeFileConfigurazione, "aperto.fc5");
    EXPECT_EQ(G().DatiModificati, 1);
    EXPECT_TRUE(conservato.empty());
    EXPECT_TRUE(fs::is_directory(dir / "cfg" / "cartella.fc5"));
    EXPECT_EQ(Contenuto(dir / "cfg"), std::set<std::string>{"cartella.fc5"});
    fs::remove(vecchio);
  }
}

// Converted in memory only (the copy of another file): nothing is written,
// the open file's name stays, and the record is the same as on disk.
TEST_F(ConversioneTest, ConversionInMemoryWritesNothing) {
  for (const Layout* l : {&Fc2, &Fc3, &Fc4}) {
    SCOPED_TRACE(l->estensione);
    const fs::path vecchio = dir / "vecchi" / (std::string("memoria") + l->estensione);
    ScriviFile(vecchio, CostruisciVecchio(*l));
    ScriviFile(dir / "cfg" / "memoria.fc5", Byte{4, 5});
    G().NomeFileConfigurazione = "aperto.fc5";
    std::string conservato = "x";
    // The designated initializers must follow the option struct's member order, so
    // scriviConvertito is named before conservato.
    ASSERT_TRUE(CaricaConfigurazione(vecchio.string(), G().ConfigurazioneAppoggio,
                                     {.scriviConvertito = false, .conservato = &conservato}));
    VerificaConvertito(*l, G().ConfigurazioneAppoggio);
    EXPECT_EQ(G().NomeFileConfigurazione, "aperto.fc5");
    EXPECT_EQ(conservato, "x") << "nothing kept, nothing reported";
    EXPECT_EQ(Contenuto(dir / "cfg"), std::set<std::string>{"memoria.fc5"});
    EXPECT_EQ(LeggiFile(dir / "cfg" / "memoria.fc5"), (Byte{4, 5}));
  }
}

TEST_F(ConversioneTest, TrailingBytesOfAnOldFileAreIgnored) {
  Byte immagine = CostruisciVecchio(Fc3);
  immagine.insert(immagine.end(), 500, 0x11);
  const fs::path vecchio = dir / "vecchi" / "lungo.fc3";
  ScriviFile(vecchio, immagine);
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  // Calling the .fc3 converter directly also writes the converted file to cfg, as the size check
  // shows.
  ASSERT_TRUE(ConvertiFc3(vecchio.string(), *r));
  VerificaConvertito(Fc3, *r);
  EXPECT_EQ(LeggiFile(dir / "cfg" / "lungo.fc5").size(), DimensioneConfigurazione);
}

TEST_F(ConversioneTest, OldFileThatCannotBeReadWritesNothing) {
  struct Caso {
    const char* nome;
    std::size_t dimensione;
  };
  // Each file is one byte short of its layout except the 1000-byte .fc3, and the last file is
  // never created.
  const Caso casi[] = {{"corto.fc2", DimensioneFc2 - 1}, {"corto.fc3", 1000}, {"corto.fc4", DimensioneFc4 - 1},
                       {"mancante.fc4", 0}};
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const fs::path vecchio = dir / "vecchi" / caso.nome;
    // A size of 0 leaves the file absent.
    if (caso.dimensione) ScriviFile(vecchio, Byte(caso.dimensione, 0));
    G().NomeFileConfigurazione = "aperto.fc5";
    prompt->messaggi.clear();
    std::memset(static_cast<void*>(&G().Configurazione), 0x5A, sizeof(TConfigurazione));

    EXPECT_FALSE(CaricaConfigurazione(vecchio.string(), G().Configurazione));
    EXPECT_EQ(ByteDi(G().Configurazione), Byte(DimensioneConfigurazione, 0x5A));
    EXPECT_EQ(G().NomeFileConfigurazione, "aperto.fc5");
    EXPECT_TRUE(Contenuto(dir / "cfg").empty());
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in lettura dati"});
  }
}

TEST_F(ConversioneTest, ConvertedFileThatCannotBeWrittenFailsTheLoad) {
  const fs::path vecchio = dir / "vecchi" / "impianto.fc4";
  ScriviFile(vecchio, CostruisciVecchio(Fc4));
  // The configuration folder does not exist, so writing the converted file fails.
  G().CartellaConfigurazioni = (dir / "manca").string();
  G().NomeFileConfigurazione = "aperto.fc5";
  std::memset(static_cast<void*>(&G().Configurazione), 0x5A, sizeof(TConfigurazione));

  EXPECT_FALSE(CaricaConfigurazione(vecchio.string(), G().Configurazione));
  EXPECT_EQ(ByteDi(G().Configurazione), Byte(DimensioneConfigurazione, 0x5A));
  EXPECT_EQ(G().NomeFileConfigurazione, "aperto.fc5");
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in lettura dati"});
}

TEST_F(ConversioneTest, UpperCaseExtensionIsNotConverted) {
  const fs::path vecchio = dir / "vecchi" / "impianto.FC4";
  const Byte immagine = CostruisciVecchio(Fc4);
  ScriviFile(vecchio, immagine);
  // Only lowercase extensions select a conversion, so this file is not converted.
  EXPECT_FALSE(CaricaConfigurazione(vecchio.string(), G().Configurazione));
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in lettura dati"});
  EXPECT_TRUE(Contenuto(dir / "cfg").empty());
  EXPECT_EQ(Contenuto(dir / "vecchi"), std::set<std::string>{"impianto.FC4"});
  EXPECT_EQ(LeggiFile(vecchio), immagine);
}

class Fc5PrecedenteTest : public ConversioneTest {
 protected:
  // A configuration unlike the defaults, also in the man-down block and the
  // reserve words, which the previous layout does not have.
  std::unique_ptr<TConfigurazione> Sorgente() {
    auto r = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*r);
    // Values set both before and after the 128-byte gap, so an off-by-one shift in the conversion
    // shows.
    r->versione_firmware = 240;
    r->descrizione = "Impianto fc5";
    r->porta_TCP = 3001;
    r->Sensori[5].descrizione = "Sensore spostato";
    r->Ausiliari.aggressione = 42;  // last field before the gap in the layout
    r->Antimalore.area = 9;
    r->Antimalore.t_preallarme_immobilita = 9;
    r->Riserva[0] = 5;
    r->Riserva[49] = 6;
    r->TimerPLC[1].durata = 77;  // first field after it
    r->Password[3].codice = CodificaPassword("777", 3);
    r->Utenti[6000].PIN = CodificaPassword("4321", 6000);
    r->Utenti[6000].programma = 31;
    return r;
  }

  // The previous layout: the current one without the 128 bytes of the
  // man-down block and the reserve words.
  static Byte Precedente(const TConfigurazione& r) {
    Byte b = ByteDi(r);
    // Bytes 54958 to 55085, 128 in all, hold the man-down block and the reserve words.
    b.erase(b.begin() + 54958, b.begin() + 55086);
    b[0] = 0x10;  // a stamp that is not taken
    return b;
  }

  // What the conversion must give: the same record with the new-panel
  // man-down block, zero reserve words and stamp 540.
  static Byte Atteso(const TConfigurazione& sorgente) {
    auto e = std::make_unique<TConfigurazione>();
    // The record is copied as raw bytes, so the expected image equals the source image everywhere
    // outside the replaced parts.
    std::memcpy(static_cast<void*>(e.get()), &sorgente, sizeof(TConfigurazione));
    auto d = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*d);
    e->Antimalore = d->Antimalore;
    for (auto& w : e->Riserva) w = 0;
    e->timbro = 540;
    return ByteDi(*e);
  }
};

TEST_F(Fc5PrecedenteTest, ConvertedInPlaceWithTheOldContentKept) {
  auto sorgente = Sorgente();
  const Byte vecchio = Precedente(*sorgente);
  ASSERT_EQ(vecchio.size(), DimensioneFc5Precedente);
  const fs::path file = dir / "vecchi" / "impianto.fc5";
  ScriviFile(file, vecchio);
  G().NomeFileConfigurazione = file.string();
  G().DatiModificati = 1;

  ASSERT_TRUE(CaricaConfigurazione(file.string(), G().Configurazione));
  EXPECT_EQ(ByteDi(G().Configurazione), Atteso(*sorgente));
  const TAntimalore& m = G().Configurazione.Antimalore;
  const uint16_t letti[14] = {m.area, m.parametro_1, m.parametro_2, m.parametro_3, m.parametro_4,
                              m.t_malore, m.t_indossato, m.t_non_indossato, m.t_parcheggiato, m.t_SOS,
                              m.t_verifica_orizzontale, m.t_verifica_immobilita, m.t_preallarme_orizzontale,
                              m.t_preallarme_immobilita};
  // The man-down values of the new-panel defaults, in the order of letti.
  const uint16_t attesi[14] = {2, 0, 0, 3, 4, 10, 20, 20, 20, 10, 30, 60, 30, 30};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(letti[i], attesi[i]) << i;
  EXPECT_EQ(G().Configurazione.TimerPLC[1].durata, 77);
  EXPECT_EQ(G().Configurazione.Ausiliari.aggressione, 42);
  // The decoded PIN comes back padded with spaces to 8 characters.
  EXPECT_EQ(DecodificaPassword(G().Configurazione.Utenti[6000].PIN.str(), 6000), "4321    ");

  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(G().NomeFileConfigurazione, file.string()) << "the caller goes on with the same name";
  // The unconverted bytes are kept under ".old" next to the file, and nothing goes to the
  // configuration folder.
  EXPECT_EQ(LeggiFile(file.string() + ".old"), vecchio);
  EXPECT_EQ(LeggiFile(file), ByteDi(G().Configurazione));
  EXPECT_EQ(Contenuto(dir / "vecchi"), (std::set<std::string>{"impianto.fc5", "impianto.fc5.old"}));
  EXPECT_TRUE(Contenuto(dir / "cfg").empty());
  EXPECT_TRUE(prompt->messaggi.empty());

  // The converted file now loads as a current one.
  ASSERT_TRUE(CaricaConfigurazione(file.string(), G().ConfigurazioneAppoggio));
  EXPECT_EQ(ByteDi(G().ConfigurazioneAppoggio), ByteDi(G().Configurazione));
  EXPECT_EQ(Contenuto(dir / "vecchi").size(), 2u);
}

// An earlier ".old" is never overwritten, nor is the old file replaced without
// a copy: the copy goes to the first free name.
TEST_F(Fc5PrecedenteTest, ExistingOldCopiesAreKept) {
  auto sorgente = Sorgente();
  Byte vecchio = Precedente(*sorgente);
  // Extra bytes after the previous layout are ignored by the conversion but kept in the copy.
  vecchio.insert(vecchio.end(), 64, 0x33);  // its whole content is kept, tail included
  const fs::path file = dir / "vecchi" / "x.fc5";
  ScriviFile(file, vecchio);
  ScriviFile(dir / "vecchi" / "x.fc5.old", Byte{'p', 'r', 'i', 'm', 'o'});
  ScriviFile(dir / "vecchi" / "x.fc5.old1", Byte{'s', 'e', 'c'});

  ASSERT_TRUE(CaricaConfigurazione(file.string(), G().Configurazione));
  EXPECT_EQ(ByteDi(G().Configurazione), Atteso(*sorgente));
  EXPECT_EQ(LeggiFile(dir / "vecchi" / "x.fc5.old"), (Byte{'p', 'r', 'i', 'm', 'o'}));
  EXPECT_EQ(LeggiFile(dir / "vecchi" / "x.fc5.old1"), (Byte{'s', 'e', 'c'}));
  // .old and .old1 are taken, so the copy goes to .old2.
  EXPECT_EQ(LeggiFile(dir / "vecchi" / "x.fc5.old2"), vecchio);
  EXPECT_EQ(LeggiFile(file).size(), DimensioneConfigurazione);
}

TEST_F(Fc5PrecedenteTest, FailedWriteLeavesTheOldFileAndNoCopy) {
  auto sorgente = Sorgente();
  const Byte vecchio = Precedente(*sorgente);
  const fs::path file = dir / "vecchi" / "x.fc5";
  ScriviFile(file, vecchio);
  std::memset(static_cast<void*>(&G().Configurazione), 0x5A, sizeof(TConfigurazione));
  G().DatiModificati = 1;
  {
    // Room for the copy of the old file but not for the larger new one.
    rlimit prima;
    // The file size limit admits the copy of the old file, DimensioneFc5Precedente + 64 bytes, but
    // not the larger new record. SIGXFSZ is ignored so that exceeding the limit makes the write
    // fail instead of ending the process.
    getrlimit(RLIMIT_FSIZE, &prima);
    auto segnale = std::signal(SIGXFSZ, SIG_IGN);
    rlimit stretto = prima;
    stretto.rlim_cur = DimensioneFc5Precedente + 64;
    setrlimit(RLIMIT_FSIZE, &stretto);
    const bool esito = CaricaConfigurazione(file.string(), G().Configurazione);
    // The limit and the signal handler are restored before any assertion runs.
    setrlimit(RLIMIT_FSIZE, &prima);
    std::signal(SIGXFSZ, segnale);
    EXPECT_FALSE(esito);
  }
  // After the failed write, the old file is intact and no ".old" copy remains.
  EXPECT_EQ(LeggiFile(file), vecchio);
  EXPECT_EQ(Contenuto(dir / "vecchi"), std::set<std::string>{"x.fc5"});
  EXPECT_EQ(ByteDi(G().Configurazione), Byte(DimensioneConfigurazione, 0x5A));
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in lettura dati"});
}

TEST_F(ConversioneTest, ConvertedNameLandsInTheConfigurationFolder) {
  // Only the last extension is replaced with .fc5, the folder part of the input is dropped, and
  // the file lands in CartellaConfigurazioni.
  EXPECT_EQ(NomeFileConvertito("/qualche/parte/plant.fc4"), (dir / "cfg" / "plant.fc5").string());
  EXPECT_EQ(NomeFileConvertito("plant.fc2"), (dir / "cfg" / "plant.fc5").string());
  EXPECT_EQ(NomeFileConvertito("a.b.fc3"), (dir / "cfg" / "a.b.fc5").string());
}

}  // namespace
