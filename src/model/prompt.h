#pragma once
// One service carries every modal question, message box, input box and file
// dialog of the program, so that tests can answer them. The window layer
// installs an implementation with message boxes; tests install a script.

#include <memory>
#include <string>
#include <vector>

enum class Risposta { Si, No, Annulla, Ok };

// Who asks before a save dialog's choice replaces an existing file: the
// dialog itself, or the caller with a question of its own (then the dialog
// must not ask too).
enum class Sovrascrittura { ChiedeIlDialogo, ChiedeIlChiamante };

class ServizioPrompt {
 public:
  virtual ~ServizioPrompt() = default;
  // Yes/No question (conAnnulla adds Cancel).
  virtual Risposta Domanda(const std::string& testo, bool conAnnulla) = 0;
  // Information or error message with OK.
  virtual void Messaggio(const std::string& testo) = 0;
  // Input box; false when cancelled. nascosto masks what is typed (passwords).
  virtual bool Input(const std::string& titolo, const std::string& etichetta, std::string& valore,
                     bool nascosto = false) = 0;
  // File dialogs; empty when cancelled. filtro is "Description (*.ext *.ext2)".
  virtual std::string ApriFile(const std::string& titolo, const std::string& cartella, const std::string& filtro) = 0;
  virtual std::string SalvaFile(const std::string& titolo, const std::string& cartella, const std::string& filtro,
                                Sovrascrittura sovrascrittura = Sovrascrittura::ChiedeIlDialogo) = 0;
};

// The installed service; without one, or once the program is closing
// (ProgrammaInChiusura), questions answer No/Cancel, messages are not shown
// and file dialogs are cancelled, so nothing is ever overwritten silently.
ServizioPrompt& Prompt();
void ImpostaPrompt(std::shared_ptr<ServizioPrompt> servizio);

// While one lives, Prompt() asks and shows nothing, as once the program is
// closing: what the program decides by itself (a field being typed decided
// by a save or by a page the program turns) runs the same checks as when
// the user acts, without their boxes; the caller says the outcome in the
// message list instead. They nest.
class SenzaPrompt {
 public:
  SenzaPrompt();
  ~SenzaPrompt();
  SenzaPrompt(const SenzaPrompt&) = delete;
  SenzaPrompt& operator=(const SenzaPrompt&) = delete;
};

// The line said in place of a field's box when a text typed into the field
// `campo` is dropped without the user leaving it (an empty `scritto`: the
// field held no value).
std::string TestoCampoScartato(const std::string& campo, const std::string& scritto);
// The line said in place of a field's box when a save finds the text
// `scritto` typed into the field `campo` refused: the record keeps its value
// and the field keeps the text until it is corrected.
std::string TestoCampoNonAccettato(const std::string& campo, const std::string& scritto);

// A scripted service for tests: answers are taken in order; every text asked
// or shown is recorded.
class PromptScriptato : public ServizioPrompt {
 public:
  std::vector<Risposta> risposte;
  std::vector<std::string> input;
  std::vector<std::string> file;
  std::vector<std::string> domande;
  std::vector<std::string> messaggi;
  std::vector<std::string> cartelle;  // the folder (or proposed file) of each file dialog
  std::vector<Sovrascrittura> sovrascritture;  // of each save dialog

  Risposta Domanda(const std::string& testo, bool conAnnulla) override;
  void Messaggio(const std::string& testo) override;
  std::vector<bool> input_nascosti;  // whether each input box masked its text
  bool Input(const std::string& titolo, const std::string& etichetta, std::string& valore, bool nascosto = false) override;
  std::string ApriFile(const std::string& titolo, const std::string& cartella, const std::string& filtro) override;
  std::string SalvaFile(const std::string& titolo, const std::string& cartella, const std::string& filtro,
                        Sovrascrittura sovrascrittura = Sovrascrittura::ChiedeIlDialogo) override;
};
