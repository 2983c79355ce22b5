#pragma once
// Geometry checks shared by the window tests of this folder. The test program
// runs on two offscreen screens (schermi.json): 1024 x 768, the smallest the
// program supports, and 1280 x 1024.

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

// The test screen of the given size, or null.
inline QScreen* SchermoDiProva(int larghezza, int altezza) {
  for (QScreen* s : QGuiApplication::screens()) {
    if (s->size() == QSize(larghezza, altezza)) return s;
  }
  return nullptr;
}

// The sizes every window is checked at.
struct DimensioneSchermo {
  int larghezza;
  int altezza;
};
inline const std::vector<DimensioneSchermo>& SchermiDiProva() {
  static const std::vector<DimensioneSchermo> schermi = {{1024, 768}, {1280, 1024}};
  return schermi;
}

// Places a top-level window on a screen before it is shown, as when the user
// opens it there: what size it takes is the window's own choice.
inline void PortaSuSchermo(QWidget* finestra, QScreen* schermo) {
  finestra->winId();
  if (QWindow* w = finestra->windowHandle()) w->setScreen(schermo);
  finestra->move(schermo->availableGeometry().topLeft());
}

inline std::string NomeWidget(const QWidget* w) {
  const std::string nome = w->objectName().toStdString();
  return std::string(w->metaObject()->className()) + (nome.empty() ? "" : " " + nome);
}

// A control the user types into or clicks.
inline bool ControlloDiInput(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// True when w lies in the scrolled content of a scroll area below `finestra`
// (such content may extend past its viewport) or inside a composite control.
inline bool DentroContenitoreSpeciale(const QWidget* w, const QWidget* finestra) {
  for (const QWidget* p = w->parentWidget(); p && p != finestra; p = p->parentWidget()) {
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget())) {
      if (area->viewport() == p) return true;
    }
    if (ControlloDiInput(p)) return true;
  }
  return false;
}

// What is wrong with the geometry of a shown top-level window, one line per
// fault (empty when all is well): the window off its screen's available area, a
// visible child outside its parent, two visible input controls overlapping.
inline std::vector<std::string> ProblemiGeometria(QWidget* finestra) {
  std::vector<std::string> problemi;
  const std::string nomeFinestra = NomeWidget(finestra);
  if (QScreen* s = finestra->screen()) {
    const QRect area = s->availableGeometry();
    const QRect g = finestra->frameGeometry();
    if (!area.contains(g)) {
      problemi.push_back(nomeFinestra + ": window " + std::to_string(g.width()) + "x" + std::to_string(g.height()) +
                         "+" + std::to_string(g.x()) + "+" + std::to_string(g.y()) + " outside the screen " +
                         std::to_string(area.width()) + "x" + std::to_string(area.height()));
    }
  }
  std::vector<QWidget*> controlli;
  for (QWidget* w : finestra->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(finestra)) continue;
    if (DentroContenitoreSpeciale(w, finestra)) continue;
    QWidget* padre = w->parentWidget();
    const QRect dentro = padre->rect().adjusted(-1, -1, 1, 1);
    if (!dentro.contains(w->geometry())) {
      problemi.push_back(nomeFinestra + ": " + NomeWidget(w) + " outside its parent " + NomeWidget(padre));
    }
    if (ControlloDiInput(w) && w->width() > 0 && w->height() > 0) controlli.push_back(w);
  }
  // The PLC editor's row editors stand over the selected row of its grid by
  // design: wholly inside the grid's cells, they do not overlap it. No other
  // control may lie over a grid (a grid's own cell editors are inside its
  // cells' area, and left out above).
  auto editoreDi = [finestra](const QWidget* griglia, const QWidget* controllo, const QRect& r) {
    const auto* vista = qobject_cast<const QAbstractItemView*>(griglia);
    const QWidget* riga = controllo->parentWidget();
    return vista && vista->objectName() == QLatin1String("GridPLC") && riga &&
           riga->objectName() == QLatin1String("PanelRigaPLC") &&
           QRect(vista->viewport()->mapTo(finestra, QPoint(0, 0)), vista->viewport()->size()).contains(r);
  };
  for (size_t i = 0; i < controlli.size(); ++i) {
    const QRect a(controlli[i]->mapTo(finestra, QPoint(0, 0)), controlli[i]->size());
    for (size_t j = i + 1; j < controlli.size(); ++j) {
      const QRect b(controlli[j]->mapTo(finestra, QPoint(0, 0)), controlli[j]->size());
      const QRect comune = a.intersected(b);
      if (editoreDi(controlli[i], controlli[j], b) || editoreDi(controlli[j], controlli[i], a)) continue;
      if (comune.width() > 1 && comune.height() > 1) {
        problemi.push_back(nomeFinestra + ": " + NomeWidget(controlli[i]) + " overlaps " + NomeWidget(controlli[j]));
      }
    }
  }
  return problemi;
}

// Rows of a table view that are wholly visible in its viewport.
inline int RigheVisibili(const QTableView* vista) {
  const int altezza = vista->verticalHeader()->defaultSectionSize();
  return altezza > 0 ? vista->viewport()->height() / altezza : 0;
}

// Controls of a shown window that are not wholly in view: an input control,
// or a grid's column titles, cut by a parent or scrolled out of a scroll
// area's viewport (a page taller than the room the window gives it). The
// parts of a composite control (a grid's cells, a spin box's text) are its
// own business.
inline std::vector<std::string> ControlliFuoriVista(QWidget* finestra) {
  std::vector<std::string> fuori;
  for (QWidget* w : finestra->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(finestra) || w->width() <= 0 || w->height() <= 0) continue;
    const auto* intestazione = qobject_cast<QHeaderView*>(w);
    const bool titoli = intestazione && intestazione->orientation() == Qt::Horizontal &&
                        qobject_cast<QAbstractItemView*>(w->parentWidget());
    if (!ControlloDiInput(w) && !titoli) continue;
    bool parte = false;
    QRect vista = finestra->rect();
    for (QWidget* p = w->parentWidget(); p && p != finestra; p = p->parentWidget()) {
      if (ControlloDiInput(p) && !(titoli && p == w->parentWidget())) parte = true;
      vista &= QRect(p->mapTo(finestra, QPoint(0, 0)), p->size());
    }
    if (parte) continue;
    const QRect r(w->mapTo(finestra, QPoint(0, 0)), w->size());
    if (!vista.adjusted(-1, -1, 1, 1).contains(r)) {
      const QRect mostrata = vista & r;
      fuori.push_back(NomeWidget(w) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
                      std::to_string(r.x()) + "+" + std::to_string(r.y()) + " shows only " +
                      std::to_string(mostrata.width()) + "x" + std::to_string(mostrata.height()));
    }
  }
  return fuori;
}
