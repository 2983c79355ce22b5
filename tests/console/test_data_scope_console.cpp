// The console's data scope window against the board peer over TCP: the
// channel selector asks the board to relay a port, the relayed traffic shows
// in LogDati, a burst of 10,000 lines goes through, the recording keeps going
// while the display is stopped; hidden, the window tells a screen reader
// nothing of the console's traffic.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "banco_scheda.h"
#include "console/form_data_scope.h"
#include "main/eventi_accessibili.h"
#include "model/globali.h"

namespace {

class DataScopeConsoleTest : public ConsoleTest {
 protected:
  void TearDown() override {
    delete scope.data();
    ConsoleTest::TearDown();
  }
  // Main window, console connected to the board, data scope shown.
  FormDataScope232& Apri(banco::ServerScheda& server) {
    FormConsole& c = Prepara(server.PortaCentrale());
    scope = new FormDataScope232(*finestra, c);
    finestra->Azione("ConsoleDiretta3")->trigger();
    EXPECT_TRUE(Connessa("Kado connessa in LAN"));
    c.Azione(QStringLiteral("PortaConsolle1"))->trigger();
    EXPECT_TRUE(scope->isVisible());
    return *scope;
  }
  template <typename T>
  T* Di(const char* nome) const {
    return scope->findChild<T*>(QString::fromLatin1(nome));
  }
  void Voce(const char* testo) {
    for (QRadioButton* r : Di<QWidget>("RadioGroup1")->findChildren<QRadioButton*>())
      if (r->text() == QString::fromLatin1(testo)) return r->click();
    ADD_FAILURE() << testo;
  }
  bool HaRiga(const std::string& riga) {
    for (const auto& r : scope->Righe())
      if (r == riga) return true;
    return false;
  }
  bool Attendi(const std::string& riga) {
    return banco::AttendiFinche([&] { return HaRiga(riga); }, 5000);
  }

  QPointer<FormDataScope232> scope;
};

TEST_F(DataScopeConsoleTest, SelettoreETrafficoInoltrato) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  server.scheda.traffico['5'] = "AB\rCD\x03";
  server.scheda.traffico['3'] = "\n02T\r\n05T\r\n02ABCDE\x03";
  FormDataScope232& ds = Apri(server);
  EXPECT_EQ(ds.windowTitle().toStdString(), TitoloDataScopeConsole);
  // The console's own requests and replies are logged.
  ASSERT_TRUE(banco::AttendiFinche([&] {
    for (const auto& r : ds.Righe())
      if (r.rfind("Tx: <0A>", 0) == 0) return true;
    return false;
  }, 3000));

  Voce("Terminali");
  EXPECT_EQ(G().Console.CanaleDataScope, '5');
  ASSERT_TRUE(banco::AttendiFinche([&] { return server.scheda.canale == '5'; }, 3000));
  EXPECT_EQ(server.scheda.richieste.back(), "R5");
  ASSERT_TRUE(Attendi("Tx: AB<0D>"));
  ASSERT_TRUE(Attendi("Rx: CD<03>"));
  EXPECT_FALSE(console->Pagine()->isEnabled());
  EXPECT_FALSE(console->MenuComandi()->isEnabled());
  EXPECT_TRUE(Di<QWidget>("Panel_tipo")->isVisible());
  EXPECT_FALSE(Di<QWidget>("Panel_conc")->isVisible());

  // Concentrator 3 on line 1: only its frames.
  Di<QComboBox>("CB_concentratori")->setCurrentIndex(3);
  Voce("Conc. L1");
  ASSERT_TRUE(Attendi("Rx: <0A>02ABCDE<03>"));
  EXPECT_TRUE(HaRiga("Tx: <0A>02T<0D>"));
  EXPECT_FALSE(HaRiga("Tx: <0A>05T<0D>"));
  EXPECT_TRUE(Di<QWidget>("Panel_conc")->isVisible());
  EXPECT_TRUE(Di<QLabel>("L_tipo")->isVisible());

  // Closing the window gives the console its channel back.
  const std::size_t prima = server.scheda.richieste.size();
  scope->close();
  EXPECT_EQ(G().Console.CanaleDataScope, '0');
  EXPECT_EQ(ds.VoceCanale(), 0);
  ASSERT_TRUE(banco::AttendiFinche([&] { return server.scheda.richieste.size() > prima + 1; }, 3000));
  EXPECT_EQ(server.scheda.richieste[prima], "R0");
  EXPECT_TRUE(console->Pagine()->isEnabled());
}

TEST_F(DataScopeConsoleTest, RaffichaDiDiecimilaRighe) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  std::string raffica;
  for (int i = 0; i < 10000; ++i) raffica += "T" + std::to_string(i) + "\r";
  server.scheda.traffico['5'] = raffica;
  FormDataScope232& ds = Apri(server);
  Voce("Terminali");
  ASSERT_TRUE(banco::AttendiFinche([&] { return ds.DataScope().RigheMostrate() >= 10000; }, 20000));
  ASSERT_TRUE(Attendi("Tx: T9999<0D>"));
  // The window still answers.
  Di<QPushButton>("B_Azzera")->click();
  EXPECT_TRUE(ds.Righe().empty());
  EXPECT_EQ(ds.LogDati()->toPlainText(), QString());
}

TEST_F(DataScopeConsoleTest, RegistrazioneConVisualizzazioneFerma) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  server.scheda.traffico['5'] = "UNO\r";
  server.scheda.traffico['7'] = "DUE\r";
  FormDataScope232& ds = Apri(server);
  const std::string file = Dati("registrazione.txt");
  prompt->file = {file};
  Di<QPushButton>("B_Log")->click();
  ASSERT_EQ(prompt->domande.back(), "Salva file Log Console");
  EXPECT_EQ(prompt->cartelle.back().rfind(G().CartellaConfigurazioni + "/" + G().PrefissoFileLogConsole, 0), 0u)
      << prompt->cartelle.back();
  EXPECT_EQ(Di<QPushButton>("B_Log")->text().toStdString(), "Arresta registrazione");
  EXPECT_TRUE(console->L_log()->isVisible());
  EXPECT_EQ(console->L_log()->text().toStdString(), "Log dati su: " + file);

  Voce("Terminali");
  ASSERT_TRUE(Attendi("Tx: UNO<0D>"));
  Di<QPushButton>("B_StartStop")->click();
  EXPECT_EQ(Di<QPushButton>("B_StartStop")->text().toStdString(), "Start");
  const std::size_t righe = ds.Righe().size();
  auto registrato = [&file] {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  Voce("Aliena");
  ASSERT_TRUE(banco::AttendiFinche([&] { return registrato().find("\r\nDUE<0D>\r\n") != std::string::npos; }, 3000))
      << registrato();
  EXPECT_EQ(ds.Righe().size(), righe) << "the display is stopped";
  EXPECT_NE(registrato().find("Tx: UNO<0D>\r\n"), std::string::npos);
  Di<QPushButton>("B_Log")->click();
  EXPECT_FALSE(console->L_log()->isVisible());
  EXPECT_EQ(Di<QPushButton>("B_Log")->text().toStdString(), "Avvia registrazione");

  // A file that cannot be created.
  const std::string manca = Dati("manca/x.txt");
  prompt->file = {manca};
  Di<QPushButton>("B_Log")->click();
  ASSERT_FALSE(prompt->messaggi.empty());
  EXPECT_EQ(prompt->messaggi.back(), "Errore in creazione file di Log: " + manca);
  EXPECT_EQ(Di<QPushButton>("B_Log")->text().toStdString(), "Avvia registrazione");
}

// The console polls its board five times a second, each request and reply a
// line of the data scope. Hidden, the window keeps the lines until it shows:
// a screen reader is told nothing while the console runs steady (each line
// put into the trace was told as a change of its text, ten a second, which a
// screen reader asks about one at a time and falls behind), and the lines are
// all there once the window shows.
TEST_F(DataScopeConsoleTest, NascostaNonRaccontaIlTraffico) {
  banco::ServerScheda server;
  ASSERT_TRUE(server.Ascolta());
  FormConsole& c = Prepara(server.PortaCentrale());
  scope = new FormDataScope232(*finestra, c);
  finestra->Azione("ConsoleDiretta3")->trigger();
  ASSERT_TRUE(Connessa("Kado connessa in LAN"));
  MostraAttiva();
  banco::Attendi(2000);  // the first replies have filled the pages
  RegistroAccessibile registro;
  const std::size_t prima = server.scheda.richieste.size();
  banco::Attendi(10000);
  ASSERT_GE(server.scheda.richieste.size(), prima + 40) << "the console polls on";
  std::vector<std::string> detti;
  for (const auto& e : registro.Eventi())
    detti.push_back(std::to_string(e.tipo) + " " + (e.oggetto ? e.oggetto->objectName().toStdString() : "?") + " \"" +
                    e.nome + "\"");
  EXPECT_EQ(detti, std::vector<std::string>{}) << "10 s of steady polls";

  // Shown, the window has every line, those of the time it was hidden too.
  c.Azione(QStringLiteral("PortaConsolle1"))->trigger();
  ASSERT_TRUE(scope->isVisible());
  std::size_t richiesteInTraccia = 0;
  for (const auto& r : scope->Righe())
    if (r.rfind("Tx: <0A>", 0) == 0) ++richiesteInTraccia;
  EXPECT_GE(richiesteInTraccia, server.scheda.richieste.size() - 1);
}

}  // namespace
