#pragma once
// What every window of the program gives the keyboard and assistive
// technology beyond the stock widgets, set up once for the whole application
// (AttivaAccessibilita, called by the application object):
//
// - Every drop-down list tells its chosen item: it is named by its label (or
//   its own accessible name), never by what it shows; its value is the chosen
//   item; in its list of items the chosen one is the selected child. A change
//   (arrows, typing, a click in the open list, the program) sends the value
//   change event, and the selection of the item list follows.
// - A secondary window (main/ruolo_finestre.h: every window but the main
//   one) that has nothing to lose when it closes, and says so
//   (ChiusaDaEsc), closes by Escape, as by its title bar's button, unless
//   something in it uses the key (an open list, a cell being edited). In
//   every other window Escape goes to the control that takes it (a dialog's
//   Cancel, an open list, a cell being edited), or does nothing.
// - Every secondary window, dialogs and message boxes included, once closed
//   (by Escape, a button, the title bar, the program) gives the keyboard back
//   to the window and the control it was opened from (unless the user has
//   gone to another window meanwhile); opened from a menu used by keys, to
//   the control the user was on before the menus, not to the menu bar.

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QWidget>

class QPlainTextEdit;

// Installs the above for the running application; a second call does nothing.
void AttivaAccessibilita();

// Escape closes `finestra`, a secondary window that is not a dialog, as its
// title bar's button does. Called, in its constructor, only by a window
// whose closing ends, cancels, writes and drops nothing (a window that
// only shows something): Escape is a key pressed in passing, and no session,
// transfer, file or typed text may go with it. A window that does not call
// it keeps Escape for its controls.
void ChiusaDaEsc(QWidget* finestra);
// Whether Escape closes `finestra` (it called ChiusaDaEsc).
bool SiChiudeDaEsc(const QWidget* finestra);

// A control's accessible name and description, set only when they change:
// Qt tells assistive technology of every setting, the same text included,
// and a screen reader says a focused control again at each one. What a
// window refreshes as it comes (a board or a panel polled) is set through
// these, so that only a change is heard.
void ImpostaNomeAccessibile(QWidget* controllo, const QString& nome);
void ImpostaDescrizioneAccessibile(QWidget* controllo, const QString& descrizione);

// A text the user reads and never edits (a list shown as lines): read-only,
// its caret moved by the arrow keys, so that a screen reader says the line
// the caret reaches. Qt's read-only text only scrolls by them, and a screen
// reader then says nothing.
void SoloLettura(QPlainTextEdit* testo);

// While one lives, what the program changes in a window that does not show
// (a value, a text, the chosen item of a list) is not told to assistive
// technology: a window filled while hidden (the editor, as a configuration
// opens) would send a thousand events, which a screen reader takes one at a
// time, falling behind the user for a minute. The windows' make-up and their
// controls' names and states are told as ever (a screen reader keeps them);
// a window that shows is read afresh. Scopes nest.
class SilenzioFinestreNascoste {
 public:
  SilenzioFinestreNascoste();
  ~SilenzioFinestreNascoste();
  SilenzioFinestreNascoste(const SilenzioFinestreNascoste&) = delete;
  SilenzioFinestreNascoste& operator=(const SilenzioFinestreNascoste&) = delete;
};

// The window and the control that have the keyboard when it is made (or,
// while a closed dialog's window is still getting the keyboard back, that
// window and control; else the window of `ripiego`). Restituisci gives the
// keyboard back to them, once: the window is made active and the control
// takes the focus, unless the user has gone to another window meanwhile (one
// shown and active other than `chiusa`, the window being closed). The
// destructor does it when nobody did.
class RitornoFuoco {
 public:
  explicit RitornoFuoco(QWidget* ripiego = nullptr);
  ~RitornoFuoco() { Restituisci(); }
  RitornoFuoco(const RitornoFuoco&) = delete;
  RitornoFuoco& operator=(const RitornoFuoco&) = delete;

  void Restituisci(const QWidget* chiusa = nullptr);
  // Nothing to give back after all.
  void Annulla() { fatto_ = true; }
  QWidget* Finestra() const { return finestra_; }
  QWidget* Fuoco() const { return fuoco_; }

 private:
  QPointer<QWidget> finestra_, fuoco_;
  bool fatto_ = false;
};

// An item view (a table, a tree, a list) that tells assistive technology
// of its current item only while it has the keyboard focus (and no popup
// has it): a stock view announces every current item the program sets as
// the focus, also in a hidden window or while the user types in another
// control.
template <typename Vista>
class CorrenteSoloColFuoco : public Vista {
 public:
  using Vista::Vista;

 protected:
  void currentChanged(const QModelIndex& corrente, const QModelIndex& precedente) override {
    // While a popup is open, the keyboard is in the popup.
    if (this->hasFocus() && !QApplication::activePopupWidget())
      Vista::currentChanged(corrente, precedente);
    else
      QAbstractItemView::currentChanged(corrente, precedente);
  }
};

// The program's table view of that kind.
class VistaTabella : public CorrenteSoloColFuoco<QTableView> {
  Q_OBJECT
 public:
  using CorrenteSoloColFuoco<QTableView>::CorrenteSoloColFuoco;
};
