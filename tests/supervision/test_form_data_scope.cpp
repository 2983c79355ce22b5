// The frame trace window on the real panel link over TCP/IP: every frame on
// the line shows in order and is recorded with the same lines to a file of
// the owner's; pause, hiding and time stamps; a recording that cannot be
// created or written is reported and stops.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "main/banco_collegamento.h"
#include "protocollo/collegamento.h"
#include "protocollo/trama.h"
#include "supervision/form_data_scope.h"

namespace {

// The lines of what went on the line, formatted on their own.
std::vector<std::string> RigheAttese(const std::vector<std::pair<bool, std::string>>& registro) {
  std::vector<std::string> righe;
  for (const auto& [programma, trama] : registro)
    FormattaTrama("", programma ? "Tx: " : "Rx: ", RimuoviDLE(trama), righe);
  return righe;
}

std::vector<std::string> RigheFile(const std::string& nome) {
  const std::string testo = LeggiFile(nome);
  std::vector<std::string> righe;
  std::size_t inizio = 0, fine;
  while ((fine = testo.find("\r\n", inizio)) != std::string::npos) {
    righe.push_back(testo.substr(inizio, fine - inizio));
    inizio = fine + 2;
  }
  EXPECT_EQ(inizio, testo.size());
  return righe;
}

unsigned Permessi(const std::string& nome) {
  struct stat st {};
  EXPECT_EQ(::stat(nome.c_str(), &st), 0);
  return st.st_mode & 0777;
}

class FinestraDataScope : public CollegamentoTest {
 protected:
  void Prepara() {
    ASSERT_TRUE(server.Ascolta());
    FinestraConCollegamento(server.Porta(), 310);
    scope = new FormDataScope(*finestra);
  }
  void Connetti() {
    finestra->Azione("Primaria1")->trigger();
    ASSERT_TRUE(banco::AttendiFinche([&] { return G().StatoProtocollo.StatoIdentificazione == 2; }, 10000));
  }

  banco::ServerCentrale server;
  FormDataScope* scope = nullptr;
};

TEST_F(FinestraDataScope, OgniTramaDellaLineaInOrdineERegistrata) {
  Prepara();
  finestra->Azione("DataScope1")->trigger();
  ASSERT_TRUE(scope->isVisible());
  EXPECT_EQ(scope->windowTitle().toStdString(), Titolo() + " - Visualizzazione Dati Trasmessi e Ricevuti");
  EXPECT_EQ(scope->B_StartStop()->text(), "Stop");

  const std::string file = Dati("Centrale_log_prova.txt");
  prompt->file = {file};
  scope->B_Log()->click();
  ASSERT_EQ(scope->B_Log()->text(), "Arresta registrazione");
  EXPECT_EQ(Testo(scope->L_file()), "Log dati su: " + file);
  EXPECT_EQ(Testo(finestra->L_log()), "Log dati su: Centrale_log_prova.txt");
  EXPECT_TRUE(scope->L_file()->isVisible());
  EXPECT_FALSE(finestra->L_log()->isHidden());
  EXPECT_EQ(Permessi(file), 0600u);

  Connetti();
  // Between an answer and the next frame, the window shows exactly the line's traffic.
  ASSERT_TRUE(banco::AttendiFinche(
      [&] { return server.registro.size() >= 20 && scope->Righe() == RigheAttese(server.registro); }, 10000))
      << server.registro.size() << " trame";
  const auto mostrate = scope->Righe();
  scope->B_Log()->click();
  EXPECT_EQ(scope->B_Log()->text(), "Avvia registrazione");
  EXPECT_FALSE(scope->L_file()->isVisible());
  EXPECT_TRUE(finestra->L_log()->isHidden());
  EXPECT_EQ(RigheFile(file), mostrate);

  scope->B_Azzera()->click();
  EXPECT_TRUE(scope->Righe().empty());
}

TEST_F(FinestraDataScope, PausaNascostaEOrario) {
  Prepara();
  Connetti();
  // Hidden: nothing reaches the window.
  banco::Attendi(600);
  EXPECT_TRUE(scope->Righe().empty());

  finestra->Azione("DataScope1")->trigger();
  scope->CB_tempo()->setChecked(true);
  ASSERT_TRUE(banco::AttendiFinche([&] { return scope->Righe().size() >= 2; }, 5000));
  static const QRegularExpression timbro(
      QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}  (Tx|Rx):  02 "));
  for (const auto& r : scope->Righe()) EXPECT_TRUE(timbro.match(QString::fromStdString(r)).hasMatch()) << r;

  // Paused: the frames go on, the trace does not; the hang-up text still shows.
  scope->B_StartStop()->click();
  EXPECT_EQ(scope->B_StartStop()->text(), "Start");
  scope->CB_tempo()->setChecked(false);
  scope->B_Azzera()->click();
  const std::size_t trame = server.registro.size();
  ASSERT_TRUE(banco::AttendiFinche([&] { return server.registro.size() >= trame + 2; }, 5000));
  EXPECT_TRUE(scope->Righe().empty());
  collegamento->TracciaTesto("Tx: ", TestoChiusuraSeriale);
  EXPECT_EQ(scope->Righe(), (std::vector<std::string>{"Tx: 0A 4E 4F 20 43 41 52 52 49 45 52 0D 0A 4E 4F 20 43 41 "
                                                      "52 52 49 45 52 0D 0A 4E 4F 20 43 41 52 52 49 ",
                                                      "    45 52 0D "}));
  scope->B_StartStop()->click();
  EXPECT_EQ(scope->B_StartStop()->text(), "Stop");
  ASSERT_TRUE(banco::AttendiFinche([&] { return scope->Righe().size() >= 4; }, 5000));
}

TEST_F(FinestraDataScope, RegistrazioneImpossibileSegnalata) {
  Prepara();
  finestra->Azione("DataScope1")->trigger();
  // A file that cannot be created: said, and nothing starts.
  const std::string manca = Dati("manca/log.txt");
  prompt->file = {manca};
  scope->B_Log()->click();
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in creazione file di log: " + manca});
  EXPECT_EQ(scope->B_Log()->text(), "Avvia registrazione");
  EXPECT_FALSE(scope->Traccia().InRegistrazione());

  // A file that refuses its lines: the recording stops at the first frame and says so in red.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full manca";
  prompt->file = {"/dev/full"};
  scope->B_Log()->click();
  ASSERT_EQ(scope->B_Log()->text(), "Arresta registrazione");
  Connetti();
  EXPECT_EQ(scope->B_Log()->text(), "Avvia registrazione");
  EXPECT_TRUE(finestra->L_log()->isHidden());
  EXPECT_TRUE(HaMessaggio("Errore in scrittura file di log: /dev/full - registrazione arrestata", ColoreRosso));
  EXPECT_FALSE(scope->Righe().empty());
}

}  // namespace
