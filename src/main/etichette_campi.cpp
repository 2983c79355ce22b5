#include "main/etichette_campi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>

namespace {

// Set on the lists named here: only these are answered by the interface below.
constexpr const char* ProprietaListaNominata = "brelto_lista_nominata";

// A drop-down list as assistive technology meets it: its name is the one
// given (its label), its value the chosen item, its child the list of items;
// it opens and is pressed like the platform's own.
class ListaNominata : public QAccessibleWidget {
 public:
  explicit ListaNominata(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Lista()->currentText();
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int i) const override {
    return i == 0 ? QAccessible::queryAccessibleInterface(Lista()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    return c && c->object() == Lista()->view() ? 0 : -1;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& azione) override {
    if (azione == showMenuAction() || azione == pressAction())
      Lista()->showPopup();
    else
      QAccessibleWidget::doAction(azione);
  }

 private:
  QComboBox* Lista() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* FabbricaListe(const QString& classe, QObject* oggetto) {
  if (classe != QLatin1String("QComboBox") || !oggetto || !oggetto->property(ProprietaListaNominata).toBool())
    return nullptr;
  return new ListaNominata(static_cast<QComboBox*>(oggetto));
}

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
  if (auto* lista = qobject_cast<QComboBox*>(campo)) {
    NominaLista(lista, nome);
  } else if (qobject_cast<QAbstractItemView*>(campo) || etichetta->text().contains(QLatin1Char('\n'))) {
    // A view is described without its label, and a name on two lines is
    // read as two: the label's text on one line is the name.
    campo->setAccessibleName(nome);
  }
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

void NominaLista(QComboBox* lista, const QString& nome) {
  static const bool installata = [] {
    QAccessible::installFactory(&FabbricaListe);
    return true;
  }();
  (void)installata;
  lista->setAccessibleName(nome);
  if (lista->property(ProprietaListaNominata).toBool()) return;
  lista->setProperty(ProprietaListaNominata, true);
  // The platform's interface, made when the list was filled, goes: the
  // next one asked for is ours.
  if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(lista))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

void CollegaEtichetteCampi(QWidget* pagina) {
  QList<QWidget*> contenitori = pagina->findChildren<QWidget*>();
  contenitori.prepend(pagina);
  for (QWidget* w : contenitori)
    if (w->layout()) CollegaNelLayout(w->layout());
}
