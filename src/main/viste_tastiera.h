#pragma once
// Item views (grids, lists of rows) as the keyboard and a screen reader use
// them, beyond what the stock views give. Every grid and list of the
// program goes through the one rule of what is heard of it
// (AnnunciaRighe, AnnunciaCelle):
//
// - The item the keyboard reaches is heard once. On a view of rows (a list
//   of events, of receptions, an overview grid) each cell is named by its
//   own text and the columns by their titles: the screen reader reads the
//   row reached from another row itself, each value once, and says a
//   column's title where it chooses to (Orca: as the keyboard goes to
//   another column). On a view of cells, each standing for an element (the
//   states of the sensors, the allocation map), every cell is named whole:
//   its lines of text, then what the mouse's hint says of it.
// - The view is heard as it takes the keyboard (by Tab, or back from another
//   window), then its current item; a move of the current item the program
//   makes while the view has not the keyboard is not heard (VistaTabella, or
//   the stock tree view).
// - The popup of an item opened by a key (the menu key, Shift+F10, the
//   platform's keyboard request) opens at the current item with its first
//   command current. When a popup of the view closes, by a command or by
//   Escape, the view's current item is told as the focus again: the stock
//   view gives the keyboard back silently, and is then heard as the whole
//   table.

#include <functional>

class QAbstractItemView;
class QMenu;
class QModelIndex;
class QPoint;

// The popup a key asks for on the current item of `vista`: `menuDi`
// prepares it for that item (its caption, which commands are enabled) and
// gives it, or null when that item has none. Once per view; the key is
// then the view's own, never passed on.
void MenuDaTastiera(QAbstractItemView* vista, std::function<QMenu*(const QModelIndex& corrente)> menuDi);

// Shows `menu`, a popup on an item of `vista`, at the point `globale` of the
// screen (a right click's): when it closes, the view's current item is told
// again. What the popup of a key does, for the mouse.
void MostraMenuVista(QAbstractItemView* vista, QMenu* menu, const QPoint& globale);

// The current item of `vista` told as the focus, while the view has the
// keyboard.
void AnnunciaCorrente(QAbstractItemView* vista);

// Makes `vista`, which has its model, a view of rows, or of cells, as
// above. The view then shows its model through a proxy of its own: indexes
// of the view come from vista->model(), not from the model given to it.
void AnnunciaRighe(QAbstractItemView* vista);
void AnnunciaCelle(QAbstractItemView* vista);

// Whether `vista` goes through the rule above (rows or cells).
bool AnnunciaIntero(const QAbstractItemView* vista);
