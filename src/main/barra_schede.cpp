/*
 * Gives the tab bar assistive-technology children of its own. Each tab gets an interface made the
 * first time it is asked for, registered with Qt's accessibility and kept by id until the bar's
 * interface is destroyed. The stock widget children, the scroll buttons, come after the tabs. A
 * factory, installed once by the first bar built, gives that interface to every object whose class
 * name is BarraSchede. A tab's press action goes through GiraDellUtente, so it is the same turn as
 * the user's.
 */
#include "main/barra_schede.h"

#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace {

// One tab of the bar, as the stock bar describes it, pressed as the user
// turns to it.
class SchedaAccessibile : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The bar is held by a QPointer, so a tab interface that outlives its bar reports itself invalid
  // instead of reaching a deleted widget; the index is fixed when the interface is made.
  SchedaAccessibile(BarraSchede* barra, int indice) : barra_(barra), indice_(indice) {}

  // Only the action interface is offered; any other cast gives null.
  void* interface_cast(QAccessible::InterfaceType tipo) override {
    return tipo == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  // A tab interface made for index 4, after the bar drops to 3 tabs, stays registered but reports
  // invalid here.
  bool isValid() const override { return barra_ && indice_ < barra_->count(); }
  // No QObject stands behind a tab; BarraAccessibile::indexOfChild relies on this to tell tabs
  // from the widget's real children.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Barra() ? Barra()->window() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(barra_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name: {
        const QString nome = barra_->accessibleTabName(indice_);
        // Without an accessible tab name, the text is used with its ampersands removed: "&Stati"
        // is read as "Stati".
        return nome.isEmpty() ? QString(barra_->tabText(indice_)).remove(QLatin1Char('&')) : nome;
      }
      case QAccessible::Description: return barra_->tabToolTip(indice_);
      case QAccessible::Help: return barra_->tabWhatsThis(indice_);
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    // The tab starts from the bar's own state, so a disabled or hidden bar passes that on to each
    // tab.
    s = Barra()->state();
    const bool corrente = indice_ == barra_->currentIndex();
    s.focused = corrente && barra_->hasFocus();
    s.selectable = true;
    s.selected = corrente;
    // A tab scrolled out of the bar's rectangle counts as offscreen even while it is visible.
    if (!barra_->isTabVisible(indice_) || !barra_->tabRect(indice_).intersects(barra_->rect())) s.offscreen = true;
    if (!barra_->isTabVisible(indice_)) s.invisible = true;
    if (!barra_->isTabEnabled(indice_)) s.disabled = true;
    return s;
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = barra_->tabRect(indice_);
    // tabRect is in the bar's coordinates; accessibility wants screen coordinates.
    return {barra_->mapToGlobal(r.topLeft()), r.size()};
  }

  QStringList actionNames() const override { return Premibile() ? QStringList{pressAction()} : QStringList{}; }
  void doAction(const QString& azione) override {
    // The press is refused for a disabled or hidden tab, the same test that decides whether the
    // action is listed at all.
    if (azione == pressAction() && Premibile()) barra_->GiraDellUtente(indice_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QAccessibleInterface* Barra() const { return parent(); }
  bool Premibile() const {
    return isValid() && barra_->isEnabled() && barra_->isTabEnabled(indice_) && barra_->isTabVisible(indice_);
  }

  QPointer<BarraSchede> barra_;
  int indice_;
};

// The bar: a page tab list named by its current tab, its tabs then its
// scroll buttons as children. The tabs' interfaces live as long as it does.
class BarraAccessibile : public QAccessibleWidget {
 public:
  explicit BarraAccessibile(BarraSchede* barra) : QAccessibleWidget(barra, QAccessible::PageTabList) {}
  // Ids left at zero were never registered; only the made interfaces are deleted.
  ~BarraAccessibile() override {
    for (QAccessible::Id id : schede_)
      if (id) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text t) const override {
    // The current tab's name is lent to the bar only when the bar has no accessible name of its
    // own.
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
    QAccessibleInterface* corrente = child(Barra()->currentIndex());
    return corrente ? corrente->text(t) : QString();
  }

  int childCount() const override { return Barra()->count() + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int indice) const override {
    const int n = Barra()->count();
    if (indice < 0) return nullptr;
    // Indices past the tabs are the widget's own children, shifted by the tab count: with 3 tabs,
    // child 3 is widget child 0.
    if (indice >= n) return QAccessibleWidget::child(indice - n);
    // The id list grows on demand and never shrinks; new slots stay 0 until their tab is asked
    // for.
    if (schede_.size() < static_cast<std::size_t>(n)) schede_.resize(static_cast<std::size_t>(n), 0);
    QAccessible::Id& id = schede_[static_cast<std::size_t>(indice)];
    if (!id) id = QAccessible::registerAccessibleInterface(new SchedaAccessibile(Barra(), indice));
    return QAccessible::accessibleInterface(id);
  }
  int indexOfChild(const QAccessibleInterface* figlio) const override {
    if (!figlio) return -1;
    // Widget children have an object; a tab has none, so it is found by its registered id.
    if (figlio->object()) {
      const int i = QAccessibleWidget::indexOfChild(figlio);
      return i < 0 ? -1 : Barra()->count() + i;
    }
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(figlio));
    for (std::size_t i = 0; i < schede_.size() && static_cast<int>(i) < Barra()->count(); ++i)
      if (schede_[i] == id) return static_cast<int>(i);
    return -1;
  }
  QAccessibleInterface* focusChild() const override {
    return Barra()->hasFocus() ? child(Barra()->currentIndex()) : nullptr;
  }

 private:
  BarraSchede* Barra() const { return static_cast<BarraSchede*>(widget()); }
  // It is mutable because the const child() fills it.
  mutable std::vector<QAccessible::Id> schede_;
};

QAccessibleInterface* Fabbrica(const QString& classe, QObject* oggetto) {
  // Any other class gives null, so Qt goes on to its own interfaces.
  if (classe != QLatin1String("BarraSchede")) return nullptr;
  auto* barra = qobject_cast<BarraSchede*>(oggetto);
  return barra ? new BarraAccessibile(barra) : nullptr;
}

}  // namespace

BarraSchede::BarraSchede(QWidget* padre) : QTabBar(padre) {
  // The static initialiser runs once per process, however many bars are built.
  static const bool installata = [] {
    QAccessible::installFactory(&Fabbrica);
    return true;
  }();
  (void)installata;
}

void BarraSchede::GiraDellUtente(int indice) {
  // An out-of-range index is ignored; with no turn set, the tab simply becomes current.
  if (indice < 0 || indice >= count()) return;
  if (gira_)
    gira_(indice);
  else
    setCurrentIndex(indice);
}
