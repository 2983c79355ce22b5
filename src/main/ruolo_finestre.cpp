#include "main/ruolo_finestre.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Qt's interface of a plain QWidget, with the role of a window while the
// widget is one. The role is read each time: a widget may become a window,
// or stop being one, after its interface was made.
class WidgetComeFinestra : public QAccessibleWidget {
 public:
  explicit WidgetComeFinestra(QWidget* w) : QAccessibleWidget(w) {}
  QAccessible::Role role() const override {
    const QWidget* w = widget();
    if (!w->isWindow()) return QAccessibleWidget::role();
    switch (w->windowType()) {
      case Qt::Window:
      case Qt::Tool:
        return QAccessible::Window;
      case Qt::Dialog:
      case Qt::Sheet:
        return QAccessible::Dialog;
      default:
        // Popups, tooltips, splash screens keep what Qt gives them.
        return QAccessibleWidget::role();
    }
  }
};

// Called for each class of an object, the most derived first: only a widget
// that no more particular class describes reaches "QWidget".
QAccessibleInterface* Fabbrica(const QString& classe, QObject* oggetto) {
  if (classe != QLatin1String("QWidget") || !oggetto || !oggetto->isWidgetType()) return nullptr;
  return new WidgetComeFinestra(static_cast<QWidget*>(oggetto));
}

}  // namespace

void AttivaRuoloFinestre() {
  static const bool installata = [] {
    QAccessible::installFactory(Fabbrica);
    return true;
  }();
  (void)installata;
}

bool FinestraDelProgramma(const QWidget* w) {
  if (!w || !w->isWindow()) return false;
  switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
      return true;
    default:
      return false;
  }
}

bool FinestraSecondaria(const QWidget* w) {
  return FinestraDelProgramma(w) && (w->parentWidget() || !w->inherits("QMainWindow"));
}
