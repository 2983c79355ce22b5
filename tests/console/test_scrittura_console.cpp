// The user types into a field of "Configurazione centrale", presses "salva
// dati su file" by its access key (Alt+S), and types on: the field keeps its
// text, its cursor and its selection, though the save shows the page again,
// so what is typed next goes where the user was, and the file then holds the
// whole of it. An address, a number and the key.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QtTest/QTest>

#include "banco_scheda.h"
#include "main/tastiera.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/utilita.h"

namespace {

struct Caso {
  const char* campo;
  const char* prima;  // typed over the field's text
  int selezionati;    // then selected back with Shift+Left
  const char* dopo;   // typed after the access key
  std::function<std::string(const TConfigurazione&)> nelFile;
  const char* atteso;
};

TEST_F(ConsoleTest, DopoIlTastoDAccessoSiScriveDoveSiEra) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  MostraAttiva();
  c.VisualizzaConfigurazione();
  const Caso casi[] = {
      {"E_indirizzo_IP", "10.1.2.99", 2, "34", [](const TConfigurazione& r) { return IPToStr(r.indirizzo_IP); },
       "10.1.2.34"},
      {"SE_logico", "43", 0, "21",
       [](const TConfigurazione& r) { return std::to_string(static_cast<uint16_t>(r.indirizzo_logico)); }, "4321"},
      {"E_codice_chiave_crypto", "FEDCBA9876543299", 2, "10",
       [](const TConfigurazione& r) { return r.chiave_crypto.str(); }, "FEDCBA9876543210"},
  };
  const auto nelFile = [](const Caso& k) {
    auto r = std::make_unique<TConfigurazione>();
    EXPECT_TRUE(CaricaConfigurazione(G().NomeFileConfigurazione, *r));
    return k.nelFile(*r);
  };
  for (const Caso& k : casi) {
    SCOPED_TRACE(k.campo);
    auto* campo = Controllo<QLineEdit>(k.campo);
    ASSERT_TRUE(campo->isVisible() && campo->isEnabled());
    campo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(campo, QString::fromLatin1(k.prima));
    for (int i = 0; i < k.selezionati; ++i) Premi(nullptr, Qt::Key_Left, Qt::ShiftModifier);
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    ASSERT_EQ(QApplication::focusWidget(), campo);
    EXPECT_EQ(nelFile(k), std::string(k.prima)) << "saved as typed so far";
    QTest::keyClicks(campo, QString::fromLatin1(k.dopo));
    Premi(nullptr, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), campo);
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_EQ(nelFile(k), k.atteso);
    EXPECT_EQ(campo->text().toStdString(), k.atteso);
  }
  c.hide();
}

}  // namespace
