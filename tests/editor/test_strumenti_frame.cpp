// The tools connected to the editor frame: the popup's copy and paste items
// on the sheets, and "stampa tabella" printing a page's rows.

#include <memory>
#include <string>
#include <vector>

#include "editor/pagina_editor.h"
#include "editor/stampa_report.h"
#include "editor/strumenti_editor.h"
#include "fixture_editor.h"
#include "model/cp1252.h"
#include "prova_strumenti.h"

namespace {

// An outputs page that gives only its report rows.
class PaginaUsciteProva : public PaginaEditor {
 public:
  int Tabella() const override { return 2; }
  void Crea(QWidget*, SpinEdit*, FormProgrammazioneCentrali&) override {}
  void Mostra(int) override {}
  std::map<std::string, std::string> RigaReport(int n) const override {
    const TUscita& u = G().Configurazione.Uscite[static_cast<size_t>(n)];
    return {{"nome", std::to_string(n)}, {"descr", Cp1252ToUtf8(u.descrizione.str())}};
  }
};
std::unique_ptr<PaginaEditor> CreaPaginaUsciteProva() { return std::make_unique<PaginaUsciteProva>(); }

class StrumentiFrame : public EditorTest {
 protected:
  FormProgrammazioneCentrali& Prepara() {
    auto& e = Editor({&CreaPaginaUsciteProva});
    ApriPopolata();
    strumenti = CollegaStrumentiEditor(e);
    for (int n = 1; n <= 512; ++n) G().Configurazione.Sensori[n].integrazione = n;
    return e;
  }
  bool Abilitata(const char* nome) const { return editor->Voce(QString::fromLatin1(nome))->isEnabled(); }
  StrumentiEditor* strumenti = nullptr;
};

TEST_F(StrumentiFrame, CopiaEIncollaDalPopup) {
  auto& e = Prepara();
  EXPECT_EQ(StrumentiEditorCorrenti(), strumenti);
  e.MostraScheda(1);
  EXPECT_TRUE(Abilitata("Copia1"));
  EXPECT_FALSE(Abilitata("Incolla1"));

  e.Selettore(1)->ImpostaValore(10);
  e.Voce(QStringLiteral("CopiaSingolo"))->trigger();
  for (const char* v : {"Incolla1", "singolo1", "multiplo1", "singolo2", "multiplo2"}) EXPECT_TRUE(Abilitata(v)) << v;

  e.Selettore(1)->ImpostaValore(20);
  G().DatiModificati = 0;
  prompt->input = {"3"};
  e.Voce(QStringLiteral("multiplo1"))->trigger();
  EXPECT_EQ(prompt->domande.back(), "Impostare le copie richieste (max. 493)");
  for (int n = 20; n <= 22; ++n) EXPECT_EQ(G().Configurazione.Sensori[n].integrazione, 10) << n;
  EXPECT_EQ(G().Configurazione.Sensori[23].integrazione, 23);
  EXPECT_EQ(G().DatiModificati, 1);

  // A block disables the "multiplo" items.
  prompt->input = {"4"};
  e.Voce(QStringLiteral("CopiaMultiplo"))->trigger();
  EXPECT_TRUE(Abilitata("singolo2"));
  EXPECT_FALSE(Abilitata("multiplo2"));

  // Another page disables "Incolla", the telephones page too.
  e.MostraScheda(2);
  EXPECT_FALSE(Abilitata("Incolla1"));
  e.MostraScheda(1);
  e.Voce(QStringLiteral("CopiaSingolo"))->trigger();
  EXPECT_TRUE(Abilitata("Incolla1"));
  e.MostraScheda(15);
  EXPECT_FALSE(Abilitata("Incolla1"));
  // A copy made there is offered there.
  e.Selettore(15)->ImpostaValore(2);
  e.Voce(QStringLiteral("CopiaSingolo"))->trigger();
  EXPECT_TRUE(Abilitata("Incolla1"));
}

TEST_F(StrumentiFrame, StampaTabellaDallaPagina) {
  auto& e = Prepara();
  for (int n = 1; n <= 256; ++n) G().Configurazione.Uscite[n].descrizione = "Uscita-" + std::to_string(n);
  e.MostraScheda(2);
  QPushButton* stampa = Bottone("B_Stampa");
  ASSERT_NE(stampa, nullptr);
  EXPECT_TRUE(stampa->isEnabled());
  strumenti->Stampa().ScegliUscita = [] { return UscitaReport::Pdf; };
  const std::string file = cartella / "uscite.pdf";
  prompt->file = {file};
  stampa->click();
  const auto righe = RigheElementi(TestoPdf(file));
  ASSERT_EQ(righe.size(), 256u);
  EXPECT_EQ(righe[255], (std::vector<std::string>{"256", "Uscita-256"}));

  // A sheet without a page has no rows to print: the error reaches the
  // message list, nothing is asked.
  e.MostraScheda(21);
  const int messaggi = finestra->NumeroMessaggi();
  prompt->file = {cartella / "sistema.pdf"};
  stampa->click();
  ASSERT_GT(finestra->NumeroMessaggi(), messaggi);
  EXPECT_EQ(finestra->TestoMessaggio(messaggi), "Report ReportSistema: righe della tabella non disponibili");
  EXPECT_EQ(prompt->file.size(), 1u);
}

// The report's header names the plant as the status bar's first field does:
// the file's name with its extension. So it does after an edit and a save,
// and for the next file opened.
TEST_F(StrumentiFrame, LIntestazioneNominaIlFileComeLaBarraDiStato) {
  auto& e = Prepara();
  e.MostraScheda(2);
  strumenti->Stampa().ScegliUscita = [] { return UscitaReport::Pdf; };
  const auto intestazione = [&](const std::string& pdf) {
    prompt->file = {cartella / pdf};
    Bottone("B_Stampa")->click();
    for (const auto& riga : Righe(TestoPdf(cartella / pdf)))
      if (riga.size() >= 2 && riga[0] == "Centrale:") return riga[1];
    return std::string("(nessuna)");
  };
  for (const char* nome : {"impianto.fc5", "Casa.Rossa.fc5"}) {
    SCOPED_TRACE(nome);
    auto r = std::make_unique<TConfigurazione>();
    prova::Popola(*r, 3);
    r->versione_firmware = 330;
    ASSERT_TRUE(SalvaConfigurazione(Dati(nome), *r));
    ASSERT_TRUE(finestra->ApriFileCentrale(Dati(nome)));
    e.MostraScheda(2);
    EXPECT_EQ(finestra->SB1_P0()->text().toStdString(), nome);
    EXPECT_EQ(intestazione("prima.pdf"), nome);
    G().Configurazione.Uscite[1].descrizione = "Sirena";
    G().DatiModificati = 1;
    Bottone("Btn_salva")->click();
    EXPECT_EQ(intestazione("dopo.pdf"), nome);
  }
}

}  // namespace
