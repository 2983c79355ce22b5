#pragma once
// Checks of this folder's window tests for the parts of a window that the
// whole-window check leaves out: the content of a scroll area (a page that may
// scroll), the overview grids' columns, the tab rows.

#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QWidget>

#include "finestre/geometria.h"

// Children of `radice` (a page inside a scroll area) outside their parent, and
// input controls overlapping, as the whole-window check does for the rest.
inline std::vector<std::string> ProblemiContenuto(QWidget* radice) {
  std::vector<std::string> problemi;
  std::vector<QWidget*> controlli;
  for (QWidget* w : radice->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(radice)) continue;
    if (DentroContenitoreSpeciale(w, radice)) continue;
    QWidget* padre = w->parentWidget();
    if (!padre->rect().adjusted(-1, -1, 1, 1).contains(w->geometry()))
      problemi.push_back(NomeWidget(w) + " outside its parent " + NomeWidget(padre));
    if (ControlloDiInput(w) && w->width() > 0 && w->height() > 0) controlli.push_back(w);
  }
  for (size_t i = 0; i < controlli.size(); ++i) {
    const QRect a(controlli[i]->mapTo(radice, QPoint(0, 0)), controlli[i]->size());
    for (size_t j = i + 1; j < controlli.size(); ++j) {
      const QRect b(controlli[j]->mapTo(radice, QPoint(0, 0)), controlli[j]->size());
      const QRect comune = a.intersected(b);
      if (comune.width() > 1 && comune.height() > 1)
        problemi.push_back(NomeWidget(controlli[i]) + " overlaps " + NomeWidget(controlli[j]));
    }
  }
  return problemi;
}

// Columns of a grid narrower than their header text (with the header's margins).
inline std::vector<std::string> ColonneStrette(const QTableView* vista) {
  std::vector<std::string> strette;
  const QHeaderView* h = vista->horizontalHeader();
  const int margine = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  const QFontMetrics fm(h->font());
  for (int c = 0; c < h->count(); ++c) {
    if (h->isSectionHidden(c)) continue;
    const QString titolo = vista->model()->headerData(c, Qt::Horizontal).toString();
    const int voluta = fm.horizontalAdvance(titolo) + 2 * margine;
    if (h->sectionSize(c) < voluta)
      strette.push_back(titolo.toStdString() + ": " + std::to_string(h->sectionSize(c)) + " < " +
                        std::to_string(voluta));
  }
  return strette;
}

// A click of the left button in the middle of a widget, as the user makes it.
inline void CliccaAlCentro(QWidget* w) {
  const QPointF centro = QRectF(w->rect()).center();
  const QPointF globale = w->mapToGlobal(centro);
  QMouseEvent premuto(QEvent::MouseButtonPress, centro, globale, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &premuto);
  QMouseEvent rilasciato(QEvent::MouseButtonRelease, centro, globale, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &rilasciato);
}

// Test names show the screen's size.
inline void PrintTo(const DimensioneSchermo& d, std::ostream* os) { *os << d.larghezza << "x" << d.altezza; }

// Lets pending layouts and resizes run.
inline void Assesta() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}
