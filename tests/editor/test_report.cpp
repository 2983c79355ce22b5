// Table reports printed headless to PDF through the "stampa tabella" path,
// with row functions built here from the record; the PDF text is read back
// with pdftotext.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "prova_strumenti.h"
#include "editor/core/report.h"
#include "editor/stampa_report.h"
#include "model/globali.h"
#include "model/password.h"
#include "model/prompt.h"

namespace {

const std::string Chiave = "K3y5egretA1B2C3D";

class ReportTest : public ProvaStrumenti {
 protected:
  void SetUp() override {
    ProvaStrumenti::SetUp();
    G().NomeImpianto = "Impianto_Prova";
    G().NomeFileConfigurazione = "/dati/Impianto_Prova.fc5";
    G().NumAree = 16;
    TConfigurazione& c = G().Configurazione;
    c.chiave_crypto = Chiave;
    c.livello_protezione = 2;
    for (int n = 1; n <= 512; ++n) {
      c.Sensori[n].descrizione = "Sens-" + std::to_string(n);
      c.Sensori[n].area = static_cast<uint8_t>(n % 16 + 1);
    }
    for (int n = 1; n <= 1000; ++n) {
      c.IstruzioniPLC[n].operazione = static_cast<uint16_t>(n % 42);
      c.IstruzioniPLC[n].operando = static_cast<uint16_t>(n % 256);
    }
    for (int n : {2, 5, 6000}) {
      c.Utenti[n].descrizione = "Utente-" + std::to_string(n);
      c.Utenti[n].tessera = std::to_string(700000 + n);
      c.Utenti[n].PIN = CodificaPassword("4321", n);
    }
    c.Utenti[9].descrizione = "Solo-descrizione";  // empty: description does not count
    c.Utenti[9].tessera = "0";

    // Row functions written here from the record, as the pages write theirs.
    RegistraRigaReport(1, [](int32_t n, ParametriReport& p) {
      const TSensore& s = G().Configurazione.Sensori[n];
      p.Imposta("nome", std::to_string(n));
      p.Imposta("descrizione", s.descrizione.str());
      p.Imposta("area", std::to_string(s.area));
      p.Imposta("stato", (s.flags & 2) ? "escluso" : "incluso");
    });
    RegistraRigaReport(4, [](int32_t n, ParametriReport& p) { p.Imposta("nome", "Area-" + std::to_string(n)); });
    // A system row that hands the master key over as stored.
    RegistraRigaReport(9, [](int32_t, ParametriReport& p) {
      const TConfigurazione& c = G().Configurazione;
      p.Imposta("protezione", "Livello-" + std::to_string(c.livello_protezione));
      p.Imposta("chiave", c.chiave_crypto.str());
      p.Imposta("bil_corto", "Soglia corto:  < 12");
    });
    RegistraRigaReport(13, [](int32_t n, ParametriReport& p) {
      const TIstruzionePLC& i = G().Configurazione.IstruzioniPLC[n];
      p.Imposta("nome", std::to_string(n));
      p.Imposta("opc", std::to_string(i.operazione));
      char operando[8];
      std::snprintf(operando, sizeof operando, "%05d", static_cast<int>(i.operando));
      p.Imposta("operand", operando);
      p.Imposta("descrizione", "Istr-" + std::to_string(n));
    });
    // A users row that even hands the PIN over in clear.
    RegistraRigaReport(18, [](int32_t n, ParametriReport& p) {
      const TUtente& u = G().Configurazione.Utenti[n];
      p.Imposta("nome", std::to_string(n));
      p.Imposta("descrizione", u.descrizione.str());
      p.Imposta("ID", u.tessera.str());
      p.Imposta("PIN", TogliSpaziFinali(DecodificaPassword(u.PIN.str(), n)));
      p.Imposta("varchi1", "Nessun varco abilitato");
    });
  }
  void TearDown() override {
    // The row functions live for the process: leave none to other tests.
    for (int32_t t : {1, 4, 9, 13, 18}) RegistraRigaReport(t, {});
    ProvaStrumenti::TearDown();
  }

  static std::string TogliSpaziFinali(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // Prints table t through the button's path to a PDF and returns its text.
  std::string StampaPdf(int32_t t) {
    const std::string file = cartella / ("report_" + std::to_string(t) + ".pdf");
    prompt->file = {file};
    StampaReport stampa;
    stampa.ScegliUscita = [] { return UscitaReport::Pdf; };
    std::vector<std::string> errori;
    stampa.Errore = [&](const std::string& e) { errori.push_back(e); };
    EXPECT_TRUE(stampa.Stampa(t));
    EXPECT_TRUE(errori.empty());
    return TestoPdf(file);
  }

  CartellaTemporanea cartella;
};

TEST_F(ReportTest, SensoriUnaRigaPerSensore) {
  G().NumElementiTabella = 7;  // whatever page was shown last
  const std::string testo = StampaPdf(1);
  const auto righe = RigheElementi(testo);
  ASSERT_EQ(righe.size(), 512u);
  for (int n = 1; n <= 512; ++n) {
    const auto& r = righe[static_cast<size_t>(n - 1)];
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0], std::to_string(n));
    EXPECT_EQ(r[1], "Sens-" + std::to_string(n));
    EXPECT_EQ(r[2], std::to_string(n % 16 + 1));
    EXPECT_EQ(r[3], "incluso");
  }
  EXPECT_NE(testo.find("Sensori"), std::string::npos);
  EXPECT_NE(testo.find("Centrale: Impianto_Prova.fc5"), std::string::npos);
  EXPECT_NE(testo.find("Pagina 2"), std::string::npos);
  EXPECT_EQ(prompt->domande, std::vector<std::string>{"Output Options"});
}

TEST_F(ReportTest, DataOraStampaIlSistemaSenzaChiave) {
  const std::string testo = StampaPdf(21);
  EXPECT_EQ(testo.find(Chiave), std::string::npos);
  const auto righe = Righe(testo);
  bool chiave = false, protezione = false, soglia = false;
  for (const auto& r : righe) {
    if (r.size() == 2 && r[0] == "Chiave" && r[1] == TestoSegreto) chiave = true;
    if (r.back() == "Livello-2") protezione = true;
    if (r == std::vector<std::string>{"Soglia", "corto:", "<", "12"}) soglia = true;
  }
  EXPECT_TRUE(chiave);
  EXPECT_TRUE(protezione);
  EXPECT_TRUE(soglia);
}

TEST_F(ReportTest, ProgrammaPLCMilleRighe) {
  const auto righe = RigheElementi(StampaPdf(13));
  ASSERT_EQ(righe.size(), 1000u);
  for (int n = 1; n <= 1000; ++n) {
    const auto& r = righe[static_cast<size_t>(n - 1)];
    ASSERT_EQ(r.size(), 4u);
    char operando[8];
    std::snprintf(operando, sizeof operando, "%05d", n % 256);
    EXPECT_EQ(r, (std::vector<std::string>{std::to_string(n), std::to_string(n % 42), operando,
                                           "Istr-" + std::to_string(n)}));
  }
}

TEST_F(ReportTest, UtentiSoloQuelliImpostati) {
  const std::string testo = StampaPdf(18);
  const auto righe = RigheElementi(testo);
  ASSERT_EQ(righe.size(), 3u);
  const int attesi[] = {2, 5, 6000};
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(attesi[i]);
    EXPECT_EQ(righe[static_cast<size_t>(i)],
              (std::vector<std::string>{n, "Utente-" + n, std::to_string(700000 + attesi[i]), TestoSegreto, "Nessun",
                                        "varco", "abilitato"}));
  }
  EXPECT_EQ(testo.find("4321"), std::string::npos);
  EXPECT_EQ(testo.find("Solo-descrizione"), std::string::npos);
  EXPECT_EQ(testo.find(Chiave), std::string::npos);

  // No user set: the report still comes out, with one empty row.
  for (int n : {2, 5, 6000}) G().Configurazione.Utenti[n] = TUtente{};
  EXPECT_TRUE(RigheElementi(StampaPdf(18)).empty());
}

TEST_F(ReportTest, RigheContateDallaTabellaAlMomentoDellaStampa) {
  EXPECT_EQ(RigheTabella(4), 16);
  auto righe = Righe(StampaPdf(4));
  int aree = 0;
  for (const auto& r : righe) aree += r[0].rfind("Area-", 0) == 0;
  EXPECT_EQ(aree, 16);
  G().NumAree = 32;
  righe = Righe(StampaPdf(4));
  aree = 0;
  for (const auto& r : righe) aree += r[0].rfind("Area-", 0) == 0;
  EXPECT_EQ(aree, 32);
}

TEST_F(ReportTest, NomiLayoutEErrori) {
  // 20 reports, one layout each; 9 and 21 share the system report.
  std::set<std::string> nomi;
  for (int t = 1; t <= 21; ++t) {
    const std::string n = NomeReport(t);
    ASSERT_NE(LayoutDiReport(n), nullptr) << n;
    nomi.insert(n);
  }
  EXPECT_EQ(nomi.size(), 20u);
  EXPECT_EQ(LayoutReportTutti().size(), 20u);
  EXPECT_EQ(NomeReport(21), "ReportSistema");
  EXPECT_EQ(NomeReport(13), "ReportIstruzioniPLC");
  EXPECT_EQ(NomeReport(22), "");

  // The parameters every layout reads.
  auto parametri = [](const std::string& nome) {
    std::vector<std::string> v;
    for (const auto& c : LayoutDiReport(nome)->colonne) v.push_back(c.parametro);
    return v;
  };
  EXPECT_EQ(parametri("ReportUtenti"),
            (std::vector<std::string>{"nome", "descrizione", "prog", "ID", "PIN", "varchi1", "varchi2"}));
  EXPECT_EQ(parametri("ReportTelefoni"), (std::vector<std::string>{"nome", "numero", "tentativi", "attesa"}));
  EXPECT_EQ(parametri("ReportOrologi").size(), 25u);
  EXPECT_EQ(parametri("ReportOrologi")[24], "23");
  EXPECT_TRUE(parametri("ReportAntimalore").empty());

  // A table without a row function, or no file chosen: nothing written, the
  // error reported.
  StampaReport stampa;
  stampa.ScegliUscita = [] { return UscitaReport::Pdf; };
  std::vector<std::string> errori;
  stampa.Errore = [&](const std::string& e) { errori.push_back(e); };
  EXPECT_FALSE(stampa.Stampa(17));
  EXPECT_EQ(errori, std::vector<std::string>{"Report ReportVarchi: righe della tabella non disponibili"});
  prompt->file = {};
  EXPECT_FALSE(stampa.Stampa(1));
  stampa.ScegliUscita = [] { return std::nullopt; };
  EXPECT_FALSE(stampa.Stampa(1));
}

// The PDF's text layer holds the letters as written, never a ligature, so
// that searching the file finds the words.
TEST_F(ReportTest, PdfCercabileSenzaLegature) {
  const std::vector<std::string> parole = {"caffè", "fine", "ufficio", "flusso", "Affluenza"};
  RegistraRigaReport(4, [&parole](int32_t n, ParametriReport& p) {
    p.Imposta("nome", parole[static_cast<std::size_t>(n - 1) % parole.size()]);
  });
  const std::string testo = StampaPdf(4);
  for (const std::string& parola : parole) EXPECT_NE(testo.find(parola), std::string::npos) << parola << "\n" << testo;
  for (const char* legatura : {"\uFB00", "\uFB01", "\uFB02", "\uFB03", "\uFB04"})
    EXPECT_EQ(testo.find(legatura), std::string::npos) << legatura;
}

// The progress window belongs to the painting: it is made only once the file
// (or the printer) is chosen, so it never opens over their dialog, and not at
// all when the dialog is cancelled. A window made before the dialog would
// show itself over it after its delay, while the dialog waits for the user.
TEST_F(ReportTest, AvanzamentoSoloDopoLaSceltaDelFile) {
  auto progressoFatto = [] {
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == QStringLiteral("ProgressoReport")) return true;
    return false;
  };
  // The scripted prompt, looking at the windows while the file dialog is open.
  struct PromptCheGuarda : PromptScriptato {
    std::function<bool()> guarda;
    std::vector<bool> progressoAlDialogo;
    std::string SalvaFile(const std::string& titolo, const std::string& c, const std::string& filtro,
                          Sovrascrittura s) override {
      progressoAlDialogo.push_back(guarda());
      return PromptScriptato::SalvaFile(titolo, c, filtro, s);
    }
  };
  auto guardante = std::make_shared<PromptCheGuarda>();
  guardante->guarda = progressoFatto;
  ImpostaPrompt(guardante);
  std::vector<bool> progressoAlDisegno;
  RegistraRigaReport(4, [&](int32_t n, ParametriReport& p) {
    if (n == 1) progressoAlDisegno.push_back(progressoFatto());
    p.Imposta("nome", "Area-" + std::to_string(n));
  });

  struct Caso {
    const char* nome;
    UscitaReport uscita;
    std::string file;  // empty: the dialog is cancelled
  };
  const Caso casi[] = {
      {"PDF", UscitaReport::Pdf, cartella / "aree.pdf"},
      {"PDF annullato", UscitaReport::Pdf, ""},
      {"stampante su PDF", UscitaReport::Stampante, cartella / "stampante.pdf"},
      {"stampante annullata", UscitaReport::Stampante, ""},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    guardante->progressoAlDialogo.clear();
    progressoAlDisegno.clear();
    StampaReport stampa;
    const UscitaReport uscita = c.uscita;
    stampa.ScegliUscita = [uscita] { return uscita; };
    stampa.ImpostaStampante = [&](QPrinter& p) {
      guardante->progressoAlDialogo.push_back(progressoFatto());
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(c.file));
      return !c.file.empty();
    };
    guardante->file = {c.file};
    EXPECT_EQ(stampa.Stampa(4), !c.file.empty());
    EXPECT_EQ(guardante->progressoAlDialogo, std::vector<bool>{false});
    EXPECT_EQ(progressoAlDisegno, c.file.empty() ? std::vector<bool>{} : std::vector<bool>{true});
    EXPECT_FALSE(progressoFatto());
  }
  ImpostaPrompt(prompt);
}

// A PDF, chosen as output or in the printer dialog, is written whole, or the
// reason is shown in front of the user; nothing ends without a word.
TEST_F(ReportTest, PdfScrittoInteroOMotivoMostrato) {
  namespace fs = std::filesystem;
  const std::string mancante = cartella / "manca/sensori.pdf";
  struct Caso {
    const char* nome;
    UscitaReport uscita;
    std::string file;     // chosen in the file dialog or in the printer dialog
    std::string errore;   // empty: the file is written
  };
  const std::vector<Caso> casi = {
      {"file non scrivibile", UscitaReport::Pdf, mancante, "Impossibile scrivere il file " + mancante},
      {"PDF dalla stampante", UscitaReport::Stampante, cartella / "stampante.pdf", ""},
      {"PDF dalla stampante non scrivibile", UscitaReport::Stampante, mancante,
       "Impossibile scrivere il file " + mancante},
      {"PDF dalla stampante senza nome", UscitaReport::Stampante, "",
       "Report ReportSensori: nessun file PDF indicato, nessun file scritto"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    prompt->messaggi.clear();
    StampaReport stampa;  // the default error road: no main window here, the message box
    const UscitaReport uscita = c.uscita;
    stampa.ScegliUscita = [uscita] { return uscita; };
    stampa.ImpostaStampante = [&c](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(c.file));
      return true;
    };
    prompt->file = {c.file};
    EXPECT_EQ(stampa.Stampa(1), c.errore.empty());
    if (c.errore.empty()) {
      EXPECT_TRUE(prompt->messaggi.empty());
      EXPECT_EQ(RigheElementi(TestoPdf(c.file)).size(), 512u);
    } else {
      EXPECT_EQ(prompt->messaggi, std::vector<std::string>{c.errore});
    }
  }
  EXPECT_FALSE(fs::exists(cartella / "manca"));

  // Printed from the preview to a PDF chosen in the printer dialog: the same road.
  {
    prompt->messaggi.clear();
    const std::string file = cartella / "anteprima.pdf";
    StampaReport stampa;
    stampa.ScegliUscita = [] { return UscitaReport::Anteprima; };
    stampa.ImpostaStampante = [&file](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(file));
      return true;
    };
    bool trovata = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QStringLiteral("ReportPreview") || !w->isVisible()) continue;
        for (QAction* a : w->findChildren<QAction*>())
          if (a->text() == QStringLiteral("Stampa...")) {
            trovata = true;
            a->trigger();
          }
        if (w->isVisible()) w->close();
      }
    });
    EXPECT_TRUE(stampa.Stampa(1));
    EXPECT_TRUE(trovata);
    EXPECT_TRUE(prompt->messaggi.empty());
    EXPECT_EQ(RigheElementi(TestoPdf(file)).size(), 512u);
  }

  // Stopped while the rows are laid out: no file, and the reason says so.
  const std::string fermato = cartella / "fermato.pdf";
  std::string errore;
  EXPECT_FALSE(ReportPdf(*LayoutDiReport("ReportSensori"), SorgenteTabella(1, RigaReportRegistrata(1)), "Prova",
                         fermato, errore, [](int32_t fatte, int32_t) { return fatte < 128; }));
  EXPECT_EQ(errore, "Report ReportSensori interrotto: il file " + fermato + " non è stato scritto");
  EXPECT_FALSE(fs::exists(fermato));
}

}  // namespace
