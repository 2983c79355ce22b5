/*
 * Runs the new-password dialog for a page. The captions and mode are set on a local
 * FormNuovaPassword, EseguiDialogoCodice shows it, and only an accepted result hands back its
 * code.
 */
#include "editor/dialogo_codice.h"

#include <QDialog>
#include <QLabel>

#include "editor/form_nuove_voci.h"

std::function<int(FormNuovaPassword&)> EseguiDialogoCodice = [](FormNuovaPassword& d) { return d.Mostra(); };

std::optional<std::string> ChiediNuovoCodice(QWidget* genitore, int modo, int elemento, const QString& titolo,
                                             const QString& etichetta1, const QString& etichetta2) {
  FormNuovaPassword d(genitore);
  d.setWindowTitle(titolo);
  d.L_gp_ins()->setText(etichetta1);
  d.L_gp_cnf()->setText(etichetta2);
  d.ImpostaModo(modo, elemento);
  // Any result other than Accepted gives no code.
  if (EseguiDialogoCodice(d) != QDialog::Accepted) return std::nullopt;
  return d.Codice();
}
