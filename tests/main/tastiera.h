#pragma once
// Keys for the window tests, delivered as a keyboard delivers them: the
// window's shortcuts (menu bar access keys, Ctrl+Tab) are tried first, then
// the control gets the key press and release.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Qt's own step of a key press that offers it to the shortcuts (what its test
// library's key clicks call).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// A key pressed and released on `w` (the focused control when null); `testo`
// is the character it types, which menus match against their access keys.
inline void Premi(QWidget* w, Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier,
                  const QString& testo = {}) {
  if (!w) w = QApplication::focusWidget();
  if (!w) return;
  if (qt_sendShortcutOverrideEvent(w, 0, tasto, modificatori, testo, false, 1)) return;
  QKeyEvent premuto(QEvent::KeyPress, tasto, modificatori, testo);
  QApplication::sendEvent(w, &premuto);
  QKeyEvent rilasciato(QEvent::KeyRelease, tasto, modificatori, testo);
  QApplication::sendEvent(w, &rilasciato);
}

// Shows the window and makes it the active one, as the user's click would.
inline void Attiva(QWidget* finestra) {
  finestra->show();
  finestra->activateWindow();
  QApplication::processEvents();
}
