#pragma once
// Fixture of the editor window tests: the main window on a temporary program
// folder (scripted prompt), the editor attached to it with the pages given
// (none by default: the frame alone), helpers to open a configuration file.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "../main/fixture_finestra.h"
#include "../model/popola_configurazione.h"
#include "editor/controlli_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/modello_griglia.h"

class EditorTest : public FinestraTest {
 protected:
  void TearDown() override {
    editor.reset();
    FinestraTest::TearDown();
  }

  FormProgrammazioneCentrali& Editor(const std::vector<FabbricaPagina>& pagine = {}) {
    if (!finestra) Finestra();
    editor = std::make_unique<FormProgrammazioneCentrali>(finestra.get(), pagine);
    return *editor;
  }

  // Writes a populated configuration of firmware `versione` and opens it;
  // `ritocca` changes the record before it is written.
  std::string ApriPopolata(uint32_t versione = 330, uint32_t seme = 7,
                           const std::function<void(TConfigurazione&)>& ritocca = {}) {
    auto r = std::make_unique<TConfigurazione>();
    prova::Popola(*r, seme);
    r->versione_firmware = versione;
    if (ritocca) ritocca(*r);
    const std::string nome = Dati("popolata.fc5");
    EXPECT_TRUE(SalvaConfigurazione(nome, *r));
    EXPECT_TRUE(finestra->ApriFileCentrale(nome));
    return nome;
  }

  template <typename T>
  T* Trova(const char* nome) const {
    return editor->findChild<T*>(QString::fromLatin1(nome));
  }
  QPushButton* Bottone(const char* nome) const { return editor->Pulsante(QString::fromLatin1(nome)); }
  int RigaSelezionata() const {
    const auto righe = editor->Grid_dati()->selectionModel()->selectedRows();
    return righe.size() == 1 ? righe.front().row() + 1 : -1;
  }
  std::string Cella(int n, int c) const { return editor->ModelloDati().Testo(n, c).toStdString(); }

  std::unique_ptr<FormProgrammazioneCentrali> editor;
};
