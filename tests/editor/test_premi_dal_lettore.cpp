// A screen reader's press (or toggle) on the editor's controls while an
// address is being typed into "ind. IP interno": the field's check runs
// first, once, with its box. An address it refuses keeps the field, and the
// control stays as it was (a check box as checked as the record has it, the
// page as it was); one it accepts is stored, and the control then does what
// its click does, stored too, so that the file saved and opened again holds
// what the page showed. "Salva" decides the field itself: no box before it,
// and the keyboard never leaves the field.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "editor/pagina_editor.h"

#include "fixture_editor.h"
#include "main/schede_multiriga.h"
#include "main/tastiera.h"
#include "model/utilita.h"
#include "prompt_ritorno_fuoco.h"

namespace {

constexpr uint32_t RipristinoAutomatico = 1u;  // its bit in the system flags

class PremiDalLettoreEditor : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    prompt = std::make_shared<PromptConRitornoFuoco>();
    ImpostaPrompt(prompt);
  }

  // The system page of a configuration with "ripristino automatico" set and
  // the internal address 10.0.0.1, saved, nothing changed since.
  void Apri() {
    Editor({&CreaPaginaSistema, &CreaPaginaDataOra});
    file = ScriviCentrale(Dati("lettore.fc5"), 310, 2, "prova");
    auto r = Letto(file);
    r->flags_sistema = static_cast<uint16_t>(r->flags_sistema | RipristinoAutomatico);
    r->indirizzo_IP = 0x0A000001;
    ASSERT_TRUE(SalvaConfigurazione(file, *r));
    ASSERT_TRUE(finestra->ApriFileCentrale(file));
    editor->MostraScheda(9);
    Attiva(editor.get());
    ASSERT_TRUE(Casella()->isChecked());
  }

  QCheckBox* Casella() const { return Trova<QCheckBox>("CB_sistema_ripri_auto"); }
  QLineEdit* Indirizzo() const { return Trova<QLineEdit>("E_indirizzo_IP"); }
  int Scheda() const { return editor->PageProgrammazione()->currentWidget()->property("Tag").toInt(); }

  void Digita(const char* testo) {
    QLineEdit* campo = Indirizzo();
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, QString::fromLatin1(testo));
    ASSERT_EQ(campo->text(), QString::fromLatin1(testo));
  }

  static bool FlagNelRecord() { return (G().Configurazione.flags_sistema & RipristinoAutomatico) != 0; }

  std::string file;
};

// The check box by its toggle (what a reader offers for it), and the
// "Data-Ora" tab by its press.
TEST_F(PremiDalLettoreEditor, IlControlloFaCioCheFaUnClicOppureRestaComEra) {
  struct Caso {
    const char* nome;
    std::function<QAbstractButton*(SchedeMultiriga*)> controllo;
    QString azione;
    bool pagina;  // a page tab: the page turns (else the check box changes)
  };
  const Caso casi[] = {
      {"casella", [&](SchedeMultiriga*) { return Casella(); }, QAccessibleActionInterface::toggleAction(), false},
      {"scheda Data-Ora",
       [&](SchedeMultiriga* schede) -> QAbstractButton* {
         return schede->Pulsante(schede->indexOf(editor->Scheda(21)));
       },
       QAccessibleActionInterface::pressAction(), true},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    ASSERT_NO_FATAL_FAILURE(Apri());
    SchedeMultiriga* schede = editor->PageProgrammazione();
    QAbstractButton* controllo = c.controllo(schede);

    // Refused: one box, and nothing else changes.
    ASSERT_NO_FATAL_FAILURE(Digita("10.0.0.300"));
    prompt->messaggi.clear();
    ASSERT_TRUE(PremiDalLettore(controllo, c.azione));
    if (!c.pagina) {
      // Its box, once, in the same words as when the field is left by Tab.
      ASSERT_EQ(prompt->messaggi.size(), 1u) << ::testing::PrintToString(prompt->messaggi);
      EXPECT_NE(prompt->messaggi.front().find("Indirizzo errato"), std::string::npos) << prompt->messaggi.front();
    } else {
      EXPECT_LE(prompt->messaggi.size(), 1u) << ::testing::PrintToString(prompt->messaggi);
    }
    EXPECT_TRUE(Casella()->isChecked()) << "shown as the record has it";
    EXPECT_TRUE(FlagNelRecord());
    EXPECT_EQ(Scheda(), 9);
    EXPECT_TRUE(schede->Pulsante(schede->currentIndex())->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Indirizzo());
    EXPECT_EQ(Indirizzo()->text(), QStringLiteral("10.0.0.300"));
    EXPECT_EQ(IPToStr(G().Configurazione.indirizzo_IP), "10.0.0.1");
    EXPECT_EQ(G().DatiModificati, 0);

    // Mended: the address is stored, then the control does what a click does.
    Indirizzo()->backspace();
    ASSERT_EQ(Indirizzo()->text(), QStringLiteral("10.0.0.30"));
    prompt->messaggi.clear();
    ASSERT_TRUE(PremiDalLettore(controllo, c.azione));
    EXPECT_TRUE(prompt->messaggi.empty()) << ::testing::PrintToString(prompt->messaggi);
    EXPECT_EQ(IPToStr(G().Configurazione.indirizzo_IP), "10.0.0.30");
    EXPECT_EQ(G().DatiModificati, 1);
    if (c.pagina) {
      EXPECT_EQ(Scheda(), 21);
      EXPECT_TRUE(schede->Pulsante(schede->currentIndex())->isChecked());
    } else {
      EXPECT_FALSE(Casella()->isChecked());
      EXPECT_FALSE(FlagNelRecord()) << "what the box shows is stored";
      EXPECT_EQ(QApplication::focusWidget(), Indirizzo()) << "the keyboard stays in the field";
    }

    // Saved and opened again: the file holds what the page showed.
    Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    ASSERT_EQ(G().DatiModificati, 0);
    const auto letto = Letto(file);
    EXPECT_EQ(IPToStr(letto->indirizzo_IP), "10.0.0.30");
    EXPECT_EQ((letto->flags_sistema & RipristinoAutomatico) != 0, c.pagina);
    ASSERT_TRUE(finestra->ApriFileCentrale(file));
    editor->MostraScheda(9);
    EXPECT_EQ(Casella()->isChecked(), c.pagina);
    EXPECT_EQ(Indirizzo()->text(), QStringLiteral("10.0.0.30"));
  }
}

// "Salva" pressed by its access key or by a screen reader with a refused
// address being typed: it decides the field itself, so no box comes before
// the save and the keyboard never leaves the field (a screen reader would
// hear the button, then the field again); the file keeps the stored address.
TEST_F(PremiDalLettoreEditor, SalvaNonFaLasciareIlCampoCheDecide) {
  ASSERT_NO_FATAL_FAILURE(Apri());
  QPushButton* salva = Bottone("Btn_salva");
  for (const bool lettore : {false, true}) {
    SCOPED_TRACE(lettore ? "lettore di schermo" : "Alt+S");
    ASSERT_NO_FATAL_FAILURE(Digita("10.0.0.300"));
    // A change of the record only the save writes: it shows the save ran.
    G().Configurazione.flags_sistema = static_cast<uint16_t>(G().Configurazione.flags_sistema ^ RipristinoAutomatico);
    G().DatiModificati = 1;
    const bool flag = FlagNelRecord();
    prompt->messaggi.clear();
    QSignalSpy fuoco(qApp, &QApplication::focusChanged);
    if (lettore)
      ASSERT_TRUE(PremiDalLettore(salva));
    else
      Premi(nullptr, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_TRUE(prompt->messaggi.empty()) << ::testing::PrintToString(prompt->messaggi);
    EXPECT_EQ(fuoco.count(), 0) << "the keyboard stayed in the field";
    EXPECT_EQ(QApplication::focusWidget(), Indirizzo());
    const auto letto = Letto(file);
    EXPECT_EQ((letto->flags_sistema & RipristinoAutomatico) != 0, flag) << "saved";
    EXPECT_EQ(IPToStr(letto->indirizzo_IP), "10.0.0.1");
  }
}

}  // namespace
