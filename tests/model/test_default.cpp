/*
 * Checks ConfigurazioneDefault, which fills a whole configuration record with defaults, and
 * ImpostaParametriDefault, which sets the installation parameters those defaults take: crypto key,
 * the two first access codes and the MAC prefix. Each test starts from fresh globals and default
 * parameters, then applies the defaults over a record filled with a non-zero byte, so any byte the
 * defaults leave untouched would show the filler. The parameters are state shared across tests,
 * which is why TearDown restores them. Access codes are checked through DecodificaPassword, since
 * the record holds them only in encoded form.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "model/configurazione.h"
#include "model/default.h"
#include "model/globali.h"
#include "model/password.h"

namespace {

// Returns a heap record whose every byte is set to byte, overwriting whatever the constructor put
// there, so a test can tell which bytes ConfigurazioneDefault writes.
std::unique_ptr<TConfigurazione> RecordPieno(uint8_t byte) {
  auto r = std::make_unique<TConfigurazione>();
  std::memset(static_cast<void*>(r.get()), byte, sizeof(TConfigurazione));
  return r;
}

class DefaultTest : public ::testing::Test {
 protected:
  // Order matters: globals are reset first, and the parameters must be in place before
  // ConfigurazioneDefault reads them.
  void SetUp() override {
    NuoviGlobali();
    ASSERT_TRUE(ImpostaParametriDefault(ParametriDefault{}));
    r = RecordPieno(0xA5);  // another configuration's leftovers everywhere
    ConfigurazioneDefault(*r);
  }
  // ImpostaParametriDefault changes state every later test sees, so the standard parameters are
  // put back even after a test that set its own.
  void TearDown() override { ImpostaParametriDefault(ParametriDefault{}); }

  std::unique_ptr<TConfigurazione> r;
};

TEST_F(DefaultTest, HeaderAndSystemBlock) {
  EXPECT_EQ(r->timbro, 540u);
  EXPECT_EQ(r->versione_firmware, 310u);
  EXPECT_EQ(r->data_compilazione.str(), "nessuna data");
  EXPECT_TRUE(r->descrizione.empty());
  EXPECT_EQ(r->flags_sistema, 11);
  EXPECT_EQ(r->MAC_alto, MacAltoDefault);
  EXPECT_EQ(r->MAC_basso, 0u);
  EXPECT_EQ(r->indirizzo_IP, 0xC0A81064u);  // 192.168.16.100
  EXPECT_EQ(r->indirizzo_IP_esterno, 0u);
  EXPECT_EQ(r->net_mask, 0xFFFFFF00u);
  EXPECT_EQ(r->gateway, 0xC0A810FEu);  // 192.168.16.254
  EXPECT_EQ(r->indirizzo_SNTP_1, 0u);
  EXPECT_EQ(r->indirizzo_SNTP_2, 0u);
  EXPECT_EQ(r->porta_TCP, 26);
  EXPECT_EQ(r->porta_TCP_esterna, 0);
  EXPECT_EQ(r->indirizzo_fisico, 0);
  EXPECT_EQ(r->indirizzo_logico, 0);
  EXPECT_EQ(r->chiave_crypto.str(), "A9E47C1B5D08F26E");
  EXPECT_EQ(r->livello_protezione, 0);
  EXPECT_EQ(r->tipo_alieno, 0);
  EXPECT_EQ(r->connessione_alieno, 0);
  EXPECT_EQ(r->baud_rate, 0);
  EXPECT_EQ(r->offset_alieno, 0);
  EXPECT_EQ(r->numero_alieno, 0);
  EXPECT_EQ(r->frequenza_RTC, 327680u);
  EXPECT_EQ(r->max_corrente_CB, 1000);
  EXPECT_EQ(r->max_sensori_esclusi, 5);
  EXPECT_EQ(r->max_segnalazioni_BB, 3);
  EXPECT_EQ(r->revisione_HW, 2);
  // All eight analog thresholds of the system block default to 0.
  for (uint16_t s : {r->soglia_corto, r->soglia_taglio, r->soglia_riposo_inf, r->soglia_riposo_sup,
                     r->soglia_allarme_inf, r->soglia_allarme_sup, r->soglia_guasto_inf, r->soglia_guasto_sup})
    EXPECT_EQ(s, 0);
  EXPECT_EQ(r->ora_NTP, 0);
  EXPECT_EQ(r->minuti_NTP, 0);
  EXPECT_EQ(r->fuso_orario, 1);
  EXPECT_EQ(r->mese_inizio_ora_legale, 0);
  EXPECT_EQ(r->giorno_inizio_ora_legale, 0);
  EXPECT_EQ(r->mese_fine_ora_legale, 0);
  EXPECT_EQ(r->giorno_fine_ora_legale, 0);
}

// Each table's descriptions are its prefix plus the element number over the range shown. Sensors
// start at 17 because 1 to 16 carry fixed texts, and passwords start at 3 because 1 and 2 hold
// preset entries.
TEST_F(DefaultTest, NumberedDescriptionsOfEveryTable) {
  struct Caso {
    const char* prefisso;
    std::size_t primo, ultimo;
    std::function<std::string(std::size_t)> descrizione;
  };
  const TConfigurazione& c = *r;
  const Caso casi[] = {
      {"Sensore ", 17, 512, [&](std::size_t n) { return c.Sensori[n].descrizione.str(); }},
      {"Uscita ", 1, 256, [&](std::size_t n) { return c.Uscite[n].descrizione.str(); }},
      {"Conc. ", 1, 64, [&](std::size_t n) { return c.Concentratori[n].descrizione.str(); }},
      {"Area ", 1, 32, [&](std::size_t n) { return c.Aree[n].descrizione.str(); }},
      {"Password ", 3, 16, [&](std::size_t n) { return c.Password[n].descrizione.str(); }},
      {"Timer PLC ", 1, 256, [&](std::size_t n) { return c.TimerPLC[n].descrizione.str(); }},
      {"Registro PLC ", 1, 256, [&](std::size_t n) { return c.RegistriPLC[n].descrizione.str(); }},
      {"Gruppo di test sensori ", 1, 3, [&](std::size_t n) { return c.GruppiTest[n].descrizione.str(); }},
      {"Varco ", 1, 32, [&](std::size_t n) { return c.Varchi[n].descrizione.str(); }},
      {"Utente ", 1, 6000, [&](std::size_t n) { return c.Utenti[n].descrizione.str(); }},
  };
  // ASSERT ends the test at the first wrong description, so a broken table with thousands of
  // elements reports one failure instead of thousands.
  for (const Caso& caso : casi)
    for (std::size_t n = caso.primo; n <= caso.ultimo; ++n)
      ASSERT_EQ(caso.descrizione(n), caso.prefisso + std::to_string(n));
}

// Sensors 1 to 16 carry fixed texts right-padded with blanks to 40 characters. Some have class 3
// or 4 and area 1, others have class and area 0.
TEST_F(DefaultTest, PanelOwnSensorsArePaddedTo40Characters) {
  struct Caso {
    int n;
    const char* testo;
    int classe, area;
  };
  const Caso casi[] = {
      {1, "Interruzione fusibili U.C.", 3, 1}, {2, "Non utilizzato", 0, 0},
      {3, "Manomissione armadio U.C.", 4, 1},  {4, "Guasto alimentatore U.C.", 3, 1},
      {5, "Batteria scollegata U.C.", 3, 1},   {6, "Temperatura CPU:", 0, 0},
      {7, "Mancanza rete U.C.", 3, 1},         {8, "Batteria bassa U.C.", 3, 1},
      {9, "Ingresso 1 centrale KADO", 0, 0},   {16, "Ingresso 8 centrale KADO", 0, 0},
  };
  for (const Caso& caso : casi) {
    const TSensore& s = r->Sensori[caso.n];
    std::string atteso = caso.testo;
    // For example, "Manomissione armadio U.C." has 25 characters, so 15 blanks follow, as checked
    // again below.
    atteso.resize(40, ' ');
    EXPECT_EQ(s.descrizione.str(), atteso) << caso.n;
    EXPECT_EQ(s.classe, caso.classe) << caso.n;
    EXPECT_EQ(s.area, caso.area) << caso.n;
  }
  EXPECT_EQ(r->Sensori[3].descrizione.size(), 40u);
  EXPECT_EQ(r->Sensori[3].descrizione.str().substr(25), std::string(15, ' '));
  // The remaining numeric fields are checked through their sum, both for fixed sensors (1, 6, 16)
  // and for numbered ones (17, 512).
  for (int n : {1, 6, 16, 17, 512}) {
    const TSensore& s = r->Sensori[n];
    EXPECT_EQ(s.integrazione + s.rele_allarme + s.gruppo_test + s.num_autoesclusione + s.tempo_autoesclusione +
                  s.tipo_RF + s.area_telecomando_RF + s.numero_RF + s.flags,
              0)
        << n;
  }
  EXPECT_EQ(r->Sensori[17].classe + r->Sensori[17].area, 0);
}

// Codes are stored encoded with the password's own number, padded with blanks to 8 characters.
// Decoding password 1 with number 1 therefore gives the six digits plus two blanks.
TEST_F(DefaultTest, AccessCodesAreStoredScrambledWithTheirOwnNumber) {
  const TPassword& p1 = r->Password[1];
  ASSERT_EQ(p1.codice.size(), 8u);
  EXPECT_EQ(DecodificaPassword(p1.codice.str(), 1), "405917  ");
  EXPECT_NE(p1.codice.str().substr(0, 6), "405917") << "never in clear";
  EXPECT_EQ(p1.descrizione.str(), "operatore primo");
  EXPECT_EQ(p1.livello, 1);
  // 15 sets the four lowest area bits; the second password below gets all 32.
  EXPECT_EQ(p1.aree, 15u);

  const TPassword& p2 = r->Password[2];
  EXPECT_EQ(DecodificaPassword(p2.codice.str(), 2), "230581  ");
  EXPECT_EQ(p2.descrizione.str(), "manutentore");
  EXPECT_EQ(p2.livello, 2);
  EXPECT_EQ(p2.aree, 0xFFFFFFFFu);

  // Passwords 3 to 16 have no code, level 0 and no areas.
  for (int n = 3; n <= 16; ++n) {
    EXPECT_TRUE(r->Password[n].codice.empty()) << n;
    EXPECT_EQ(r->Password[n].livello, 0) << n;
    EXPECT_EQ(r->Password[n].aree, 0u) << n;
  }
}

// Checks the other tables, at their first and last element where they are large and over every
// element where they are small.
TEST_F(DefaultTest, OtherElementDefaults) {
  for (int n : {1, 64}) {
    const TConcentratore& c = r->Concentratori[n];
    EXPECT_EQ(c.tipo, 0);
    EXPECT_EQ(c.flags, 2) << "standard balancing";
    EXPECT_EQ(c.primosensore + c.ind_RF + c.varco_1 + c.varco_2 + c.soglia_corto + c.soglia_guasto_sup, 0);
    EXPECT_TRUE(c.testo_dispositivo.empty());
    EXPECT_TRUE(c.data_compilazione.empty());
    // Revision and software version default to blanks, not zero bytes.
    EXPECT_EQ(c.revisione_HW, ' ');
    EXPECT_EQ(c.versione_SW[0], ' ');
    EXPECT_EQ(c.versione_SW[1], ' ');
    EXPECT_EQ(static_cast<double>(c.tensione), 0.0);
  }
  for (int n = 1; n <= 8; ++n) {
    const TTerminale& t = r->Terminali[n];
    EXPECT_TRUE(t.data_compilazione.empty());
    EXPECT_EQ(t.revisione_HW, ' ');
    EXPECT_EQ(t.versione_SW[0], ' ');
    EXPECT_EQ(t.versione_SW[1], ' ');
    EXPECT_EQ(static_cast<double>(t.tensione), 0.0);
  }
  for (int n = 1; n <= 32; ++n) {
    EXPECT_EQ(r->Aree[n].t_conf_disinserimento, 0) << n;
    EXPECT_EQ(r->Aree[n].flags, 0) << n;
    EXPECT_EQ(r->Aree[n].uscita_ritardo_uscita, 0) << n;
  }

  // The ten preset holidays as {day, month}, with holiday n at index n-1; slots 11 to 32 must stay
  // zero.
  const int feste[10][2] = {{1, 1}, {6, 1}, {25, 4}, {1, 5}, {2, 6}, {15, 8}, {1, 11}, {8, 12}, {25, 12}, {26, 12}};
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(r->Feste[n].giorno, feste[n - 1][0]) << n;
    EXPECT_EQ(r->Feste[n].mese, feste[n - 1][1]) << n;
  }
  for (int n = 11; n <= 32; ++n) EXPECT_EQ(r->Feste[n].giorno + r->Feste[n].mese, 0) << n;

  for (int n : {1, 6000}) {
    const TUtente& u = r->Utenti[n];
    EXPECT_EQ(u.tessera.str(), "0");
    EXPECT_TRUE(u.PIN.empty());
    EXPECT_TRUE(u.PIN_inserimento.empty());
    EXPECT_TRUE(u.PIN_disinserimento.empty());
    EXPECT_EQ(u.flags, 0);
    EXPECT_EQ(u.varchi, 0u);
    EXPECT_EQ(u.programma, 0);
  }
  for (int n = 1; n <= 7; ++n) {
    EXPECT_TRUE(r->Telefoni[n].numero.empty());
    EXPECT_EQ(r->Telefoni[n].numero_prove + r->Telefoni[n].tempo_attesa, 0);
  }
  EXPECT_EQ(r->TimerPLC[256].durata, 0);
  EXPECT_EQ(r->IstruzioniPLC[1000].operazione + r->IstruzioniPLC[1000].operando, 0);
  EXPECT_EQ(r->Orologi[32].ore[23], 0);
  EXPECT_EQ(r->Ausiliari.aggressione, 0);
  EXPECT_EQ(r->Varchi[32].aree, 0u);

  const TAntimalore& m = r->Antimalore;
  // Expected man-down values in the order of the fields read below; a failure message gives the
  // index in this order.
  const uint16_t attesi[14] = {2, 0, 0, 3, 4, 10, 20, 20, 20, 10, 30, 60, 30, 30};
  const uint16_t letti[14] = {m.area, m.parametro_1, m.parametro_2, m.parametro_3, m.parametro_4,
                              m.t_malore, m.t_indossato, m.t_non_indossato, m.t_parcheggiato, m.t_SOS,
                              m.t_verifica_orizzontale, m.t_verifica_immobilita, m.t_preallarme_orizzontale,
                              m.t_preallarme_immobilita};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(letti[i], attesi[i]) << i;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(r->Riserva[i], 0) << i;
}

// Nothing of what the record held survives: the same defaults come out of a
// zeroed record, of one full of 0xA5 and of one full of 0xFF.
TEST_F(DefaultTest, NothingOfThePreviousRecordSurvives) {
  // Comparing every byte, padding included, against records filled with 0x00 and 0xFF shows the
  // defaults write the whole record identically whatever it held.
  auto zero = RecordPieno(0x00);
  auto pieno = RecordPieno(0xFF);
  ConfigurazioneDefault(*zero);
  ConfigurazioneDefault(*pieno);
  EXPECT_EQ(std::memcmp(zero.get(), r.get(), sizeof(TConfigurazione)), 0);
  EXPECT_EQ(std::memcmp(pieno.get(), r.get(), sizeof(TConfigurazione)), 0);
}

// Parameters set here change what every later ConfigurazioneDefault call writes until TearDown
// restores them.
TEST_F(DefaultTest, InstallationParametersComeFromTheSettings) {
  ParametriDefault p;
  p.chiave_crypto = "0011223344556677";
  p.codice_password_1 = "11112222";
  // A one-digit code is accepted and stored padded with blanks to 8 characters.
  p.codice_password_2 = "9";
  p.MAC_alto = 0x123456;
  ASSERT_TRUE(ImpostaParametriDefault(p));
  auto nuovo = RecordPieno(0x00);
  ConfigurazioneDefault(*nuovo);
  EXPECT_EQ(nuovo->chiave_crypto.str(), "0011223344556677");
  EXPECT_EQ(DecodificaPassword(nuovo->Password[1].codice.str(), 1), "11112222");
  EXPECT_EQ(DecodificaPassword(nuovo->Password[2].codice.str(), 2), "9       ");
  EXPECT_EQ(nuovo->MAC_alto, 0x123456u);
  // ParametriDefaultCorrenti reads back the accepted values.
  EXPECT_EQ(ParametriDefaultCorrenti().MAC_alto, 0x123456u);
}

// Each bad parameter set must be refused as a whole, leaving the standard key and MAC prefix from
// SetUp in place.
TEST_F(DefaultTest, BadSettingsAreRefusedAndChangeNothing) {
  struct Caso {
    const char* nome;
    std::function<void(ParametriDefault&)> guasto;
  };
  // The key must be exactly 16 hexadecimal digits, codes 1 to 8 decimal digits, and the MAC prefix
  // at most 24 bits.
  const Caso casi[] = {
      {"short key", [](ParametriDefault& p) { p.chiave_crypto = "A9E47C1B5D08F26"; }},
      {"long key", [](ParametriDefault& p) { p.chiave_crypto = "A9E47C1B5D08F26E0"; }},
      {"non-hex key", [](ParametriDefault& p) { p.chiave_crypto = "A9E47C1B5D08F26G"; }},
      {"empty code", [](ParametriDefault& p) { p.codice_password_1 = ""; }},
      {"9-digit code", [](ParametriDefault& p) { p.codice_password_2 = "123456789"; }},
      {"letters in code", [](ParametriDefault& p) { p.codice_password_1 = "12a4"; }},
      {"MAC prefix over 24 bits", [](ParametriDefault& p) { p.MAC_alto = 0x1000000; }},
  };
  for (const Caso& caso : casi) {
    ParametriDefault p;
    // A valid non-default prefix sits beside each fault, so the check below shows that not even
    // the valid fields were taken.
    p.MAC_alto = 0x00ABCD;
    caso.guasto(p);
    EXPECT_FALSE(ImpostaParametriDefault(p)) << caso.nome;
    EXPECT_EQ(ParametriDefaultCorrenti().chiave_crypto, "A9E47C1B5D08F26E") << caso.nome;
    EXPECT_EQ(ParametriDefaultCorrenti().MAC_alto, MacAltoDefault) << caso.nome;
  }
}

}  // namespace
