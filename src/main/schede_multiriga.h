#pragma once
// A page control whose tabs wrap onto as many rows as the width needs: every
// tab is visible at once, in its order, with no scroll arrows, and a click
// never moves a tab (the rows keep their places). The pages sit in a stacked
// widget below the tabs, so the page area is as tall as its tallest page; when
// the window is lower than that the pages scroll, the tabs never do.
//
// Its surface follows QTabWidget's where the callers use it (addTab, count,
// widget, indexOf, currentIndex/currentWidget and their setters, tabText,
// tab visibility, currentChanged), so the windows and their tests select a
// page the same way as before.
//
// Keyboard: the tabs take the focus with Tab before the page's controls (one
// stop: the current tab); Left/Right (and Up/Down, wrapping round, and
// Home/End) move to the neighbouring visible tab and select it; Ctrl+Tab /
// Ctrl+Shift+Tab switch pages from every control of the window, also from
// those that would keep the key. Every turn the user makes by the keyboard
// (those keys) or by a screen reader's press follows the one rule of every
// window with pages (GiraPaginaDellUtente, main/finestre.h): the keyboard
// goes to the new page's tab, heard once by the page's name, and Tab goes on
// into the page. A click on a tab takes no keyboard to the tabs: as when
// the program turns the page, the keyboard in the page left goes to the
// first control of the page shown (on the editor's pages, the element
// selector), in one move, on the tabs it follows the current one, and
// elsewhere (a grid beside the pages) it stays.
//
// Screen readers and the tools that drive the program by its accessible tree
// see what a standard tab control shows them: the tabs' area is a page tab
// list named "pagine" (Barra()'s accessible name, which a window may change),
// each tab a page tab named by its text, the current one selected, each
// pressed by its press action.

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QLayout>
#include <QWidget>

class QScrollArea;
class QStackedWidget;

// A layout that places its items left to right and wraps onto new rows, each
// row as tall as its tallest item.
class LayoutFlusso : public QLayout {
 public:
  explicit LayoutFlusso(QWidget* padre = nullptr, int spazioOrizzontale = 0, int spazioVerticale = 0);
  ~LayoutFlusso() override;

  void addItem(QLayoutItem* elemento) override;
  int count() const override;
  QLayoutItem* itemAt(int indice) const override;
  QLayoutItem* takeAt(int indice) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int larghezza) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& area) override;

 private:
  // Places the items inside `area` (only measures when `applica` is false);
  // returns the height used.
  int Disponi(const QRect& area, bool applica) const;

  std::vector<QLayoutItem*> elementi_;
  int spazioOrizzontale_;
  int spazioVerticale_;
};

// One tab of the control, drawn as the style draws a tab.
class PulsanteScheda : public QAbstractButton {
  Q_OBJECT
 public:
  explicit PulsanteScheda(const QString& testo, QWidget* padre = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* evento) override;
};

class SchedeMultiriga : public QWidget {
  Q_OBJECT
 public:
  explicit SchedeMultiriga(QWidget* padre = nullptr);

  int addTab(QWidget* pagina, const QString& testo);
  int count() const;
  QWidget* widget(int indice) const;
  int indexOf(const QWidget* pagina) const;
  int currentIndex() const;
  QWidget* currentWidget() const;
  void setCurrentIndex(int indice);
  void setCurrentWidget(QWidget* pagina);
  QString tabText(int indice) const;
  void setTabText(int indice, const QString& testo);
  // A hidden tab leaves its row; when it was the current one the next
  // visible tab becomes current.
  void setTabVisible(int indice, bool visibile);
  bool isTabVisible(int indice) const;

  // Asked before the page shown changes. `utente`: the user turns it (a tab
  // clicked or pressed, the arrows on the tabs, Ctrl+Tab), and false keeps
  // the page shown; otherwise the program turns it (setCurrentIndex, a tab
  // hidden), which goes on whatever the answer: the owner gets the page
  // ready to go. On a click the keyboard is still where the user left it.
  void ImpostaPrimaDelCambio(std::function<bool(bool utente)> prima) { primaDelCambio_ = std::move(prima); }

  // While a page the user turns to by the keyboard or a screen reader's
  // press is being shown (in currentChanged): its tab has the keyboard,
  // which the page leaves there. False for a click, which lands the
  // keyboard where the page puts it.
  bool GiroDellUtente() const { return giroDellUtente_; }

  // The user turns to page `indice` by the keyboard or a screen reader's
  // press (what Ctrl+Tab, the keys on the tabs and a tab's press action do).
  void GiraDaTastiera(int indice) { Seleziona(indice, Giro::Tastiera); }

  // The tabs' area and one tab (null when there is none).
  QWidget* Barra() const { return barra_; }
  PulsanteScheda* Pulsante(int indice) const;
  // The index of a tab (-1 when it is none of these).
  int IndiceDi(const PulsanteScheda* pulsante) const;
  QStackedWidget* Pila() const { return pila_; }

  // Height the control needs at `larghezza` to show its rows of tabs and its
  // tallest page whole.
  int AltezzaNecessaria(int larghezza) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int larghezza) const override;
  bool hasHeightForWidth() const override { return true; }

 signals:
  void currentChanged(int indice);

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;

 private:
  // The visible tab `passo` places after (or before) `indice`, wrapping.
  int Vicina(int indice, int passo) const;
  // Ctrl+Tab (forward) or Ctrl+Shift+Tab.
  void PassaPagina(bool indietro);
  // The first control of a page in the Tab order (null when it has none).
  QWidget* PrimoControllo(QWidget* pagina) const;
  // Puts the tabs first in the focus chain, before the pages' controls.
  void SchedePrimaNelFuoco();
  // Who turns the page: the program, the mouse, or the keyboard (a screen
  // reader's press with it).
  enum class Giro { Programma, Clic, Tastiera };
  void Seleziona(int indice, Giro giro);
  // Shows page `indice`, whose tab is current already; `primo`, when given,
  // takes the keyboard from the page left.
  void Mostra(int indice, QWidget* primo);
  // The pages' container named by the page shown (for screen readers).
  void NominaPila();
  void Disponi();

  QWidget* barra_;
  LayoutFlusso* flusso_;
  QScrollArea* area_;
  QStackedWidget* pila_;
  std::vector<PulsanteScheda*> pulsanti_;
  int corrente_ = -1;
  bool giroDellUtente_ = false;
  std::function<bool(bool)> primaDelCambio_;
};
