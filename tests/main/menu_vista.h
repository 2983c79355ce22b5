#pragma once
// A popup of an item view closed by a key, as the tests of every view with
// one listen to it.

#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QString>

#include "main/eventi_accessibili.h"
#include "main/tastiera.h"

// Presses `tasto` (typing `testo`) in the open popup, which closes: the
// keyboard is on `vista` again, and the view tells its current item once the
// popup's command has run. What is heard of that item: empty when nothing
// was told of an item of the view (the view alone is heard as the whole
// table).
inline std::string ChiudiMenuEAscolta(RegistroAccessibile& registro, QAbstractItemView* vista, Qt::Key tasto,
                                      const QString& testo = {}) {
  QWidget* menu = QApplication::activePopupWidget();
  if (!menu) return "<nessun popup>";
  registro.Azzera();
  Premi(menu, tasto, Qt::NoModifier, testo);
  if (QApplication::activePopupWidget()) return "<popup ancora aperto>";
  if (QApplication::focusWidget() != vista) return "<tastiera altrove>";
  QCoreApplication::sendPostedEvents(vista, QEvent::MetaCall);
  const auto fuochi = registro.DiTipo(QAccessible::Focus);
  if (fuochi.empty() || fuochi.back().oggetto != vista || fuochi.back().figlio < 0) return {};
  return fuochi.back().nome;
}
