#pragma once
// Fixture of the start-up tests: the whole program, built by start-up as
// main() builds it, on a temporary program folder with a scripted prompt.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "../main/fixture_finestra.h"
#include "avvio/avvio.h"
#include "main/form_main.h"
#include "model/default.h"
#include "model/file_configurazione.h"
#include "model/globali.h"

class ProgrammaTest : public FinestraTest {
 protected:
  void TearDown() override {
    programma.reset();
    FinestraTest::TearDown();
  }

  // The program, started.
  Programma& Costruisci() {
    finestra = std::make_unique<FormMain>(cartella.str());
    programma.emplace(CreaProgramma(*finestra));
    EXPECT_TRUE(finestra->Avvia());
    return *programma;
  }

  // Opens a configuration of firmware `versione` whose panel is on
  // 127.0.0.1 at port `porta` (its console board at `porta` + 2).
  void ApriCentrale(uint16_t porta, uint32_t versione) {
    auto r = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*r);
    r->versione_firmware = versione;
    r->indirizzo_IP = 0x7F000001;
    r->porta_TCP = porta;
    r->descrizione = "Centrale di prova";
    const std::string file = Dati("prova.fc5");
    ASSERT_TRUE(SalvaConfigurazione(file, *r));
    ASSERT_TRUE(finestra->ApriFileCentrale(file));
  }

  // The main window closed as a window manager's close button closes it,
  // without making it active first; true when it closed.
  bool ChiudiPrincipale() {
    QCloseEvent e;
    QCoreApplication::sendEvent(finestra->windowHandle(), &e);
    return e.isAccepted();
  }

  // The control named `nome` in `finestra`.
  template <typename T>
  static T* Controllo(const QWidget& finestra, const char* nome) {
    return finestra.findChild<T*>(QString::fromLatin1(nome));
  }

  std::optional<Programma> programma;
};
