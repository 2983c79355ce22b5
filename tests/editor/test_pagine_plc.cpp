// The PLC timers and registers pages driven by their control names.

#include <gtest/gtest.h>

#include "fixture_pagine.h"

namespace {

// Timer n starts at 55086 + (n-1)*44, so timer 200 is at 63842.
constexpr std::size_t Timer(int n) { return 55086 + static_cast<std::size_t>(n - 1) * 44; }
// Register n starts at 72528 + (n-1)*41, so register 256 is at 82983.
constexpr std::size_t Registro(int n) { return 72528 + static_cast<std::size_t>(n - 1) * 41; }

class PaginePLC : public PaginaTest {};

TEST_F(PaginePLC, TimerDurataDescrizioneERiga) {
  // The record is edited before the page opens: timer 3 gets a duration of 30.
  Apri({&CreaPaginaTimerPLC}, 12, 330, [](TConfigurazione& r) { r.TimerPLC[3].durata = 30; });
  const struct {
    const char* digitato;
    uint16_t atteso;
  } casi[] = {{"5000", 3000}, {"30", 30}, {"0", 0}, {"-1", 0}, {"3000", 3000}};
  Elemento(200);
  for (const auto& c : casi) {
    Spin("E_timerPLC_tempo")->Digita(QString::fromLatin1(c.digitato));
    EXPECT_EQ(W(Timer(200)), c.atteso) << c.digitato;
  }
  Campo("E_timerPLC_descrizione")->Digita(QStringLiteral("Ritardo sirena"));
  // The description follows the 2-byte duration, at byte 2 of the timer record.
  EXPECT_EQ(T(Timer(200) + 2), "Ritardo sirena");
  G().DatiModificati = 0;
  Campo("E_timerPLC_descrizione")->Digita(QStringLiteral("Ritardo sirena    "));
  // Adding only trailing spaces is not taken as a change, so DatiModificati stays 0.
  EXPECT_EQ(G().DatiModificati, 0);
  Elemento(3);
  EXPECT_EQ(Spin("E_timerPLC_tempo")->Valore(), 30);
  const std::map<std::string, std::string> atteso = {
      {"nome", "3"}, {"durata", "00030"}, {"descrizione", "Timer PLC 3"}};
  EXPECT_EQ(editor->Pagina(12)->RigaReport(3), atteso);
  EXPECT_EQ(editor->Pagina(12)->RigaReport(200).at("durata"), "03000");
}

TEST_F(PaginePLC, RegistroDescrizioneERiga) {
  Apri({&CreaPaginaRegistriPLC}, 14, 330, [](TConfigurazione& r) { r.RegistriPLC[9].descrizione = "Conteggio  "; });
  G().DatiModificati = 0;
  Elemento(9);
  // Trailing spaces in a stored description are shown and kept as they are.
  EXPECT_EQ(Campo("E_registroPLC_descrizione")->text().toStdString(), "Conteggio  ");
  EXPECT_EQ(T(Registro(9)), "Conteggio  ");
  // Showing an element does not mark the data as modified.
  EXPECT_EQ(G().DatiModificati, 0);
  Elemento(256);
  Campo("E_registroPLC_descrizione")->Digita(QStringLiteral("Ultimo registro di prova lungo oltre quaranta"));
  // The description is cut to 40 characters.
  EXPECT_EQ(T(Registro(256)), "Ultimo registro di prova lungo oltre qua");
  const std::map<std::string, std::string> atteso = {{"nome", "9"}, {"descrizione", "Conteggio  "}};
  EXPECT_EQ(editor->Pagina(14)->RigaReport(9), atteso);
}

TEST_F(PaginePLC, RecordTuttoFF) {
  ApriTuttoFF({&CreaPaginaTimerPLC, &CreaPaginaRegistriPLC}, 12);
  for (int n : {1, 256}) {
    Elemento(n);
    // An all-FF duration reads as 65535, the full 16-bit word, with no clamping to 3000.
    EXPECT_EQ(editor->Pagina(12)->RigaReport(n).at("durata"), "65535");
  }
  editor->MostraScheda(14);
  // tabella_ is switched so that Elemento types into table 14's selector.
  tabella_ = 14;
  Elemento(256);
  // The all-FF description yields an 80-byte report string, twice the 40 characters that typing
  // keeps.
  EXPECT_EQ(editor->Pagina(14)->RigaReport(256).at("descrizione").size(), 80u);
}

}  // namespace
