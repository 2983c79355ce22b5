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
// text it accepts is stored (and counts as a change). A refused one is never
// lost unseen:
//   - SeRifiutato::Tieni (a save, the save question): the field keeps it, so
//     that the user corrects it where it was typed; the field is marked
//     (SegnaTestoRifiutato) and the refusal is said in the window the user is
//     in (AvvisaDoveELUtente). The record keeps its value and a save writes
//     that. The save question names every such field, and its Cancel takes
//     the keyboard back to the first of them (TornaAlCampoRifiutato).
//   - SeRifiutato::Scarta (the field's page or window goes out of sight):
//     the field shows the stored value again and a red line names the field
//     and the text (TestoCampoScartato, model/prompt.h).
//
// A command that decides the fields itself (every "Salva"), or another
// page's tab (whose page turn asks the page), is no leaving: a field left
// for one runs no leave check, so that its box does not come before the
// command, which decides it.

#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QString>

class QWidget;

enum class SeRifiutato { Tieni, Scarta };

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
  virtual void Decidi(SeRifiutato seRifiutato) = 0;
  QWidget* Widget() const { return campo_; }
  // The refused text the field keeps, marked; empty when it holds none.
  QString TestoRifiutato() const;

 private:
  QWidget* campo_;
};

// Every field of the list inside `dove` (in every window when null) decides,
// with nothing asked or shown meanwhile.
void DecidiCampiInScrittura(const QWidget* dove = nullptr, SeRifiutato seRifiutato = SeRifiutato::Tieni);

// The field keeps the refused text `testo` (what it shows): drawn on a red
// ground, with `riga` (what was refused and why) as its tooltip and its
// description for screen readers, heard at once when the field has the
// keyboard and whenever it is reached. The mark goes by itself as soon as
// the field shows another text (the user corrects it, the program shows the
// stored value). False when the field was marked so already.
bool SegnaTestoRifiutato(QWidget* campo, const QString& testo, const QString& riga);

// The fields that keep a refused text, in the order they joined the list
// (those inside `dove` alone, when given).
std::vector<CampoInScrittura*> CampiConTestoRifiutato(const QWidget* dove = nullptr);
// One line for each of them, for the save question or a window's closing
// question: the field, its window and the text that will not be saved.
// Empty when there is none.
std::string DescriviCampiRifiutati(const QWidget* dove = nullptr);
// The keyboard to the first field that keeps a refused text: its window
// shown, raised and made active, its page turned to it. False when there is none.
bool TornaAlCampoRifiutato(const QWidget* dove = nullptr);

// A window the user closes: its fields decide as a save decides them
// (`decidi`), and a refused text left in one is asked about first (`chiedi`
// gets the fields' lines, DescriviCampiRifiutati). Anything but going on takes the
// keyboard back to the field and keeps the window (false); going on gives
// the text up, with its red line (true).
bool LasciaChiudere(QWidget* finestra, const std::function<void(SeRifiutato)>& decidi,
                    const std::function<bool(const std::string&)>& chiedi);

// The user turns away from the page where `campo` has just refused its
// text again: the page stays, and the line says so where the user is.
void DiciPaginaFerma(const QWidget* campo);

// The line of a window where what became of the user's input is said to the
// user who is in that window (a window without one says it in the main
// window's message list). Red, shown only while it has something to say.
class RigaAvvisi : public QLabel {
  Q_OBJECT
 public:
  explicit RigaAvvisi(QWidget* genitore = nullptr);
  void Avvisa(const QString& testo);
  void Pulisci();
};

// `riga` about a field of `campo`'s window, said where the user is: in the
// active window's RigaAvvisi (the window of `campo` when none is active),
// and always as a red line in the main window's message list, which is
// shown when the user is in the main window or in a window without a
// RigaAvvisi.
void AvvisaDoveELUtente(const QWidget* campo, const std::string& riga);

// `testo`, a line of the message list meant for the user now, told to a
// screen reader in the window the user is in (as a notification, the
// keyboard left where it is). Nothing when no window of the program is active.
void AnnunciaAllUtente(const QString& testo);

// A command that decides the fields being typed itself (a save): the rule
// of every button (main/uscita_campo.h) presses it without leaving the field
// first.
void SegnaComandoCheDecide(QWidget* comando);
bool ComandoCheDecide(const QWidget* comando);
// Whether a field left for `verso` must leave the deciding to it: a command
// that decides the fields, or the tab of another page than the field's own
// (the page turn asks the page).
bool LasciatoACheDecide(const QWidget* campo, const QWidget* verso);
