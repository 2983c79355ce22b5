#pragma once
// Fixture of the table-page tests: the editor with the page(s) under test, a
// configuration prepared by the test opened through the main window, the
// page's controls found by name and the record read back as file bytes.

#include <cstring>
#include <functional>

#include <QLabel>
#include <QRadioButton>

#include "editor/core/ganci_pagine.h"
#include "fixture_editor.h"
#include "model/default.h"

class PaginaTest : public EditorTest {
 protected:
  void TearDown() override {
    GanciEditor() = {};
    EditorTest::TearDown();
  }

  // Opens a default configuration of firmware `versione` changed by `prepara`
  // with the editor built on `pagine`, and shows the sheet of `tabella`.
  void Apri(const std::vector<FabbricaPagina>& pagine, int tabella, uint32_t versione,
            const std::function<void(TConfigurazione&)>& prepara = {}) {
    Editor(pagine);
    auto r = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*r);
    r->versione_firmware = versione;
    if (prepara) prepara(*r);
    const std::string nome = Dati("pagina.fc5");
    ASSERT_TRUE(SalvaConfigurazione(nome, *r));
    ASSERT_TRUE(finestra->ApriFileCentrale(nome));
    editor->MostraScheda(tabella);
    tabella_ = tabella;
  }
  // A record of 0xFF bytes only, opened and shown on every element asked.
  void ApriTuttoFF(const std::vector<FabbricaPagina>& pagine, int tabella) {
    Apri(pagine, tabella, 330, [](TConfigurazione& r) {
      const uint32_t v = r.versione_firmware;
      std::memset(static_cast<void*>(&r), 0xFF, sizeof r);
      r.versione_firmware = v;
    });
  }

  // The allocation map stands in as an input box of the scripted prompt:
  // each answer in prompt->input is the sensor picked (0 = none).
  void AllocazioneDalPrompt() {
    GanciEditor().sceltaAllocazione = [] {
      std::string v;
      return Prompt().Input("Verifica allocazione sensori", "sensore", v) ? std::stoi(v) : 0;
    };
  }

  // Element n shown as a user typing it into the selector.
  void Elemento(int n) { editor->Selettore(tabella_)->Digita(QString::number(n)); }

  SpinEdit* Spin(const char* n) const { return Controllo<SpinEdit>(n); }
  CampoTesto* Campo(const char* n) const { return Controllo<CampoTesto>(n); }
  CasellaBit* Casella(const char* n) const { return Controllo<CasellaBit>(n); }
  ListaScelta* Lista(const char* n) const { return Controllo<ListaScelta>(n); }
  QLabel* Etichetta(const char* n) const { return Controllo<QLabel>(n); }
  QRadioButton* Radio(const char* n) const { return Controllo<QRadioButton>(n); }
  bool Visibile(const char* n) const {
    QWidget* w = Controllo<QWidget>(n);
    return w->isVisibleTo(editor.get());
  }
  template <typename T>
  T* Controllo(const char* n) const {
    T* w = Trova<T>(n);
    EXPECT_NE(w, nullptr) << n;
    if (!w) throw std::runtime_error(n);
    return w;
  }

  // Bytes of the record as they go into the file.
  const uint8_t* Byte() const { return reinterpret_cast<const uint8_t*>(&G().Configurazione); }
  uint8_t B(std::size_t offset) const { return Byte()[offset]; }
  uint16_t W(std::size_t offset) const { return static_cast<uint16_t>(Byte()[offset] | (Byte()[offset + 1] << 8)); }
  std::string T(std::size_t offset) const {
    return std::string(reinterpret_cast<const char*>(Byte() + offset + 1), Byte()[offset]);
  }

  int tabella_ = 0;
};
