// The sensors page driven by its control names: typed values clamped and
// stored at the record offsets, the class rule, the wireless panel, the
// description of sensor 6, the firmware limits, the report row and a record
// of 0xFF.

#include <gtest/gtest.h>

#include "fixture_pagine.h"
#include "model/cp1252.h"

namespace {

// Byte offset of sensor record n (counted from 1), 58 bytes apart from 212: Sensore(29) is 212 +
// 28 * 58 = 1836.
constexpr std::size_t Sensore(int n) { return 212 + static_cast<std::size_t>(n - 1) * 58; }

// Opens only the sensors page, which the report calls address as page 1.
class PaginaSensori : public PaginaTest {
 protected:
  void Apri(uint32_t versione = 330, const std::function<void(TConfigurazione&)>& prepara = {}) {
    PaginaTest::Apri({&CreaPaginaSensori}, 1, versione, prepara);
  }
};

TEST_F(PaginaSensori, NumeriDigitatiLimitatiEScrittiAlloroOffset) {
  struct Caso {
    const char* controllo;
    const char* digitato;
    std::size_t offset;
    bool parola;
    uint16_t atteso;
  };
  // Each text is typed into its field, clamped to the field's range and stored as a byte or a word
  // at the offset: 20 autoexclusions become 15, 70000 becomes 65535, 4000 becomes 3600, 300
  // becomes 256 and -5 becomes 0; cases run in order on sensor 29.
  const Caso casi[] = {
      {"SE_sens_num_autoescl", "20", 49, false, 15},  {"SE_sens_num_autoescl", "7", 49, false, 7},
      {"SE_sens_RF_num", "70000", 54, true, 65535},   {"SE_sens_RF_num", "1234", 54, true, 1234},
      {"E_sensore_integrazione", "4000", 44, true, 3600}, {"SE_sens_rall", "300", 46, true, 256},
      {"SE_sens_tempo_autoescl", "1300", 50, true, 1200}, {"SE_sensore_area", "40", 42, false, 32},
      {"SE_sensore_area_t_RF", "9", 53, false, 9},    {"SE_sens_rall", "-5", 46, true, 0},
  };
  Apri();
  Elemento(29);
  for (const Caso& c : casi) {
    Spin(c.controllo)->Digita(QString::fromLatin1(c.digitato));
    const uint16_t v = c.parola ? W(Sensore(29) + c.offset) : B(Sensore(29) + c.offset);
    EXPECT_EQ(v, c.atteso) << c.controllo << " " << c.digitato;
  }
  // An empty field stores nothing.
  G().DatiModificati = 0;
  // The word still holds the 0 that "-5" left, and the modified counter stays at 0.
  Spin("SE_sens_rall")->Digita(QString());
  EXPECT_EQ(W(Sensore(29) + 46), 0);
  EXPECT_EQ(G().DatiModificati, 0);
}

TEST_F(PaginaSensori, DescrizioneDelSensore6NonModificabile) {
  Apri();
  // Only sensor 6's description is locked; the integration field stays enabled for all three.
  for (int n : {5, 6, 7}) {
    Elemento(n);
    EXPECT_EQ(Campo("E_sensore_descrizione")->isEnabled(), n != 6) << n;
    EXPECT_TRUE(Spin("E_sensore_integrazione")->isEnabled()) << n;
  }
  Elemento(5);
  Campo("E_sensore_descrizione")->Digita(QStringLiteral("Porta ingresso"));
  EXPECT_EQ(T(Sensore(5)), "Porta ingresso");
  G().DatiModificati = 0;
  // Retyping the same text with trailing spaces changes nothing, so the counter stays 0; 50
  // characters are cut to 40.
  Campo("E_sensore_descrizione")->Digita(QStringLiteral("Porta ingresso   "));
  EXPECT_EQ(T(Sensore(5)), "Porta ingresso");
  EXPECT_EQ(G().DatiModificati, 0);
  Campo("E_sensore_descrizione")->Digita(QString(50, QLatin1Char('x')));
  EXPECT_EQ(T(Sensore(5)), std::string(40, 'x'));
}

TEST_F(PaginaSensori, ClasseTelecomandoAzzeraEDisabilitaArea) {
  Apri(330, [](TConfigurazione& r) { r.Sensori[23].area = 5; });
  Elemento(23);
  EXPECT_EQ(Spin("SE_sensore_area")->Valore(), 5);
  // Class 6 is stored at byte 41 and forces the area byte 42 to 0, disabling the area field; going
  // back to class 2 enables the field but leaves the area at 0.
  Lista("E_sensore_classe")->Scegli(6);
  EXPECT_EQ(B(Sensore(23) + 41), 6);
  EXPECT_EQ(B(Sensore(23) + 42), 0);
  EXPECT_EQ(Spin("SE_sensore_area")->Valore(), 0);
  EXPECT_FALSE(Spin("SE_sensore_area")->isEnabled());
  Lista("E_sensore_classe")->Scegli(2);
  EXPECT_EQ(B(Sensore(23) + 41), 2);
  EXPECT_EQ(B(Sensore(23) + 42), 0);
  EXPECT_TRUE(Spin("SE_sensore_area")->isEnabled());
  // Shown again: a stored class 6 disables the field.
  Lista("E_sensore_classe")->Scegli(6);
  Elemento(24);
  EXPECT_TRUE(Spin("SE_sensore_area")->isEnabled());
  Elemento(23);
  EXPECT_FALSE(Spin("SE_sensore_area")->isEnabled());
}

TEST_F(PaginaSensori, BitDeiFlagNelByteBasso) {
  // Flags is the word at offset 56; its high byte 0xAB must survive every box, each of which
  // toggles one bit 0..7 of the low byte.
  Apri(330, [](TConfigurazione& r) { r.Sensori[22].flags = 0xAB00; });
  Elemento(22);
  const struct {
    const char* nome;
    int bit;
  } caselle[] = {{"CB_sens_non_segnalare", 0}, {"CB_sens_escluso", 1},    {"CB_sens_non_escludibile", 2},
                 {"CB_sens_causa", 3},         {"CB_sens_rit_ingresso", 4}, {"CB_sens_rit_uscita", 5},
                 {"CB_sens_onoff", 6},         {"CB_sens_RF", 7}};
  EXPECT_FALSE(Visibile("Panel_RF"));
  for (const auto& c : caselle) {
    Casella(c.nome)->Clicca();
    EXPECT_EQ(W(Sensore(22) + 56), 0xAB00 | (1u << c.bit)) << c.nome;
    Casella(c.nome)->Clicca();
    EXPECT_EQ(W(Sensore(22) + 56), 0xAB00) << c.nome;
  }
  // Bit 7 is the RF box, and setting it shows the wireless panel.
  Casella("CB_sens_RF")->Clicca();
  EXPECT_TRUE(Visibile("Panel_RF"));
}

TEST_F(PaginaSensori, PannelloWirelessMantieneIlBit0DelTipo) {
  Apri(330, [](TConfigurazione& r) {
    // Byte 52 holds the RF type: its high nibble picks the radio button, C for sensor, D for
    // contact, 2 for remote, while bit 0 is kept across changes, so 0xC1 becomes 0xD1, 0xC1 and
    // 0x21.
    r.Sensori[30].flags = 0x80;
    r.Sensori[30].tipo_RF = 0xC1;
    r.Sensori[30].area_telecomando_RF = 4;
    r.Sensori[31].flags = 0x80;
    r.Sensori[31].tipo_RF = 0x01;
  });
  struct Passo {
    const char* radio;  // clicked (nullptr: just shown)
    uint8_t tipo;
    bool vita, vitaSpuntata, area;
  };
  // The life signal box shows only for the sensor radio and is ticked by bit 0; the remote area
  // field and its label show only for the remote radio.
  const Passo passi[] = {{nullptr, 0xC1, true, true, false},
                         {"RB_sens_contatto", 0xD1, false, true, false},
                         {"RB_sens_sensore", 0xC1, true, true, false},
                         {"RB_sens_telecomando", 0x21, false, true, true}};
  Elemento(30);
  for (const Passo& p : passi) {
    if (p.radio) Radio(p.radio)->click();
    EXPECT_EQ(B(Sensore(30) + 52), p.tipo);
    EXPECT_EQ(Visibile("CB_vita_RF"), p.vita);
    if (p.vita) {
      EXPECT_EQ(Casella("CB_vita_RF")->isChecked(), p.vitaSpuntata);
    }
    EXPECT_EQ(Visibile("SE_sensore_area_t_RF"), p.area);
    EXPECT_EQ(Visibile("L_area_t_RF"), p.area);
  }
  EXPECT_EQ(Spin("SE_sensore_area_t_RF")->Valore(), 4);
  EXPECT_TRUE(Radio("RB_sens_telecomando")->isChecked());
  Radio("RB_sens_sensore")->click();
  // Unticking the life signal box clears bit 0, leaving 0xC0.
  Casella("CB_vita_RF")->Clicca();
  EXPECT_EQ(B(Sensore(30) + 52), 0xC0);
  // Another high nibble: no radio selected.
  Elemento(31);
  for (const char* r : {"RB_sens_sensore", "RB_sens_contatto", "RB_sens_telecomando"}) EXPECT_FALSE(Radio(r)->isChecked()) << r;
  // Sensor 31's type 0x01 has high nibble 0, which matches no radio button.
  EXPECT_EQ(Spin("SE_sensore_area_t_RF")->Valore(), 0);
}

TEST_F(PaginaSensori, LimitiDellaVersioneFirmware) {
  struct Caso {
    uint32_t versione;
    int aree;
    bool telecomando, vita, autoesclusione;
  };
  // Below 102 the firmware allows 16 areas and no remote; 105 enables the life signal box; 200
  // shows the autoexclusion panel; typing 99 stores the version's area maximum.
  const Caso casi[] = {{101, 16, false, false, false},
                       {102, 32, true, false, false},
                       {104, 32, true, false, false},
                       {105, 32, true, true, false},
                       {199, 32, true, true, false},
                       {200, 32, true, true, true}};
  for (const Caso& c : casi) {
    Apri(c.versione);
    Elemento(1);
    EXPECT_EQ(Spin("SE_sensore_area")->Massimo(), c.aree) << c.versione;
    EXPECT_EQ(Spin("SE_sensore_area_t_RF")->Massimo(), c.aree) << c.versione;
    EXPECT_EQ(Radio("RB_sens_telecomando")->isEnabled(), c.telecomando) << c.versione;
    EXPECT_EQ(Spin("SE_sensore_area_t_RF")->isEnabled(), c.telecomando) << c.versione;
    EXPECT_EQ(Casella("CB_vita_RF")->isEnabled(), c.vita) << c.versione;
    EXPECT_EQ(Visibile("Panel_autoescl"), c.autoesclusione) << c.versione;
    Spin("SE_sensore_area")->Digita(QStringLiteral("99"));
    EXPECT_EQ(B(Sensore(1) + 42), c.aree) << c.versione;
    G().DatiModificati = 0;
    editor.reset();
  }
}

TEST_F(PaginaSensori, RigaDelReportEGruppiDiTest) {
  Apri(330, [](TConfigurazione& r) {
    TSensore& s = r.Sensori[40];
    s.descrizione = "Finestra cucina";
    s.classe = 2;
    s.area = 7;
    s.integrazione = 300;
    s.gruppo_test = 2;
    s.num_autoesclusione = 3;
    s.tempo_autoesclusione = 600;
    // Bits 1, 3, 5 and 7 of the flags give "escluso", CH "si", rit_out "si" and RF, with the RF
    // type and number reported as "Si (Sensore 4321)".
    s.flags = 0x80 | 0x02 | 0x08 | 0x20;
    s.tipo_RF = 0xC1;
    s.numero_RF = 4321;
    r.GruppiTest[1].descrizione = "Primo";
    r.GruppiTest[2].descrizione = "";
    r.Sensori[41].flags = 0x80;
    r.Sensori[41].tipo_RF = 0xD0;
    r.Sensori[41].numero_RF = 9;
  });
  // Entry 0 means no group; a group with an empty description reads "* nessuna descrizione *";
  // group 3 shows its description converted from CP1252.
  const std::vector<std::string> voci = {"0 - * non associato *", "1 - Primo", "2 - * nessuna descrizione *",
                                         "3 - " + Cp1252ToUtf8(G().Configurazione.GruppiTest[3].descrizione.str())};
  ListaScelta* gt = Lista("E_sensore_g_test");
  ASSERT_EQ(gt->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gt->itemText(i).toStdString(), voci[static_cast<std::size_t>(i)]);
  const std::map<std::string, std::string> atteso = {
      {"nome", "40"},        {"descrizione", "Finestra cucina"}, {"classe", "rapina"}, {"area", "7"},
      {"integrazione", "300"}, {"gtest", "2 - * nessuna descrizione *"}, {"nautoescl", "3"}, {"tautoescl", "600"},
      {"stato", "escluso"},  {"CH", "si"}, {"NS", "no"}, {"rit_in", "no"}, {"rit_out", "si"}, {"escl", "no"},
      {"onoff", "no"},       {"RF", "Si (Sensore 4321)"}};
  // Building report rows must not mark the data as modified.
  const uint8_t modificati = G().DatiModificati;
  EXPECT_EQ(editor->Pagina(1)->RigaReport(40), atteso);
  // Type 0xD0 reports a contact; sensor 42 has no RF bit and is not excluded.
  EXPECT_EQ(editor->Pagina(1)->RigaReport(41).at("RF"), "Si (Contatto 9)");
  EXPECT_EQ(editor->Pagina(1)->RigaReport(42).at("RF"), "no");
  EXPECT_EQ(editor->Pagina(1)->RigaReport(42).at("stato"), "incluso");
  EXPECT_EQ(G().DatiModificati, modificati);
}

TEST_F(PaginaSensori, RecordTuttoFF) {
  ApriTuttoFF({&CreaPaginaSensori}, 1);
  // With every byte 0xFF, class and test group match no entry, so the lists stay unselected and
  // the report fields are empty, at the first sensor, sensor 6, a middle sensor and the last one.
  for (int n : {1, 6, 17, 512}) {
    Elemento(n);
    EXPECT_EQ(Lista("E_sensore_classe")->currentIndex(), -1);
    EXPECT_EQ(Lista("E_sensore_g_test")->currentIndex(), -1);
    const auto riga = editor->Pagina(1)->RigaReport(n);
    EXPECT_EQ(riga.at("classe"), "");
    EXPECT_EQ(riga.at("gtest"), "");
  }
}

}  // namespace
