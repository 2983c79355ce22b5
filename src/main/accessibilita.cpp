#include "main/accessibilita.h"

#include "main/ruolo_finestre.h"

#include <optional>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

// ---------------------------------------------------------------------------
// Drop-down lists

namespace {

const char* const ProprietaSceltaSeguita = "brelto_scelta_seguita";

// The item list of `lista` (what assistive technology reads as its child)
// has the chosen item, and only it, selected. The open list is left to the
// user's highlight.
void SegnaScelta(QComboBox* lista) {
  QAbstractItemView* v = lista->view();
  if (!v || !v->selectionModel() || v->isVisible()) return;
  const QModelIndex i = lista->model()->index(lista->currentIndex(), lista->modelColumn(), lista->rootModelIndex());
  // Asked again and again by a reader: only a change is made, and told.
  QItemSelectionModel* selezione = v->selectionModel();
  if (i.isValid() && selezione->selectedIndexes() != QModelIndexList{i})
    selezione->select(i, QItemSelectionModel::ClearAndSelect);
  else if (!i.isValid() && selezione->hasSelection())
    selezione->clearSelection();
}

void SeguiScelta(QComboBox* lista) {
  if (lista->property(ProprietaSceltaSeguita).toBool()) return;
  lista->setProperty(ProprietaSceltaSeguita, true);
  SegnaScelta(lista);
  QObject::connect(lista, &QComboBox::currentIndexChanged, lista, [lista] { SegnaScelta(lista); });
}

// A drop-down list as assistive technology reads it. The stock description
// names a list by its chosen item on some platforms (the label is then only
// a relation, which not every reader follows) and leaves the chosen item
// unselected in its item list until the list is opened once.
class ListaAccessibile : public QAccessibleWidget {
 public:
  explicit ListaAccessibile(QComboBox* lista) : QAccessibleWidget(lista, QAccessible::ComboBox) {
    SeguiScelta(lista);
  }

  // The name: the accessible name, else the label's text (QAccessibleWidget).
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value)
      return Lista()->isEditable() && Lista()->lineEdit() ? Lista()->lineEdit()->text() : Lista()->currentText();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Lista()->view() && Lista()->view()->isVisible();
    s.collapsed = !s.expanded;
    s.editable = Lista()->isEditable();
    return s;
  }

  // The list of the items, then the text of an editable list.
  int childCount() const override { return Modificabile() ? 2 : 1; }
  QAccessibleInterface* child(int i) const override {
    if (i == 0) {
      // The program may have shown an item without telling (signals blocked).
      SegnaScelta(Lista());
      return QAccessible::queryAccessibleInterface(Lista()->view());
    }
    if (i == 1 && Modificabile()) return QAccessible::queryAccessibleInterface(Lista()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    if (!c) return -1;
    if (c->object() == Lista()->view()) return 0;
    if (Modificabile() && c->object() == Lista()->lineEdit()) return 1;
    return -1;
  }

  // A disabled list offers nothing to open or press, as it takes no click.
  QStringList actionNames() const override {
    if (!Lista()->isEnabled()) return {};
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& azione) override {
    if (!Lista()->isEnabled()) return;
    if (azione == showMenuAction() || azione == pressAction()) {
      if (Lista()->view()->isVisible())
        Lista()->hidePopup();
      else
        Lista()->showPopup();
    } else {
      QAccessibleWidget::doAction(azione);
    }
  }

 private:
  QComboBox* Lista() const { return static_cast<QComboBox*>(widget()); }
  bool Modificabile() const { return Lista()->isEditable() && Lista()->lineEdit(); }
};

QAccessibleInterface* FabbricaAccessibili(const QString&, QObject* oggetto) {
  if (auto* lista = qobject_cast<QComboBox*>(oggetto)) return new ListaAccessibile(lista);
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The keyboard given back

namespace {

// The window a closed dialog has asked to make active, with its control:
// until it is, a dialog shown next comes from there.
struct InRestituzione {
  QPointer<QWidget> finestra, fuoco;
};
InRestituzione& Attesa() {
  static InRestituzione attesa;
  return attesa;
}

bool Utilizzabile(const QWidget* finestra) { return finestra && finestra->isVisible(); }

// The control the keyboard left for a menu bar (its menus used by keys),
// kept on the bar: the keyboard goes back there, not to the bar, once a
// window opened from a menu closes.
class LasciatoPerIMenu : public QObject {
 public:
  using QObject::QObject;
  QPointer<QWidget> controllo;
};

LasciatoPerIMenu* Lasciato(QMenuBar* barra) {
  for (QObject* figlio : barra->children())
    if (auto* l = dynamic_cast<LasciatoPerIMenu*>(figlio)) return l;
  return nullptr;
}

void SeguiIMenu(QWidget* prima, QWidget* ora) {
  auto* barra = qobject_cast<QMenuBar*>(ora);
  if (!barra || !prima || qobject_cast<QMenuBar*>(prima) || prima->window() != barra->window()) return;
  LasciatoPerIMenu* l = Lasciato(barra);
  if (!l) l = new LasciatoPerIMenu(barra);
  l->controllo = prima;
}

// The control that has the keyboard, as the place to give it back to: the
// one left for the menu bar rather than the bar.
QWidget* ControlloAttuale() {
  QWidget* fuoco = QApplication::focusWidget();
  if (auto* barra = qobject_cast<QMenuBar*>(fuoco)) {
    LasciatoPerIMenu* l = Lasciato(barra);
    return l ? l->controllo.data() : nullptr;
  }
  return fuoco;
}

}  // namespace

RitornoFuoco::RitornoFuoco(QWidget* ripiego) {
  QWidget* attiva = QApplication::activeWindow();
  if (Utilizzabile(attiva)) {
    finestra_ = attiva;
    fuoco_ = ControlloAttuale();
  } else if (Utilizzabile(Attesa().finestra)) {
    finestra_ = Attesa().finestra;
    fuoco_ = Attesa().fuoco;
  } else if (ripiego && Utilizzabile(ripiego->window())) {
    finestra_ = ripiego->window();
    fuoco_ = finestra_->focusWidget();
  }
}

void RitornoFuoco::Restituisci(const QWidget* chiusa) {
  if (fatto_) return;
  fatto_ = true;
  QWidget* finestra = finestra_;
  if (!Utilizzabile(finestra) || finestra == chiusa) return;
  // The user went to another window meanwhile: it keeps the keyboard.
  QWidget* attiva = QApplication::activeWindow();
  if (attiva && attiva != finestra && attiva != chiusa && attiva->isVisible()) return;
  finestra->activateWindow();
  QWidget* fuoco = fuoco_;
  if (fuoco && fuoco->window() == finestra && fuoco->isVisible() && fuoco->isEnabled())
    fuoco->setFocus(Qt::ActiveWindowFocusReason);
  Attesa() = {finestra, fuoco};
}

namespace {

// Where a shown dialog came from, kept on it until it is closed.
class Provenienza : public QObject {
 public:
  explicit Provenienza(QWidget* finestra) : QObject(finestra) {}
  ~Provenienza() override { Dimentica(); }
  void Registra(QWidget* finestra) {
    Dimentica();
    ritorno_.emplace(finestra->parentWidget());
    // Shown again while it is still the active window: it comes from nowhere else.
    if (ritorno_->Finestra() == finestra) Dimentica();
  }
  void Restituisci(const QWidget* chiusa) {
    if (ritorno_) ritorno_->Restituisci(chiusa);
    ritorno_.reset();
  }

 private:
  void Dimentica() {
    if (ritorno_) ritorno_->Annulla();
    ritorno_.reset();
  }
  std::optional<RitornoFuoco> ritorno_;
};

const char* const ProprietaChiusaDaEsc = "brelto_chiusa_da_esc";

// Escape on a secondary window that has said it closes by it (ChiusaDaEsc)
// and that nothing in it has used (an open list or menu, a cell being
// edited, a row editor of the window take it first), nor the window itself,
// closes the window as its title bar's button does. In every other window
// the key goes on as it came: to the controls, a dialog's to its Cancel.
// While a popup is open the keyboard is the popup's. Held down, the key
// closes one window, not the one under it too.
bool ChiudiConEsc(QWidget* finestra, QKeyEvent* tasto) {
  if (tasto->key() != Qt::Key_Escape || (tasto->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
      tasto->isAutoRepeat() || !SiChiudeDaEsc(finestra) || QApplication::activePopupWidget())
    return false;
  // The window's own handling first (QObject::event is public).
  static_cast<QObject*>(finestra)->event(tasto);
  if (!tasto->isAccepted()) {
    finestra->close();
    tasto->accept();
  }
  return true;
}

class Sorveglianza : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    const QEvent::Type tipo = evento->type();
    if ((tipo != QEvent::Show && tipo != QEvent::Hide && tipo != QEvent::ActivationChange &&
         tipo != QEvent::KeyPress) ||
        !oggetto->isWidgetType())
      return false;
    auto* w = static_cast<QWidget*>(oggetto);
    if (!w->isWindow()) return false;
    // A key press reaches the window when no control of it has used it.
    if (tipo == QEvent::KeyPress) return ChiudiConEsc(w, static_cast<QKeyEvent*>(evento));
    if (tipo == QEvent::ActivationChange) {
      // The window asked back is active: the wait is over.
      if (w->isActiveWindow() && Attesa().finestra == w) Attesa() = {};
      return false;
    }
    if (evento->spontaneous()) return false;
    Provenienza* provenienza = nullptr;
    for (QObject* figlio : w->children())
      if ((provenienza = dynamic_cast<Provenienza*>(figlio))) break;
    if (tipo == QEvent::Show) {
      if (!FinestraSecondaria(w)) return false;
      if (!provenienza) provenienza = new Provenienza(w);
      provenienza->Registra(w);
    } else if (provenienza) {
      provenienza->Restituisci(w);
    }
    return false;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Names and descriptions

void SoloLettura(QPlainTextEdit* testo) {
  testo->setReadOnly(true);
  testo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ImpostaNomeAccessibile(QWidget* controllo, const QString& nome) {
  if (controllo && controllo->accessibleName() != nome) controllo->setAccessibleName(nome);
}

void ImpostaDescrizioneAccessibile(QWidget* controllo, const QString& descrizione) {
  if (controllo && controllo->accessibleDescription() != descrizione) controllo->setAccessibleDescription(descrizione);
}

// ---------------------------------------------------------------------------
// Hidden windows filled in silence

namespace {

int silenzi = 0;
QAccessible::UpdateHandler gestoreFuoriSilenzio = nullptr;

// A change of what a control holds, in a window that does not show.
bool DaTacere(const QAccessibleEvent* e) {
  switch (e->type()) {
    case QAccessible::ValueChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
      break;
    default:
      return false;
  }
  const auto* w = qobject_cast<const QWidget*>(e->object());
  return w && !w->window()->isVisible();
}

void InSilenzio(QAccessibleEvent* e) {
  if (DaTacere(e)) return;
  if (gestoreFuoriSilenzio) {
    gestoreFuoriSilenzio(e);
    return;
  }
  // The platform's own delivery, as without a handler. A table's change has
  // been applied to its cells already, on the way in: a second application
  // of rows moved would move them again, a reset only empties what is
  // already empty.
  if (e->type() == QAccessible::TableModelChanged)
    static_cast<QAccessibleTableModelChangeEvent*>(e)->setModelChangeType(QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(e);
  QAccessible::installUpdateHandler(&InSilenzio);
}

}  // namespace

SilenzioFinestreNascoste::SilenzioFinestreNascoste() {
  if (silenzi++ == 0) gestoreFuoriSilenzio = QAccessible::installUpdateHandler(&InSilenzio);
}

SilenzioFinestreNascoste::~SilenzioFinestreNascoste() {
  if (--silenzi == 0) QAccessible::installUpdateHandler(gestoreFuoriSilenzio);
}

// ---------------------------------------------------------------------------

void ChiusaDaEsc(QWidget* finestra) {
  if (finestra) finestra->setProperty(ProprietaChiusaDaEsc, true);
}

bool SiChiudeDaEsc(const QWidget* finestra) {
  return finestra && FinestraSecondaria(finestra) && !qobject_cast<const QDialog*>(finestra) &&
         finestra->property(ProprietaChiusaDaEsc).toBool();
}

void AttivaAccessibilita() {
  static bool attivata = false;
  if (attivata || !qApp) return;
  attivata = true;
  // Tried before the stock descriptions, which the application installed first.
  QAccessible::installFactory(&FabbricaAccessibili);
  qApp->installEventFilter(new Sorveglianza(qApp));
  QObject::connect(qApp, &QApplication::focusChanged, qApp, &SeguiIMenu);
}
