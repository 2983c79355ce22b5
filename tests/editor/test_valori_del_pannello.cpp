// The values the panel provides are shown in disabled fields of the editor:
// what assistive technology puts into such a field (a value, or text through
// the field's editable text) changes neither the field nor the record.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <QAccessible>

#include "fixture_editor.h"
#include "main/tastiera.h"

namespace {

class ValoriDelPannello : public EditorTest {};

TEST_F(ValoriDelPannello, CampiDisabilitatiNonPrendonoValoriDallaTecnologiaAssistiva) {
  Editor(PagineRegistrate());
  ApriPopolata(330);
  Attiva(editor.get());
  struct Caso {
    int tabella;
    const char* campo;
  };
  const Caso casi[] = {
      {9, "E_rev_hw"},
      {9, "E_sistema_frequenza_RTC"},
      {9, "E_max_corr_cb"},
      {20, "E_amal_t_verifica_orizz"},  // in the transmitter's group, disabled as a whole
  };
  struct Via {
    const char* nome;
    std::function<void(QAccessibleInterface*)> fai;
  };
  const Via vie[] = {
      {"valore", [](QAccessibleInterface* a) { a->valueInterface()->setCurrentValue(7); }},
      {"insertText", [](QAccessibleInterface* a) { a->editableTextInterface()->insertText(0, QStringLiteral("7")); }},
      {"replaceText",
       [](QAccessibleInterface* a) { a->editableTextInterface()->replaceText(0, 1, QStringLiteral("7")); }},
  };
  for (const Caso& c : casi) {
    editor->MostraScheda(c.tabella);
    auto* campo = Trova<SpinEdit>(c.campo);
    ASSERT_NE(campo, nullptr) << c.campo;
    ASSERT_FALSE(campo->isEnabled()) << c.campo;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(campo);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->state().disabled) << c.campo;
    for (const Via& v : vie) {
      SCOPED_TRACE(std::string(c.campo) + " " + v.nome);
      const QString prima = campo->text();
      const auto record = std::make_unique<TConfigurazione>(G().Configurazione);
      G().DatiModificati = 0;
      v.fai(a);
      EXPECT_EQ(campo->text(), prima);
      EXPECT_EQ(std::memcmp(record.get(), &G().Configurazione, sizeof(TConfigurazione)), 0);
      EXPECT_EQ(G().DatiModificati, 0);
    }
  }
}

}  // namespace
