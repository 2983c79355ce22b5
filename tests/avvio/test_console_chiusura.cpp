// The console inside the whole program, as the user goes through it and
// closes it: passing through its fields changes nothing, and a text a field
// refuses is never dropped unseen by closing the window or turning its page.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QWindow>
#include <QLineEdit>
#include <QtTest/QTest>

#include "console/form_console.h"
#include "main/finestre.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/utilita.h"
#include "programma_prova.h"

namespace {

class ConsoleChiusura : public ProgrammaTest {
 protected:
  // The program on a configuration of firmware 330 (every console page
  // shown), the console prepared from it as a connection prepares it, shown
  // and active on its first page.
  FormConsole& Apri() {
    Programma& p = Costruisci();
    auto r = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*r);
    r->versione_firmware = 330;
    file = Dati("console.fc5");
    EXPECT_TRUE(SalvaConfigurazione(file, *r));
    EXPECT_TRUE(finestra->ApriFileCentrale(file));
    finestra->show();
    G().Console.VersioneFirmwareConsole = 330;
    p.console.ApriConsole();
    p.console.show();
    Attiva(&p.console);
    return p.console;
  }
  std::string file;
};

// Every page of the console, its tab given the keyboard, then Tab through
// all its controls and back round to the tab, and Shift+Tab the other way,
// nothing typed: nothing is stored, so closing the program asks nothing and
// the file stays as it was.
TEST_F(ConsoleChiusura, PassingThroughEveryPageChangesNothing) {
  FormConsole& c = Apri();
  const std::string prima = LeggiFile(file);
  SchedeMultiriga& pagine = *c.Pagine();
  for (int i = 0; i < pagine.count(); ++i) {
    if (!pagine.isTabVisible(i)) continue;
    SCOPED_TRACE(pagine.tabText(i).toStdString());
    pagine.setCurrentIndex(i);
    ASSERT_EQ(pagine.currentIndex(), i);
    QWidget* scheda = pagine.Pulsante(i);
    for (const bool indietro : {false, true}) {
      scheda->setFocus(Qt::TabFocusReason);
      std::vector<std::string> visti;
      for (int passi = 0; passi < 60; ++passi) {
        if (indietro)
          Premi(nullptr, Qt::Key_Backtab, Qt::ShiftModifier);
        else
          Premi(nullptr, Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        visti.push_back(w ? w->objectName().toStdString() : "-");
        EXPECT_EQ(G().DatiModificati, 0) << "after " << visti.back();
        if (w == scheda || !c.isActiveWindow()) break;
      }
      EXPECT_EQ(pagine.currentIndex(), i);
    }
  }
  EXPECT_FALSE(G().ModificheTenuteAParte && G().ModificheTenuteAParte());
  prompt->risposte = {Risposta::Si};
  EXPECT_TRUE(ChiudiPrincipale());
  EXPECT_TRUE(prompt->domande.empty()) << prompt->domande.front();
  EXPECT_EQ(LeggiFile(file), prima);
}

// The console closed by the user while a field keeps a text it refuses
// (typed and not left): by its title bar, as the window manager closes it,
// and by the window's own close. Asked first, the field named; "No" leaves
// the console open on that field, the text kept and the keyboard in it. The
// user corrects it, saves with "salva dati su file", closes the console
// (nothing asked) and the program (nothing asked); the file opened again
// holds the value.
TEST_F(ConsoleChiusura, ClosingWithARefusedTextAsksAndGoesBackToTheField) {
  struct Caso {
    const char* nome;
    const char* campo;
    const char* etichetta;
    const char* cattivo;
    const char* buono;
    std::function<std::string(const TConfigurazione&)> valore;
  };
  const Caso casi[] = {
      {"indirizzo", "E_indirizzo_IP", "ind. IP interno", "300.1.2.3", "10.1.2.3",
       [](const TConfigurazione& r) { return IPToStr(r.indirizzo_IP); }},
      {"chiave", "E_codice_chiave_crypto", "chiave di criptografia", "A1B2", "A1B2C3D4E5F60718",
       [](const TConfigurazione& r) { return r.chiave_crypto.str(); }},
  };
  const std::function<void(QWidget*)> chiusure[] = {
      [](QWidget* w) {
        QCloseEvent chiusura;
        QApplication::sendEvent(w->windowHandle(), &chiusura);
        QApplication::processEvents();
      },
      [](QWidget* w) { w->close(); },
  };
  for (const Caso& caso : casi) {
    for (std::size_t i = 0; i < std::size(chiusure); ++i) {
      SCOPED_TRACE(std::string(caso.nome) + (i == 0 ? ", title bar" : ", close"));
      programma.reset();
      finestra.reset();
      NuoviGlobali();
      prompt->domande.clear();
      FormConsole& c = Apri();
      const std::string prima = caso.valore(*Letto(file));
      auto* e = Controllo<QLineEdit>(c, caso.campo);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(NomeDelCampo(e).toStdString(), caso.etichetta);
      e->setFocus(Qt::TabFocusReason);
      e->selectAll();
      QTest::keyClicks(e, QString::fromLatin1(caso.cattivo));
      prompt->risposte = {Risposta::No};
      chiusure[i](&c);
      ASSERT_EQ(prompt->domande.size(), 1u);
      const std::string& domanda = prompt->domande[0];
      EXPECT_NE(domanda.find(std::string("Campo \"") + caso.etichetta + "\""), std::string::npos) << domanda;
      EXPECT_NE(domanda.find(std::string("\"") + caso.cattivo + "\" non accettato"), std::string::npos) << domanda;
      EXPECT_TRUE(prompt->messaggi.empty()) << "a box: " << prompt->messaggi.front();
      QApplication::processEvents();  // the window system's activation
      EXPECT_TRUE(c.isVisible());
      EXPECT_TRUE(c.isActiveWindow());
      EXPECT_EQ(c.Pagine()->currentIndex(), 0);
      EXPECT_EQ(QApplication::focusWidget(), e);
      EXPECT_EQ(e->text().toStdString(), caso.cattivo);
      auto* avvisi = Controllo<QLabel>(c, "L_avvisi");
      ASSERT_NE(avvisi, nullptr);
      EXPECT_TRUE(avvisi->isVisible());
      EXPECT_NE(avvisi->text().indexOf(QString::fromLatin1(caso.etichetta), 0, Qt::CaseInsensitive), -1) << avvisi->text().toStdString();
      EXPECT_EQ(caso.valore(*Letto(file)), prima);

      // Corrected and saved by the console's own save; closed, nothing asked.
      e->selectAll();
      QTest::keyClicks(e, QString::fromLatin1(caso.buono));
      Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
      EXPECT_EQ(caso.valore(*Letto(file)), caso.buono);
      chiusure[i](&c);
      EXPECT_FALSE(c.isVisible());
      EXPECT_EQ(prompt->domande.size(), 1u);
      EXPECT_TRUE(ChiudiPrincipale());
      EXPECT_EQ(prompt->domande.size(), 1u);
      EXPECT_EQ(caso.valore(*Letto(file)), caso.buono);
    }
  }
}

}  // namespace
