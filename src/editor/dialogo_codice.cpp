#include "editor/dialogo_codice.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>

#include "editor/form_nuove_voci.h"

std::function<int(FormNuovaPassword&)> EseguiDialogoCodice = [](FormNuovaPassword& d) { return d.Mostra(); };

std::optional<std::string> ChiediNuovoCodice(QWidget* genitore, int modo, int elemento, const QString& titolo,
                                             const QString& etichetta1, const QString& etichetta2) {
  FormNuovaPassword d(genitore);
  d.setWindowTitle(titolo);
  d.L_gp_ins()->setText(etichetta1);
  d.L_gp_cnf()->setText(etichetta2);
  d.ImpostaModo(modo, elemento);
  if (EseguiDialogoCodice(d) != QDialog::Accepted) return std::nullopt;
  return d.Codice();
}

QLabel* EtichettaLampeggiante(const char* nome, QWidget* genitore) {
  auto* l = new QLabel(genitore);
  l->setObjectName(QString::fromLatin1(nome));
  l->setStyleSheet(QStringLiteral("color: red"));
  auto* t = new QTimer(l);
  QObject::connect(t, &QTimer::timeout, l, [l] {
    const bool rosso = l->styleSheet() == QLatin1String("color: red");
    l->setStyleSheet(rosso ? QStringLiteral("color: transparent") : QStringLiteral("color: red"));
  });
  t->start(500);
  return l;
}
