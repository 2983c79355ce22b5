#pragma once
// The program's own windows are windows to assistive technology. A window
// made of a plain QWidget (the editors, the states page, the alarm lists,
// the black box, the traces...) is given by Qt the role of a plain widget,
// which screen readers report as a "filler" inside nothing: they announce
// no window when it opens or gets the focus. Every such widget is given its
// role by what it is when asked: a window (a dialog when made as one), or
// the plain widget it is inside a window.

class QWidget;

// Installs the rule on the accessibility of the application (only the first
// call does anything); the application object calls it at start, before any
// window exists.
void AttivaRuoloFinestre();

// A window of the program: a window, a dialog or a tool window; popups,
// menus and tooltips are none.
bool FinestraDelProgramma(const QWidget* w);

// A secondary window: a window of the program other than a main window (a
// QMainWindow that belongs to no other window, whose closing ends the
// program). The rules of every secondary window (closed by Escape when it
// has nothing to lose, the keyboard given back when it closes,
// main/accessibilita.h) go by this.
bool FinestraSecondaria(const QWidget* w);
