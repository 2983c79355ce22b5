#pragma once
// Fixture of the main-window tests: fresh shared state, a scripted prompt, a
// temporary program folder and helpers that write configuration files.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QSettings>

#include "app_test.h"
#include "main/file_recenti.h"
#include "main/form_main.h"
#include "model/colori.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"
#include "model/prompt.h"

class FinestraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplicazioneTest();
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    NuoviGlobali();
    prompt = std::make_shared<PromptScriptato>();
    ImpostaPrompt(prompt);
    ASSERT_FALSE(cartella.str().empty());
  }
  void TearDown() override {
    finestra.reset();
    ImpostaPrompt(nullptr);
  }

  // Creates and starts the main window on the temporary program folder.
  FormMain& Finestra() {
    finestra = std::make_unique<FormMain>(cartella.str());
    EXPECT_TRUE(finestra->Avvia());
    return *finestra;
  }

  std::string Dati(const std::string& nome) const { return cartella / ("dati/" + nome); }

  // Writes a configuration of a new panel with the given header fields.
  std::string ScriviCentrale(const std::string& percorso, uint32_t versione, uint8_t revisioneHW,
                             const std::string& descrizione, uint32_t ipEsterno = 0) {
    auto r = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*r);
    r->versione_firmware = versione;
    r->revisione_HW = revisioneHW;
    r->descrizione = descrizione;
    r->data_compilazione = "12/03/2021 10:00";
    r->indirizzo_IP_esterno = ipEsterno;
    const uint8_t modificati = G().DatiModificati;
    EXPECT_TRUE(SalvaConfigurazione(percorso, *r));
    G().DatiModificati = modificati;
    return percorso;
  }

  // Values of keys "1".."20" of the recent-file section, in order, as present.
  std::vector<std::string> VociIni() const {
    QSettings ini(QString::fromStdString(finestra->FileIni()), QSettings::IniFormat);
    ini.beginGroup(SezioneFileRecenti);
    std::vector<std::string> voci;
    for (int n = 1; n <= 25; ++n) {
      if (ini.contains(QString::number(n))) voci.push_back(ini.value(QString::number(n)).toString().toStdString());
    }
    return voci;
  }

  void ScriviVociIni(const std::vector<std::string>& voci) {
    QSettings ini(QString::fromStdString(NomeFileIni(cartella.str())), QSettings::IniFormat);
    ini.beginGroup(SezioneFileRecenti);
    for (std::size_t i = 0; i < voci.size(); ++i) ini.setValue(QString::number(i + 1), QString::fromStdString(voci[i]));
    ini.endGroup();
    ini.sync();
  }

  // The configuration file `file` read again, as the program would open it.
  static std::unique_ptr<TConfigurazione> Letto(const std::string& file) {
    auto r = std::make_unique<TConfigurazione>();
    EXPECT_TRUE(CaricaConfigurazione(file, *r));
    return r;
  }

  // The red lines of the message list from line `riga` on, in order.
  std::vector<std::string> RosseDa(int riga) const {
    std::vector<std::string> r;
    for (int i = riga; i < finestra->NumeroMessaggi(); ++i)
      if (finestra->ColoreMessaggio(i) == ColoreRosso) r.push_back(finestra->TestoMessaggio(i));
    return r;
  }

  std::string Testo(QLabel* l) const { return l->text().toStdString(); }
  std::string Titolo() const { return finestra->windowTitle().toStdString(); }

  CartellaTemporanea cartella;
  std::shared_ptr<PromptScriptato> prompt;
  std::unique_ptr<FormMain> finestra;
};
