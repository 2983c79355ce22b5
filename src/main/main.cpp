#include <memory>

#include "console/form_console.h"
#include "console/form_data_scope.h"
#include "console/pagine_misure_console.h"
#include "console/pagine_ricezioni_console.h"
#include "editor/form_nuove_voci.h"
#include "editor/form_programmazione_centrali.h"
#include "editor/form_programmazione_plc.h"
#include "editor/strumenti_editor.h"
#include "editor/trasferimenti_finestra.h"
#include "main/applicazione.h"
#include "main/avvio.h"
#include "main/collegamento_qt.h"
#include "main/form_main.h"
#include "main/porta_seriale.h"
#include "main/prompt_qt.h"
#include "main/trasferimenti_pannello.h"
#include "model/prompt.h"
#include "supervision/form_black_box.h"
#include "supervision/form_data_scope.h"
#include "supervision/form_stati.h"
#include "supervision/sorveglianza_eventi.h"

int main(int argc, char* argv[]) {
  ApplicazioneBrelto app(argc, argv);
  ImpostaPrompt(std::make_shared<ServizioPromptQt>());

  // The windows of the program, created once and kept for the whole run;
  // the main window first (it loads the recent files and installs the error
  // handler), the other windows after it, in the program's order.
  FormMain finestra;
  // The panel link (a child of the main window); created before the start-up,
  // which resets the protocol through it.
  new CollegamentoQt(finestra);
  // File transfers with the panel: menus, downloads announced on the link.
  new TrasferimentiPannello(finestra);
  // The frame trace and the black box window (after the link and the transfers they hook into).
  new FormDataScope(finestra);
  new FormBlackBox(finestra);
  // The configuration editor (a window of its own, owned by the main window).
  auto* editor = new FormProgrammazioneCentrali(&finestra);
  auto* trasferimentiEditor = new TrasferimentiEditor(*editor, &finestra);  // its transfer, export and import buttons
  // Copy and paste, printing, usage lists and the sensor allocation page of the editor.
  StrumentiEditor* strumenti = CollegaStrumentiEditor(*editor);
  new FormNuovaCentrale(&finestra);
  // The PLC program editor (after the editor, whose progress and transfer buttons it shares).
  auto* plc = new FormProgrammazionePLC(&finestra);
  // The service console window (hidden until a console connection opens).
  new FormConsole(finestra);
  new PagineMisureConsole(*G_FormConsole());
  auto* ricezioni = new PagineRicezioniConsole(*G_FormConsole());
  new FormDataScope232(finestra, *G_FormConsole());  // the console's data scope of the panel ports
  // Event decoding, alarm list and alarm history.
  new SorveglianzaEventi(finestra);
  // States page: live states, element commands, device data and firmware.
  new FormStati(&finestra);

  // The subsystems wired to each other.
  CollegaRicezioniAllEditor(*ricezioni, {*editor, *trasferimentiEditor, *strumenti, plc});
  CollegaConsoleAllEditor(*editor);

  if (!finestra.Avvia()) return 1;
  finestra.show();
  const int esito = app.exec();
  ChiudiPortaSeriale();
  return esito;
}
