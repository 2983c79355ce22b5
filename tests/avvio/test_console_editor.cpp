// The service console's changes of the system block reach the editor's
// system and date-time pages through the hook start-up sets.

#include <gtest/gtest.h>

#include "../editor/fixture_editor.h"
#include "editor/pagina_editor.h"
#include "main/avvio.h"
#include "model/globali.h"

namespace {

using ConsoleEditor = EditorTest;

TEST_F(ConsoleEditor, TheConsolesChangesAreShownOnTheSystemPagesWhileTheEditorLives) {
  Editor({&CreaPaginaSistema, &CreaPaginaDataOra});
  ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("sistema.fc5"), 310, 2, "prova")));
  editor->MostraScheda(9);
  CollegaConsoleAllEditor(*editor);  // as the start-up wires it
  ASSERT_TRUE(G().Console.AggiornaPagineSistema);
  G().Configurazione.indirizzo_logico = 4321;
  G().Configurazione.indirizzo_SNTP_1 = 0x01020304;
  G().Console.AggiornaPagineSistema();
  EXPECT_EQ(Trova<SpinEdit>("E_codice_indirizzo_logico")->text(), "4321");
  EXPECT_EQ(Trova<CampoVerificato>("E_ind_SNTP_1")->text(), "1.2.3.4");
  // The editor gone, the console's refresh reaches nothing.
  editor.reset();
  G().Console.AggiornaPagineSistema();
}

}  // namespace
