// Whatever is being typed counts before the closing question, in every
// window: the editor's checked fields (the addresses, the MAC, the key, the
// time servers), the PLC editor's operand and the console's fields. A text
// typed and not left, the focus still in the field and nothing else
// changed; the main window then closed by a close message without being
// made active first (a taskbar's "close"). A text the field accepts counts
// as a change: the question comes, "Sì" saves it, and the file opened again
// shows it. A refused one stays in its field and is a reason to ask: the
// question names the field, no box comes; "No" keeps the program open and
// takes the keyboard back to the field, "Sì" closes without it, the file as
// it was. An operand left empty holds nothing typed: it shows the stored
// value again, said in a red line, and nothing is asked.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include "console/core/parametri_console.h"
#include "console/form_console.h"
#include "editor/controlli_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/form_programmazione_plc.h"
#include "main/tastiera.h"
#include "model/utilita.h"
#include "programma_prova.h"

namespace {

struct CampoScritto {
  const char* nome;
  const char* finestra;   // "editor", "plc", "console"
  int scheda;             // the editor's page (0 elsewhere)
  const char* campo;      // its control
  const char* etichetta;  // the name the red line gives it
  const char* buono;      // a text it accepts
  const char* cattivo;    // a text it refuses
  std::function<std::string(const TConfigurazione&)> valore;
  friend void PrintTo(const CampoScritto& c, std::ostream* os) { *os << c.nome; }
};

const CampoScritto Campi[] = {
    {"ip_interno", "editor", 9, "E_indirizzo_IP", "ind. IP interno", "10.1.2.3", "10.0.0.300",
     [](const TConfigurazione& c) { return IPToStr(c.indirizzo_IP); }},
    {"mac", "editor", 9, "E_MAC_address", "MAC", "2.0.0.1.2.3", "2.0.0.1.2",
     [](const TConfigurazione& c) { return MACToStrDec(c.MAC_alto, c.MAC_basso); }},
    {"chiave", "editor", 9, "E_codice_chiave_crypto", "chiave di criptografia", "FEDCBA9876543210", "FEDCBA98",
     [](const TConfigurazione& c) { return c.chiave_crypto.str(); }},
    {"primo_server", "editor", 21, "E_ind_SNTP_1", "primo server", "10.7.7.7", "10.7.7",
     [](const TConfigurazione& c) { return IPToStr(c.indirizzo_SNTP_1); }},
    {"secondo_server", "editor", 21, "E_ind_SNTP_2", "secondo server", "10.8.8.8", "10.8.8.256",
     [](const TConfigurazione& c) { return IPToStr(c.indirizzo_SNTP_2); }},
    // The operand stores each number as it is typed; what it cannot take is
    // a field left with no number in it.
    {"operando_plc", "plc", 0, "SE_operando", "Operando", "40", "",
     [](const TConfigurazione& c) { return std::to_string(c.IstruzioniPLC[1].operando); }},
    {"gateway_console", "console", 0, "E_gateway_IP", "gateway", "10.4.4.4", "10.4.4",
     [](const TConfigurazione& c) { return IPToStr(c.gateway); }},
    {"chiave_console", "console", 0, "E_codice_chiave_crypto", "chiave di criptografia", "A1B2C3D4E5F60718", "ABC",
     [](const TConfigurazione& c) { return c.chiave_crypto.str(); }},
};

class Chiusura : public ProgrammaTest {
 protected:
  // The program on a configuration of firmware 330 (every page shown), the
  // first PLC instruction LD 7; the main window shown.
  Programma& Avvia() {
    Programma& p = Costruisci();
    auto r = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*r);
    r->versione_firmware = 330;
    r->IstruzioniPLC[1].operazione = 1;
    r->IstruzioniPLC[1].operando = 7;
    file = Dati("chiusura.fc5");
    EXPECT_TRUE(SalvaConfigurazione(file, *r));
    EXPECT_TRUE(finestra->ApriFileCentrale(file));
    finestra->show();
    return p;
  }

  // The field of the case, in its window shown and active, the focus in it.
  QLineEdit* Campo(Programma& p, const CampoScritto& c) {
    QWidget* w = nullptr;
    const std::string dove = c.finestra;
    if (dove == "editor") {
      finestra->Azione("Tabelle1")->trigger();
      p.editor.MostraScheda(c.scheda);
      w = &p.editor;
    } else if (dove == "plc") {
      finestra->Azione("PLC1")->trigger();
      p.plc.GridPLCSelectCell(1);
      w = &p.plc;
    } else {
      // The page as a console connection prepares it, from the file.
      p.console.ApriConsole();
      p.console.show();
      w = &p.console;
    }
    Attiva(w);
    QWidget* controllo = w->findChild<QWidget*>(QString::fromLatin1(c.campo));
    EXPECT_NE(controllo, nullptr) << c.campo;
    if (!controllo) return nullptr;
    // The MAC is the panel's to write, shown disabled; typed here all the same.
    controllo->setEnabled(true);
    controllo->setFocus();
    auto* riga = qobject_cast<QLineEdit*>(controllo);
    if (!riga) riga = controllo->findChild<QLineEdit*>();
    return riga;
  }

  void Scrivi(QLineEdit* riga, const char* testo) {
    riga->selectAll();
    if (*testo)
      QTest::keyClicks(riga, QString::fromLatin1(testo));
    else
      Premi(riga, Qt::Key_Backspace);
  }

  void Rifai() {
    programma.reset();
    finestra.reset();
    NuoviGlobali();
    prompt->domande.clear();
    prompt->messaggi.clear();
    prompt->risposte.clear();
  }

  std::string file;
};

class CampiInChiusura : public Chiusura, public ::testing::WithParamInterface<CampoScritto> {};

TEST_P(CampiInChiusura, IlTestoAccettatoContaPrimaDellaDomandaEVaNelFile) {
  const CampoScritto& c = GetParam();
  Programma& p = Avvia();
  const std::string prima = c.valore(*Letto(file));
  ASSERT_NE(prima, c.buono);
  QLineEdit* riga = Campo(p, c);
  ASSERT_NE(riga, nullptr);
  Scrivi(riga, c.buono);
  ASSERT_FALSE(finestra->isActiveWindow());
  prompt->risposte = {Risposta::Si};
  EXPECT_TRUE(ChiudiPrincipale());
  EXPECT_EQ(prompt->domande, std::vector<std::string>{std::string(TestoDomandaSalvataggio)});
  EXPECT_TRUE(prompt->messaggi.empty());
  EXPECT_EQ(c.valore(*Letto(file)), c.buono);

  // Opened again: the field shows what was typed. Typed over with a text it
  // refuses and closed again: the file keeps what was saved.
  Rifai();
  Programma& q = Costruisci();
  ASSERT_TRUE(finestra->ApriFileCentrale(file));
  finestra->show();
  riga = Campo(q, c);
  ASSERT_NE(riga, nullptr);
  EXPECT_EQ(riga->text().toStdString(), c.buono);
  Scrivi(riga, c.cattivo);
  prompt->risposte = {Risposta::Si};
  EXPECT_TRUE(ChiudiPrincipale());
  EXPECT_EQ(c.valore(*Letto(file)), c.buono);
}

TEST_P(CampiInChiusura, IlTestoRifiutatoFaChiedereETornaAlCampo) {
  const CampoScritto& c = GetParam();
  Programma& p = Avvia();
  const std::string prima = c.valore(*Letto(file));
  QLineEdit* riga = Campo(p, c);
  ASSERT_NE(riga, nullptr);
  Scrivi(riga, c.cattivo);
  ASSERT_EQ(riga->text().toStdString(), c.cattivo);
  QWidget* suaFinestra = riga->window();
  const int righe = finestra->NumeroMessaggi();
  if (std::string(c.finestra) == "plc") {
    EXPECT_TRUE(ChiudiPrincipale());
    EXPECT_TRUE(prompt->domande.empty()) << "nothing changed";
    EXPECT_TRUE(prompt->messaggi.empty()) << "no box";
    EXPECT_EQ(RosseDa(righe), std::vector<std::string>{TestoCampoScartato(c.etichetta, c.cattivo)});
    EXPECT_EQ(c.valore(*Letto(file)), prima);
    return;
  }
  // Asked, the field named with what it holds; "No": back to the field.
  prompt->risposte = {Risposta::No};
  EXPECT_FALSE(ChiudiPrincipale());
  QApplication::processEvents();  // the window system's activation
  ASSERT_EQ(prompt->domande.size(), 1u);
  const std::string& domanda = prompt->domande[0];
  EXPECT_NE(domanda.find(std::string("Campo \"") + c.etichetta + "\""), std::string::npos) << domanda;
  EXPECT_NE(domanda.find(std::string("\"") + c.cattivo + "\" non accettato"), std::string::npos) << domanda;
  EXPECT_NE(domanda.find(std::string(TestoCampiRifiutatiSenzaModifiche)), std::string::npos) << domanda;
  EXPECT_TRUE(prompt->messaggi.empty()) << "no box";
  EXPECT_TRUE(finestra->isVisible());
  EXPECT_TRUE(suaFinestra->isVisible());
  EXPECT_TRUE(suaFinestra->isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget(), riga);
  EXPECT_EQ(riga->text().toStdString(), c.cattivo);
  EXPECT_EQ(c.valore(*Letto(file)), prima);
  // Closed again, "Sì": the program ends without it, the file as it was.
  prompt->risposte = {Risposta::Si};
  EXPECT_TRUE(ChiudiPrincipale());
  EXPECT_EQ(prompt->domande.size(), 2u);
  EXPECT_TRUE(prompt->messaggi.empty()) << "no box";
  EXPECT_EQ(c.valore(*Letto(file)), prima);
}

// The field's own window closed by its title bar, the text refused and not
// left: asked first, the field named; "No" keeps the window, the keyboard
// back in the field with the text. Corrected and closed again: nothing asked.
// Opened, typed wrong again and closed with "Sì": the window goes, the text
// given up with its red line. The program closed with "Sì": the file holds
// the corrected value.
TEST_P(CampiInChiusura, LaSuaFinestraChiusaConUnTestoRifiutatoChiedePrima) {
  const CampoScritto& c = GetParam();
  // The operand keeps no refused text: an empty one shows the stored value.
  if (std::string(c.finestra) == "plc") return;
  Programma& p = Avvia();
  QLineEdit* riga = Campo(p, c);
  ASSERT_NE(riga, nullptr);
  QWidget* suaFinestra = riga->window();
  const auto chiudiDalTitolo = [suaFinestra] {
    QCloseEvent chiusura;
    QApplication::sendEvent(suaFinestra->windowHandle(), &chiusura);
    QApplication::processEvents();
  };
  Scrivi(riga, c.cattivo);
  prompt->risposte = {Risposta::No};
  chiudiDalTitolo();
  ASSERT_EQ(prompt->domande.size(), 1u);
  const std::string& domanda = prompt->domande[0];
  EXPECT_NE(domanda.find(std::string("Campo \"") + c.etichetta + "\""), std::string::npos) << domanda;
  EXPECT_NE(domanda.find(std::string("\"") + c.cattivo + "\" non accettato"), std::string::npos) << domanda;
  EXPECT_TRUE(prompt->messaggi.empty()) << "a box: " << prompt->messaggi.front();
  EXPECT_TRUE(suaFinestra->isVisible());
  EXPECT_TRUE(suaFinestra->isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget(), riga);
  EXPECT_EQ(riga->text().toStdString(), c.cattivo);

  Scrivi(riga, c.buono);
  chiudiDalTitolo();
  EXPECT_EQ(prompt->domande.size(), 1u) << prompt->domande.back();
  EXPECT_FALSE(suaFinestra->isVisible());

  riga = Campo(p, c);
  ASSERT_NE(riga, nullptr);
  EXPECT_EQ(riga->text().toStdString(), c.buono);
  Scrivi(riga, c.cattivo);
  const int righe = finestra->NumeroMessaggi();
  prompt->risposte = {Risposta::Si};
  chiudiDalTitolo();
  EXPECT_EQ(prompt->domande.size(), 2u);
  EXPECT_FALSE(suaFinestra->isVisible());
  EXPECT_TRUE(prompt->messaggi.empty()) << "a box: " << prompt->messaggi.front();
  // Given up with its red line (the field's own words), the stored value shown.
  EXPECT_FALSE(RosseDa(righe).empty());
  EXPECT_EQ(riga->text().toStdString(), c.buono);

  prompt->risposte = {Risposta::Si};
  EXPECT_TRUE(ChiudiPrincipale());
  EXPECT_EQ(prompt->domande.back(), std::string(TestoDomandaSalvataggio));
  EXPECT_EQ(c.valore(*Letto(file)), c.buono);
}

// The question itself is a window: shown modal over the field's window
// (as the prompt service shows it), it takes the keyboard from the field,
// which is no leaving of it: no box of the field's own comes over the
// question, the text stays, and the keyboard comes back to it after.
TEST_P(CampiInChiusura, LaDomandaCheSiMostraNonFaLasciareIlCampo) {
  const CampoScritto& c = GetParam();
  if (std::string(c.finestra) != "editor") return;
  Programma& p = Avvia();
  QLineEdit* riga = Campo(p, c);
  ASSERT_NE(riga, nullptr);
  Scrivi(riga, c.cattivo);
  QWidget* suaFinestra = riga->window();
  {
    QDialog domanda(suaFinestra);
    domanda.setModal(true);
    domanda.show();
    Attiva(&domanda);
    ASSERT_EQ(QApplication::activeModalWidget(), &domanda);
    EXPECT_FALSE(riga->hasFocus());
    EXPECT_TRUE(prompt->messaggi.empty()) << "a box over the question: " << prompt->messaggi.front();
    domanda.close();
  }
  Attiva(suaFinestra);
  EXPECT_EQ(QApplication::focusWidget(), riga);
  EXPECT_EQ(riga->text().toStdString(), c.cattivo);
  EXPECT_TRUE(prompt->messaggi.empty());
}

// A value typed in the console and left pending is not lost by a save in
// another window: the console's values reach the file through its own save,
// so the editor's save writes the record without them, says so, and leaves
// the change counted; the main window closed, the question comes and "Sì"
// writes them. A master key typed and not left, a gateway typed and left.
TEST_F(Chiusura, IlValoreDellaConsoleNonSiPerdeConIlSalvataggioDellEditor) {
  struct Caso {
    const char* nome;
    const char* campo;
    const char* testo;
    bool lasciato;
    std::function<std::string(const TConfigurazione&)> valore;
  };
  const Caso casi[] = {
      {"chiave non lasciata", "E_codice_chiave_crypto", "A1B2C3D4E5F60718", false,
       [](const TConfigurazione& c) { return c.chiave_crypto.str(); }},
      {"gateway lasciato", "E_gateway_IP", "10.4.4.4", true, [](const TConfigurazione& c) { return IPToStr(c.gateway); }},
  };
  for (const Caso& k : casi) {
    SCOPED_TRACE(k.nome);
    Rifai();
    Programma& p = Avvia();
    const std::string prima = k.valore(*Letto(file));
    ASSERT_NE(prima, k.testo);
    p.console.ApriConsole();
    p.console.show();
    Attiva(&p.console);
    auto* riga = p.console.findChild<QLineEdit*>(QString::fromLatin1(k.campo));
    ASSERT_NE(riga, nullptr);
    riga->setFocus();
    Scrivi(riga, k.testo);
    if (k.lasciato) Premi(nullptr, Qt::Key_Tab);
    // The editor opened, Alt+S there.
    finestra->Azione("Tabelle1")->trigger();
    Attiva(&p.editor);
    const int righe = finestra->NumeroMessaggi();
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_EQ(G().DatiModificati, 1);
    auto* avvisi = p.editor.findChild<QLabel*>(QStringLiteral("L_avvisi"));
    ASSERT_NE(avvisi, nullptr);
    EXPECT_TRUE(avvisi->isVisible());
    EXPECT_EQ(avvisi->text().toStdString(), TestoModificheConsoleDaSalvare);
    EXPECT_EQ(RosseDa(righe), std::vector<std::string>{std::string(TestoModificheConsoleDaSalvare)});
    EXPECT_TRUE(prompt->domande.empty());
    EXPECT_EQ(k.valore(*Letto(file)), prima);
    G().DatiModificati = 1;  // reading the file back above cleared the mark
    // The main window closed: asked, "Sì" writes it.
    prompt->risposte = {Risposta::Si};
    EXPECT_TRUE(ChiudiPrincipale());
    EXPECT_EQ(prompt->domande, std::vector<std::string>{std::string(TestoDomandaSalvataggio)});
    EXPECT_EQ(k.valore(*Letto(file)), k.testo);
  }
}

INSTANTIATE_TEST_SUITE_P(OgniFinestra, CampiInChiusura, ::testing::ValuesIn(Campi),
                         [](const ::testing::TestParamInfo<CampoScritto>& info) {
                           return std::string(info.param.nome);
                         });

}  // namespace
