#pragma once
// The clocks page (table 5): the slot grids are painted widgets of their own
// (GrigliaSlotOrologio) over editor/core/pagina_orologi.h.

#include <QWidget>

#include "editor/core/pagina_orologi.h"
#include "editor/pagina_editor.h"

class QLabel;

// 144 columns x 2 rows of 5-pixel cells: row 0 the slots (red on, white
// off), row 1 the hour band (dark green odd hours, lime even hours) that is
// clicked and painted. Column c means the hour and slot of its layout.
class GrigliaSlotOrologio : public QWidget {
  Q_OBJECT
 public:
  static constexpr int LarghezzaColonna = 5;
  static constexpr int AltezzaRiga = 14;

  GrigliaSlotOrologio(const GrigliaOrologio& disposizione, QWidget* genitore);
  const GrigliaOrologio& Disposizione() const { return disposizione_; }
  // The clock shown (null: none).
  void ImpostaOrologio(TOrologio* o);
  // Centre of cell (colonna, riga) in the widget's coordinates (tests).
  QPoint Centro(int colonna, int riga) const;
  // Column and row under a point; -1 outside.
  int ColonnaA(int x) const;
  int RigaA(int y) const;
  // The selected cell (by click or keyboard): selecting a cell of row 1
  // toggles its slot, one of row 0 changes nothing.
  void Seleziona(int colonna, int riga);
  int ColonnaSelezionata() const { return colonna_; }
  int RigaSelezionata() const { return riga_; }
  // What a screen reader hears of the selected cell: its hour, its period
  // and its state ("attivo", "non attivo"; "attivato", "disattivato" when
  // `cambiata`, the selection having just switched it).
  QString TestoCella(bool cambiata) const;

 signals:
  // A slot changed (the page refreshes the grid row).
  void SlotCambiato();
  // The mouse is over column c (-1: it left the grid).
  void Sopra(int colonna, int x);

 protected:
  void paintEvent(QPaintEvent* evento) override;
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseMoveEvent(QMouseEvent* evento) override;
  // Arrows, Home and End move the selected cell.
  void keyPressEvent(QKeyEvent* evento) override;
  void focusInEvent(QFocusEvent* evento) override;
  void focusOutEvent(QFocusEvent* evento) override;

 private:
  // Tells the selected cell (TestoCella) as the grid's description.
  void Descrivi(bool cambiata);

  GrigliaOrologio disposizione_;
  TOrologio* orologio_ = nullptr;
  int colonna_ = 0;
  int riga_ = 0;
};

// The grid column last changed by a drag (-1: none); set to -1 at each page show.
extern int32_t UltimaColonnaOrologio;
