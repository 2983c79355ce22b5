#pragma once
// The fields whose text counts only once it is decided: checked as a whole
// when they are left (an address, a MAC, a key, the console's fields), or a
// number box whose text is not yet a number. Between a key stroke and the
// field being left, what they show is neither stored nor refused. One rule
// gives them up, in every window, wherever the program must know what they
// hold without the user leaving them:
//   - before the save question is decided and before the open configuration
//     is written or copied at the user's request (the main window makes
//     DecidiCampiInScrittura the model's hook G().DecidiCampiInScrittura);
//   - when the program turns a page by itself (a tab the firmware hides);
//   - when the window's own command reads them (the console's save or write).
// Each field decides as a save does, asking nothing and showing no box: a
// text it accepts is stored (and counts as a change), a refused one is
// dropped, the field shows the stored value again and a red line in the
// message list names the field and the text (TestoCampoScartato, model/prompt.h).
//
// A command that decides the fields itself (every "Salva"), or another
// page's tab (whose page turn asks the page), is no leaving: a field left
// for one runs no leave check, so that its box does not come before the
// command, which decides it.

class QWidget;

class CampoInScrittura {
 public:
  // `campo`: the widget itself; it joins the program's list of such fields
  // while it lives.
  explicit CampoInScrittura(QWidget* campo);
  virtual ~CampoInScrittura();
  CampoInScrittura(const CampoInScrittura&) = delete;
  CampoInScrittura& operator=(const CampoInScrittura&) = delete;

  // Decides what the field shows, as described above; nothing when it shows
  // what is stored. Called with the prompt silenced (SenzaPrompt).
  virtual void Decidi() = 0;
  QWidget* Widget() const { return campo_; }

 private:
  QWidget* campo_;
};

// Every field of the list inside `dove` (in every window when null) decides,
// with nothing asked or shown meanwhile.
void DecidiCampiInScrittura(const QWidget* dove = nullptr);

// A command that decides the fields being typed itself (a save): the rule
// of every button (main/uscita_campo.h) presses it without leaving the field
// first.
void SegnaComandoCheDecide(QWidget* comando);
bool ComandoCheDecide(const QWidget* comando);
// Whether a field left for `verso` must leave the deciding to it: a command
// that decides the fields, or the tab of another page than the field's own
// (the page turn asks the page).
bool LasciatoACheDecide(const QWidget* campo, const QWidget* verso);
