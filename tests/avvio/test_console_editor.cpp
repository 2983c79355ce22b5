// The service console's changes of the system block reach the editor's
// system and date-time pages through the hook start-up sets.

#include <gtest/gtest.h>

#include "programma_prova.h"
#include "editor/controlli_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/pagina_editor.h"
#include "model/globali.h"

namespace {

using ConsoleEditor = ProgrammaTest;

TEST_F(ConsoleEditor, TheConsolesChangesAreShownOnTheSystemPagesWhileTheEditorLives) {
  Programma& p = Costruisci();
  ASSERT_TRUE(finestra->ApriFileCentrale(ScriviCentrale(Dati("sistema.fc5"), 310, 2, "prova")));
  p.editor.MostraScheda(9);
  ASSERT_TRUE(G().Console.AggiornaPagineSistema);
  G().Configurazione.indirizzo_logico = 4321;
  G().Configurazione.indirizzo_SNTP_1 = 0x01020304;
  G().Console.AggiornaPagineSistema();
  EXPECT_EQ(Controllo<SpinEdit>(p.editor, "E_codice_indirizzo_logico")->text(), "4321");
  EXPECT_EQ(Controllo<CampoVerificato>(p.editor, "E_ind_SNTP_1")->text(), "1.2.3.4");
  // The program gone, the hook left in the shared state reaches nothing.
  programma.reset();
  finestra.reset();
  if (G().Console.AggiornaPagineSistema) G().Console.AggiornaPagineSistema();
}

}  // namespace
