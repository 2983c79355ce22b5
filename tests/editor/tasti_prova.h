#pragma once
// Keys as a user presses them: press and release sent to the widget with the
// focus (or the one given). A key press sent this way is offered to the
// shortcuts first, so Alt + an access key presses its button when the
// window is the active one.

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

// Qt's own entry that offers a key to the shortcuts of the active window, as
// the window system does before the key reaches the focus widget.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

inline void PremiTasto(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier, QWidget* dove = nullptr,
                       const QString& testo = {}) {
  QPointer<QWidget> w = dove ? dove : QApplication::focusWidget();
  if (!w) return;
  if (qt_sendShortcutOverrideEvent(w, 0, tasto, modificatori, testo, false, 1)) return;
  QKeyEvent premuto(QEvent::KeyPress, tasto, modificatori, testo);
  QApplication::sendEvent(w, &premuto);
  if (!w) return;
  QKeyEvent rilasciato(QEvent::KeyRelease, tasto, modificatori, testo);
  QApplication::sendEvent(w, &rilasciato);
}

// Shows the window and makes it the active one, as a user's click would.
inline void Attiva(QWidget* finestra) {
  finestra->show();
  QApplication::setActiveWindow(finestra);
}
