#pragma once
// Fields named for screen readers by the label beside them, in every window.
//
// A field is heard by its label's text: a label with a text that names no
// field yet is bound (QLabel::setBuddy) to the control the layout puts after
// it: right of it in its grid row or form row, or after it in a row or column
// of controls. Buttons and check boxes keep their own captions; labels of a
// value (empty when the page is made) are left alone.
//
// Names within one page are told apart: where two labels of a page (a
// window, or one page of its tabs) say the same, a field inside a captioned
// group takes the group's caption into its name ("telecomando
// (disinseritore temporaneo)").
//
// Two kinds of field need more than the binding: a drop-down list is named
// by its label (the program's description of lists, main/accessibilita.h,
// then never names it by its chosen item, which stays its value); a grid or
// list view, and a field whose label runs on two lines, take the label's
// text on one line as their name. Every field's name follows its label's
// text when the text changes (a unit that depends on the firmware, a new
// configuration): by the time the label is seen, or its field takes the
// focus, the name says what the label says.
//
// Every name is one line, as a screen reader reads a name: a control whose
// own caption runs on more lines (a label, a check box, a group's title;
// "invio guasto sens" over "su guasto conc") is named by that caption on
// one line, following it as a field follows its label, and shows it as it is.

class QLabel;
class QWidget;

// Binds the labels of `pagina` and of everything in it, as its layout stands.
void CollegaEtichetteCampi(QWidget* pagina);

// Every window of the program is bound the first time it is shown, when its
// layout is built: installed by the application object at start (only the
// first call does anything), so no window has to ask. A window that builds a
// page later, or wants the names before it is shown, binds that page itself.
void AttivaEtichetteCampi();

// The text of `etichetta` (a value shown beside the field, its unit, its
// other form) is the field's description, and follows the label's text as a
// label's name does.
void DescriviConEtichetta(QWidget* campo, QLabel* etichetta);
