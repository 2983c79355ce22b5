#include <memory>

#include "avvio/avvio.h"
#include "main/applicazione.h"
#include "main/form_main.h"
#include "main/porta_seriale.h"
#include "main/prompt_qt.h"
#include "model/prompt.h"

int main(int argc, char* argv[]) {
  ApplicazioneBrelto app(argc, argv);
  ImpostaPrompt(std::make_shared<ServizioPromptQt>());

  // The windows of the program, created once and kept for the whole run;
  // the main window first (it loads the recent files and installs the error
  // handler), the other windows on it.
  FormMain finestra;
  CreaProgramma(finestra);

  if (!finestra.Avvia()) return 1;
  finestra.show();
  const int esito = app.exec();
  ChiudiPortaSeriale();
  return esito;
}
