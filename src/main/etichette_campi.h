#pragma once
// Fields named for screen readers by the label beside them, in every window
// (the editor's pages through their toolkit's CollegaEtichette).
//
// A field is heard by its label's text: a label with a text that names no
// field yet is bound (QLabel::setBuddy) to the control the layout puts after
// it: right of it in its grid row or form row, or after it in a row or column
// of controls. Buttons and check boxes keep their own captions; labels of a
// value (empty when the page is made) are left alone.
//
// Two kinds of field need more than the binding: a drop-down list is named
// by its label (the program's description of lists, main/accessibilita.h,
// then never names it by its chosen item, which stays its value); a grid or
// list view, and a field whose label runs on two lines, take the label's
// text on one line as their name. Every field's name follows its label's
// text when the text changes (a unit that depends on the firmware, a new
// configuration): by the time the label is seen, or its field takes the
// focus, the name says what the label says.

class QWidget;

void CollegaEtichetteCampi(QWidget* pagina);
