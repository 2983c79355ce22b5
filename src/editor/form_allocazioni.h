#pragma once
// The sensor allocation page: the 512 sensor numbers as a 16 x 32 grid,
// coloured by who takes each number. Callers compute the map
// (CalcolaAllocazioni), open the page with Scegli and read back the number
// picked by double-click, or by Enter on the grid's current cell (0 when
// the page was closed otherwise, Escape included).

#include <cstdint>

#include <QAbstractTableModel>
#include <QDialog>

class QTableView;

class ModelloAllocazione : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& genitore = {}) const override;
  int columnCount(const QModelIndex& genitore = {}) const override;
  QVariant data(const QModelIndex& indice, int ruolo) const override;
  // The map or the record changed.
  void Aggiorna();

 private:
  // "Sensore " + s + " - " + its description.
  static QString Hint(const QModelIndex& indice);
};

class FormAllocazioni : public QDialog {
  Q_OBJECT
 public:
  explicit FormAllocazioni(QWidget* genitore = nullptr);

  // Shows the page modally on the shared map; the sensor picked, or 0.
  int32_t Scegli();

  // The grid's events: the mouse over a cell, a double-click.
  void GrigliaAllocazioneMouseMove(int colonna, int riga);
  void GrigliaAllocazioneDblClick();

  QTableView* GrigliaAllocazione() const { return griglia_; }
  ModelloAllocazione* Modello() const { return modello_; }

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  QTableView* griglia_;
  ModelloAllocazione* modello_;
  int ultimaColonna_ = -1;
  int ultimaRiga_ = -1;
};
