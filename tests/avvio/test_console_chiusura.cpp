// The console inside the whole program, as the user goes through it and
// closes it: passing through its fields changes nothing, and a text a field
// refuses is never dropped unseen by closing the window or turning its page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "console/form_console.h"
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

}  // namespace
