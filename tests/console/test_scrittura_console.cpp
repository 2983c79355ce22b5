// The user types into a field of "Configurazione centrale", presses "salva
// dati su file" by its access key (Alt+S), and types on: the field keeps its
// text, its cursor and its selection, though the save shows the page again,
// so what is typed next goes where the user was, and the file then holds the
// whole of it. An address, a number and the key.

#include <gtest/gtest.h>

#include <string>

#include "banco_scheda.h"
#include "main/scrittura_continua.h"
#include "model/utilita.h"

namespace {

TEST_F(ConsoleTest, DopoIlTastoDAccessoSiScriveDoveSiEra) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  MostraAttiva();
  c.VisualizzaConfigurazione();
  const ScritturaContinua casi[] = {
      {"E_indirizzo_IP", "10.1.2.99", 2, "34", [](const TConfigurazione& r) { return IPToStr(r.indirizzo_IP); },
       "10.1.2.34"},
      {"SE_logico", "43", 0, "21",
       [](const TConfigurazione& r) { return std::to_string(static_cast<uint16_t>(r.indirizzo_logico)); }, "4321"},
      {"E_codice_chiave_crypto", "FEDCBA9876543299", 2, "10",
       [](const TConfigurazione& r) { return r.chiave_crypto.str(); }, "FEDCBA9876543210"},
  };
  for (const ScritturaContinua& k : casi) {
    SCOPED_TRACE(k.campo);
    auto* campo = Controllo<QLineEdit>(k.campo);
    ASSERT_TRUE(campo->isVisible() && campo->isEnabled());
    ASSERT_NO_FATAL_FAILURE(ScriviSalvaEContinua(campo, k));
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_EQ(NelFile(k), k.atteso);
    EXPECT_EQ(campo->text().toStdString(), k.atteso);
  }
  c.hide();
}

}  // namespace
