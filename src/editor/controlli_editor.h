#pragma once
// The controls every editor page is made of. Each carries its designed
// control name as object name, is filled by the program through a method
// that stores nothing and emits nothing (ImpostaValore, ImpostaTesto,
// MostraDa, MostraIndice, MostraValore), and reports a change made by the
// user through its `Cambiato` signal only: never while a page is being
// filled (InAggiornamento), never when the program sets it. The page's
// handler of `Cambiato` then stores through the setters of model/campi.h and
// editor/core/regole_editor.h, which write and set DatiModificati only when
// the value differs and always refresh the grid row.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>

#include "main/campi_in_scrittura.h"
#include "main/testo_record.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

// Numeric spin edit. Any whole number may be typed, beyond the limits too:
// LimitaValore then clamps it (9999 in 1..512 shows 512). An empty text or a
// lone "-" (the user is still typing) does nothing and reports nothing.
// Every change of its text the program did not make is the user's (typed,
// pasted, or put in by assistive technology) and handled as typed; a
// disabled or read-only field (a value the panel provides) takes none: it
// keeps its text and reports nothing. A text that is no number yet is one
// of the program's fields being typed (main/campi_in_scrittura.h): a save,
// the save question or a page the program turns shows the stored value
// again, and says so.
class SpinEdit : public QAbstractSpinBox, public CampoInScrittura {
  Q_OBJECT
  // What assistive technology reads: the value shown and the limits. A value
  // it sets is taken as a user typing it, and refused where a user could not
  // type.
  Q_PROPERTY(qlonglong value READ ValoreMostrato WRITE DigitaValore)
  Q_PROPERTY(qlonglong minimum READ MinimoMostrato)
  Q_PROPERTY(qlonglong maximum READ MassimoMostrato)

 public:
  SpinEdit(const QString& nome, int64_t minimo, int64_t massimo, QWidget* genitore = nullptr);

  // Limits (MinValue, MaxValue); the shown text is not changed. A maximum
  // below the minimum is kept as given: a value is then clamped to the
  // maximum first and to the minimum last.
  void ImpostaLimiti(int64_t minimo, int64_t massimo);
  void ImpostaMassimo(int64_t massimo) { ImpostaLimiti(minimo_, massimo); }
  int64_t Minimo() const { return minimo_; }
  int64_t Massimo() const { return massimo_; }

  // The program shows a value: no store, no signal.
  void ImpostaValore(int64_t valore);
  // The whole number of the text, clamped into the limits; the minimum when the text is not a number.
  int64_t Valore() const;
  // The clamped value of the text, shown clamped; nothing for an empty text or a lone "-".
  std::optional<int64_t> LimitaValore();

  // What a user typing `testo` does (also used by tests): the text replaced,
  // then the same handling as a key press. Nothing on a field the user
  // cannot edit.
  void Digita(const QString& testo);

  // An empty text or a lone sign: the value shown or stored last comes back,
  // and a red line says so where the user is (main/campi_in_scrittura.h);
  // for an element selector, which stores nothing, nothing is said.
  void Decidi(SeRifiutato seRifiutato) override;
  // The field chooses the element shown (stores nothing).
  void ImpostaSelettore(bool si) { selettore_ = si; }

  // Whole numbers only (of any size); the arrows step within the limits.
  QValidator::State validate(QString& testo, int& posizione) const override;
  void fixup(QString&) const override {}
  void stepBy(int passi) override;

 signals:
  // The user changed the value; already clamped.
  void Cambiato(int64_t valore);

 protected:
  StepEnabled stepEnabled() const override;

 private:
  // Whether the user may change the value: enabled and not read-only.
  bool Modificabile() const { return isEnabled() && !isReadOnly(); }
  // The program's own change of the text: no handling.
  void MostraTesto(const QString& testo);
  // Any change of the text: the program's passes, the user's is handled, a
  // change of a field the user cannot edit is undone.
  void TestoCambiato();
  void TestoModificato();
  qlonglong ValoreMostrato() const { return Valore(); }
  void DigitaValore(qlonglong valore) { Digita(QString::number(valore)); }
  qlonglong MinimoMostrato() const { return minimo_; }
  qlonglong MassimoMostrato() const { return massimo_; }
  int64_t minimo_;
  int64_t massimo_;
  int64_t valore_;  // as last shown by the program or reported to it
  bool mostrando_ = false;
  bool selettore_ = false;
  // The text as last shown or accepted, which a refused change goes back to.
  QString testoAccettato_;
};

// Text field of a record text of `capacita` bytes in Windows-1252 (one byte
// per character), with the record text rule of the shell
// (main/testo_record.h): whatever the user puts into it (typed, pasted,
// dropped, or set by assistive technology through the accessible interface)
// passes the rule at once and is shown as it is stored, while what the
// record text shown holds and the user did not touch stays as it was ("|",
// TABs, trailing blanks of a text from a file or from the panel). Then, and
// only then, what was put in is cut to the field's length: a key typed into
// a full field is refused, as in any field; a longer text put in loses its
// excess (the end of what was put in, never a character that was there),
// and one line in the message list says what was left out, replaced and cut.
class CampoTesto : public CampoTestoRecord {
  Q_OBJECT
 public:
  CampoTesto(const QString& nome, std::size_t capacita, QWidget* genitore = nullptr);
  // Also from CampoTestoRecord: Capacita(), maxLength() and setMaxLength()
  // (the most characters the field keeps: its capacity, or fewer where a
  // page asks so), ImpostaTesto() (the program shows a record text as it is:
  // no rule, no store, no signal), TestoCampo() (the text in the record's
  // form: Windows-1252, cut, without the trailing blanks typed), Digita()
  // (what a user typing `testo` does) and AmmettiSolo() (a field that takes
  // only some characters, the digits of a telephone number: the others are
  // left out and said like those the record cannot hold).

 signals:
  // The user changed the text; in the record's form (TestoCampo).
  void Cambiato(const std::string& cp1252);
};

// Check box of one bit of a flag byte or word.
class CasellaBit : public QCheckBox {
  Q_OBJECT
 public:
  CasellaBit(const QString& nome, const QString& testo, int bit, QWidget* genitore = nullptr);
  int Bit() const { return bit_; }
  // The program shows the bit of `parola`: no store, no signal.
  void MostraDa(uint32_t parola);
  // What a user click does (also used by tests).
  void Clicca();

 signals:
  // The user ticked (true) or cleared (false) the box.
  void Cambiato(bool stato);

 private:
  int bit_;
};

// Drop-down list whose item index is the stored value. For lists that choose
// an element, item 0 is the "none" item (ElencoElementi builds the items).
// An index outside the items shows no item rather than failing. Screen
// readers hear it named by its label, like every other field, and its chosen
// item as its value and as the selected item of its list, as every list of
// the program (main/accessibilita.h).
class ListaScelta : public QComboBox {
  Q_OBJECT
 public:
  explicit ListaScelta(const QString& nome, QWidget* genitore = nullptr);
  // The program replaces the items (UTF-8) and shows no item: no signal.
  void ImpostaVoci(const std::vector<std::string>& voci);
  // The program shows item i, or no item when i is outside the list: no signal.
  void MostraIndice(int64_t i);
  // What a user choosing item i does (also used by tests).
  void Scegli(int i);

 signals:
  // The user chose item `indice`.
  void Cambiato(int indice);
};

// Radio buttons that choose one value; shows no button when the stored
// value matches none of them. One group for the keyboard and for screen
// readers: one Tab stop (the selected button), the arrows move the choice.
class GruppoRadio : public QObject {
  Q_OBJECT
 public:
  explicit GruppoRadio(QObject* genitore = nullptr);
  // Adds a button that stands for `valore`; returns it.
  QRadioButton* Aggiungi(QRadioButton* pulsante, int64_t valore);
  // The program selects the button of `valore`, or none: no signal.
  void MostraValore(int64_t valore);
  // The value of the selected button, or nothing.
  std::optional<int64_t> Selezionato() const;
  // What a user click on the button of `valore` does (also used by tests).
  void Clicca(int64_t valore);

 signals:
  void Cambiato(int64_t valore);

 private:
  // The button that Tab reaches: the selected one, else the first enabled.
  void SegnaFermataTab();
  QButtonGroup* gruppo_;
  std::vector<std::pair<QRadioButton*, int64_t>> pulsanti_;
};

// Field checked as a whole (an address, a key, a telephone number): checked
// once when editing ends (Return or leaving the field) and only when its
// text was changed (typed, pasted, or set by assistive technology), never
// again while its own check is showing a message, so the message box and the
// field cannot hand the focus back and forth. A text the check refuses keeps
// the focus: the field takes it back at once, inside its own leaving, so the
// control or button the focus was going to does nothing; the text is checked
// again each time the field is left, until it is accepted or shown again by
// the program. The first refusal of a text also says, in the message list,
// that the record keeps its value and the field the focus.
// It is one of the program's fields being typed (main/campi_in_scrittura.h):
// a save, the save question or a page the program turns decides it without
// a box, and leaving it for a save or for another page's tab checks nothing
// (the save decides it, the page turn asks the page). A text a save refuses
// stays in the field, marked, until the user corrects it: it is checked
// again, with its message, when the field is next left.
class CampoVerificato : public QLineEdit, public CampoInScrittura {
  Q_OBJECT
 public:
  // `verifica` checks and stores the text; false when it is refused (it has
  // then shown its message or error label).
  CampoVerificato(const QString& nome, QWidget* genitore = nullptr);
  void ImpostaVerifica(std::function<bool(const QString&)> verifica) { verifica_ = std::move(verifica); }
  // Checked every time editing ends, changed or not (a check that shows only
  // a label, so a text shown from the record is checked too).
  void VerificaSempre(bool si) { sempre_ = si; }
  // The program shows a text (the stored value): no check. While the user is
  // typing in the field (it has the keyboard and shows a text not accepted),
  // or while it shows a text not accepted and `testo` is the stored value
  // already (the page shown again), the typed text stays and `testo` is only
  // remembered as the stored value; a refused text the program replaces
  // with another value is said to be gone.
  void ImpostaTesto(const QString& testo);
  // Editing finished (also used by tests); false when the text was refused
  // (the field then has the focus back).
  bool FineModifica();
  // The field shows a text that is neither the one the program showed nor
  // one its check accepted: refused, or still being typed.
  bool InSospeso() const { return text() != accettato_; }
  // Shows again the text the program showed or the check accepted last
  // (nothing is stored), and says so through `Ripristinato`.
  void Ripristina();
  // The text shown is decided without the user leaving the field: a text
  // not yet accepted is checked now (stored when accepted); a refused one is
  // kept and marked (SeRifiutato::Tieni), or shown no more (Ripristina), and
  // a red line names the field and the text.
  void Decidi(SeRifiutato seRifiutato) override;
  // The name the user knows the field by: its label, else its control name.
  QString NomeMostrato() const;

 signals:
  void Ripristinato();

 protected:
  void focusOutEvent(QFocusEvent* evento) override;

 private:
  void Mostra(const QString& testo);
  std::function<bool(const QString&)> verifica_;
  QString accettato_;
  QString rifiutatoDetto_;  // the refused text the message list has been told of
  bool inVerifica_ = false;
  bool sempre_ = false;
  bool mostrando_ = false;
};

// A field of another kind (a record text stored as it is typed, as the
// telephone number) checked as a whole all the same: `verifica` runs each
// time the field is left (after the line edit's own handling of it; not for
// a popup) and on Return, as long as the field lives, and returns false when
// it warns about the text (it has shown its warning). The field then takes
// the focus back there and then, as CampoVerificato does, except when it is
// left for a command button of its window or for another page's tab: what
// the field shows is already stored, so the command or the page turn goes on
// with it (an access key or a click on a button that takes no focus gives
// the keyboard back to the field after).
void VerificaAdOgniUscita(QLineEdit* campo, std::function<bool()> verifica);

// Runs now the check a field runs when it is left (a CampoVerificato, or a
// field given one by VerificaAdOgniUscita), the focus staying where it is:
// false when the check refuses the field's text (it has said so). A field
// that only warns about a value already stored shows its warning and gives
// true, as any other control.
bool VerificaUscita(QWidget* campo);

// Before a window's pages go: its checked fields check nothing more (the
// window's closing takes the focus from them after the pages are gone).
void FermaVerifiche(QWidget* finestra);

// Check list of the bits of a mask (areas, gates): item i stands for bit i.
class ListaSpunte : public QListWidget {
  Q_OBJECT
 public:
  explicit ListaSpunte(const QString& nome, QWidget* genitore = nullptr);
  // The program replaces the items (UTF-8), all unticked: no signal.
  void ImpostaVoci(const std::vector<std::string>& voci);
  // The program ticks the first `quanti` items from the bits of `maschera`;
  // the items after them keep their tick: no signal.
  void MostraMaschera(uint32_t maschera, int quanti = 32);
  // The mask of the ticked items (the first 32).
  uint32_t Maschera() const;
  // What a user click on item i does (also used by tests).
  void Spunta(int i, bool stato);

 signals:
  // The user ticked or cleared an item; the mask of all ticked items.
  void Cambiato(uint32_t maschera);

 private:
  bool mostrando_ = false;
};

// The red error or warning label beside a field (a key, a telephone number,
// a code): blinks, 500 ms shown and 500 ms hidden. The page sets its text and
// shows or hides it.
QLabel* EtichettaLampeggiante(const char* nome, QWidget* genitore);
// The warning labels of `pagina` shown now.
std::vector<QLabel*> AvvisiMostrati(const QWidget* pagina);

// Names each field of a page by its label, for screen readers (and gives the
// label's access key to the field): a label with a text that names no field
// yet is bound to the control the layout puts after it, right of it in its
// grid row or form row, or after it in a row or column of controls. Buttons
// and check boxes keep their own captions; labels of a value (empty when the
// page is made) are left alone.
void CollegaEtichette(QWidget* pagina);

// A control that sits in a titled box it does not belong to (a flag of the
// system block among the balancing settings): screen readers take a box's
// title as the label of every control directly in it, so this one is held
// in a plain holder in its place and is named by its own caption only.
void NominatoSoloDallaDidascalia(QWidget* controllo);
