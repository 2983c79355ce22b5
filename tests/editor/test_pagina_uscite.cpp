// The outputs page driven by its control names: the physical output read
// live from the concentrators and the wireless sensors, the associated
// outputs and their lamps, program or area, "segue evento", the allocation
// button, the report row and a record of 0xFF.

#include <gtest/gtest.h>

#include "editor/core/pagina_uscite.h"
#include "fixture_pagine.h"

namespace {

// Byte offset of output n (1-based) in the record: 54-byte entries from 29908, so Uscita(2) is
// 29962. The tests read the description at +0, program +41, area +42, physical output +44, delay
// +46, duration +48, flags +50, test group +52 and associated count +53.
constexpr std::size_t Uscita(int n) { return 29908 + static_cast<std::size_t>(n - 1) * 54; }

class PaginaUscite : public PaginaTest {
 protected:
  // Opens sheet 2 with the outputs page, firmware 330 by default, on a record seeded with two
  // boards, three wireless sensors and a relaunched-sensor name; the caller's `prepara` runs last
  // so it can override any of them.
  void Apri(const std::function<void(TConfigurazione&)>& prepara = {}, uint32_t versione = 330) {
    PaginaTest::Apri({&CreaPaginaUscite}, 2, versione, [&](TConfigurazione& r) {
      // Board 4: ZORODAD (16 outputs) from 33; board 9: DEDAZI (8 outputs) from 33 too, never reached.
      r.Concentratori[4].tipo = 3;
      r.Concentratori[4].primosensore = 33;
      r.Concentratori[4].descrizione = "Ala est";
      r.Concentratori[9].tipo = 2;
      r.Concentratori[9].primosensore = 33;
      // Sensor 300 a wireless "Sensore" with its number; 301 without; 302 a contact.
      r.Sensori[300].flags = 0x80;
      r.Sensori[300].tipo_RF = 0xC0;
      r.Sensori[300].numero_RF = 77;
      r.Sensori[301].flags = 0x80;
      r.Sensori[301].tipo_RF = 0xC0;
      r.Sensori[301].numero_RF = 0;
      r.Sensori[302].flags = 0x80;
      r.Sensori[302].tipo_RF = 0xD0;
      r.Sensori[302].numero_RF = 5;
      // Named so the 0x100 cases, where the physical field holds a sensor number, can show this
      // text.
      r.Sensori[20].descrizione = "Sensore rilanciato";
      if (prepara) prepara(r);
    });
  }
  // One character per lamp Ass_1..Ass_16, 'R' when its style sheet contains "red":
  // "....RRR........." means lamps 5 to 7 are lit.
  std::string Luci() const {
    std::string s;
    for (int i = 1; i <= 16; ++i) {
      const std::string nome = "Ass_" + std::to_string(i);
      s += Etichetta(nome.c_str())->styleSheet().contains(QStringLiteral("red")) ? 'R' : '.';
    }
    return s;
  }
};

TEST_F(PaginaUscite, UscitaFisicaAssociateELuci) {
  struct Caso {
    uint16_t fisica;
    uint8_t associate;
    uint16_t flags;
    std::string testo;
    bool rosso;
    bool pannello2;
    int massimo;
    int associateDopo;  // stored and shown after the show
    std::string luci;
    std::string etichette;
  };
  // For physical output 5 the maximum is 3 and 7 associated are lowered to 3, lighting lamps 5..8.
  // Output 40 is board 4's output 8 (40-33+1), leaving 8 of its 16, so lamps 8..16 light. A
  // `massimo` of -1 skips that check.
  const Caso casi[] = {
      {5, 2, 0, " Uscita 5 su centralina", false, false, 3, 2, "....RRR.........", "uscita fisica|uscite associate"},
      {5, 7, 0, " Uscita 5 su centralina", false, false, 3, 3, "....RRRR........", "uscita fisica|uscite associate"},
      {12, 9, 0, " Uscita non disponibile", true, false, -1, 9, "................", "uscita fisica|uscite associate"},
      {40, 8, 0, "Conc. 4 - ZORODAD - Ala est - Uscita 8", false, true, 8, 8, ".......RRRRRRRRR",
       "uscita fisica|uscite associate"},
      {47, 8, 0, "Conc. 4 - ZORODAD - Ala est - Uscita 15", false, true, 1, 1, "..............RR",
       "uscita fisica|uscite associate"},
      {300, 0, 0, " Sirena wireless", false, false, -1, 0, "................", "uscita fisica|uscite associate"},
      {301, 0, 0, " Uscita non disponibile", true, false, -1, 0, "................", "uscita fisica|uscite associate"},
      {302, 0, 0, " Uscita non disponibile", true, false, -1, 0, "................", "uscita fisica|uscite associate"},
      {0, 0, 0, "", false, false, -1, 0, "................", "uscita fisica|uscite associate"},
      {20, 3, 0x100, "Sensore rilanciato", false, false, 7, 3, "RRRR............",
       "sensore rilanciato|sensori associati"},
      {0, 7, 0x100, "", false, false, 7, 7, "RRRRRRRR........", "sensore rilanciato|sensori associati"},
  };
  // Case k is written into output k and visited as output k, so the same counter is reset before
  // the second pass.
  int n = 0;
  Apri([&](TConfigurazione& r) {
    for (const Caso& c : casi) {
      ++n;
      r.Uscite[static_cast<std::size_t>(n)].uscita_fisica = c.fisica;
      r.Uscite[static_cast<std::size_t>(n)].associate = c.associate;
      r.Uscite[static_cast<std::size_t>(n)].flags = c.flags;
    }
  });
  n = 0;
  for (const Caso& c : casi) {
    ++n;
    Elemento(n);
    EXPECT_EQ(Etichetta("L_desc_usc")->text().toStdString(), c.testo) << n;
    EXPECT_EQ(Etichetta("L_desc_usc")->styleSheet().contains(QStringLiteral("red")), c.rosso) << n;
    EXPECT_EQ(Visibile("Panel_UA2"), c.pannello2) << n;
    if (c.massimo >= 0) {
      EXPECT_EQ(Spin("E_uscita_associate")->Massimo(), c.massimo) << n;
    }
    EXPECT_EQ(Spin("E_uscita_associate")->Valore(), c.associateDopo) << n;
    // Checks the record byte as well as the spin box, so a lowered count is stored, not only
    // shown.
    EXPECT_EQ(B(Uscita(n) + 53), c.associateDopo) << n;
    EXPECT_EQ(Luci(), c.luci) << n;
    EXPECT_EQ((Etichetta("L_usc_fis")->text() + "|" + Etichetta("L_usc_ass")->text()).toStdString(), c.etichette)
        << n;
  }
  // Moving the physical output of a board output with 8 associated to 47 lowers them to 1.
  Elemento(4);
  Spin("E_uscita_uscita_fisica")->Digita(QStringLiteral("47"));
  EXPECT_EQ(W(Uscita(4) + 44), 47);
  // 47 is board 4's output 15, leaving one output after it, so the 8 associated drop to 1.
  EXPECT_EQ(B(Uscita(4) + 53), 1);
  Spin("E_uscita_uscita_fisica")->Digita(QStringLiteral("999"));
  // Values above 512 are clamped to 512 when stored.
  EXPECT_EQ(W(Uscita(4) + 44), 512);
  // The description follows the concentrator's table live.
  G().Configurazione.Concentratori[4].primosensore = 41;
  Elemento(1);
  Spin("E_uscita_uscita_fisica")->Digita(QStringLiteral("41"));
  EXPECT_EQ(Etichetta("L_desc_usc")->text().toStdString(), "Conc. 4 - ZORODAD - Ala est - Uscita 1");
}

TEST_F(PaginaUscite, ProgrammaOppureAreaEStatoArea) {
  Apri([](TConfigurazione& r) {
    // Output 1 starts with bit 15 set and area 0, so the area choice is disabled; output 2 has a
    // program, so its area field is disabled.
    r.Uscite[1].flags = 0x8000;
    r.Uscite[2].programma = 4;
  });
  Elemento(1);
  EXPECT_FALSE(Trova<QWidget>("RB_usc_area")->isEnabled());
  EXPECT_TRUE(Spin("E_uscita_programma")->isEnabled());
  // A click while the area is 0: nothing stored, no button kept.
  Radio("RB_usc_area_1")->click();
  EXPECT_EQ(W(Uscita(1) + 50), 0x8000);
  EXPECT_FALSE(Radio("RB_usc_area_1")->isChecked());
  struct Passo {
    const char* area;   // typed into E_uscita_area (nullptr: radio click)
    const char* radio;
    uint16_t flags;
    bool ins, dis, programma;
  };
  // Area 3 sets 0x20 with the first radio; the second radio swaps it for 0x40. Area 5 keeps that
  // choice, area 0 clears both bits and enables the program, and area 2 starts again from 0x20.
  // Bit 15 is kept throughout.
  const Passo passi[] = {{"3", nullptr, 0x8020, true, false, false},
                         {nullptr, "RB_usc_area_1", 0x8040, false, true, false},
                         {"5", nullptr, 0x8040, false, true, false},
                         {"0", nullptr, 0x8000, false, false, true},
                         {"2", nullptr, 0x8020, true, false, false}};
  for (const Passo& p : passi) {
    if (p.area) Spin("E_uscita_area")->Digita(QString::fromLatin1(p.area));
    if (p.radio) Radio(p.radio)->click();
    EXPECT_EQ(W(Uscita(1) + 50), p.flags) << (p.area ? p.area : p.radio);
    EXPECT_EQ(Radio("RB_usc_area_0")->isChecked(), p.ins);
    EXPECT_EQ(Radio("RB_usc_area_1")->isChecked(), p.dis);
    EXPECT_EQ(Spin("E_uscita_programma")->isEnabled(), p.programma);
  }
  // The last area typed (2) is the byte stored at +42.
  EXPECT_EQ(B(Uscita(1) + 42), 2);
  Elemento(2);
  EXPECT_FALSE(Spin("E_uscita_area")->isEnabled());
  Spin("E_uscita_programma")->Digita(QStringLiteral("40"));
  // Program 40 is stored as 32, the field's maximum.
  EXPECT_EQ(B(Uscita(2) + 41), 32);
  Spin("E_uscita_programma")->Digita(QStringLiteral("0"));
  EXPECT_TRUE(Spin("E_uscita_area")->isEnabled());
}

TEST_F(PaginaUscite, SegueEventoEBitDeiFlag) {
  // Starts with a duration of 120, so zeroing it on "segue evento" shows at +48.
  Apri([](TConfigurazione& r) { r.Uscite[6].durata = 120; });
  Elemento(6);
  Casella("CB_uscita_segue_evento")->Clicca();
  // "segue evento" is bit 3; setting it zeroes the duration and disables its field. Clearing it
  // re-enables the field but does not bring 120 back.
  EXPECT_EQ(W(Uscita(6) + 50), 0x08);
  EXPECT_EQ(W(Uscita(6) + 48), 0);
  EXPECT_FALSE(Spin("E_uscita_durata")->isEnabled());
  Casella("CB_uscita_segue_evento")->Clicca();
  EXPECT_EQ(W(Uscita(6) + 50), 0);
  EXPECT_EQ(W(Uscita(6) + 48), 0);
  EXPECT_TRUE(Spin("E_uscita_durata")->isEnabled());
  const struct {
    const char* nome;
    int bit;
  } caselle[] = {{"CB_uscita_non_segnalare", 0}, {"CB_uscita_resettabile", 1}, {"CB_uscita_stato_NC", 2},
                 {"CB_uscita_reset_fumi", 4},    {"CB_uscita_sirena", 7},     {"CB_uscita_ril", 8}};
  for (const auto& c : caselle) {
    Casella(c.nome)->Clicca();
    // Each box sets only its own bit and a second click clears it, so the word returns to 0
    // between boxes.
    EXPECT_EQ(W(Uscita(6) + 50), 1u << c.bit) << c.nome;
    Casella(c.nome)->Clicca();
    EXPECT_EQ(W(Uscita(6) + 50), 0) << c.nome;
  }
  const struct {
    const char* nome;
    const char* digitato;
    std::size_t offset;
    uint16_t atteso;
  } numeri[] = {{"E_uscita_ritardo", "5000", 46, 3600}, {"E_uscita_durata", "3601", 48, 3600}};
  for (const auto& c : numeri) {
    Spin(c.nome)->Digita(QString::fromLatin1(c.digitato));
    EXPECT_EQ(W(Uscita(6) + c.offset), c.atteso) << c.nome;
  }
  Lista("E_uscita_g_test")->Scegli(3);
  EXPECT_EQ(B(Uscita(6) + 52), 3);
  Campo("E_uscita_descrizione")->Digita(QStringLiteral("Sirena esterna  "));
  // Trailing spaces are dropped before the description is stored.
  EXPECT_EQ(T(Uscita(6)), "Sirena esterna");
}

TEST_F(PaginaUscite, PulsanteAllocazione) {
  Apri();
  Elemento(8);
  QPushButton* b = Controllo<QPushButton>("B_alloc_uscita");
  // Without the allocation map nothing is stored.
  b->click();
  // With no allocation map available the click stores nothing, so the word stays 0.
  EXPECT_EQ(W(Uscita(8) + 44), 0);
  // The map answers through the prompt service in this test.
  AllocazioneDalPrompt();
  // Two answers: the first click stores 6. The second click, answered 0, leaves 6 in place.
  prompt->input = {"6", "0"};
  b->click();
  EXPECT_EQ(W(Uscita(8) + 44), 6);
  EXPECT_EQ(Etichetta("L_desc_usc")->text().toStdString(), " Uscita 6 su centralina");
  b->click();
  EXPECT_EQ(W(Uscita(8) + 44), 6);
}

TEST_F(PaginaUscite, RigaDelReport) {
  Apri([](TConfigurazione& r) {
    TUscita& u = r.Uscite[3];
    u.descrizione = "Sirena";
    u.programma = 0;
    u.area = 4;
    u.gruppo_test = 2;
    u.uscita_fisica = 40;
    u.associate = 2;
    u.ritardo = 15;
    u.durata = 180;
    // Bits 0, 2, 5 and 7 show as nonsegn, NC, a_ins and sirena = "si"; the other flags read "no".
    u.flags = 0x01 | 0x04 | 0x20 | 0x80;
  });
  const std::map<std::string, std::string> atteso = {
      {"nome", "3"},     {"descr", "Sirena"}, {"progr", "0"},   {"area", "4"},      {"gtest", "2"},
      {"fisica", "40(+2)"}, {"ritardo", "15"}, {"durata", "180"}, {"NC", "si"},      {"nonsegn", "si"},
      {"resett", "no"},  {"segue", "no"},     {"fumi", "no"},    {"a_ins", "si"},    {"a_dis", "no"},
      {"sirena", "si"}};
  // "fisica" joins the physical output and its associated count as "40(+2)".
  EXPECT_EQ(editor->Pagina(2)->RigaReport(3), atteso);
  // Output 4 was left untouched and shows a plain "0".
  EXPECT_EQ(editor->Pagina(2)->RigaReport(4).at("fisica"), "0");
}

TEST_F(PaginaUscite, RecordTuttoFF) {
  ApriTuttoFF({&CreaPaginaUscite}, 2);
  // First, middle and last outputs of an all-0xFF record: the test group matches no entry (index
  // -1) and each report row still has columns.
  for (int n : {1, 128, 256}) {
    Elemento(n);
    EXPECT_EQ(Lista("E_uscita_g_test")->currentIndex(), -1);
    EXPECT_FALSE(editor->Pagina(2)->RigaReport(n).empty());
  }
  // Edge inputs: 0, both sides of 8/9 and 16/17, 512/513 and the top of the range. The results are
  // discarded; only the calls returning is checked.
  for (int p : {0, 8, 9, 16, 17, 512, 513, 65535}) (void)DescrizioneUscitaFisica(G().Configurazione, p);
}

}  // namespace
