// The console's parameters page inside the whole program, its other pages
// filled by their windows: turning the page while a field holds a text it
// refuses gives the field up as closing the window does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "../console/banco_scheda.h"
#include "programma_prova.h"
#include "console/core/parametri_console.h"
#include "console/form_console.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"
#include "model/globali.h"
#include "model/utilita.h"

namespace {

using ConsolePagine = ProgrammaTest;

// Ctrl+Tab or a click on another page's tab while the gateway holds
// "10.0.0", or the key "ABC": the page turns, no box comes, a red line names
// the field, and the page shows the stored value when it comes back. The
// installer goes on: a right value typed is sent to the board.
TEST_F(ConsolePagine, TurningThePageGivesUpAWrongTextWithALineAndNoBox) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  Programma& p = Costruisci();
  ApriCentrale(server.PortaCentrale(), 310);
  FormConsole& c = p.console;
  auto campo = [&](const char* nome) { return Controllo<QLineEdit>(c, nome); };
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return G().Console.TipoConnessioneConsole == 2; }, 3000));
  ASSERT_TRUE(banco::AttendiFinche([&] { return Controllo<QLabel>(c, "L_timeout")->text() == "Kado connessa in LAN"; }, 3000));
  Attiva(&c);
  SchedeMultiriga& pagine = *c.Pagine();
  struct Caso {
    const char* campo;
    const char* cattivo;
    std::string riga;
    const char* buono;
    std::function<std::string()> scheda;
  };
  const Caso casi[] = {
      {"E_gateway_IP", "10.0.0", TestoCampoScartato("gateway", "10.0.0"), "10.4.4.4",
       [&] { return IPToStr(server.scheda.parametri.gateway); }},
      {"E_codice_chiave_crypto", "ABC", std::string(TestoChiaveRipristinata), "ABCDEF0123456789",
       [&] { return server.scheda.parametri.chiave; }},
  };
  for (const bool conClic : {false, true}) {
    for (const Caso& caso : casi) {
      SCOPED_TRACE(std::string(conClic ? "tab clicked, " : "Ctrl+Tab, ") + caso.campo);
      QLineEdit* e = campo(caso.campo);
      const std::string prima = e->text().toStdString();
      e->setFocus(Qt::TabFocusReason);
      e->selectAll();
      QTest::keyClicks(e, QString::fromLatin1(caso.cattivo));
      prompt->messaggi.clear();
      const int righe = finestra->NumeroMessaggi();
      if (conClic)
        ClicReale(pagine.Pulsante(1));
      else
        Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier);
      EXPECT_EQ(pagine.currentIndex(), 1);
      EXPECT_TRUE(prompt->messaggi.empty()) << "no box";
      EXPECT_EQ(RosseDa(righe), std::vector<std::string>{caso.riga});

      // Back on the page: the stored value; a right one typed, left, sent.
      pagine.setCurrentIndex(0);
      EXPECT_EQ(e->text().toStdString(), prima);
      e->setFocus(Qt::TabFocusReason);
      e->selectAll();
      QTest::keyClicks(e, QString::fromLatin1(caso.buono));
      Premi(nullptr, Qt::Key_Tab);
      Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
      ASSERT_TRUE(banco::AttendiFinche([] { return G().Console.RichiestaScritturaParametri == 0; }, 3000));
      EXPECT_EQ(caso.scheda(), caso.buono);
    }
  }
  c.hide();
}

}  // namespace
