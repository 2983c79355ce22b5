#pragma once
// The message box as the program shows it, for the tests of the scripted
// prompt: while it is open the window's control loses the focus, and when it
// closes the focus goes back to the control that had it when it opened.

#include <string>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "model/prompt.h"

class PromptConRitornoFuoco : public PromptScriptato {
 public:
  void Messaggio(const std::string& testo) override {
    QPointer<QWidget> fuoco = QApplication::focusWidget();
    if (fuoco) fuoco->clearFocus();
    PromptScriptato::Messaggio(testo);
    if (fuoco) fuoco->setFocus(Qt::ActiveWindowFocusReason);
  }
};
