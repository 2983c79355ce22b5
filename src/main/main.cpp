#include <memory>

#include "main/applicazione.h"
#include "main/form_main.h"
#include "main/prompt_qt.h"
#include "model/prompt.h"

int main(int argc, char* argv[]) {
  ApplicazioneBrelto app(argc, argv);
  ImpostaPrompt(std::make_shared<ServizioPromptQt>());

  // The windows of the program, created once and kept for the whole run;
  // the main window first (it loads the recent files and installs the error
  // handler), the other windows after it, in the program's order.
  FormMain finestra;

  if (!finestra.Avvia()) return 1;
  finestra.show();
  return app.exec();
}
