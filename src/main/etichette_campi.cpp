#include "main/etichette_campi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>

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

// A name given from a label, which follows the label's text: the page may
// change the text afterwards (a unit by firmware, a new configuration). A
// label says nothing when its text is set, so the name is brought up to date
// whenever the label is drawn or shown and whenever its field takes the
// focus, before the focus is told: no one sees or hears the label's old text
// after the new one is there. A name that someone else has given the field
// since is left alone.
class NomeDaEtichetta : public QObject {
 public:
  NomeDaEtichetta(QLabel* etichetta, QWidget* campo) : QObject(etichetta), etichetta_(etichetta), campo_(campo) {
    Aggiorna();
    etichetta->installEventFilter(this);
    campo->installEventFilter(this);
  }

  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    const QEvent::Type t = evento->type();
    if ((oggetto == etichetta_ && (t == QEvent::Paint || t == QEvent::Show)) ||
        (oggetto == campo_ && t == QEvent::FocusIn))
      Aggiorna();
    return false;
  }

 private:
  void Aggiorna() {
    if (!etichetta_ || !campo_ || campo_->accessibleName() != dato_) return;
    const QString nome = NomeDa(etichetta_);
    if (nome == dato_) return;
    dato_ = nome;
    campo_->setAccessibleName(nome);
  }

  QPointer<QLabel> etichetta_;
  QPointer<QWidget> campo_;
  QString dato_;  // the name last given
};

void Collega(QLabel* etichetta, QWidget* campo) {
  if (!etichetta || !campo) return;
  etichetta->setBuddy(campo);
  if (!campo->accessibleName().isEmpty()) return;
  // A list is named by its label (not by its chosen item); a view is
  // described without its label, and a name on two lines is read as two:
  // these take the label's text, on one line, as their name. The others
  // are named by their label's text as it is at every reading.
  if (qobject_cast<QComboBox*>(campo) || qobject_cast<QAbstractItemView*>(campo) ||
      etichetta->text().contains(QLatin1Char('\n')))
    new NomeDaEtichetta(etichetta, campo);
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
