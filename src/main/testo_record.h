#pragma once
// The one rule of a record text (Windows-1252, a fixed capacity) where the
// user edits it, shared by the editor's text fields and the input box of the
// prompt service: what the user puts in passes the rule at once (characters
// the record cannot hold left out, control characters as blanks, "|" as "/",
// a letter and its combining accent composed) and is shown as it will be
// stored; what was there before and the user did not touch stays exactly as
// it was, whatever it holds (a text read from a file or received from the
// panel). Every change the rule makes is said.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QString>

class QKeyEvent;

// What the rule changed in what the user put in.
struct ModificheTesto {
  QString tolti;       // characters left out
  QString sostituiti;  // characters replaced (by a blank, "|" by "/")
  QString troncato;    // the end of what was put in, cut at the field's length
  int tenuti = 0;      // the field's length, when something was cut
  bool Nessuna() const { return tolti.isEmpty() && sostituiti.isEmpty() && troncato.isEmpty(); }
  void Aggiungi(const ModificheTesto& altre);
};

// The line that says them for the field named `campo` ("<campo>: ...");
// empty when there is nothing to say.
QString TestoModifiche(const QString& campo, const ModificheTesto& modifiche);

// Writes that line in red, and the empty line after it, to the message list,
// and shows the list. Nothing when there is nothing to say.
void SegnalaModifiche(const QString& campo, const ModificheTesto& modifiche);

// Asks, through the prompt service's input box titled `titolo`, for a record
// text of `capacita` bytes, offering `cp1252` (Windows-1252) as it is. On OK
// `cp1252` becomes the text the box ends with, in the record's form: the
// same bytes when the user left it untouched; what the user changed passed
// the rule (the Qt input box applies it as the user edits, the text shown is
// what is stored; the answer of another service is taken as one edit of the
// whole text), and the blanks typed at its end are not stored, as in the
// editor's text fields (CampoTestoRecord::TestoCampo). The rule's changes
// are said in one line of the message list, named by `etichetta`, and the
// list is shown. False when cancelled.
bool ChiediTestoRecord(const std::string& titolo, const std::string& etichetta, std::string& cp1252,
                       std::size_t capacita);

// The question ChiediTestoRecord is asking, for the input box that answers
// it; null at any other time.
struct RichiestaTestoRecord {
  std::size_t capacita = 0;
  std::string offerto;  // Windows-1252
  // Set by an input box that applied the rule as the user edited.
  bool applicata = false;
  QString mostrato;  // the text the box ended with
  ModificheTesto modifiche;
  std::string registrato;  // that text as the record takes it (CampoTestoRecord::TestoCampo)
};
RichiestaTestoRecord* RichiestaTestoRecordAttiva();

// How a field takes an edit.
struct RegolaCampo {
  int limite = 0;  // the most characters the user may bring the text to
  // A key typed: a text that would grow past the limit is refused as in any
  // field. Otherwise (paste, drop, assistive technology, a whole text set)
  // the end of what was put in is cut, and said.
  bool tasto = false;
  // The field takes only these characters (the digits of a telephone
  // number); the others are left out and said. None: every character.
  std::function<bool(QChar)> ammesso;
};

// An edit turned `prima` into `dopo`, with the cursor at `cursore` after it.
// The part the edit put in (found from the text both share at the start and
// at the end; `cursoreDopoMesso` when the edit left the cursor right after
// what it put in, as a key or a paste does) passes the rule and the limit;
// the rest is kept as it was. A combining accent put right after a letter
// joins it when the letter so accented has a Windows-1252 form.
struct EsitoModifica {
  QString testo;
  int cursore = 0;
  ModificheTesto modifiche;
  bool rifiutata = false;  // a typed key that would grow the text past the limit
};
EsitoModifica ApplicaRegolaModifica(const QString& prima, const QString& dopo, int cursore, const RegolaCampo& regola,
                                    bool cursoreDopoMesso = false);

// Whether `tasto` redoes in a record text field where the platform's redo
// keys are `ripeti`: those, and Ctrl+Y on every desktop (also where the
// platform's redo is Ctrl+Shift+Z alone).
bool TastoRipeti(const QKeyEvent& tasto, const QList<QKeySequence>& ripeti);

// A line edit of a record text of `capacita` bytes that follows the rule
// above on every road in (typed, pasted by keys, by its menu or by the
// middle button, dropped, composed by an input method, undone, set by
// assistive technology, set by the program through setText), through its
// validator. What the user puts in by any road is one step of the field's
// undo history, as the rule made it: undo takes it back whole, redo brings
// it back as it was shown, and the steps before it stay. Its own maximum
// length stands aside (it would cut before the rule could run, and say
// nothing); maxLength() is the field's.
class CampoTestoRecord : public QLineEdit {
  Q_OBJECT
 public:
  explicit CampoTestoRecord(std::size_t capacita, QWidget* genitore = nullptr);
  std::size_t Capacita() const { return capacita_; }
  // The most characters the user may bring the text to: the capacity, or
  // fewer where a page asks so. A record text shown longer stays whole.
  int maxLength() const { return regola_.limite; }
  void setMaxLength(int caratteri);
  // The field takes only these characters.
  void AmmettiSolo(std::function<bool(QChar)> ammesso) { regola_.ammesso = std::move(ammesso); }
  // The program shows a record text (Windows-1252) exactly as it is: no
  // rule, no line, no TestoUtente.
  void ImpostaTesto(const std::string& cp1252);
  // The text as the record takes it: Windows-1252, cut to the capacity,
  // without trailing blanks, except those of the record text shown that no
  // edit has reached (a text from a file or from the panel stays as it was
  // where the user did not touch it).
  std::string TestoCampo() const;
  // What a user putting `testo` in place of the whole text does (also used by tests).
  void Digita(const QString& testo) { Metti(0, static_cast<int>(text().size()), testo, false); }
  // The user (through assistive technology) puts `testo` in place of the
  // characters from `inizio` to `fine`: the rule applies, and the edit is one
  // step of the history. `alCursore`: what is put in ends where the cursor
  // is left (an insertion); else the edit is measured against the text as it
  // was (a whole text set). Nothing in a field the user cannot edit.
  void Metti(int inizio, int fine, const QString& testo, bool alCursore);
  bool Modificabile() const { return isEnabled() && !isReadOnly(); }
  // Where a middle-button click takes the text it pastes: the platform's
  // selection where it keeps one (X11, Wayland), none elsewhere. A test on a
  // platform without one names another.
  static std::optional<QClipboard::Mode>& AppuntiTastoCentrale();
  // The rectangle of the character at `indice` on the screen (for
  // assistive technology); empty outside the text.
  QRect RettangoloCarattere(int indice) const;
  // The rule's changes are said in the message list as they happen; or,
  // after TrattieniModifiche(true), gathered for the owner to say once (the
  // input box, when it is confirmed) and taken with PrendiModifiche().
  ModificheTesto PrendiModifiche();
  void TrattieniModifiche(bool si) { trattieni_ = si; }

 signals:
  // The user changed the text (every road but ImpostaTesto).
  void TestoUtente();
  // The line that says the rule's changes of the last edit.
  void ModificheDette(const QString& riga);

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  void inputMethodEvent(QInputMethodEvent* evento) override;
  void contextMenuEvent(QContextMenuEvent* evento) override;
  void dropEvent(QDropEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;

 private:
  class Validatore;
  bool Valida(QString& testo, int& cursore) const;
  void Cambiato();
  void Ripristina(bool avanti);
  // Runs an edit that leaves the cursor right after what it put in (a key,
  // a paste, a drop, an input method's text). What the rule changes in it is
  // not put in place of the text the edit made, which would wipe the undo
  // history: the edit is refused, and what the rule makes of it is put in
  // as an edit of its own, so that undo and redo go on working.
  // `passoProprio`: the edit is a step of its own even where the rule
  // changes nothing (a paste, a drop), never one with the keys typed
  // before or after it.
  void Inserisci(const std::function<void()>& modifica, bool passoProprio = false);
  // Puts `dopo` in place of the text, which is `prima`, as one step of the
  // history (only what differs is replaced), the cursor left at `cursore`.
  // `dopo` has passed the rule.
  void SostituisciComePasso(const QString& prima, const QString& dopo, int cursore);
  // Ends the step of the history under way, the cursor left at `dove`.
  void ChiudiPasso(int dove);

  std::size_t capacita_;
  RegolaCampo regola_;
  // The text last shown: what the next edit is measured against.
  QString ultimo_;
  // Trailing blanks of the record text shown that no edit has reached yet.
  qsizetype bianchiFinali_ = 0;
  bool mostrando_ = false;
  // Undo and redo bring back a text the field has shown: no rule.
  bool ripristino_ = false;
  // A key or a paste is being handled: it leaves the cursor after what it put in.
  bool alCursore_ = false;
  // What the rule made of that edit, to put in once the edit is refused.
  mutable std::optional<EsitoModifica> correzione_;
  // That is being put in: it has passed the rule.
  bool correggendo_ = false;
  bool trattieni_ = false;
  mutable ModificheTesto inAttesa_;
  ModificheTesto raccolte_;
};
