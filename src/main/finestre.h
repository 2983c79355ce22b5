#pragma once
// Helpers shared by the program's windows.

#include <cstdint>
#include <string>
#include <functional>
#include <string_view>

#include <QColor>
#include <QString>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class RegistrazioneTraccia;

// A Windows colour value 0x00BBGGRR as a Qt colour.
QColor ColoreQt(uint32_t coloreWindows);

// Text colour of a label from a Windows colour value.
void ImpostaColoreTesto(QLabel* etichetta, uint32_t coloreWindows);

// Called when a window is shown: the window is fitted to its screen's
// available area. A window nobody has sized yet takes its contents' size; one
// taller or wider than the area is cut to it (its contents then scroll); the
// window is moved where it lies wholly on the area.
void AdattaFormSchermo(QWidget* form);

// A window opened from a menu: shown, brought to the front and made active,
// with the keyboard focus on the control it had last, else on `fuoco`, else
// on the first control of its Tab order.
void PortaInPrimoPiano(QWidget* finestra, QWidget* fuoco = nullptr);

// Ctrl+Tab and Ctrl+Shift+Tab (also as Ctrl+Shift+Backtab and Ctrl+Backtab,
// as keyboards send it) from every control of the window holding
// `proprietario`, while it is shown: `passa(true)` turns one page back,
// `passa(false)` one forward. The window's keys go before the focused
// control, which may take the key for itself (a drop-down list, a grid).
void ScorciatoieCambioPagina(QWidget* proprietario, std::function<void(bool indietro)> passa);

// The one rule of a page turn the user makes by the keyboard, in every
// window with pages (Ctrl+Tab and Ctrl+Shift+Tab from any control, the keys
// on the tabs, a screen reader's press on a tab): the keyboard goes to the
// new page's tab, which a screen reader hears once, by the page's name; only
// then is the page shown, so that nothing the page fills (a grid's new
// current row, a control of the page left) is heard on the way. A click on
// a tab is no such turn: the mouse leaves the keyboard where the window
// puts it. `scegli`
// makes the new page's tab the current one, its page not yet shown;
// `scheda` is what takes the keyboard then (the tab, or the tab bar whose
// current tab it is); `mostra` shows the page. From the tab, Tab goes on
// into the page.
void GiraPaginaDellUtente(QWidget* scheda, const std::function<void()>& scegli, const std::function<void()>& mostra);

// The tab a key pressed on the tabs goes to, of `numero` tabs with the
// current one `attuale` (`visibile` says which may be gone to): Left and Up
// the previous, Right and Down the next (each wrapping round), Home the
// first, End the last; -1 for any other key.
int SchedaDelTasto(int tasto, int attuale, int numero, const std::function<bool(int)>& visibile);

// Makes a text field wide enough to show its maximum length of text whole
// (of mask characters, for a hidden code), or `caratteri` characters when
// given (a field that keeps its own limit).
void LarghezzaPerLunghezzaMassima(QLineEdit* campo, int caratteri = -1);

// Width of `caratteri` characters of ordinary text in the widget's font.
int LarghezzaCaratteri(const QWidget* w, int caratteri);

// The name the user knows a field by, as a screen reader says it: its
// label (or accessible name), else its control name.
QString NomeDelCampo(const QWidget* campo);

// A UTF-8 text as a Qt string.
QString TestoQt(std::string_view utf8);

// The text rule of the record's texts (TestoRegistrabile, model/cp1252.h) at
// the window boundary, for every text the user puts into one: a letter and
// its combining accent composed first (Unicode NFC only, which keeps every
// character Windows-1252 holds as it is, so "e" + U+0301 is kept as
// "\u00E9"). The characters left out are appended to `tolti`, those replaced
// to `sostituiti`. Fields apply it to what the user puts in only
// (main/testo_record.h).
QString TestoRegistrabileQt(const QString& testo, QString* tolti = nullptr, QString* sostituiti = nullptr);

// The widget given its object name (the name tests and style sheets find it by).
template <typename W>
W* Nominato(W* w, const char* nome) {
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}

// The text area of a data scope (LogDati), made under `padre`: read only, in
// a fixed-width font since its lines are laid out in columns, never wrapped.
QPlainTextEdit* CreaLogDati(QWidget* padre);

// The button row of a data scope, made under `padre` and laid left to right:
// "Azzera" (B_Azzera), "Stop" (B_StartStop), "Avvia registrazione" (B_Log),
// "Registrazione tempo" (CB_tempo), then the spare width.
struct PulsantiDataScope {
  QPushButton* azzera = nullptr;
  QPushButton* startStop = nullptr;
  QPushButton* log = nullptr;
  QCheckBox* tempo = nullptr;
  QHBoxLayout* riga = nullptr;
};
PulsantiDataScope CreaPulsantiDataScope(QWidget* padre);

// "Avvia registrazione" of a data scope (B_Log): the file asked under
// `titolo` with `proposto` offered, then created (a failure is told as
// `erroreCreazione` + the name); the button then reads "Arresta
// registrazione". The file's name; empty when no recording started.
std::string AvviaRegistrazioneFinestra(RegistrazioneTraccia& registrazione, QPushButton* pulsante,
                                       const std::string& titolo, const std::string& proposto,
                                       std::string_view erroreCreazione);
