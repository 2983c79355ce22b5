/*
 * Adapts a DatiGriglia snapshot of one table to Qt's table-model interface, so a view shows one
 * element per row and the table's titles as the horizontal header. Costruisci and CopiaDa replace
 * the whole content inside a model reset. AggiornaRiga re-reads one element and signals only its
 * row. Ridisegna signals every cell and header section, so marks read afresh from
 * G().FlagDifferenze get repainted. Element numbers start at 1 and Qt rows at 0, so row r is
 * element r + 1 throughout.
 */
#include "editor/modello_griglia.h"

#include <QApplication>
#include <QPalette>

#include "editor/core/regole_editor.h"
#include "model/globali.h"

namespace {
// The palette is read on each call, so the unmarked colour follows the application palette at
// painting time.
QColor ColoreBottone() { return QApplication::palette().color(QPalette::Button); }
}  // namespace

ModelloGriglia::ModelloGriglia(QObject* genitore) : QAbstractTableModel(genitore) {}

// The reset brackets both the data rebuild and the change of mark table, so attached views never
// see the old shape together with the new marks.
void ModelloGriglia::Costruisci(int tabella) {
  beginResetModel();
  dati_.Costruisci(tabella, G());
  tabellaSegni_ = TabellaGrigliaDi(tabella);
  endResetModel();
}

void ModelloGriglia::AggiornaRiga(int n) {
  // Element numbers outside 1..Righe() are ignored. Element n lives in Qt row n - 1, so element 3
  // signals row 2 across columns 0..Colonne()-1.
  if (n < 1 || n > dati_.Righe()) return;
  dati_.AggiornaRiga(n, G());
  emit dataChanged(index(n - 1, 0), index(n - 1, dati_.Colonne() - 1));
}

// The check avoids building an index range over an empty grid, where index(-1, -1) would be
// requested.
void ModelloGriglia::Ridisegna() {
  if (dati_.Righe() > 0 && dati_.Colonne() > 0)
    emit dataChanged(index(0, 0), index(dati_.Righe() - 1, dati_.Colonne() - 1));
  emit headerDataChanged(Qt::Horizontal, 0, dati_.Colonne() > 0 ? dati_.Colonne() - 1 : 0);
}

void ModelloGriglia::CopiaDa(const ModelloGriglia& altro) {
  beginResetModel();
  dati_ = altro.dati_;
  tabellaSegni_ = altro.tabellaSegni_;
  endResetModel();
}

QString ModelloGriglia::Testo(int n, int c) const {
  // Element 0 stands for the title row, which headerData asks for through Testo(0, sezione).
  if (n == 0) return QString::fromStdString(dati_.Titolo(c));
  return QString::fromStdString(dati_.Cella(n, c));
}

bool ModelloGriglia::Segnato(int n) const {
  // The mark table must be within 1..NumeroTabelle and must not be 13 before FlagDifferenze is
  // indexed. Element numbers are accepted from 0 to MaxElementiTabella inclusive.
  if (tabellaSegni_ < 1 || tabellaSegni_ > NumeroTabelle || tabellaSegni_ == 13) return false;
  if (n < 0 || n > MaxElementiTabella) return false;
  return G().FlagDifferenze[tabellaSegni_][n] == 1;
}

int ModelloGriglia::rowCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : dati_.Righe();
}

int ModelloGriglia::columnCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : dati_.Colonne();
}

QVariant ModelloGriglia::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid()) return {};
  const int n = indice.row() + 1;
  const int c = indice.column();
  switch (ruolo) {
    case Qt::DisplayRole:
      return Testo(n, c);
    case Qt::BackgroundRole:
      // Only column 0 carries a colour. Other columns return an empty QVariant, so the view keeps
      // its own background.
      if (c == 0) return Segnato(n) ? QColor(Qt::red) : ColoreBottone();
      return {};
    case Qt::AccessibleDescriptionRole:
      // The mark is not only a colour.
      return Segnato(n) ? QString::fromUtf8(DescrizioneElementoDiverso) : QString();
    default:
      return {};
  }
}

QVariant ModelloGriglia::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
  // The vertical header is left to the base class. Only the horizontal titles come from the grid.
  if (orientamento != Qt::Horizontal) return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
  switch (ruolo) {
    case Qt::DisplayRole:
      return Testo(0, sezione);
    case Qt::BackgroundRole:
      if (sezione == 0 && Segnato(0)) return QColor(Qt::red);
      return ColoreBottone();
    case Qt::AccessibleDescriptionRole:
      return sezione == 0 && Segnato(0) ? QString::fromUtf8(DescrizioneTabellaConDifferenze) : QString();
    default:
      return {};
  }
}
