#pragma once
// One action, many ways in: a button pressed by a click, by its access key
// (Alt + the underlined letter), by Enter or Space on it or by a screen
// reader's press action does the same thing, and each first lets the field
// being typed in run the check it runs when it is left, and store. A click
// on a button that takes the focus moves the focus there, so the field is
// left; an access key, a click on a button that never takes the focus, and a
// screen reader's press move nothing by themselves. This makes them leave the
// field as the click does: the focus passes to the button and, when the
// field lets it go, comes back to the field, so the keyboard stays where the
// user was typing. A field that refuses its text keeps (or takes back) the
// focus: the button then does nothing, and its check has run once.
// A screen reader's press (or toggle) of a check box or a radio button does
// what its click does, told as a click tells it, so that the window stores
// what the box shows; when the field refuses, the box stays as it was. The
// press is the button's animated click, which comes after the reader has
// had its answer, so a box it brings never holds the reader up.
// A command that decides the field being typed itself (every save, see
// main/campi_in_scrittura.h) is pressed without the field being left: the
// save stores what the field accepts and drops what it refuses, with a line
// and no box.
//
// A screen reader's press of a cell of a table, list or tree (its press
// action; its toggle too where the view selects one row or cell at a time)
// does what a click on the cell does: the field being typed is left first,
// then the cell becomes the current one, selected, and the view tells it
// was pressed and clicked; when the field refuses, the view stays as it
// was. An item of a drop-down list's list is chosen so. The stock toggle of
// a view that selects many stays the selection alone.
//
// The access key presses its button at once, not after the button's short
// pressed look, so the command has run when the key's handling ends.

// Installs the rule on the application (only the first call does anything).
// The application object calls it at start, with the program's other rules
// of every window: no window calls it.
void AttivaUscitaCampoPrimaDeiComandi();
