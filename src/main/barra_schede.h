#pragma once
// A stock tab bar over a view that the window fills for the tab shown (the
// states page's tabs over its one grid). A screen reader's press on a tab is
// a turn of the user's that goes through the window's own turn (the one
// rule of a page turn, GiraPaginaDellUtente, main/finestre.h), as Ctrl+Tab
// does. The mouse and the keys on the tabs do what they do on the stock
// bar: a click makes the tab current and takes no keyboard from where it
// is; Left and Right move to the neighbouring tab, not round the ends, and
// the other keys go on to the window.
//
// To assistive technology it is what the stock bar is: a page tab list named
// by its current tab, of page tabs named by their text (then its scroll
// buttons), each pressed by its press action; the current tab is the
// selected one, and the focused one while the bar has the keyboard.

#include <functional>

#include <QTabBar>

class BarraSchede : public QTabBar {
  Q_OBJECT
 public:
  explicit BarraSchede(QWidget* padre = nullptr);

  // The window's turn to tab `indice` made by the user's press; without it,
  // a press only makes the tab current, as on the stock bar.
  void ImpostaGiroDellUtente(std::function<void(int indice)> gira) { gira_ = std::move(gira); }

  // The user turns to tab `indice` (what a press on it does).
  void GiraDellUtente(int indice);

 private:
  std::function<void(int)> gira_;
};
