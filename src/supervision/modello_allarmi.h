#pragma once
// The rows of the alarm list and of the alarm history as a Qt model: columns
// "Stato", "Data", "Elemento", "Descrizione", "BG" and "FG"; each row drawn
// on its own background in its own font colour, with the small picture of
// its image index in the first column. Texts are converted from
// Windows-1252 here.

#include <QAbstractTableModel>
#include <QIcon>
#include <vector>

#include "supervision/core/registro_allarmi.h"

class QString;
class QTreeView;
class QWidget;

class ModelloAllarmi : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Colonna { Stato, Data, Elemento, Descrizione, BG, FG, NumeroColonne };

  // massimo: the row limit (0 none).
  explicit ModelloAllarmi(std::size_t massimo, QObject* parent = nullptr);

  // A row at the top (the oldest leaves at the limit).
  void Aggiungi(const RigaAllarme& riga);
  // Every row replaced (row 0 the newest).
  void Imposta(std::vector<RigaAllarme> righe);
  void Svuota();
  const ListaAllarmi& Righe() const { return righe_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& indice, int ruolo) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

  // The small picture of an image index (0..8); a null icon for any other.
  static QIcon Immagine(int indice);

 private:
  ListaAllarmi righe_;
};

// The list view of both windows (ListaAllarmi), named `nome` for screen
// readers: report style, the two colour columns hidden, the others sized by
// AdattaColonneAllarmi. A row is selected whole and heard whole when the
// keyboard reaches it; the arrows also move the current cell along the row
// (Left, Right), so each cell is heard. The view shows the model through a
// proxy (AnnunciaRighe): its indexes come from its own model().
QTreeView* CreaListaAllarmi(QWidget* genitore, ModelloAllarmi* modello, const QString& nome);
// The visible columns keep the proportions 70 : 120 : 60 : 360, scaled to the
// list's font so that every header, a date-time and the widest state text
// after its picture fit (never below those widths).
void AdattaColonneAllarmi(QTreeView* lista);
// The width the list needs to show its visible columns without scrolling
// sideways (its vertical scroll bar included).
int LarghezzaListaAllarmi(const QTreeView* lista);
