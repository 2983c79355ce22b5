// The concentrators page driven by its control names: line and matrix, gate
// uniqueness, type change and first sensor, the groups each type shows by
// firmware version, the gate controllers' default descriptions, the lists,
// the report row and a record of 0xFF.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QTableView>

#include "editor/core/pagina_concentratori.h"
#include "fixture_pagine.h"
#include "main/eventi_accessibili.h"
#include "main/tastiera.h"
#include "model/costanti.h"
#include "model/cp1252.h"

namespace {

// Byte offset of concentrator record k (counted from 1) in the configuration image, records being
// 112 bytes apart: Conc(1) is 43736 and Conc(33) is 43736 + 32 * 112 = 47320; B, W and T read a
// byte, a word or a text at that offset plus a field's position.
constexpr std::size_t Conc(int k) { return 43736 + static_cast<std::size_t>(k - 1) * 112; }
// Byte offset of sensor record n (counted from 1), 58 bytes apart from 212: Sensore(25) is 212 +
// 24 * 58 = 1604; ImpostaDescrizioni reads the sensors on both sides of a board's block through
// it.
constexpr std::size_t Sensore(int n) { return 212 + static_cast<std::size_t>(n - 1) * 58; }

// Opens only the concentrators page, which the helpers and the report calls address as page 3.
class PaginaConcentratori : public PaginaTest {
 protected:
  // The firmware version decides which groups and how many types the page offers; prepara lets a
  // case set record fields before the page shows them.
  void Apri(uint32_t versione = 330, const std::function<void(TConfigurazione&)>& prepara = {}) {
    PaginaTest::Apri({&CreaPaginaConcentratori}, 3, versione, prepara);
  }
  QTableView* Matrice() const { return Controllo<QTableView>("G_remoti"); }
  // Display text of one map cell, compared against letters such as "I" and "E" or against heading
  // text.
  std::string CellaMatrice(int r, int c) const {
    return Matrice()->model()->index(r, c).data().toString().toStdString();
  }
  // Background of one map cell; the tests compare it with the palette's Highlight colour to find
  // the cell of the board shown.
  QColor SfondoMatrice(int r, int c) const {
    return Matrice()->model()->index(r, c).data(Qt::BackgroundRole).value<QColor>();
  }
};

TEST_F(PaginaConcentratori, LineaMatriceEScelta) {
  Apri(330, [](TConfigurazione& r) {
    // Board 33 with flags 0 and board 1 show "I"; board 34 has bit 0 of its flags set and shows
    // "E"; boards 2 and 35, left unset here, show an empty cell.
    r.Concentratori[33].tipo = 1;
    r.Concentratori[33].flags = 0;
    r.Concentratori[34].tipo = 4;
    r.Concentratori[34].flags = 1;
    r.Concentratori[1].tipo = 2;
  });
  struct Caso {
    int riga, colonna;
    std::string testo;
  };
  const Caso celle[] = {{0, 0, ""},  {0, 1, "1"}, {0, 32, "32"}, {1, 0, "L1"}, {2, 0, "L2"},
                        {2, 1, "I"}, {2, 2, "E"}, {2, 3, ""},    {1, 1, "I"}, {1, 2, ""}};
  for (const Caso& c : celle) EXPECT_EQ(CellaMatrice(c.riga, c.colonna), c.testo) << c.riga << "," << c.colonna;
  const struct {
    int k;
    std::string linea, report;
  } linee[] = {{1, "(Linea 1 Ind. Fisico 0)", "(L1 IF0)"},
               {32, "(Linea 1 Ind. Fisico 31)", "(L1 IF31)"},
               {33, "(Linea 2 Ind. Fisico 0)", "(L2 IF0)"},
               {64, "(Linea 2 Ind. Fisico 31)", "(L2 IF31)"}};
  for (const auto& l : linee) {
    Elemento(l.k);
    EXPECT_EQ(Etichetta("L_remoto_linea")->text().toStdString(), l.linea);
    EXPECT_EQ(editor->Pagina(3)->RigaReport(l.k).at("linea"), l.report);
  }
  // A click on the cell of board 33 shows it and highlights its cell only.
  Elemento(5);
  emit Matrice()->clicked(Matrice()->model()->index(2, 1));
  EXPECT_EQ(editor->Selettore(3)->Valore(), 33);
  EXPECT_EQ(Etichetta("L_remoto_linea")->text().toStdString(), "(Linea 2 Ind. Fisico 0)");
  const QColor evidenza = Matrice()->palette().color(QPalette::Highlight);
  EXPECT_EQ(SfondoMatrice(2, 1), evidenza);
  EXPECT_NE(SfondoMatrice(1, 5), evidenza);
  // Heading cells choose nothing; excluding a board refreshes its cell.
  emit Matrice()->clicked(Matrice()->model()->index(0, 4));
  EXPECT_EQ(editor->Selettore(3)->Valore(), 33);
  // Excluding writes 1 into the word at offset 4 of the record, and the board's cell turns from
  // "I" to "E" without reopening the page.
  Casella("CB_remoto_escluso")->Clicca();
  EXPECT_EQ(W(Conc(33) + 4), 1);
  EXPECT_EQ(CellaMatrice(2, 1), "E");
}

// A cell of the map is heard with the board it stands for, its line and
// address and its description; the headings by their text alone; the
// arrows reaching a board's cell tell it so.
TEST_F(PaginaConcentratori, LaMappaDiceIlConcentratoreDiOgniCella) {
  Apri(330, [](TConfigurazione& r) {
    r.Concentratori[33].tipo = 1;
    // The trailing spaces check that the accessible name carries the description trimmed.
    r.Concentratori[33].descrizione = "Magazzino   ";
    r.Concentratori[2].descrizione = "Cortile";
  });
  QAccessibleTableInterface* tabella = QAccessible::queryAccessibleInterface(Matrice())->tableInterface();
  ASSERT_NE(tabella, nullptr);
  // What a screen reader hears for a cell: a board's cell gives its letter, the board, its line
  // and address, then " - " and its description.
  const auto nome = [&](int r, int c) { return tabella->cellAt(r, c)->text(QAccessible::Name).toStdString(); };
  EXPECT_EQ(nome(2, 1), "I, Concentratore 33 (Linea 2 Ind. Fisico 0) - Magazzino");
  // An empty cell still names the board of its place, only without a letter.
  EXPECT_EQ(nome(1, 2), "Concentratore 2 (Linea 1 Ind. Fisico 1) - Cortile") << "no board: its place";
  EXPECT_EQ(nome(0, 4), "4");
  EXPECT_EQ(nome(2, 0), "L2");
  // The window is activated and the map focused on board 1's cell (1, 1), so the Down arrow moves
  // to (2, 1), board 33.
  Attiva(editor.get());
  Matrice()->setFocus(Qt::TabFocusReason);
  Matrice()->setCurrentIndex(Matrice()->model()->index(1, 1));
  // Only events from here on are recorded, so exactly the one focus change of the key press is
  // counted.
  RegistroAccessibile registro;
  Premi(nullptr, Qt::Key_Down);
  const auto fuochi = registro.DiTipo(QAccessible::Focus);
  ASSERT_EQ(fuochi.size(), 1u);
  EXPECT_EQ(fuochi[0].nome, "I, Concentratore 33 (Linea 2 Ind. Fisico 0) - Magazzino");
}

TEST_F(PaginaConcentratori, VarcoGiaAssociato) {
  Apri(330, [](TConfigurazione& r) {
    // Board 7 already holds gate 5 as its second gate; board 2, the one edited, holds gate 1 as
    // its first.
    r.Concentratori[7].tipo = 3;
    r.Concentratori[7].varco_2 = 5;
    r.Concentratori[2].tipo = 3;
    r.Concentratori[2].varco_1 = 1;
  });
  Elemento(2);
  struct Passo {
    const char* lista;
    int scelto;
    bool messaggio;
    uint8_t varco1, varco2;
  };
  // Steps in order, each starting from the state the one before left: 5 is taken by board 7 and
  // refused; 6 is free; 6 again as gate 2 clashes with the board's own gate 1; 9 is stored; 0 for
  // gate 2 leaves 9 with no message; 6 chosen again for gate 1 brings the message and leaves both
  // bytes unchanged.
  const Passo passi[] = {{"E_remoto_varco_1", 5, true, 1, 0},  {"E_remoto_varco_1", 6, false, 6, 0},
                         {"E_remoto_varco_2", 6, true, 6, 0},  {"E_remoto_varco_2", 9, false, 6, 9},
                         {"E_remoto_varco_2", 0, false, 6, 9}, {"E_remoto_varco_1", 6, true, 6, 9}};
  for (const Passo& p : passi) {
    prompt->messaggi.clear();
    Lista(p.lista)->Scegli(p.scelto);
    EXPECT_EQ(prompt->messaggi, p.messaggio ? std::vector<std::string>{"varco già associato"}
                                            : std::vector<std::string>{})
        << p.lista << " " << p.scelto;
    // Gate 1 is byte 2 of the record and gate 2 byte 3; since a list's index equals the gate
    // number, a refused choice must also put the list back to the stored value.
    EXPECT_EQ(B(Conc(2) + 2), p.varco1);
    EXPECT_EQ(B(Conc(2) + 3), p.varco2);
    EXPECT_EQ(Lista("E_remoto_varco_1")->currentIndex(), p.varco1);
    EXPECT_EQ(Lista("E_remoto_varco_2")->currentIndex(), p.varco2);
  }
}

TEST_F(PaginaConcentratori, TipoAzzeraPrimoSensoreEAllocazione) {
  Apri(330, [](TConfigurazione& r) {
    r.Concentratori[4].tipo = 2;
    r.Concentratori[4].primosensore = 25;
  });
  // Type 2 shows the description button and gate 1 only; type 3 shows both gates.
  Elemento(4);
  EXPECT_TRUE(Visibile("B_imposta_descr"));
  EXPECT_TRUE(Visibile("E_remoto_varco_1"));
  EXPECT_FALSE(Visibile("E_remoto_varco_2"));
  // Changing the type to 3 stores byte 0 and clears the first sensor word at offset 6 from 25 to
  // 0, which hides the description button.
  Lista("E_remoto_tipo")->Scegli(3);
  EXPECT_EQ(B(Conc(4)), 3);
  EXPECT_EQ(W(Conc(4) + 6), 0);
  EXPECT_EQ(Lista("E_remoto_primosensore")->currentIndex(), 0);
  EXPECT_FALSE(Visibile("B_imposta_descr"));
  EXPECT_TRUE(Visibile("E_remoto_varco_2"));
  // The two clicks take the queued answers in turn: "0" leaves the first sensor at 0 and the
  // button hidden, "41" stores 41, selects it in the list and shows the button.
  AllocazioneDalPrompt();
  prompt->input = {"0", "41"};
  Controllo<QPushButton>("B_allocazione")->click();
  EXPECT_EQ(W(Conc(4) + 6), 0);
  EXPECT_FALSE(Visibile("B_imposta_descr"));
  Controllo<QPushButton>("B_allocazione")->click();
  EXPECT_EQ(W(Conc(4) + 6), 41);
  EXPECT_EQ(Lista("E_remoto_primosensore")->currentIndex(), 41);
  EXPECT_TRUE(Visibile("B_imposta_descr"));
  // Choosing entry 0 clears the first sensor again.
  Lista("E_remoto_primosensore")->Scegli(0);
  EXPECT_EQ(W(Conc(4) + 6), 0);
  Elemento(5);
  // 512, the last entry, is stored whole in the word.
  Lista("E_remoto_primosensore")->Scegli(512);
  EXPECT_EQ(W(Conc(5) + 6), 512);
  // Choosing the type it already has stores nothing.
  Lista("E_remoto_tipo")->Scegli(0);
  EXPECT_EQ(W(Conc(5) + 6), 512);
}

TEST_F(PaginaConcentratori, GruppiPerTipoEVersione) {
  struct Caso {
    uint32_t versione;
    uint8_t tipo;
    uint16_t flags;
    int tipi;
    bool antimalore, bilanciamento, soglie, indirizzo, dati;
  };
  // Each case opens a fresh editor: the type list has 8 entries before version 310 and 9 from it,
  // so type 8 is unselected at 309; the anti-fall group shows for type 8 up to 322 and not from
  // 323; type 1 shows balancing, with flags bit 1 (value 2) ticking the base box and hiding the
  // thresholds; type 6 shows the RF address and hides the device data label.
  const Caso casi[] = {
      {309, 8, 0, 8, true, false, false, false, true},  {310, 8, 0, 9, true, false, false, false, true},
      {322, 8, 0, 9, true, false, false, false, true},   {323, 8, 0, 9, false, false, false, false, true},
      {330, 1, 2, 9, false, true, false, false, true},   {330, 1, 0, 9, false, true, true, false, true},
      {330, 6, 0, 9, false, false, false, true, false},  {330, 4, 0, 9, false, false, false, false, false},
  };
  for (const Caso& c : casi) {
    Apri(c.versione, [&](TConfigurazione& r) {
      r.Concentratori[12].tipo = c.tipo;
      r.Concentratori[12].flags = c.flags;
    });
    Elemento(12);
    const std::string d = std::to_string(c.versione) + " tipo " + std::to_string(c.tipo);
    EXPECT_EQ(Lista("E_remoto_tipo")->count(), c.tipi) << d;
    // A stored type with no entry in the list leaves it unselected, e.g. type 8 at 309 where the
    // entries run 0..7.
    EXPECT_EQ(Lista("E_remoto_tipo")->currentIndex(), c.tipo < c.tipi ? c.tipo : -1) << d;
    EXPECT_EQ(Visibile("GB_antimalore"), c.antimalore) << d;
    EXPECT_EQ(Visibile("GB_bil_conc"), c.bilanciamento) << d;
    if (c.bilanciamento) {
      EXPECT_EQ(Visibile("Panel_bilanciamenti_conc"), c.soglie) << d;
      EXPECT_EQ(Casella("CB_remoto_bil_base")->isChecked(), !c.soglie) << d;
    }
    EXPECT_EQ(Visibile("E_remoto_ind_RF"), c.indirizzo) << d;
    EXPECT_EQ(Visibile("L_remoto_tipo"), c.dati) << d;
    // Clearing the modified counter and destroying the editor lets the next case open a new editor
    // from a zero counter.
    G().DatiModificati = 0;
    editor.reset();
  }
}

TEST_F(PaginaConcentratori, CampiAntimaloreESoglie) {
  // At 315 type 8 still shows the anti-fall group; board 9, type 1 with flags 0, shows the
  // balancing thresholds.
  Apri(315, [](TConfigurazione& r) {
    r.Concentratori[8].tipo = 8;
    r.Concentratori[9].tipo = 1;
    r.Concentratori[9].flags = 0;
  });
  Elemento(8);
  struct Caso {
    const char* controllo;
    const char* digitato;
    std::size_t offset;
    uint16_t atteso;
  };
  // Typed values are clamped before storing: area 40 becomes 32, 300 becomes 240 and 6500 becomes
  // 6000; each field is a word at offsets 50..62 of the record.
  const Caso malore[] = {{"E_rem_area_malore", "40", 50, 32},       {"E_rem_t_malore", "300", 52, 240},
                         {"E_rem_t_indossato", "6500", 54, 6000},   {"E_rem_t_nonindossato", "75", 56, 75},
                         {"E_rem_t_conf_SOS", "12", 62, 12}};
  for (const Caso& c : malore) {
    Spin(c.controllo)->Digita(QString::fromLatin1(c.digitato));
    EXPECT_EQ(W(Conc(8) + c.offset), c.atteso) << c.controllo;
  }
  // The two labels give the 6000 and 75 just stored as minutes and seconds: 6000 is 100:00, 75 is
  // 01:15.
  EXPECT_EQ(Etichetta("L_tali_ms")->text().toStdString(), "(100:00)");
  EXPECT_EQ(Etichetta("L_tcrni_ms")->text().toStdString(), "(01:15)");
  ListaScelta* pall = Lista("E_rem_u_pallmalore");
  // Entry 0 means no output; entries 1..256 name outputs by number.
  ASSERT_EQ(pall->count(), 257);
  EXPECT_EQ(pall->itemText(0).toStdString(), "0 - Non associata");
  EXPECT_EQ(pall->itemText(256).toStdString(), "256 - Uscita 256");
  // The two output lists write separate words, at offsets 58 and 60, and a choice in one leaves
  // the other as it was.
  pall->Scegli(256);
  EXPECT_EQ(W(Conc(8) + 58), 256);
  EXPECT_EQ(W(Conc(8) + 60), 0);
  Lista("E_rem_u_allmalore")->Scegli(3);
  EXPECT_EQ(W(Conc(8) + 58), 256);
  EXPECT_EQ(W(Conc(8) + 60), 3);

  Elemento(9);
  // Each threshold is a word from offset 50 to 64; typed 5000 and 4096 are both clamped to 4095.
  const Caso soglie[] = {{"E_remoto_soglia_corto", "5000", 50, 4095},  {"E_remoto_soglia_taglio", "1", 52, 1},
                         {"E_remoto_soglia_rip_inf", "2", 54, 2},      {"E_remoto_soglia_rip_sup", "3", 56, 3},
                         {"E_remoto_soglia_all_inf", "4", 58, 4},      {"E_remoto_soglia_all_sup", "5", 60, 5},
                         {"E_remoto_soglia_gua_inf", "6", 62, 6},      {"E_remoto_soglia_gua_sup", "4096", 64, 4095}};
  for (const Caso& c : soglie) {
    Spin(c.controllo)->Digita(QString::fromLatin1(c.digitato));
    EXPECT_EQ(W(Conc(9) + c.offset), c.atteso) << c.controllo;
  }
  // The base box sets flags bit 1 (word 2) and hides the thresholds; the fault inversion box then
  // adds bit 2, giving 6.
  Casella("CB_remoto_bil_base")->Clicca();
  EXPECT_EQ(W(Conc(9) + 4), 2);
  EXPECT_FALSE(Visibile("Panel_bilanciamenti_conc"));
  Casella("CB_remoto_inv_guasti")->Clicca();
  EXPECT_EQ(W(Conc(9) + 4), 6);
  // The description at offset 8 is stored without its trailing spaces.
  Campo("E_remoto_descrizione")->Digita(QStringLiteral("Quadro nord  "));
  EXPECT_EQ(T(Conc(9) + 8), "Quadro nord");
  Elemento(10);
  // Board 10 becomes type 6 so the RF address list shows; its choice is byte 1 of the record.
  Lista("E_remoto_tipo")->Scegli(6);
  Lista("E_remoto_ind_RF")->Scegli(3);
  EXPECT_EQ(B(Conc(10) + 1), 3);
}

TEST_F(PaginaConcentratori, ImpostaDescrizioni) {
  struct Caso {
    uint8_t tipo;
    uint16_t primo;
    int ultimo;  // last sensor written
    std::vector<std::string> testi;
  };
  const std::vector<std::string> singolo(DescrizioniVarcoSingolo.begin(), DescrizioniVarcoSingolo.end());
  const std::vector<std::string> doppio(DescrizioniVarcoDoppio.begin(), DescrizioniVarcoDoppio.end());
  // The button writes default names from the first sensor on: type 2 uses the single gate names
  // (25..32), type 3 the double gate names; with first sensor 505 only eight fit before 512, the
  // last sensor, so the list is cut there.
  const Caso casi[] = {{2, 25, 32, singolo}, {3, 497, 512, doppio}, {3, 505, 512, doppio}};
  for (const Caso& c : casi) {
    Apri(330, [&](TConfigurazione& r) {
      r.Concentratori[6].tipo = c.tipo;
      r.Concentratori[6].primosensore = c.primo;
    });
    Elemento(6);
    Controllo<QPushButton>("B_imposta_descr")->click();
    for (int s = c.primo; s <= c.ultimo; ++s)
      EXPECT_EQ(T(Sensore(s)), c.testi[static_cast<std::size_t>(s - c.primo)]) << s;
    // The sensors just before and after the block keep their default "Sensore n" names, showing
    // nothing outside it is written.
    EXPECT_EQ(T(Sensore(c.primo - 1)), "Sensore " + std::to_string(c.primo - 1));
    if (c.ultimo < 512) {
      EXPECT_EQ(T(Sensore(c.ultimo + 1)), "Sensore " + std::to_string(c.ultimo + 1));
    }
    // The whole block marks the data as modified once.
    EXPECT_EQ(G().DatiModificati, 1);
    EXPECT_EQ(Lista("E_remoto_primosensore")->currentIndex(), c.primo);
    // The first sensor's list entry is rebuilt and now shows the new name.
    const std::string voce = Lista("E_remoto_primosensore")->itemText(c.primo).toStdString();
    EXPECT_NE(voce.find(c.testi[0]), std::string::npos) << voce;
    G().DatiModificati = 0;
    editor.reset();
  }
}

TEST_F(PaginaConcentratori, ListePrimoSensoreDatiDispositivoERiga) {
  Apri(330, [](TConfigurazione& r) {
    TConcentratore& c = r.Concentratori[40];
    c.tipo = 1;
    // Flags 3 has bit 0 set, so the report calls board 40 excluded.
    c.flags = 3;
    c.primosensore = 33;
    c.descrizione = "Piano terra";
    c.testo_dispositivo = " VAD16 ";
    c.revisione_HW = 'B';
    c.versione_SW[0] = '2';
    c.versione_SW[1] = '7';
    c.data_compilazione = "12/03/2021";
    c.tensione = 13.456;
    r.Sensori[33].descrizione = "Porta";
  });
  ListaScelta* l = Lista("E_remoto_primosensore");
  // Entry 0 plus one entry per sensor 1..512; each shows its number right-aligned in three places,
  // " - " and the description padded to 40 characters ("Porta" plus 35 spaces), with "(**)"
  // appended to some entries, here 33, board 40's first sensor, and 505.
  ASSERT_EQ(l->count(), 513);
  EXPECT_EQ(l->itemText(0).toStdString(), "0 - Non associato");
  EXPECT_EQ(l->itemText(33).toStdString(), " 33 - Porta" + std::string(35, ' ') + "(**)");
  EXPECT_EQ(l->itemText(34).toStdString(), " 34 - Sensore 34" + std::string(30, ' '));
  EXPECT_EQ(l->itemText(512).toStdString(), "512 - Sensore 512" + std::string(29, ' '));
  EXPECT_EQ(l->itemText(505).toStdString(), "505 - Sensore 505" + std::string(29, ' ') + "(**)");
  Elemento(40);
  // The device text is trimmed, the two firmware digits joined by a dot, and the voltage 13.456
  // rounded to two decimals and zero-padded to six characters: "013.46".
  EXPECT_EQ(Etichetta("L_remoto_tipo")->text().toStdString(),
            "VAD16 - Rev HW: B - Rev SW: 2.7\r\nCompilata: 12/03/2021 - Valim: 013.46");
  const std::map<std::string, std::string> atteso = {
      {"nome", "40"},      {"descrizione", "Piano terra"}, {"stato", "Escluso"}, {"linea", "(L2 IF7)"},
      {"primo_n", "33"},   {"primo_d", "Porta"},           {"tipo", "VADEDUD"}};
  EXPECT_EQ(editor->Pagina(3)->RigaReport(40), atteso);
  // Board 41, untouched by the preparation, has no first sensor and bit 0 of its flags clear.
  EXPECT_EQ(editor->Pagina(3)->RigaReport(41).at("primo_d"), "");
  EXPECT_EQ(editor->Pagina(3)->RigaReport(41).at("stato"), "Incluso");
}

TEST_F(PaginaConcentratori, RecordTuttoFF) {
  // Every byte of the configuration is 0xFF, so type and first sensor match no list entry.
  ApriTuttoFF({&CreaPaginaConcentratori}, 3);
  for (int k : {1, 33, 64}) {
    Elemento(k);
    EXPECT_EQ(Lista("E_remoto_tipo")->currentIndex(), -1);
    EXPECT_EQ(Lista("E_remoto_primosensore")->currentIndex(), -1);
    const auto riga = editor->Pagina(3)->RigaReport(k);
    EXPECT_EQ(riga.at("tipo"), "");
    EXPECT_EQ(riga.at("primo_d"), "");
  }
  // The description button and a gate choice still run on such a record; the gate choice goes to
  // board 64, the last one shown, whose byte 2 then holds 4.
  Controllo<QPushButton>("B_imposta_descr")->click();
  prompt->messaggi.clear();
  Lista("E_remoto_varco_1")->Scegli(4);
  EXPECT_EQ(B(Conc(64) + 2), 4);
  (void)TestoDatiDispositivo(G().Configurazione.Concentratori[1]);
}

}  // namespace
