#pragma once
// The new-password dialog as the passwords and users pages run it: captions
// and mode set, shown modally, the accepted code handed back.

#include <functional>
#include <optional>
#include <string>

#include <QString>

class FormNuovaPassword;
class QWidget;

// The code accepted for element `elemento`, nothing when the dialog was cancelled.
std::optional<std::string> ChiediNuovoCodice(QWidget* genitore, int modo, int elemento, const QString& titolo,
                                             const QString& etichetta1, const QString& etichetta2);

// How the dialog is run (modal by default); tests fill it in instead. Returns
// the dialog's result (QDialog::Accepted when a code was accepted).
extern std::function<int(FormNuovaPassword&)> EseguiDialogoCodice;
