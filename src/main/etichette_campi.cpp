#include "main/etichette_campi.h"

#include "main/accessibilita.h"
#include "main/ruolo_finestre.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QStackedWidget>

namespace {

// The label's text as a name: without its access key mark, on one line.
QString SuUnaRiga(QString testo) {
  return testo.remove(QLatin1Char('&')).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// A text a screen reader would read as more than one line.
bool SuPiuRighe(const QString& testo) {
  return std::any_of(testo.begin(), testo.end(), [](QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
  });
}

// The text a control shows as its own name: a label's text, a button's or a
// check box's caption, a group's title; none for the others.
QString Didascalia(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return {};
}

QString NomeDa(const QWidget* fonte) { return SuUnaRiga(Didascalia(fonte)); }

// The name a screen reader reads for `w` as Qt makes it.
QString NomeAccessibile(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name) : QString();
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

// A text of a field taken from a label (or from the control's own caption,
// `fonte` the control itself), which follows that text: the page may change
// the text afterwards (a unit by firmware, a new
// configuration, a value shown beside the field). A label says nothing when
// its text is set, so the field's text is brought up to date whenever the
// label is drawn or shown and whenever its field takes the focus, before the
// focus is told: no one sees or hears the label's old text after the new one
// is there. A text that someone else has given the field since is left alone.
//
// As a name, the group's caption joins the label's text when `gruppo` is
// given (a label that repeats in its page); as a description, the label's
// text is all.
class TestoDaEtichetta : public QObject {
 public:
  enum class Tipo { Nome, Descrizione };

  TestoDaEtichetta(QWidget* etichetta, QWidget* campo, Tipo tipo, QGroupBox* gruppo = nullptr)
      : QObject(etichetta), etichetta_(etichetta), campo_(campo), gruppo_(gruppo), tipo_(tipo) {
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
  QString Attuale() const {
    return tipo_ == Tipo::Nome ? campo_->accessibleName() : campo_->accessibleDescription();
  }
  void Aggiorna() {
    if (!etichetta_ || !campo_ || Attuale() != dato_) return;
    QString testo = NomeDa(etichetta_);
    if (gruppo_ && !SuUnaRiga(gruppo_->title()).isEmpty())
      testo += QStringLiteral(" (") + SuUnaRiga(gruppo_->title()) + QLatin1Char(')');
    if (testo == dato_) return;
    dato_ = testo;
    if (tipo_ == Tipo::Nome)
      ImpostaNomeAccessibile(campo_, testo);
    else
      ImpostaDescrizioneAccessibile(campo_, testo);
  }

  QPointer<QWidget> etichetta_;
  QPointer<QWidget> campo_;
  QPointer<QGroupBox> gruppo_;
  Tipo tipo_;
  QString dato_;  // the text last given
};

// A label and the field it names, found in a layout.
struct Coppia {
  QLabel* etichetta;
  QWidget* campo;
};

// `gruppo`: the group whose caption tells the field from another of its page
// named by the same text.
void Collega(QLabel* etichetta, QWidget* campo, QGroupBox* gruppo) {
  etichetta->setBuddy(campo);
  if (!campo->accessibleName().isEmpty()) return;
  // A list is named by its label (not by its chosen item); a view is
  // described without its label, and a name on two lines is read as two:
  // these take the label's text, on one line, as their name, as does a
  // field that takes its group's caption too. The others are named by their
  // label's text as it is at every reading.
  if (gruppo || qobject_cast<QComboBox*>(campo) || qobject_cast<QAbstractItemView*>(campo) ||
      etichetta->text().contains(QLatin1Char('\n')))
    new TestoDaEtichetta(etichetta, campo, TestoDaEtichetta::Tipo::Nome, gruppo);
}

void CercaNelLayout(QLayout* layout, std::vector<Coppia>& coppie) {
  auto aggiungi = [&coppie](QLabel* e, QWidget* c) {
    if (e && c) coppie.push_back({e, c});
  };
  if (auto* g = qobject_cast<QGridLayout*>(layout)) {
    for (int i = 0; i < g->count(); ++i) {
      QLabel* e = EtichettaSenzaCampo(g->itemAt(i));
      if (!e) continue;
      int riga = 0, colonna = 0, righe = 0, colonne = 0;
      g->getItemPosition(i, &riga, &colonna, &righe, &colonne);
      aggiungi(e, CampoDi(g->itemAtPosition(riga, colonna + colonne)));
    }
  } else if (auto* f = qobject_cast<QFormLayout*>(layout)) {
    for (int r = 0; r < f->rowCount(); ++r)
      aggiungi(EtichettaSenzaCampo(f->itemAt(r, QFormLayout::LabelRole)), CampoDi(f->itemAt(r, QFormLayout::FieldRole)));
  } else if (qobject_cast<QBoxLayout*>(layout)) {
    for (int i = 0; i + 1 < layout->count(); ++i)
      aggiungi(EtichettaSenzaCampo(layout->itemAt(i)), CampoDi(layout->itemAt(i + 1)));
  }
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* figlio = layout->itemAt(i)->layout()) CercaNelLayout(figlio, coppie);
}

// The part of `radice` whose controls are seen together: the page of a stack
// of pages (the tabs of a window) that holds `w`, else `radice` itself.
QWidget* Pagina(QWidget* w, QWidget* radice) {
  for (QWidget* p = w; p && p != radice; p = p->parentWidget())
    if (qobject_cast<QStackedWidget*>(p->parentWidget())) return p;
  return radice;
}

// The group box around `campo` inside `pagina`, with a caption.
QGroupBox* GruppoDi(QWidget* campo, QWidget* pagina) {
  for (QWidget* p = campo->parentWidget(); p && p != pagina; p = p->parentWidget())
    if (auto* g = qobject_cast<QGroupBox*>(p); g && !SuUnaRiga(g->title()).isEmpty()) return g;
  return nullptr;
}

// The binding of every window, the first time it is shown: by then its
// layout is built.
class CollegamentoAllaMostra : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    if (evento->type() != QEvent::Show || !oggetto->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(oggetto);
    if (!FinestraDelProgramma(w) || w->property(ProprietaCollegata).toBool()) return false;
    w->setProperty(ProprietaCollegata, true);
    CollegaEtichetteCampi(w);
    return false;
  }
  static constexpr const char* ProprietaCollegata = "brelto_etichette_collegate";
};

}  // namespace

void CollegaEtichetteCampi(QWidget* pagina) {
  QList<QWidget*> contenitori = pagina->findChildren<QWidget*>();
  contenitori.prepend(pagina);
  std::vector<Coppia> coppie;
  for (QWidget* w : contenitori)
    if (w->layout()) CercaNelLayout(w->layout(), coppie);
  // Labels that name a field already (bound before, by their window or by
  // their form layout), and how many labels of each text name a field in
  // each page, those and the ones about to be bound.
  std::vector<Coppia> legate;
  for (QLabel* l : pagina->findChildren<QLabel*>())
    if (l->buddy()) legate.push_back({l, l->buddy()});
  std::map<std::pair<QWidget*, QString>, int> testi;
  for (const auto* elenco : {&legate, &coppie})
    for (const Coppia& c : *elenco) ++testi[{Pagina(c.etichetta, pagina), NomeDa(c.etichetta)}];
  auto gruppo = [&](const Coppia& c) -> QGroupBox* {
    QWidget* p = Pagina(c.etichetta, pagina);
    return testi[{p, NomeDa(c.etichetta)}] > 1 ? GruppoDi(c.campo, p) : nullptr;
  };
  for (const Coppia& c : coppie) {
    if (c.etichetta->buddy()) continue;  // two fields beside one label: the first
    Collega(c.etichetta, c.campo, gruppo(c));
  }
  // A field named by a label of its own binding takes the group's caption
  // too, and a label on two lines on one.
  for (const Coppia& c : legate) {
    QGroupBox* g = gruppo(c);
    if ((g || SuPiuRighe(c.etichetta->text())) && c.campo->accessibleName().isEmpty())
      new TestoDaEtichetta(c.etichetta, c.campo, TestoDaEtichetta::Tipo::Nome, g);
  }
  // Every name is one line: a control named by a caption of its own that
  // runs on more lines (a label, a check box, a group) is named by it on one,
  // its caption shown as it is.
  for (QWidget* w : contenitori)
    if (w->accessibleName().isEmpty() && SuPiuRighe(Didascalia(w)) && SuPiuRighe(NomeAccessibile(w)))
      new TestoDaEtichetta(w, w, TestoDaEtichetta::Tipo::Nome);
}

void DescriviConEtichetta(QWidget* campo, QLabel* etichetta) {
  if (campo && etichetta) new TestoDaEtichetta(etichetta, campo, TestoDaEtichetta::Tipo::Descrizione);
}

void AttivaEtichetteCampi() {
  static bool attivata = false;
  if (attivata || !qApp) return;
  attivata = true;
  qApp->installEventFilter(new CollegamentoAllaMostra(qApp));
}
