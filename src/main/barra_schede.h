#pragma once
// A stock tab bar over a view that the window fills for the tab shown (the
// states page's tabs over its one grid), whose every turn the user makes goes
// through the one rule of a page turn (GiraPaginaDellUtente, main/finestre.h)
// by whichever way it comes: a click on a tab, the keys on the tabs (Left
// and Up, Right and Down, each wrapping round, Home, End), a screen reader's
// press on a tab. setCurrentIndex stays the
// program's turn, as on the stock bar.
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

  // The window's turn to tab `indice` made by the user; without it, a turn
  // of the user only makes the tab current, as on the stock bar.
  void ImpostaGiroDellUtente(std::function<void(int indice)> gira) { gira_ = std::move(gira); }

  // The user turns to tab `indice` (what a click, a key, a press on it do).
  void GiraDellUtente(int indice);

 protected:
  void mousePressEvent(QMouseEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  std::function<void(int)> gira_;
};
