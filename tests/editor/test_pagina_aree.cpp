// The areas page driven by its control names through the editor: the lists,
// the disarm time by version, the functions that zero the time and hide its
// panel, the flags that hide groups, the delay colours, the terminals, the
// limits by version, a damaged record and the report row.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editor/core/pagina_aree.h"
#include "editor/core/utilizzo.h"
#include "editor/strumenti_editor.h"
#include "fixture_editor.h"
#include "main/finestre.h"
#include "main/eventi_accessibili.h"
#include "main/form_memo.h"
#include "main/tastiera.h"
#include "model/colori.h"

namespace {

class PaginaAreeTest : public EditorTest {
 protected:
  // Opens a configuration of `versione` and shows area 2 with known fields.
  void Apri(uint32_t versione) {
    Editor({&CreaPaginaAree});
    ApriPopolata(versione);
    auto& a = G().Configurazione.Aree[2];
    a.flags = 0;
    a.terminali = 0;
    a.programma = 5;
    a.funzione_disinseritore = 0;
    a.t_disinserimento = 90;
    editor->MostraScheda(4);
    Trova<SpinEdit>("E_area_nome")->Digita(QStringLiteral("2"));
  }
  // A field of area 2 as the file holds it (areas from offset 51160, 78 bytes each).
  int Parola(int scostamento) const {
    const auto* b = reinterpret_cast<const uint8_t*>(&G().Configurazione) + 51160 + 78 + scostamento;
    return b[0] | b[1] << 8;
  }
  int Byte(int scostamento) const {
    return reinterpret_cast<const uint8_t*>(&G().Configurazione)[51160 + 78 + scostamento];
  }
  bool Nascosto(const char* nome) const { return editor->findChild<QWidget*>(QString::fromLatin1(nome))->isHidden(); }
  QString Testo(const char* nome) const { return Trova<QLabel>(nome)->text(); }
};

TEST_F(PaginaAreeTest, TempoDiDisinserimentoPerVersione) {
  struct Caso {
    uint32_t versione;
    const char* etichetta;
    int64_t massimo, massimoConferma;
    const char* unita;
  };
  const Caso casi[] = {
      {210, "(01:30:00)", 300, 480, "(min.)"},
      {232, "(01:30:00)", 300, 900, "(min.)"},
      {233, "(00:01:30)", 18000, 900, "(sec.)"},
  };
  for (const Caso& c : casi) {
    Apri(c.versione);
    EXPECT_EQ(Testo("L_tdis_hms").toStdString(), c.etichetta) << c.versione;
    EXPECT_EQ(Trova<SpinEdit>("E_area_t_disins")->Massimo(), c.massimo) << c.versione;
    EXPECT_EQ(Trova<SpinEdit>("E_area_t_conf_disins")->Massimo(), c.massimoConferma) << c.versione;
    EXPECT_TRUE(Testo("L_unita_tdisins").endsWith(QString::fromLatin1(c.unita))) << c.versione;
    // Typing beyond the limit stores the limit, and the label follows.
    Trova<SpinEdit>("E_area_t_disins")->Digita(QStringLiteral("99999"));
    EXPECT_EQ(Parola(66), c.massimo) << c.versione;
    editor.reset();
  }
  EXPECT_EQ(EtichettaTempoDisinserimento(18000, 233), "(05:00:00)");
  EXPECT_EQ(EtichettaTempoDisinserimento(300, 232), "(05:00:00)");
}

// The disarm time is heard by its label on one line, unit included, and the
// name follows the unit when a configuration of other firmware is opened:
// once the page is shown, and when Tab reaches the field. The user then
// types a time in the unit heard, and it is saved.
TEST_F(PaginaAreeTest, IlTempoDiDisinserimentoSiSenteNellaSuaUnita) {
  Apri(232);
  Attiva(editor.get());
  auto* tempo = Trova<SpinEdit>("E_area_t_disins");
  const auto nome = [tempo] {
    return QAccessible::queryAccessibleInterface(tempo)->text(QAccessible::Name).toStdString();
  };
  EXPECT_EQ(nome(), "t. disins. (min.)");
  struct Caso {
    uint32_t versione;
    const char* nome;
    const char* digitato;
    int memorizzato;
  };
  const Caso casi[] = {{233, "t. disins. (sec.)", "600", 600}, {232, "t. disins. (min.)", "600", 300}};
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.versione);
    const std::string file = ApriPopolata(c.versione);
    G().Configurazione.Aree[2].funzione_disinseritore = 0;
    editor->MostraScheda(4);
    Trova<SpinEdit>("E_area_nome")->Digita(QStringLiteral("2"));
    QApplication::processEvents();
    EXPECT_EQ(nome(), c.nome);
    Trova<ListaScelta>("E_area_funz_disins")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(FuochiDurante([] { Premi(nullptr, Qt::Key_Tab); }), std::vector<std::string>{c.nome});
    ASSERT_EQ(QApplication::focusWidget(), tempo);
    Premi(nullptr, Qt::Key_A, Qt::ControlModifier);
    for (QChar cifra : QString::fromLatin1(c.digitato))
      Premi(nullptr, static_cast<Qt::Key>(cifra.unicode()), Qt::NoModifier, QString(cifra));
    EXPECT_EQ(Parola(66), c.memorizzato);
    Bottone("Btn_salva")->click();
    ASSERT_TRUE(finestra->ApriFileCentrale(file));
    EXPECT_EQ(G().Configurazione.Aree[2].t_disinserimento, c.memorizzato);
  }
}

TEST_F(PaginaAreeTest, FunzioniDelDisinseritore) {
  Apri(330);
  auto* f = Trova<ListaScelta>("E_area_funz_disins");
  EXPECT_FALSE(Nascosto("P_tdisins"));
  struct Caso {
    int funzione;
    int tempo;
    bool pannello;
  };
  // 3 zeroes the time and hides the panel; 2 shows it again with 0.
  const Caso casi[] = {{3, 0, false}, {2, 0, true}, {1, 0, false}, {0, 0, true}};
  for (const Caso& c : casi) {
    if (c.funzione == 1) G().Configurazione.Aree[2].t_disinserimento = 77;
    f->Scegli(c.funzione);
    EXPECT_EQ(Parola(64), c.funzione);
    EXPECT_EQ(Parola(66), c.tempo) << c.funzione;
    EXPECT_EQ(!Nascosto("P_tdisins"), c.pannello) << c.funzione;
  }
  // Functions 0 and 2 keep a time.
  Trova<SpinEdit>("E_area_t_disins")->Digita(QStringLiteral("45"));
  f->Scegli(2);
  EXPECT_EQ(Parola(66), 45);
}

TEST_F(PaginaAreeTest, FlagCheNascondonoGruppi) {
  Apri(330);
  auto casella = [&](const char* n) { return Trova<CasellaBit>(n); };
  // Forced arming set, then arming with alarms: bit 4 cleared and the box hidden.
  casella("CB_area_forza_ins_progr")->Clicca();
  EXPECT_EQ(Parola(42), 1 << 4);
  casella("CB_area_insall")->Clicca();
  EXPECT_EQ(Parola(42), 1 << 5);
  EXPECT_TRUE(Nascosto("CB_area_forza_ins_progr"));
  EXPECT_FALSE(casella("CB_area_forza_ins_progr")->isChecked());
  casella("CB_area_insall")->Clicca();
  EXPECT_EQ(Parola(42), 0);
  EXPECT_FALSE(Nascosto("CB_area_forza_ins_progr"));
  EXPECT_FALSE(casella("CB_area_forza_ins_progr")->isChecked());

  // H24 hides the time-program group and leaves the program alone.
  casella("CB_area_H24")->Clicca();
  EXPECT_EQ(Parola(42), 1 << 1);
  EXPECT_TRUE(Nascosto("GB_ProgrammaArea"));
  EXPECT_EQ(Byte(45), 5);
  casella("CB_area_H24")->Clicca();
  EXPECT_FALSE(Nascosto("GB_ProgrammaArea"));

  // The terminals show with "avviso su terminale"; box 8 toggles bit 7 only.
  EXPECT_TRUE(Nascosto("GB_term_associati"));
  casella("CB_area_cical_pre")->Clicca();
  EXPECT_FALSE(Nascosto("GB_term_associati"));
  casella("CB_area_term8")->Clicca();
  EXPECT_EQ(Byte(44), 0x80);
  casella("CB_area_term1")->Clicca();
  casella("CB_area_term8")->Clicca();
  EXPECT_EQ(Byte(44), 0x01);
  EXPECT_EQ(Parola(42), 1 << 3);
}

TEST_F(PaginaAreeTest, ColoriDeiRitardiESoglie) {
  Apri(330);
  struct Caso {
    const char* campo;
    const char* testo;
    uint32_t colore;
    int scostamento;
  };
  const Caso casi[] = {{"E_area_rit_ing", "46", ColoreRosso, 70}, {"E_area_rit_ing", "45", ColoreNero, 70},
                       {"E_area_rit_usc", "61", ColoreRosso, 72}, {"E_area_rit_usc", "60", ColoreNero, 72},
                       {"E_area_rit_ing", "301", ColoreRosso, 70}};
  for (const Caso& c : casi) {
    auto* s = Trova<SpinEdit>(c.campo);
    s->Digita(QString::fromLatin1(c.testo));
    EXPECT_EQ(s->palette().color(QPalette::Text), ColoreQt(c.colore)) << c.campo << " " << c.testo;
    EXPECT_EQ(Parola(c.scostamento), std::min(std::stoi(c.testo), 300)) << c.campo;
  }
  // Showing another area keeps the colour.
  Trova<SpinEdit>("E_area_nome")->Digita(QStringLiteral("3"));
  EXPECT_EQ(Trova<SpinEdit>("E_area_rit_ing")->palette().color(QPalette::Text), ColoreQt(ColoreRosso));
}

TEST_F(PaginaAreeTest, ListeLimitiPerVersioneEReport) {
  Apri(101);
  EXPECT_EQ(Trova<SpinEdit>("E_area_nome")->Massimo(), 16);
  EXPECT_EQ(Trova<SpinEdit>("E_area_programma")->Massimo(), 16);
  EXPECT_TRUE(Nascosto("CB_area_insall"));
  EXPECT_TRUE(Nascosto("CB_area_forza_ins_progr"));
  editor.reset();
  Apri(330);
  EXPECT_EQ(Trova<SpinEdit>("E_area_nome")->Massimo(), 32);
  EXPECT_EQ(Trova<SpinEdit>("E_area_programma")->Massimo(), 32);
  EXPECT_FALSE(Nascosto("CB_area_insall"));

  G().Configurazione.Uscite[7].descrizione = "";
  G().Configurazione.Uscite[8].descrizione = "Sirena";
  G().Configurazione.Sensori[512].descrizione = "Porta";
  editor->MostraScheda(1);
  editor->MostraScheda(4);
  for (const char* nome : {"E_area_uscita_allarme_1", "E_area_uscita_allarme_2", "E_area_uscita_pronto",
                           "E_area_uscita_preavv", "E_area_uscita_disins", "E_area_uscita_rit_ing",
                           "E_area_uscita_rit_usc"}) {
    auto* l = Trova<ListaScelta>(nome);
    ASSERT_EQ(l->count(), 257) << nome;
    EXPECT_EQ(l->itemText(0).toStdString(), "0 - Non associata");
    EXPECT_EQ(l->itemText(7).toStdString(), "7 - * nessuna descrizione *");
    EXPECT_EQ(l->itemText(8).toStdString(), "8 - Sirena");
  }
  for (const char* nome : {"E_area_telecomando", "E_area_disinseritore"}) {
    auto* l = Trova<ListaScelta>(nome);
    ASSERT_EQ(l->count(), 513) << nome;
    EXPECT_EQ(l->itemText(0).toStdString(), "0 - Non associato");
    EXPECT_EQ(l->itemText(512).toStdString(), "512 - Porta");
  }
  Trova<ListaScelta>("E_area_uscita_rit_usc")->Scegli(200);
  EXPECT_EQ(Parola(76), 200);
  Trova<ListaScelta>("E_area_disinseritore")->Scegli(511);
  EXPECT_EQ(Parola(62), 511);
  using Mappa = std::map<std::string, std::string>;
  EXPECT_EQ(editor->Pagina(4)->RigaReport(17), (Mappa{{"nome", "17"}}));
}

TEST_F(PaginaAreeTest, RecordGuastoSiMostra) {
  Apri(330);
  std::memset(&G().Configurazione, 0xFF, sizeof G().Configurazione);
  editor->MostraScheda(1);
  editor->MostraScheda(4);
  for (int n = 1; n <= 32; ++n) editor->MostraElemento(4, n);
  EXPECT_EQ(Trova<ListaScelta>("E_area_uscita_allarme_1")->currentIndex(), -1);
  EXPECT_FALSE(Nascosto("GB_term_associati"));
}

// "utilizzo" lists the sensors of the area shown, in the memo window.
TEST_F(PaginaAreeTest, UtilizzoDellAreaMostrata) {
  Apri(310);
  StrumentiEditor* strumenti = CollegaStrumentiEditor(*editor);
  auto& c = G().Configurazione;
  for (int n = 1; n <= 512; ++n) c.Sensori[n].area = 1;
  c.Sensori[4].area = 2;
  c.Sensori[300].area = 2;
  c.Sensori[4].descrizione = "Finestra";
  c.Sensori[300].descrizione = "Scala";
  Trova<QPushButton>("B_utilizzo_aree")->click();
  FormMemo& memo = strumenti->Memo();
  EXPECT_TRUE(memo.isVisible());
  EXPECT_EQ(memo.windowTitle(), QStringLiteral("Utilizzo dell'area 2"));
  EXPECT_EQ(memo.Memo1()->toPlainText(), QStringLiteral("Sensore   4 - Finestra\nSensore 300 - Scala\n\n") +
                                             QString::fromLatin1(FineListaUtilizzo));
}

}  // namespace
