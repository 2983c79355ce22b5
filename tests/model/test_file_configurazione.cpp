#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/configurazione.h"
#include "model/file_di_prova.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace fs = std::filesystem;

namespace {

using prova::Byte;
using prova::ByteDi;
using prova::LeggiFile;
using prova::ScriviFile;

std::set<std::string> Contenuto(const fs::path& cartella) {
  std::set<std::string> nomi;
  for (const auto& e : fs::recursive_directory_iterator(cartella)) nomi.insert(e.path().lexically_relative(cartella).string());
  return nomi;
}

// Makes every write beyond `limite` bytes of a file fail, as a full disk does;
// it holds for root as well.
class LimiteScrittura {
 public:
  explicit LimiteScrittura(rlim_t limite) {
    getrlimit(RLIMIT_FSIZE, &vecchio_);
    precedente_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit nuovo = vecchio_;
    nuovo.rlim_cur = limite;
    setrlimit(RLIMIT_FSIZE, &nuovo);
  }
  ~LimiteScrittura() {
    setrlimit(RLIMIT_FSIZE, &vecchio_);
    std::signal(SIGXFSZ, precedente_);
  }

 private:
  rlimit vecchio_{};
  void (*precedente_)(int) = nullptr;
};

class FileConfigurazioneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    ImpostaParametriDefault(ParametriDefault{});
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    std::random_device rd;
    dir = fs::temp_directory_path() / ("brelto_file_cfg_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir / "cfg");
    G().CartellaConfigurazioni = (dir / "cfg").string();
  }
  void TearDown() override {
    ImpostaPrompt(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // A configuration unlike the defaults in every corner of the record.
  std::unique_ptr<TConfigurazione> RecordDiProva() {
    auto r = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*r);
    r->descrizione = "Impianto di prova";
    r->versione_firmware = 233;
    r->Sensori[100].descrizione = "Porta magazzino";
    r->Sensori[100].flags = 0x0081;
    r->Concentratori[64].tensione = 13.8;
    r->Antimalore.t_SOS = 99;
    r->Riserva[49] = 7;
    r->Utenti[6000].varchi = 0x80000001u;
    r->Utenti[6000].programma = 32;
    return r;
  }

  std::shared_ptr<PromptScriptato> prompt;
  fs::path dir;
};

TEST_F(FileConfigurazioneTest, SaveWrites540AndLoadGivesBackEveryByte) {
  auto r = RecordDiProva();
  r->timbro = 0;
  G().DatiModificati = 1;
  const fs::path file = dir / "impianto.fc5";

  ASSERT_TRUE(SalvaConfigurazione(file.string(), *r));
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_EQ(r->timbro, 0u) << "the record in memory keeps its own stamp";

  Byte suDisco = LeggiFile(file);
  ASSERT_EQ(suDisco.size(), DimensioneConfigurazione);
  EXPECT_EQ(suDisco[0], 0x1C);  // 540, little-endian
  EXPECT_EQ(suDisco[1], 0x02);
  EXPECT_EQ(suDisco[2], 0x00);
  EXPECT_EQ(suDisco[3], 0x00);
  Byte inMemoria = ByteDi(*r);
  EXPECT_TRUE(std::equal(suDisco.begin() + 4, suDisco.end(), inMemoria.begin() + 4));

  G().DatiModificati = 1;
  std::memset(static_cast<void*>(&G().Configurazione), 0x5A, sizeof(TConfigurazione));
  ASSERT_TRUE(CaricaConfigurazione(file.string(), G().Configurazione));
  EXPECT_EQ(ByteDi(G().Configurazione), suDisco);
  EXPECT_EQ(G().Configurazione.timbro, 540u);
  EXPECT_EQ(G().DatiModificati, 0);
  EXPECT_TRUE(prompt->messaggi.empty());
  EXPECT_TRUE(G().NomeFileConfigurazione.empty()) << "a current file is not renamed";
  EXPECT_EQ(Contenuto(dir), (std::set<std::string>{"cfg", "impianto.fc5"})) << "no temporary left behind";
}

TEST_F(FileConfigurazioneTest, NewRecordSavedAtOnce) {
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  const fs::path file = dir / "nuovo.fc5";
  ASSERT_TRUE(SalvaConfigurazione(file.string(), *r));
  Byte b = LeggiFile(file);
  ASSERT_EQ(b.size(), DimensioneConfigurazione);
  EXPECT_EQ(b[0] | (b[1] << 8), 540);
  EXPECT_EQ(b[4] | (b[5] << 8), 310);
}

TEST_F(FileConfigurazioneTest, StampAndSizeDoNotDecideAcceptance) {
  auto r = RecordDiProva();
  Byte b = ByteDi(*r);
  b[0] = 0x39;  // 12345
  b[1] = 0x30;
  b.insert(b.end(), 100, 0xEE);  // anything behind the record is ignored
  const fs::path file = dir / "strano.cfg";
  ScriviFile(file, b);

  ASSERT_TRUE(CaricaConfigurazione(file.string(), G().ConfigurazioneAppoggio));
  EXPECT_EQ(G().ConfigurazioneAppoggio.timbro, 12345u);
  EXPECT_EQ(ByteDi(G().ConfigurazioneAppoggio), Byte(b.begin(), b.begin() + DimensioneConfigurazione));
  EXPECT_EQ(LeggiFile(file), b) << "loading never writes a current file";
}

TEST_F(FileConfigurazioneTest, UnreadableFilesLeaveTheRecordAsItWas) {
  struct Caso {
    const char* nome;
    std::function<void(const fs::path&)> prepara;
  };
  const auto byte = [](std::size_t n) { return [n](const fs::path& p) { ScriviFile(p, Byte(n, 0x11)); }; };
  const Caso casi[] = {
      {"mancante.fc5", [](const fs::path&) {}},
      {"vuoto.fc5", byte(0)},
      {"corto.fc5", byte(100)},
      {"quasi.fc5", byte(661335)},  // one byte short of the previous layout
      {"cartella.fc5", [](const fs::path& p) { fs::create_directory(p); }},
      {"maiuscolo.FC4", byte(516296)},  // an old layout, but only lower case is recognised
      {"maiuscolo.FC2", byte(515264)},
      {"misto.Fc3", byte(515272)},
      {"corto.fc3", byte(1000)},
      {"mancante.fc2", [](const fs::path&) {}},
      {"corto.fc4", byte(516295)},
  };
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const fs::path file = dir / caso.nome;
    caso.prepara(file);
    const std::set<std::string> prima = Contenuto(dir);
    std::memset(static_cast<void*>(&G().Configurazione), 0x5A, sizeof(TConfigurazione));
    G().DatiModificati = 1;
    G().NomeFileConfigurazione = "aperto.fc5";
    prompt->messaggi.clear();

    EXPECT_FALSE(CaricaConfigurazione(file.string(), G().Configurazione));
    EXPECT_EQ(ByteDi(G().Configurazione), Byte(DimensioneConfigurazione, 0x5A));
    EXPECT_EQ(G().DatiModificati, 1);
    EXPECT_EQ(G().NomeFileConfigurazione, "aperto.fc5");
    EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Errore in lettura dati"});
    EXPECT_EQ(Contenuto(dir), prima) << "nothing written, renamed or left behind";
  }
}

TEST_F(FileConfigurazioneTest, FailedSaveKeepsThePreviousFile) {
  auto r = RecordDiProva();

  // The folder does not exist.
  G().DatiModificati = 1;
  EXPECT_FALSE(SalvaConfigurazione((dir / "manca" / "x.fc5").string(), *r));
  EXPECT_EQ(G().DatiModificati, 1);

  // The folder is a regular file.
  ScriviFile(dir / "file", Byte{1, 2, 3});
  EXPECT_FALSE(SalvaConfigurazione((dir / "file" / "x.fc5").string(), *r));
  EXPECT_EQ(LeggiFile(dir / "file"), (Byte{1, 2, 3}));

  // The target is a folder.
  fs::create_directory(dir / "occupato.fc5");
  ScriviFile(dir / "occupato.fc5" / "dentro", Byte{4});
  EXPECT_FALSE(SalvaConfigurazione((dir / "occupato.fc5").string(), *r));
  EXPECT_TRUE(fs::is_directory(dir / "occupato.fc5"));
  EXPECT_EQ(LeggiFile(dir / "occupato.fc5" / "dentro"), Byte{4});

  // The disk fills up halfway through the write.
  const fs::path file = dir / "impianto.fc5";
  const Byte vecchio(DimensioneConfigurazione, 0x77);
  ScriviFile(file, vecchio);
  {
    LimiteScrittura pieno(100000);
    EXPECT_FALSE(SalvaConfigurazione(file.string(), *r));
  }
  EXPECT_EQ(LeggiFile(file), vecchio);
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(Contenuto(dir), (std::set<std::string>{"cfg", "file", "impianto.fc5", "occupato.fc5", "occupato.fc5/dentro"}))
      << "no temporary left behind";
  EXPECT_TRUE(prompt->messaggi.empty()) << "the save itself shows nothing";

  // And the same file saves once there is room again.
  EXPECT_TRUE(SalvaConfigurazione(file.string(), *r));
  EXPECT_EQ(LeggiFile(file).size(), DimensioneConfigurazione);
}

TEST_F(FileConfigurazioneTest, SaveQuestionBeforeDiscardingChanges) {
  const std::string domanda = "I dati sono stati modificati - Vuoi salvare le modifiche?";
  struct Caso {
    const char* nome;
    uint8_t modificati;
    std::vector<Risposta> risposte;
    bool avanti;
    uint8_t modificatiDopo;
    bool salvato;
  };
  const Caso casi[] = {
      {"nothing changed", 0, {}, true, 0, false},
      {"yes", 1, {Risposta::Si}, true, 0, true},
      {"no", 1, {Risposta::No}, true, 1, false},
      {"cancel", 1, {Risposta::Annulla}, false, 1, false},
  };
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const fs::path file = dir / (std::string(caso.nome) + ".fc5");
    G().NomeFileConfigurazione = file.string();
    ConfigurazioneDefault(G().Configurazione);
    G().Configurazione.timbro = 1;
    G().DatiModificati = caso.modificati;
    prompt->domande.clear();
    prompt->risposte = caso.risposte;

    EXPECT_EQ(ChiediSalvataggioModifiche(), caso.avanti);
    EXPECT_EQ(G().DatiModificati, caso.modificatiDopo);
    EXPECT_EQ(prompt->domande, caso.modificati ? std::vector<std::string>{domanda} : std::vector<std::string>{});
    EXPECT_EQ(fs::exists(file), caso.salvato);
    if (caso.salvato) {
      Byte atteso = ByteDi(G().Configurazione);
      atteso[0] = 0x1C;  // 540 on disk, 1 in memory
      atteso[1] = 0x02;
      EXPECT_EQ(LeggiFile(file), atteso);
      EXPECT_EQ(G().Configurazione.timbro, 1u);
    }
    EXPECT_TRUE(prompt->messaggi.empty());
  }
}

// Only a write the user asked for lets the windows decide what their fields
// are being typed with (the hook may store it first); what the program writes
// by itself is the record as it stands, and a copy of another record is no
// concern of the windows.
TEST_F(FileConfigurazioneTest, OnlyAWriteTheUserAskedForLetsTheWindowsDecideTheirFields) {
  int decisi = 0;
  G().DecidiCampiInScrittura = [&decisi] {
    ++decisi;
    G().Configurazione.Sensori[1].descrizione = "deciso";
  };
  struct Caso {
    const char* nome;
    std::function<bool(const std::string&)> scrivi;
    bool deciso;
  };
  const Caso casi[] = {
      {"asked", [](const std::string& f) { return SalvaConfigurazione(f, G().Configurazione); }, true},
      {"automatic",
       [](const std::string& f) { return SalvaConfigurazione(f, G().Configurazione, Scrittura::Automatica); }, false},
      {"another record", [](const std::string& f) { return SalvaConfigurazione(f, G().ConfigurazioneAppoggio); },
       false},
      {"save question",
       [this](const std::string& f) {
         G().NomeFileConfigurazione = f;
         G().DatiModificati = 1;
         prompt->risposte = {Risposta::Si};
         return ChiediSalvataggioModifiche();
       },
       true},
  };
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    decisi = 0;
    ConfigurazioneDefault(G().Configurazione);
    G().Configurazione.Sensori[1].descrizione = "memorizzato";
    G().ConfigurazioneAppoggio = G().Configurazione;
    const fs::path file = dir / (std::string(caso.nome) + ".fc5");
    ASSERT_TRUE(caso.scrivi(file.string()));
    EXPECT_EQ(decisi > 0, caso.deciso);
    auto letto = std::make_unique<TConfigurazione>();
    ASSERT_TRUE(CaricaConfigurazione(file.string(), *letto));
    EXPECT_EQ(letto->Sensori[1].descrizione.str(), caso.deciso ? "deciso" : "memorizzato");
  }
  G().DecidiCampiInScrittura = nullptr;
}

// Yes with a save that fails: the operation must not go on and throw the
// changes away.
TEST_F(FileConfigurazioneTest, SaveQuestionStopsWhenTheSaveFails) {
  const fs::path file = dir / "impianto.fc5";
  const Byte vecchio(DimensioneConfigurazione, 0x77);
  ScriviFile(file, vecchio);
  G().NomeFileConfigurazione = file.string();
  ConfigurazioneDefault(G().Configurazione);
  G().DatiModificati = 1;
  prompt->risposte = {Risposta::Si};
  {
    LimiteScrittura pieno(4096);
    EXPECT_FALSE(ChiediSalvataggioModifiche());
  }
  EXPECT_EQ(G().DatiModificati, 1);
  EXPECT_EQ(LeggiFile(file), vecchio);
  EXPECT_EQ(prompt->messaggi, std::vector<std::string>{"Impossibile salvare il file di configurazione: " + file.string()});

  // No file name at all fails the same way.
  G().NomeFileConfigurazione.clear();
  prompt->risposte = {Risposta::Si};
  prompt->messaggi.clear();
  EXPECT_FALSE(ChiediSalvataggioModifiche());
  EXPECT_EQ(prompt->messaggi.size(), 1u);
  EXPECT_EQ(G().DatiModificati, 1);
}

TEST_F(FileConfigurazioneTest, AtomicWriteSkipsATemporaryLeftByACrash) {
  const fs::path file = dir / "x.fc5";
  ScriviFile(dir / "x.fc5.tmp", Byte{9, 9});
  const Byte dati{1, 2, 3, 4};
  ASSERT_TRUE(ScriviFileAtomico(file.string(), dati.data(), dati.size()));
  EXPECT_EQ(LeggiFile(file), dati);
  EXPECT_EQ(LeggiFile(dir / "x.fc5.tmp"), (Byte{9, 9})) << "someone else's file is not touched";
  EXPECT_FALSE(fs::exists(dir / "x.fc5.tmp1"));
}

// The temporary name is short: a target of the longest name a folder
// allows still saves, and leaves nothing else behind.
TEST_F(FileConfigurazioneTest, LongestFileNameSaves) {
  auto r = RecordDiProva();
  for (std::size_t lunghezza : {252u, 255u}) {
    SCOPED_TRACE(lunghezza);
    const fs::path file = dir / "cfg" / (std::string(lunghezza - 4, 'n') + ".fc5");
    ASSERT_EQ(file.filename().string().size(), lunghezza);
    ASSERT_TRUE(SalvaConfigurazione(file.string(), *r));
    auto letto = std::make_unique<TConfigurazione>();
    ASSERT_TRUE(CaricaConfigurazione(file.string(), *letto));
    EXPECT_EQ(std::memcmp(letto.get(), r.get(), sizeof(TConfigurazione)), 0);
    fs::remove(file);
    EXPECT_TRUE(Contenuto(dir / "cfg").empty());
  }
}

// A save killed at any moment leaves the old or the new file whole; the next
// save that succeeds removes what the killed ones left behind.
TEST_F(FileConfigurazioneTest, SaveKilledAtRandomMomentsLeavesAWholeFileAndNoTemporaryAfterTheNextSave) {
  const fs::path file = dir / "cfg" / "impianto.fc5";
  auto a = RecordDiProva();
  auto b = RecordDiProva();
  b->descrizione = "Seconda versione";
  b->Utenti[3000].programma = 9;
  ASSERT_TRUE(SalvaConfigurazione(file.string(), *a));
  Byte attesoA = ByteDi(*a), attesoB = ByteDi(*b);
  attesoA[0] = attesoB[0] = 540 & 0xFF;
  attesoA[1] = attesoB[1] = 540 >> 8;
  ASSERT_EQ(LeggiFile(file), attesoA);

  // Every other round the child dies inside its write, at a random byte (the
  // file-size limit kills it there); the others kill it at a random moment
  // of its saves, wherever it happens to be.
  std::mt19937 caso(12345);
  std::uniform_int_distribution<int> attesa(0, 20000);  // microseconds
  std::uniform_int_distribution<rlim_t> byte(1, DimensioneConfigurazione - 1);
  const int giri = 6;
  int interrotti = 0;
  for (int giro = 0; giro < giri; ++giro) {
    const bool nellaScrittura = giro % 2 == 0;
    const rlim_t limite = byte(caso);
    int segnale[2];
    ASSERT_EQ(::pipe(segnale), 0);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
      ::close(segnale[0]);
      rlimit nessuno{0, 0};
      setrlimit(RLIMIT_CORE, &nessuno);
      if (nellaScrittura) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit stretto{limite, limite};
        setrlimit(RLIMIT_FSIZE, &stretto);
        (void)SalvaConfigurazione(file.string(), *b);
        ::_exit(0);
      }
      // Saves one version after the other until it is killed; says when it has started.
      for (unsigned i = 0;; ++i) {
        (void)SalvaConfigurazione(file.string(), i % 2 ? *a : *b);
        if (i == 0) (void)!::write(segnale[1], "x", 1);
      }
    }
    ::close(segnale[1]);
    if (!nellaScrittura) {
      char c;
      ASSERT_EQ(::read(segnale[0], &c, 1), 1);
      ::usleep(static_cast<useconds_t>(attesa(caso)));
      ::kill(figlio, SIGKILL);
    }
    ::close(segnale[0]);
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    interrotti += WIFSIGNALED(stato);
    const Byte letto = LeggiFile(file);
    ASSERT_TRUE(letto == attesoA || letto == attesoB) << "round " << giro << ": " << letto.size() << " bytes";
    if (nellaScrittura) {
      EXPECT_GE(Contenuto(dir / "cfg").size(), 2u) << "the killed write left its temporary";
    }
  }
  EXPECT_EQ(interrotti, giri);

  ASSERT_TRUE(SalvaConfigurazione(file.string(), *a));
  EXPECT_EQ(LeggiFile(file), attesoA);
  EXPECT_EQ(Contenuto(dir / "cfg"), std::set<std::string>{"impianto.fc5"});
}

// Runs `prova` in a child process whose working folder is `cartella`, as an
// ordinary user, and gives its result (the child's exit status; 255: the
// child could not be set up). The superuser writes whatever the permissions
// say, so as root the child becomes "nobody", owner of `cartella` and of
// what it holds. It enters `cartella` before it gives up the superuser's
// rights, and `prova` names its files relative to it: the folders above
// (a private temporary folder, or folders made under a umask of 077) need
// not let that user through.
int ComeUtenteComune(const fs::path& cartella, const std::function<int()>& prova) {
  const bool superutente = ::geteuid() == 0;
  const passwd* nessuno = ::getpwnam("nobody");
  const uid_t uid = nessuno ? nessuno->pw_uid : 65534;
  const gid_t gid = nessuno ? nessuno->pw_gid : 65534;
  if (superutente) {
    for (const auto& e : fs::recursive_directory_iterator(cartella))
      if (::chown(e.path().c_str(), uid, gid) != 0) return 255;
    if (::chown(cartella.c_str(), uid, gid) != 0) return 255;
  }
  const pid_t figlio = ::fork();
  if (figlio < 0) return 255;
  if (figlio == 0) {
    if (::chdir(cartella.c_str()) != 0) ::_exit(255);
    if (superutente &&
        (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0))
      ::_exit(255);
    ::_exit(prova());
  }
  int stato = 0;
  if (::waitpid(figlio, &stato, 0) != figlio || !WIFEXITED(stato)) return 255;
  return WEXITSTATUS(stato);
}

// A file made read-only is not replaced behind its owner's back, although
// its folder would let a rename put another file in its place. A writable
// file beside it, saved first by the same user, shows that the user can
// save there at all.
TEST_F(FileConfigurazioneTest, AReadOnlyFileIsNotReplaced) {
  fs::create_directories(dir / "ro");
  const fs::path file = dir / "ro" / "protetto.fc5";
  const fs::path scrivibile = dir / "ro" / "scrivibile.fc5";
  auto r = std::make_unique<TConfigurazione>();
  ConfigurazioneDefault(*r);
  ASSERT_TRUE(SalvaConfigurazione(file.string(), *r));
  ASSERT_TRUE(SalvaConfigurazione(scrivibile.string(), *r));
  const Byte prima = LeggiFile(file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  r->descrizione = "Altra";
  // 1: the read-only file saved; 2: its unsaved-changes flag lost; 4: the
  // writable file not saved (the user cannot save there: nothing is shown).
  const int esito = ComeUtenteComune(dir / "ro", [&] {
    G().DatiModificati = 1;
    if (!SalvaConfigurazione("scrivibile.fc5", *r) || G().DatiModificati != 0) return 4;
    G().DatiModificati = 1;
    const bool salvato = SalvaConfigurazione("protetto.fc5", *r);
    return (salvato ? 1 : 0) | (G().DatiModificati == 1 ? 0 : 2);
  });
  EXPECT_EQ(esito, 0);
  EXPECT_EQ(LeggiFile(file), prima);
  EXPECT_NE(LeggiFile(scrivibile), prima);
  EXPECT_EQ(Contenuto(dir / "ro"), (std::set<std::string>{"protetto.fc5", "scrivibile.fc5"}));
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FileConfigurazioneTest, NewFileIsNeverCreatedOverAnExistingOne) {
  const fs::path file = dir / "x.old";
  const Byte dati{1, 2, 3};
  EXPECT_EQ(ScriviFileNuovo(file.string(), dati.data(), dati.size()), EsitoFileNuovo::Scritto);
  const Byte altri{7};
  EXPECT_EQ(ScriviFileNuovo(file.string(), altri.data(), altri.size()), EsitoFileNuovo::Esiste);
  EXPECT_EQ(LeggiFile(file), dati);
  EXPECT_EQ(ScriviFileNuovo((dir / "manca" / "x").string(), altri.data(), altri.size()), EsitoFileNuovo::Errore);
}

}  // namespace
