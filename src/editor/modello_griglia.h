#pragma once
// The model of the editor's overview grid (Grid_dati) and of its hidden
// snapshot (Grid_salva): one model for every table, rebuilt when a page is
// shown and refreshed by row. Row r of the model is element r + 1; the
// titles are the horizontal header; column 0 ("Num.") is drawn in the
// button-face colour, red for an element marked in FlagDifferenze, and every
// cell of a marked element says so to screen readers in its description.

#include <QAbstractTableModel>
#include <QColor>

#include "editor/core/griglia.h"

class ModelloGriglia : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ModelloGriglia(QObject* genitore = nullptr);

  // Builds the grid of `tabella` (1..21) from the record.
  void Costruisci(int tabella);
  // Refreshes row n (element n) from the record.
  void AggiornaRiga(int n);
  // Repaints every cell (the difference marks changed).
  void Ridisegna();
  // Copies the contents of another grid (the snapshot).
  void CopiaDa(const ModelloGriglia& altro);

  const DatiGriglia& Dati() const { return dati_; }
  int Tabella() const { return dati_.Tabella(); }
  // Cell text of element n, column c (column 0 is the number).
  QString Testo(int n, int c) const;
  // Whether the number cell of element n (0: the title cell) is red.
  bool Segnato(int n) const;

  int rowCount(const QModelIndex& genitore = QModelIndex()) const override;
  int columnCount(const QModelIndex& genitore = QModelIndex()) const override;
  QVariant data(const QModelIndex& indice, int ruolo) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

 private:
  DatiGriglia dati_;
  // The marks follow the table of transfers: 21 reads the marks of 9.
  int tabellaSegni_ = 0;
};
