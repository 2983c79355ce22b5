#include "main/etichette_campi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>

namespace {

// The label's text as a name: without its access key mark, on one line.
QString NomeDa(const QLabel* etichetta) {
  return etichetta->text().remove(QLatin1Char('&')).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// The control a label beside `voce` names: the item's own control, or the
// first control of its row of controls; none for a button or a box of controls.
QWidget* CampoDi(QLayoutItem* voce) {
  if (!voce) return nullptr;
  if (QWidget* w = voce->widget()) {
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || !(w->focusPolicy() & Qt::TabFocus))
      return nullptr;
    return w;
  }
  if (QLayout* l = voce->layout()) {
    for (int i = 0; i < l->count(); ++i)
      if (QWidget* w = l->itemAt(i)->widget(); w && (w->focusPolicy() & Qt::TabFocus)) return CampoDi(l->itemAt(i));
  }
  return nullptr;
}

QLabel* EtichettaSenzaCampo(QLayoutItem* voce) {
  auto* l = voce ? qobject_cast<QLabel*>(voce->widget()) : nullptr;
  return l && !l->buddy() && !l->text().trimmed().isEmpty() ? l : nullptr;
}

void Collega(QLabel* etichetta, QWidget* campo) {
  if (!etichetta || !campo) return;
  etichetta->setBuddy(campo);
  if (!campo->accessibleName().isEmpty()) return;
  const QString nome = NomeDa(etichetta);
  // A list is named by its label, never by its chosen item; a view is
  // described without its label, and a name on two lines is read as two:
  // the label's text on one line is the name.
  if (qobject_cast<QComboBox*>(campo) || qobject_cast<QAbstractItemView*>(campo) ||
      etichetta->text().contains(QLatin1Char('\n')))
    campo->setAccessibleName(nome);
}

void CollegaNelLayout(QLayout* layout) {
  if (auto* g = qobject_cast<QGridLayout*>(layout)) {
    for (int i = 0; i < g->count(); ++i) {
      QLabel* e = EtichettaSenzaCampo(g->itemAt(i));
      if (!e) continue;
      int riga = 0, colonna = 0, righe = 0, colonne = 0;
      g->getItemPosition(i, &riga, &colonna, &righe, &colonne);
      Collega(e, CampoDi(g->itemAtPosition(riga, colonna + colonne)));
    }
  } else if (auto* f = qobject_cast<QFormLayout*>(layout)) {
    for (int r = 0; r < f->rowCount(); ++r)
      Collega(EtichettaSenzaCampo(f->itemAt(r, QFormLayout::LabelRole)), CampoDi(f->itemAt(r, QFormLayout::FieldRole)));
  } else if (qobject_cast<QBoxLayout*>(layout)) {
    for (int i = 0; i + 1 < layout->count(); ++i)
      Collega(EtichettaSenzaCampo(layout->itemAt(i)), CampoDi(layout->itemAt(i + 1)));
  }
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* figlio = layout->itemAt(i)->layout()) CollegaNelLayout(figlio);
}

}  // namespace

void CollegaEtichetteCampi(QWidget* pagina) {
  QList<QWidget*> contenitori = pagina->findChildren<QWidget*>();
  contenitori.prepend(pagina);
  for (QWidget* w : contenitori)
    if (w->layout()) CollegaNelLayout(w->layout());
}
