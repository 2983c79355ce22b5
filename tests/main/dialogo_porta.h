#pragma once
// The answer a user gives the serial port dialog, for the tests of every
// window that opens a serial line.

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "main/porta_seriale.h"

// Answers the port dialog, once it shows, with the port named `nome` (an
// empty name: "Annulla"); gives up after about half a second, or when
// `contesto` (the test's main window) is gone.
inline void RispondiDialogoPorta(QObject* contesto, const std::string& nome, int tentativi = 50) {
  QTimer::singleShot(10, contesto, [contesto, nome, tentativi] {
    FormSelezionePortaSeriale* d = FormSelezionePorta();
    if (!d || !d->isVisible()) {
      if (tentativi > 0) RispondiDialogoPorta(contesto, nome, tentativi - 1);
      return;
    }
    if (nome.empty()) {
      d->Btn_annulla()->click();
      return;
    }
    const int i = d->E_SelezionePorta()->findText(QString::fromStdString(nome));
    if (i >= 0) d->E_SelezionePorta()->setCurrentIndex(i);
    d->Btn_ok()->click();
  });
}
