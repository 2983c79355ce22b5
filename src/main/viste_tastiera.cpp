#include "main/viste_tastiera.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeView>

namespace {

// ---------------------------------------------------------------------------
// Views of rows and of cells

// What is heard of an item of the view.
enum class Unita { Riga, Cella };

// The model as the view shows it: on a view of cells, each cell is named
// whole for a screen reader (AccessibleTextRole). On a view of rows each cell
// is named by its own text, without the blanks that align it: a screen
// reader reads the row reached itself, each value once, and says the
// column's title as it sees fit (Orca as the keyboard goes to another
// column); a row named whole in its current cell would be said twice, the
// second time without titles.
class ProxyAscolto : public QIdentityProxyModel {
 public:
  ProxyAscolto(QAbstractItemView* vista, Unita unita) : QIdentityProxyModel(vista), vista_(vista), unita_(unita) {}

  QVariant data(const QModelIndex& indice, int ruolo) const override {
    if (ruolo == Qt::AccessibleTextRole && indice.isValid())
      return unita_ == Unita::Cella ? TestoCella(indice) : Testo(indice, Qt::DisplayRole);
    return QIdentityProxyModel::data(indice, ruolo);
  }

  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    if (oggetto != vista_ || evento->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
    // A view with no current item makes its first one current as it takes
    // the keyboard (but from a click, which makes its own): quietly here, so
    // that it is heard after the view, not before it.
    if (!vista_->currentIndex().isValid() && motivo != Qt::MouseFocusReason && vista_->selectionModel()) {
      const QModelIndex primo = PrimoIndice();
      if (primo.isValid()) {
        const QSignalBlocker zitto(vista_->selectionModel());
        vista_->selectionModel()->setCurrentIndex(primo, QItemSelectionModel::NoUpdate);
      }
    }
    // The view is heard as it takes the keyboard (by Tab, or back from
    // another window); then its item: once, though a dialog being shown
    // tells its control twice (before and as its window becomes active). A
    // popup gives the keyboard back silently: its own closing tells the item.
    if (motivo == Qt::PopupFocusReason) return false;
    const unsigned numero = ++prese_;
    // Run by the view (the proxy is its child), as the view's own calls are.
    QMetaObject::invokeMethod(
        vista_,
        [this, numero] {
          if (numero == prese_) AnnunciaCorrente(vista_);
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  // The first item shown: the first row's cell of the first shown column.
  QModelIndex PrimoIndice() const {
    if (rowCount() == 0) return {};
    const QHeaderView* testata = Testata();
    for (int v = 0; v < columnCount(); ++v) {
      const int c = testata ? testata->logicalIndex(v) : v;
      if (c >= 0 && !(testata && testata->isSectionHidden(c))) return index(0, c);
    }
    return {};
  }
  const QHeaderView* Testata() const {
    if (auto* t = qobject_cast<const QTreeView*>(vista_)) return t->header();
    if (auto* t = qobject_cast<const QTableView*>(vista_)) return t->horizontalHeader();
    return nullptr;
  }
  QString Testo(const QModelIndex& indice, int ruolo) const {
    return QIdentityProxyModel::data(indice, ruolo).toString().simplified();
  }
  // The cell's lines, then its hint.
  QString TestoCella(const QModelIndex& indice) const {
    QStringList testi;
    for (const QString& riga : QIdentityProxyModel::data(indice, Qt::DisplayRole).toString().split(QLatin1Char('\n')))
      if (!riga.simplified().isEmpty()) testi << riga.simplified();
    const QString hint = Testo(indice, Qt::ToolTipRole);
    if (!hint.isEmpty()) testi << hint;
    return testi.join(QStringLiteral(", "));
  }

  QAbstractItemView* vista_;
  Unita unita_;
  // The times the view took the keyboard: the last one is heard.
  unsigned prese_ = 0;
};

void Ascolta(QAbstractItemView* vista, Unita unita) {
  if (!vista || !vista->model() || dynamic_cast<ProxyAscolto*>(vista->model())) return;
  auto* proxy = new ProxyAscolto(vista, unita);
  proxy->setSourceModel(vista->model());
  vista->setModel(proxy);
  vista->installEventFilter(proxy);
}

// ---------------------------------------------------------------------------
// Popups

void Mostra(QAbstractItemView* vista, QMenu* menu, const QPoint& globale, bool daTastiera) {
  if (!vista || !menu || menu->isVisible()) return;
  // Closed, the menu has given the keyboard back; the command it ran (which
  // may change the item) has run when the item is told.
  QObject::connect(
      menu, &QMenu::aboutToHide, vista,
      [v = QPointer<QAbstractItemView>(vista)] {
        QMetaObject::invokeMethod(
            v.data(), [v] { AnnunciaCorrente(v.data()); }, Qt::QueuedConnection);
      },
      Qt::SingleShotConnection);
  menu->popup(globale);
  if (!daTastiera) return;
  for (QAction* a : menu->actions())
    if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
      menu->setActiveAction(a);
      break;
    }
}

bool TastoMenu(const QKeyEvent& tasto) {
  const Qt::KeyboardModifiers m = tasto.modifiers() & ~Qt::KeypadModifier;
  return (tasto.key() == Qt::Key_Menu && m == Qt::NoModifier) || (tasto.key() == Qt::Key_F10 && m == Qt::ShiftModifier);
}

class MenuTastiera : public QObject {
 public:
  MenuTastiera(QAbstractItemView* vista, std::function<QMenu*(const QModelIndex&)> menuDi)
      : QObject(vista), vista_(vista), menuDi_(std::move(menuDi)) {
    vista->installEventFilter(this);
  }

  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    if (oggetto != vista_) return false;
    const bool tasto = evento->type() == QEvent::KeyPress && TastoMenu(*static_cast<QKeyEvent*>(evento));
    const bool richiesta = evento->type() == QEvent::ContextMenu &&
                           static_cast<QContextMenuEvent*>(evento)->reason() != QContextMenuEvent::Mouse;
    if (!tasto && !richiesta) return false;
    evento->accept();
    Apri();
    return true;
  }

 private:
  void Apri() {
    const QModelIndex i = vista_->currentIndex();
    if (!i.isValid() || !menuDi_) return;
    QMenu* m = menuDi_(i);
    // The menu key may also come as a keyboard request: one popup at a time.
    if (!m || m->isVisible()) return;
    vista_->scrollTo(i);
    const QRect cella = vista_->visualRect(i);
    Mostra(vista_, m, vista_->viewport()->mapToGlobal(cella.isEmpty() ? QPoint(0, 0) : cella.center()), true);
  }

  QAbstractItemView* vista_;
  std::function<QMenu*(const QModelIndex&)> menuDi_;
};

}  // namespace

void MenuDaTastiera(QAbstractItemView* vista, std::function<QMenu*(const QModelIndex& corrente)> menuDi) {
  if (vista) new MenuTastiera(vista, std::move(menuDi));
}

void MostraMenuVista(QAbstractItemView* vista, QMenu* menu, const QPoint& globale) {
  Mostra(vista, menu, globale, false);
}

void AnnunciaCorrente(QAbstractItemView* vista) {
  if (!vista || !vista->hasFocus()) return;
  const QModelIndex i = vista->currentIndex();
  if (!i.isValid()) return;
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* tabella = QAccessible::queryAccessibleInterface(vista);
  QAccessibleTableInterface* celle = tabella ? tabella->tableInterface() : nullptr;
  QAccessibleInterface* cella = celle ? celle->cellAt(i.row(), i.column()) : nullptr;
  if (!cella) return;
  QAccessibleEvent evento(vista, QAccessible::Focus);
  evento.setChild(tabella->indexOfChild(cella));
  QAccessible::updateAccessibility(&evento);
}

void AnnunciaRighe(QAbstractItemView* vista) { Ascolta(vista, Unita::Riga); }

void AnnunciaCelle(QAbstractItemView* vista) { Ascolta(vista, Unita::Cella); }

bool AnnunciaIntero(const QAbstractItemView* vista) {
  return vista && dynamic_cast<const ProxyAscolto*>(vista->model());
}
