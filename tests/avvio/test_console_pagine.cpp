// The console's parameters page inside the whole program, its other pages
// filled by their windows: turning the page leaves the field being typed as
// Tab does, and a text it refuses keeps the page.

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
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/utilita.h"

namespace {

using ConsolePagine = ProgrammaTest;

// Ctrl+Tab, a click on another page's tab or a screen reader's press on it,
// while the gateway holds "10.0.0" or the key "ABC": the field is left as by
// Tab (the address's box, the key's line) and the page stays, with the text
// in the field and the keyboard in it; a line says why. The installer goes
// on: the text corrected, the page turns; sent to the board, saved, the
// program closed without a question, the file opened again holds it.
TEST_F(ConsolePagine, TurningThePageLeavesTheFieldAndARefusedTextKeepsThePage) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  Programma& p = Costruisci();
  ApriCentrale(server.PortaCentrale(), 310);
  const std::string file = G().NomeFileConfigurazione;
  FormConsole& c = p.console;
  auto campo = [&](const char* nome) { return Controllo<QLineEdit>(c, nome); };
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(banco::AttendiFinche([&] { return G().Console.TipoConnessioneConsole == 2; }, 3000));
  ASSERT_TRUE(banco::AttendiFinche([&] { return Controllo<QLabel>(c, "L_timeout")->text() == "Kado connessa in LAN"; }, 3000));
  Attiva(&c);
  SchedeMultiriga& pagine = *c.Pagine();
  enum class Giro { CtrlTab, Clic, Lettore };
  struct Caso {
    const char* campo;
    const char* etichetta;
    const char* cattivo;
    const char* box;  // the field's own box when left; null: its line
    std::function<std::string(int)> buono;  // a different one each round
    std::function<std::string()> scheda;
    std::function<std::string(const TConfigurazione&)> nelFile;
  };
  const Caso casi[] = {
      {"E_gateway_IP", "gateway", "10.0.0", "Indirizzo errato", [](int g) { return "10.4.4." + std::to_string(g); },
       [&] { return IPToStr(server.scheda.parametri.gateway); },
       [](const TConfigurazione& r) { return IPToStr(r.gateway); }},
      {"E_codice_chiave_crypto", "chiave di criptografia", "ABC", nullptr,
       [](int g) { return "ABCDEF012345678" + std::to_string(g); },
       [&] { return server.scheda.parametri.chiave; }, [](const TConfigurazione& r) { return r.chiave_crypto.str(); }},
  };
  int n = 0;
  for (const Giro giro : {Giro::CtrlTab, Giro::Clic, Giro::Lettore}) {
    for (const Caso& caso : casi) {
      const std::string buono = caso.buono(++n);
      SCOPED_TRACE(std::string(giro == Giro::CtrlTab ? "Ctrl+Tab, " : giro == Giro::Clic ? "tab clicked, " : "screen reader's press, ") +
                   caso.campo);
      auto gira = [&] {
        switch (giro) {
          case Giro::CtrlTab: Premi(nullptr, Qt::Key_Tab, Qt::ControlModifier); break;
          case Giro::Clic: ClicReale(pagine.Pulsante(1)); break;
          case Giro::Lettore: ASSERT_TRUE(PremiDalLettore(pagine.Pulsante(1))); break;
        }
      };
      Attiva(&c);
      QLineEdit* e = campo(caso.campo);
      e->setFocus(Qt::TabFocusReason);
      e->selectAll();
      QTest::keyClicks(e, QString::fromLatin1(caso.cattivo));
      prompt->messaggi.clear();
      const int righe = finestra->NumeroMessaggi();
      gira();
      EXPECT_EQ(pagine.currentIndex(), 0);
      EXPECT_TRUE(pagine.Pulsante(0)->isChecked());
      EXPECT_EQ(e->text().toStdString(), caso.cattivo);
      EXPECT_EQ(QApplication::focusWidget(), e);
      EXPECT_EQ(prompt->messaggi, caso.box ? std::vector<std::string>{caso.box} : std::vector<std::string>{});
      std::vector<std::string> righeAttese;
      if (!caso.box) righeAttese.emplace_back(TestoChiaveRifiutata);
      righeAttese.push_back(std::string("La pagina non cambia: il campo \"") + caso.etichetta +
                            "\" tiene il fuoco finché non è corretto");
      EXPECT_EQ(RosseDa(righe), righeAttese);

      // Corrected: the page turns, and the value is stored.
      e->selectAll();
      QTest::keyClicks(e, QString::fromStdString(buono));
      prompt->messaggi.clear();
      gira();
      EXPECT_EQ(pagine.currentIndex(), 1);
      EXPECT_TRUE(prompt->messaggi.empty());
      pagine.setCurrentIndex(0);
      EXPECT_EQ(e->text().toStdString(), buono);
      Premi(nullptr, Qt::Key_I, Qt::AltModifier, QStringLiteral("i"));
      ASSERT_TRUE(banco::AttendiFinche([] { return G().Console.RichiestaScritturaParametri == 0; }, 3000));
      EXPECT_EQ(caso.scheda(), buono);
      Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
      EXPECT_EQ(caso.nelFile(*Letto(file)), buono);
      // Put back for the next round.
      e->setFocus(Qt::TabFocusReason);
      e->selectAll();
      QTest::keyClicks(e, caso.box ? QStringLiteral("10.0.0.1") : QStringLiteral("0000000000000000"));
      Premi(nullptr, Qt::Key_Tab);
    }
  }
  // Saved, the program closed: nothing asked; opened again, the values.
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  prompt->domande.clear();
  EXPECT_TRUE(ChiudiPrincipale());
  EXPECT_TRUE(prompt->domande.empty()) << prompt->domande.front();
  auto letto = Letto(file);
  EXPECT_EQ(IPToStr(letto->gateway), "10.0.0.1");
  EXPECT_EQ(letto->chiave_crypto.str(), "0000000000000000");
}

}  // namespace
