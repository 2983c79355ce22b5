// The frame trace fed by the real link code talking to the panel peer on a
// simulated clock: every frame sent and received appears in order, the
// recording file holds the same lines, a long trace is emptied by the next
// frame sent; paused or hidden, the trace does no work it need not do.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "protocollo/trama.h"
#include "model/globali.h"
#include "peer/banco_prova.h"
#include "peer/centrale_simulata.h"
#include "supervision/core/form_data_scope_traccia.h"

namespace {

namespace fs = std::filesystem;

class VistaFinta : public VistaDataScope {
 public:
  std::vector<std::string> righe;
  int svuotamenti = 0;
  int orari_chiesti = 0;
  std::vector<std::string> interruzioni;

  void SvuotaRighe() override {
    righe.clear();
    ++svuotamenti;
  }
  void AggiungiRighe(const std::vector<std::string>& r) override { righe.insert(righe.end(), r.begin(), r.end()); }
  MomentoTraccia Adesso() override {
    ++orari_chiesti;
    return {14, 12, 2026, 10, 20, 30, 400};
  }
  void RegistrazioneInterrotta(const std::string& file) override { interruzioni.push_back(file); }
};

// The bench with the trace on the link's trace calls, and a record of what
// really went on the line in each direction, in order.
class BancoTraccia : public BancoProva {
 public:
  struct Evento {
    bool tx;
    std::string trama;  // unstuffed; received frames without their ETX; empty: time-out
  };
  BancoTraccia(CentraleSimulata& c, TracciaDataScope& t) : BancoProva(c), traccia_(t) {}
  std::vector<Evento> eventi;

  void Traccia(std::string_view prefisso, std::string_view trama) override {
    BancoProva::Traccia(prefisso, trama);
    traccia_.ScriviDataScope(prefisso, trama);
  }
  void Invia(std::string_view byte) override {
    eventi.push_back({true, RimuoviDLE(byte)});
    BancoProva::Invia(byte);
  }

 protected:
  bool Passo(int64_t limite) override {
    const std::size_t risposte = RisposteConsegnate.size();
    const int scadenze = TimeOutScaduti;
    const bool fatto = BancoProva::Passo(limite);
    for (std::size_t i = risposte; i < RisposteConsegnate.size(); ++i)
      eventi.push_back({false, RimuoviDLE(RisposteConsegnate[i])});
    if (TimeOutScaduti != scadenze) eventi.push_back({false, {}});
    return fatto;
  }

 private:
  TracciaDataScope& traccia_;
};

// The lines of what went on the line, formatted on their own.
std::vector<std::string> RigheAttese(const std::vector<BancoTraccia::Evento>& eventi) {
  std::vector<std::string> righe;
  for (const auto& e : eventi) {
    if (e.tx)
      FormattaTrama("", "Tx: ", e.trama, righe);
    else if (e.trama.empty())
      righe.push_back("Rx:  Mancata risposta");
    else
      FormattaTrama("", "Rx: ", e.trama + '\x03', righe);
  }
  return righe;
}

std::vector<std::string> RigheFile(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  const std::string testo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> righe;
  std::size_t inizio = 0, fine;
  while ((fine = testo.find("\r\n", inizio)) != std::string::npos) {
    righe.push_back(testo.substr(inizio, fine - inizio));
    inizio = fine + 2;
  }
  EXPECT_EQ(inizio, testo.size()) << "l'ultima riga non finisce con CR LF";
  return righe;
}

unsigned Permessi(const std::string& nome) {
  struct stat st {};
  EXPECT_EQ(::stat(nome.c_str(), &st), 0);
  return st.st_mode & 0777;
}

class TracciaConCollegamento : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    auto& cfg = G().Configurazione;
    cfg.indirizzo_fisico = 1;
    cfg.indirizzo_logico = 1;
    cfg.livello_protezione = 2;
    cfg.chiave_crypto = "0123456789ABCDEF";
    cartella = fs::temp_directory_path() / ("brelto_traccia_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(cartella);
    banco = std::make_unique<BancoTraccia>(centrale, traccia);
  }
  void TearDown() override {
    traccia.ArrestaRegistrazione();
    std::error_code ec;
    fs::remove_all(cartella, ec);
  }
  // The link up and identified, the panel's first requests answered.
  void Collega() {
    banco->ConnettiTcp();
    const auto& sp = G().StatoProtocollo;
    ASSERT_TRUE(banco->AvanzaFinche([&] { return sp.StatoIdentificazione == 2 && centrale.Identificato(); }, 20000));
    banco->Avanza(3000);
  }

  CentraleSimulata centrale;
  VistaFinta vista;
  TracciaDataScope traccia{vista};
  std::unique_ptr<BancoTraccia> banco;
  fs::path cartella;
};

TEST_F(TracciaConCollegamento, OgniTramaInOrdineAncheNelFile) {
  traccia.ImpostaVisibile(true);
  const std::string file = (cartella / "Impianto_log_20261214_102030.txt").string();
  ASSERT_TRUE(traccia.AvviaRegistrazione(file));
  Collega();
  // A frame lost on the way: the reply time-out is traced too.
  banco->ScartaRichieste(1);
  banco->Avanza(5000);
  ASSERT_GE(banco->TimeOutScaduti, 1);
  ASSERT_TRUE(traccia.ArrestaRegistrazione());

  const auto attese = RigheAttese(banco->eventi);
  ASSERT_GT(banco->eventi.size(), 20u);
  EXPECT_EQ(vista.righe, attese);
  EXPECT_EQ(RigheFile(file), attese);
  EXPECT_EQ(traccia.RigheMostrate(), attese.size());
  EXPECT_EQ(Permessi(file), 0600u);
  // Key exchange and identification carry session data: long frames wrap.
  EXPECT_GT(attese.size(), banco->eventi.size());
}

TEST_F(TracciaConCollegamento, UnaTracciaLungaSvuotataDallaTramaInviataSuccessiva) {
  traccia.ImpostaVisibile(true);
  Collega();
  traccia.Azzera();
  banco->eventi.clear();
  // Polls and their answers, one line each, until the trace holds 1,001 lines.
  ASSERT_TRUE(banco->AvanzaFinche([&] { return vista.righe.size() >= 1001; }, 2'000'000));
  ASSERT_EQ(vista.righe.size(), 1001u);
  EXPECT_EQ(vista.svuotamenti, 1);  // the Azzera above
  EXPECT_EQ(vista.righe, RigheAttese(banco->eventi));

  // The next frame sent empties the list first and is then its only content.
  banco->eventi.clear();
  ASSERT_TRUE(banco->AvanzaFinche([&] { return vista.svuotamenti == 2; }, 10'000));
  std::vector<BancoTraccia::Evento> ultimo;
  for (const auto& e : banco->eventi)
    if (e.tx) ultimo = {e};
  ASSERT_EQ(ultimo.size(), 1u);
  EXPECT_EQ(vista.righe, RigheAttese(ultimo));
}

TEST_F(TracciaConCollegamento, InPausaONascostaNessunLavoro) {
  traccia.ImpostaConTempo(true);
  // Hidden and not recording: nothing formatted, not even a time stamp.
  Collega();
  EXPECT_TRUE(vista.righe.empty());
  EXPECT_EQ(vista.orari_chiesti, 0);

  // Hidden but recording: the file gets the lines, the window none.
  const std::string file = (cartella / "nascosta.txt").string();
  ASSERT_TRUE(traccia.AvviaRegistrazione(file));
  banco->eventi.clear();
  banco->Avanza(3000);
  ASSERT_TRUE(traccia.ArrestaRegistrazione());
  const auto registrate = RigheFile(file);
  ASSERT_FALSE(registrate.empty());
  EXPECT_EQ(registrate.size(), banco->eventi.size());
  EXPECT_EQ(registrate.front().rfind("14-12-2026 10:20:30:400  ", 0), 0u) << registrate.front();
  EXPECT_TRUE(vista.righe.empty());

  // Shown but paused: nothing, recording or not; the hang-up text still shows.
  traccia.ImpostaVisibile(true);
  traccia.ImpostaAttiva(false);
  ASSERT_TRUE(traccia.AvviaRegistrazione(file));
  const int orari = vista.orari_chiesti;
  banco->Avanza(3000);
  EXPECT_TRUE(vista.righe.empty());
  EXPECT_EQ(vista.orari_chiesti, orari);
  traccia.ScriviDataScopeTesto("Tx: ", "\r");
  ASSERT_TRUE(traccia.ArrestaRegistrazione());
  EXPECT_EQ(vista.righe, std::vector<std::string>{"14-12-2026 10:20:30:400  Tx: 0D "});
  EXPECT_TRUE(RigheFile(file).empty());  // emptied when the recording started, nothing written since
}

TEST(FileRegistrazioneTraccia, SoloIlProprietarioEScrittureFalliteSegnalate) {
  const fs::path cartella = fs::temp_directory_path() / ("brelto_registrazione_" + std::to_string(::getpid()));
  fs::create_directories(cartella);
  const std::string file = (cartella / "log.txt").string();
  {
    std::ofstream f(file);
    f << "vecchio contenuto\n";
  }
  fs::permissions(file, fs::perms(0644));

  VistaFinta vista;
  TracciaDataScope traccia(vista);
  traccia.ImpostaVisibile(true);
  // An existing file is emptied and narrowed to its owner.
  ASSERT_TRUE(traccia.AvviaRegistrazione(file));
  EXPECT_EQ(Permessi(file), 0600u);
  EXPECT_TRUE(RigheFile(file).empty());
  traccia.ScriviDataScope("Rx: ", "");
  ASSERT_TRUE(traccia.ArrestaRegistrazione());
  EXPECT_EQ(RigheFile(file), std::vector<std::string>{"Rx:  Mancata risposta"});

  // A folder that does not exist: the recording does not start.
  EXPECT_FALSE(traccia.AvviaRegistrazione((cartella / "manca" / "log.txt").string()));
  EXPECT_FALSE(traccia.InRegistrazione());

  // A device that refuses every byte: the recording stops and says so.
  if (fs::exists("/dev/full")) {
    ASSERT_TRUE(traccia.AvviaRegistrazione("/dev/full"));
    traccia.ScriviDataScope("Tx: ", std::string("\x02\x00\x89\x00\x01\xAB\xCD\x03", 8));
    EXPECT_FALSE(traccia.InRegistrazione());
    EXPECT_EQ(vista.interruzioni, std::vector<std::string>{"/dev/full"});
    // The window still shows the frame.
    EXPECT_EQ(vista.righe.back(), "Tx:  02 00 89 00 01 - AB CD 03");
  }
  std::error_code ec;
  fs::remove_all(cartella, ec);
}

}  // namespace
