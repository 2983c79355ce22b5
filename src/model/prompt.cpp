/*
 * Routes every question, message, input box and file dialog through one replaceable service, and
 * falls back to a silent one that answers No or Cancel and cancels every dialog. Prompt() returns
 * a separate silent object while the program is closing or while any SenzaPrompt is alive;
 * otherwise it returns the installed service. SenzaPrompt objects raise and lower a shared nesting
 * counter. PromptScriptato records each text asked or shown and hands out its queued answers front
 * first.
 */
#include "model/prompt.h"

#include "model/globali.h"

namespace {
// Answers as a user who declines: Cancel when it is offered, otherwise No. Input and file dialogs
// report cancellation and leave valore untouched.
class PromptNullo : public ServizioPrompt {
 public:
  Risposta Domanda(const std::string&, bool conAnnulla) override { return conAnnulla ? Risposta::Annulla : Risposta::No; }
  void Messaggio(const std::string&) override {}
  bool Input(const std::string&, const std::string&, std::string&, bool) override { return false; }
  std::string ApriFile(const std::string&, const std::string&, const std::string&) override { return {}; }
  std::string SalvaFile(const std::string&, const std::string&, const std::string&, Sovrascrittura) override {
    return {};
  }
};

// Number of SenzaPrompt objects alive. Each constructor adds one and each destructor removes one,
// so nested scopes stay silent until the outermost one ends.
int& Sospensioni() {
  static int n = 0;
  return n;
}

std::shared_ptr<ServizioPrompt>& Istanza() {
  static std::shared_ptr<ServizioPrompt> p = std::make_shared<PromptNullo>();
  return p;
}
}  // namespace

ServizioPrompt& Prompt() {
  // Once the question on closing the program is answered, nothing more is
  // asked or shown: the windows close unattended. Nor while the program
  // decides by itself (SenzaPrompt).
  static PromptNullo chiusura;
  // The installed service is bypassed rather than replaced, so it is used again as soon as the
  // counter falls back to zero.
  if (G().ProgrammaInChiusura || Sospensioni() > 0) return chiusura;
  return *Istanza();
}

SenzaPrompt::SenzaPrompt() { ++Sospensioni(); }
SenzaPrompt::~SenzaPrompt() { --Sospensioni(); }

std::string TestoCampoScartato(const std::string& campo, const std::string& scritto) {
  const std::string cosa = scritto.empty() ? "nessun valore scritto" : "valore scritto \"" + scritto + "\" non accettato";
  return "Campo \"" + campo + "\": " + cosa + ", non memorizzato; il campo mostra di nuovo quello memorizzato";
}

std::string TestoCampoNonAccettato(const std::string& campo, const std::string& scritto) {
  return "Campo \"" + campo + "\": valore scritto \"" + scritto +
         "\" non accettato, non memorizzato (la configurazione conserva quello precedente); il campo lo tiene "
         "finché non è corretto";
}

void ImpostaPrompt(std::shared_ptr<ServizioPrompt> servizio) {
  // A null pointer installs the silent service again, so Prompt() never dereferences an empty
  // pointer.
  Istanza() = servizio ? std::move(servizio) : std::make_shared<PromptNullo>();
}

Risposta PromptScriptato::Domanda(const std::string& testo, bool conAnnulla) {
  domande.push_back(testo);
  // Once the script is used up it answers like the silent service. For example, risposte {Si}
  // answers Si once, then No (or Annulla when Cancel is offered).
  if (risposte.empty()) return conAnnulla ? Risposta::Annulla : Risposta::No;
  Risposta r = risposte.front();
  risposte.erase(risposte.begin());
  return r;
}

void PromptScriptato::Messaggio(const std::string& testo) { messaggi.push_back(testo); }

bool PromptScriptato::Input(const std::string&, const std::string& etichetta, std::string& valore, bool nascosto) {
  domande.push_back(etichetta);
  input_nascosti.push_back(nascosto);
  if (input.empty()) return false;
  valore = input.front();
  input.erase(input.begin());
  return true;
}

std::string PromptScriptato::ApriFile(const std::string& titolo, const std::string& cartella, const std::string&) {
  domande.push_back(titolo);
  cartelle.push_back(cartella);
  if (file.empty()) return {};
  std::string f = file.front();
  file.erase(file.begin());
  return f;
}

std::string PromptScriptato::SalvaFile(const std::string& titolo, const std::string& cartella, const std::string& filtro,
                                      Sovrascrittura sovrascrittura) {
  sovrascritture.push_back(sovrascrittura);
  // Records the overwrite mode, then shares ApriFile's queue and records. Open and save dialogs
  // consume one common file list, and both add to domande and cartelle.
  return ApriFile(titolo, cartella, filtro);
}
