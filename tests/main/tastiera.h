#pragma once
// Keys for the window tests, delivered as a keyboard delivers them: the
// window's shortcuts (menu bar access keys, Ctrl+Tab) are tried first, then
// the control gets the key press and release.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QString>
#include <QWidget>
#include <QtTest/QTest>

#include "orologio_prova.h"

// Qt's own step of a key press that offers it to the shortcuts (what its test
// library's key clicks call).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// A key pressed and released on `w` (the focused control when null); `testo`
// is the character it types, which menus match against their access keys
// (Tab types its own, Ctrl or not, as a keyboard does). The press may close
// or delete the control: the release then goes nowhere.
inline void Premi(QWidget* w, Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier,
                  QString testo = {}) {
  QPointer<QWidget> dove = w ? w : QApplication::focusWidget();
  if (!dove) return;
  if (testo.isEmpty() && tasto == Qt::Key_Tab) testo = QStringLiteral("\t");
  if (qt_sendShortcutOverrideEvent(dove, 0, tasto, modificatori, testo, false, 1)) return;
  QKeyEvent premuto(QEvent::KeyPress, tasto, modificatori, testo);
  QApplication::sendEvent(dove, &premuto);
  if (!dove) return;
  QKeyEvent rilasciato(QEvent::KeyRelease, tasto, modificatori, testo);
  QApplication::sendEvent(dove, &rilasciato);
}

// Shows the window and makes it the active one, as the user's click would.
inline void Attiva(QWidget* finestra) {
  finestra->show();
  finestra->activateWindow();
  QApplication::setActiveWindow(finestra);
  QApplication::processEvents();
}

// A left click as the mouse makes it: the application first gives the focus
// to a control that takes it on a click (so the field being typed in is
// left), then the control gets the press and the release.
inline void ClicReale(QWidget* w, Qt::MouseButton tasto = Qt::LeftButton) {
  QTest::mouseClick(w, tasto, Qt::NoModifier, w->rect().center());
}

// A screen reader's press on a button (its accessible press action, or the
// one named): with a field being typed, the field left and the click at
// once (or nothing, when the field refuses); else the button's animated
// click, which comes on a timer of the button's own while the focus stays
// where it was. Returns once the button is up again (the click done, or
// held back), false when that never comes (within the limit the tests give
// the program to settle: a busy machine may be slow to fire the timer).
inline bool PremiDalLettore(QAbstractButton* b,
                            const QString& azione = QAccessibleActionInterface::pressAction()) {
  QSignalSpy su(b, &QAbstractButton::released);
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(b);
  if (!i || !i->actionInterface() || !i->actionInterface()->actionNames().contains(azione)) return false;
  const QPointer<QAbstractButton> pulsante = b;  // its click may close its window
  i->actionInterface()->doAction(azione);
  return !pulsante || !pulsante->isDown() || su.count() > 0 || su.wait(banco::LimiteAssestamentoMs);
}
