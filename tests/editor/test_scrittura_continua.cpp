// The user types, presses a button's access key ("Salva", Alt+S), and types
// on: the field keeps its text, its cursor and its selection, so what is
// typed next goes where the user was, and the file then holds the whole of
// it. Every kind of field of the editor's pages (a text, a number, an
// address, the key, a telephone number) and the PLC editor's operand; and
// undo and redo across the text rule, before typing on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "editor/form_programmazione_plc.h"
#include "fixture_pagine.h"
#include "main/scrittura_continua.h"
#include "main/tastiera.h"
#include "model/prompt.h"
#include "model/utilita.h"

namespace {

struct Caso {
  const char* nome;
  FabbricaPagina pagina;
  int tabella;
  ScritturaContinua passi;
  friend void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }
};

const Caso Casi[] = {
    {"descrizione", &CreaPaginaSensori, 1,
     {"E_sensore_descrizione", "Sensore porta", 0, " ingresso",
      [](const TConfigurazione& c) { return c.Sensori[1].descrizione.str(); }, "Sensore porta ingresso"}},
    {"numero", &CreaPaginaSensori, 1,
     {"E_sensore_integrazione", "12", 0, "3",
      [](const TConfigurazione& c) { return std::to_string(static_cast<uint16_t>(c.Sensori[1].integrazione)); },
      "123"}},
    {"indirizzo", &CreaPaginaSistema, 9,
     {"E_indirizzo_IP", "10.1.2.99", 2, "34", [](const TConfigurazione& c) { return IPToStr(c.indirizzo_IP); },
      "10.1.2.34"}},
    {"chiave", &CreaPaginaSistema, 9,
     {"E_codice_chiave_crypto", "FEDCBA9876543299", 2, "10",
      [](const TConfigurazione& c) { return c.chiave_crypto.str(); }, "FEDCBA9876543210"}},
    {"telefono", &CreaPaginaTelefoni, 15,
     {"E_telefono_numero", "0612", 0, "345", [](const TConfigurazione& c) { return c.Telefoni[1].numero.str(); },
      "0612345"}},
};

// Typed key by key into the control that has the focus.
void Scrivi(const char* testo) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(testo)); }

class ScritturaContinuaTest : public PaginaTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(ScritturaContinuaTest, DopoIlTastoDAccessoSiScriveDoveSiEra) {
  const Caso& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Apri({c.pagina}, c.tabella, 330));
  Attiva(editor.get());
  ASSERT_NO_FATAL_FAILURE(ScriviSalvaEContinua(Controllo<QWidget>(c.passi.campo), c.passi));
  ClicReale(Bottone("Btn_salva"));
  EXPECT_EQ(NelFile(c.passi), c.passi.atteso);
  EXPECT_EQ(G().DatiModificati, 0);
}

INSTANTIATE_TEST_SUITE_P(Campi, ScritturaContinuaTest, ::testing::ValuesIn(Casi),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

// "|" typed into a description shows as "/"; Ctrl+Z takes it back, Ctrl+Y
// brings it back, Ctrl+Z again, and the description goes on to the file.
TEST_F(PaginaTest, AnnullaDopoLaRegolaETornaAScrivere) {
  ASSERT_NO_FATAL_FAILURE(Apri({&CreaPaginaSensori}, 1, 330));
  const std::string file = G().NomeFileConfigurazione;
  Attiva(editor.get());
  auto* campo = Campo("E_sensore_descrizione");
  campo->setFocus(Qt::TabFocusReason);
  Scrivi("Porta|");
  EXPECT_EQ(campo->text(), QStringLiteral("Porta/"));
  const std::pair<Qt::Key, const char*> passi[] = {
      {Qt::Key_Z, "Porta"}, {Qt::Key_Y, "Porta/"}, {Qt::Key_Z, "Porta"}};
  for (const auto& [tasto, atteso] : passi) {
    Premi(nullptr, tasto, Qt::ControlModifier);
    EXPECT_EQ(campo->text().toStdString(), atteso);
  }
  EXPECT_EQ(G().Configurazione.Sensori[1].descrizione.str(), "Porta") << "each step stored as shown";
  Scrivi(" ingresso");
  Premi(nullptr, Qt::Key_Tab);
  ClicReale(Bottone("Btn_salva"));
  EXPECT_EQ(Letto(file)->Sensori[1].descrizione.str(), "Porta ingresso");
}

// The editor and the PLC editor, active, on a file whose first instruction
// is LD 7.
class OperandoPLC : public PaginaTest {
 protected:
  void TearDown() override {
    plc_.reset();
    PaginaTest::TearDown();
  }
  // The file's name.
  std::string ApriPLC() {
    Editor();
    plc_ = std::make_unique<FormProgrammazionePLC>(finestra.get());
    auto r = std::make_unique<TConfigurazione>();
    ConfigurazioneDefault(*r);
    r->versione_firmware = 330;
    r->IstruzioniPLC[1].operazione = 1;  // LD 7
    r->IstruzioniPLC[1].operando = 7;
    const std::string file = Dati("plc.fc5");
    EXPECT_TRUE(SalvaConfigurazione(file, *r));
    EXPECT_TRUE(finestra->ApriFileCentrale(file));
    Attiva(plc_.get());
    return file;
  }
  std::unique_ptr<FormProgrammazionePLC> plc_;
};

// The PLC editor's operand: typed, saved by Alt+S, typed on.
TEST_F(OperandoPLC, OperandoDelPLCDopoIlTastoDAccesso) {
  const std::string file = ApriPLC();
  FormProgrammazionePLC& plc = *plc_;
  plc.GridPLC()->setFocus();
  plc.GridPLC()->setCurrentIndex(plc.GridPLC()->model()->index(0, 0));
  Premi(nullptr, Qt::Key_F2);
  Premi(nullptr, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), plc.SE_operando());
  Scrivi("12");
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  ASSERT_EQ(QApplication::focusWidget(), plc.SE_operando());
  EXPECT_EQ(Letto(file)->IstruzioniPLC[1].operando, 12);
  Scrivi("3");
  Premi(nullptr, Qt::Key_Return);
  Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
  EXPECT_EQ(Letto(file)->IstruzioniPLC[1].operando, 123);
  EXPECT_EQ(G().DatiModificati, 0);
}

// The PLC editor's operand left with no number in it, then "Salva" by its
// access key, a click or a screen reader's press: the save asks nothing,
// writes the operand stored, shows it again in the field and says so in a
// red line; the user types on and saves.
TEST_F(OperandoPLC, OperandoDelPLCSenzaNumeroAlSalvataggio) {
  const std::string file = ApriPLC();
  FormProgrammazionePLC& plc = *plc_;
  auto* salva = plc.Pulsante(QStringLiteral("Btn_salva"));
  const std::function<void()> vie[] = {
      [] { Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s")); },
      [&] { ClicReale(salva); },
      [&] { ASSERT_TRUE(PremiDalLettore(salva)); },
  };
  int atteso = 7;
  for (const auto& via : vie) {
    plc.GridPLCSelectCell(1);
    plc.SE_operando()->setFocus();
    plc.SE_operando()->selectAll();
    Premi(nullptr, Qt::Key_Backspace);
    ASSERT_EQ(plc.SE_operando()->text(), QString());
    const int righe = finestra->NumeroMessaggi();
    via();
    EXPECT_TRUE(prompt->messaggi.empty());
    EXPECT_EQ(plc.SE_operando()->text(), QString::number(atteso));
    EXPECT_EQ(Letto(file)->IstruzioniPLC[1].operando, atteso);
    EXPECT_EQ(RosseDa(righe), std::vector<std::string>{TestoCampoScartato("Operando", "")});
    // Typed on, saved.
    plc.SE_operando()->setFocus();
    plc.SE_operando()->selectAll();
    atteso += 10;
    QTest::keyClicks(plc.SE_operando(), QString::number(atteso));
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_EQ(Letto(file)->IstruzioniPLC[1].operando, atteso);
  }
}

}  // namespace
