#pragma once
// The prompt service of the running program: message boxes, input boxes and
// file dialogs. Texts are UTF-8. Filters of the file dialogs are Qt filters,
// several joined by ";;" ("File configurazione V5 (*.fc5);;File ..."); the
// first pattern gives the default extension. The folder of a file dialog may
// also be a proposed file name.

#include "model/prompt.h"

class ServizioPromptQt : public ServizioPrompt {
 public:
  Risposta Domanda(const std::string& testo, bool conAnnulla) override;
  void Messaggio(const std::string& testo) override;
  bool Input(const std::string& titolo, const std::string& etichetta, std::string& valore,
             bool nascosto = false) override;
  std::string ApriFile(const std::string& titolo, const std::string& cartella, const std::string& filtro) override;
  std::string SalvaFile(const std::string& titolo, const std::string& cartella, const std::string& filtro,
                        Sovrascrittura sovrascrittura = Sovrascrittura::ChiedeIlDialogo) override;
};
