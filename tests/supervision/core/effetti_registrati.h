/*
 * A recording implementation of the decoder's window effects, and a test fixture that prepares a
 * fresh world for each test. Each effect call only stores its arguments or bumps a counter in a
 * public field, so a test can reset the whole recorder with `effetti = {}` and then inspect what
 * one decode did. SetUp replaces the shared globals, installs a scripted prompt and the recorder,
 * and points the plant's configuration and alarm log into a new temporary folder. TearDown
 * uninstalls both before the folder and the recorder go away.
 */
#pragma once
// A recording stand-in for the windows behind the event decoding, and a
// fixture with fresh shared state, a scripted prompt, a plant open in a
// temporary data folder and the recorder installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "model/globali.h"
#include "model/prompt.h"
#include "supervision/core/decodifica_eventi.h"

namespace prova {

class EffettiRegistrati : public EffettiEventi {
 public:
  // Rows go into a real ListaAllarmi, so Ultima and the count checks read what the decoder added.
  void AggiungiRigaAllarme(const RigaAllarme& r) override { lista.Aggiungi(r); }
  void ScriviMessaggio(const std::string& testo, uint32_t colore) override { messaggi.emplace_back(testo, colore); }
  void MostraMessaggi() override { ++pannello_mostrato; }
  void Errore(const std::string& testo) override { errori.push_back(testo); }
  void TestoVersione(const std::string& testo) override { testo_versione = testo; }
  void MostraAbilitazioni(const std::string& cfg, const std::string& mnt) override {
    abil_cfg = cfg;
    abil_mnt = mnt;
    abilitazioni_visibili = true;
  }
  void FlashNonAzzerata(bool v) override { flash_visibile = v; }
  // The getter returns what the setter last stored, so the decoder can read back whether the
  // transfer notice is already shown.
  bool AggiornamentoConcentratoriVisibile() const override { return agg_conc_visibile; }
  void AggiornamentoConcentratori(bool v) override { agg_conc_visibile = v; }
  void AggiornaComandi() override { ++aggiorna_comandi; }
  void AdattaVersioneFirmware() override { ++adatta_versione; }
  void StatiAggiornati() override { ++stati_aggiornati; }
  void RiselezionaCellaStati() override { ++riselezioni; }

  ListaAllarmi lista;
  std::vector<std::pair<std::string, uint32_t>> messaggi;
  std::vector<std::string> errori;
  int pannello_mostrato = 0, aggiorna_comandi = 0, adatta_versione = 0, stati_aggiornati = 0, riselezioni = 0;
  std::string testo_versione, abil_cfg, abil_mnt;
  bool abilitazioni_visibili = false;
  // Left empty when FlashNonAzzerata is never called, so a test can tell "not called" from
  // "hidden".
  std::optional<bool> flash_visibile;
  bool agg_conc_visibile = false;
};

class DecodificaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NuoviGlobali();
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    ImpostaEffettiEventi(&effetti);
    // The process id and test name make the folder unique, so concurrent test runs do not share
    // files.
    cartella = std::filesystem::temp_directory_path() /
               ("brelto_eventi_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run before the folder is recreated empty.
    std::filesystem::remove_all(cartella);
    std::filesystem::create_directories(cartella);
    auto& g = G();
    g.CartellaConfigurazioni = cartella.string();
    g.NomeImpianto = "prova";
    g.FileStoricoAllarmi = "prova_Allarmi.txt";
    g.NomeFileConfigurazione = (cartella / "prova.fc5").string();
  }
  void TearDown() override {
    // Uninstalled before the members are destroyed, so the shared state keeps no pointer to the
    // dead recorder.
    ImpostaEffettiEventi(nullptr);
    ImpostaPrompt(nullptr);
    std::filesystem::remove_all(cartella);
  }

  std::string Log() const {
    std::ifstream f(cartella / "prova_Allarmi.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Every line of the log after its header, without CR LF.
  std::vector<std::string> RigheLog() const {
    std::vector<std::string> righe;
    const std::string t = Log();
    std::size_t inizio = 0;
    while (inizio < t.size()) {
      std::size_t fine = t.find("\r\n", inizio);
      if (fine == std::string::npos) fine = t.size();
      righe.push_back(t.substr(inizio, fine - inizio));
      inizio = fine + 2;
    }
    // The first line is the log's header; a trailing CR LF adds no empty line because `inizio`
    // then moves past the end.
    if (!righe.empty()) righe.erase(righe.begin());
    return righe;
  }
  // Row 0 is the newest row, as the dispatcher test's "newest first" order shows.
  const RigaAllarme& Ultima() const { return effetti.lista.Riga(0); }

  EffettiRegistrati effetti;
  std::shared_ptr<PromptScriptato> prompt;
  std::filesystem::path cartella;
};

}  // namespace prova
