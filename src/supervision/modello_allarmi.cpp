#include "supervision/modello_allarmi.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>
#include <array>

#include "main/finestre.h"
#include "model/cp1252.h"

ModelloAllarmi::ModelloAllarmi(std::size_t massimo, QObject* parent) : QAbstractTableModel(parent), righe_(massimo) {}

void ModelloAllarmi::Aggiungi(const RigaAllarme& riga) {
  if (righe_.Piena()) {
    const int ultima = static_cast<int>(righe_.Numero()) - 1;
    beginRemoveRows({}, ultima, ultima);
    righe_.TogliUltima();
    endRemoveRows();
  }
  beginInsertRows({}, 0, 0);
  righe_.Aggiungi(riga);
  endInsertRows();
}

void ModelloAllarmi::Imposta(std::vector<RigaAllarme> righe) {
  beginResetModel();
  righe_.Imposta(std::move(righe));
  endResetModel();
}

void ModelloAllarmi::Svuota() {
  beginResetModel();
  righe_.Svuota();
  endResetModel();
}

int ModelloAllarmi::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(righe_.Numero());
}

int ModelloAllarmi::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : NumeroColonne; }

QVariant ModelloAllarmi::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid() || indice.row() < 0 || static_cast<std::size_t>(indice.row()) >= righe_.Numero())
    return {};
  const RigaAllarme& r = righe_.Riga(static_cast<std::size_t>(indice.row()));
  switch (ruolo) {
    case Qt::DisplayRole:
      switch (indice.column()) {
        case Stato: return QString::fromStdString(Cp1252ToUtf8(r.testoEvento));
        case Data: return QString::fromStdString(Cp1252ToUtf8(r.dataOra));
        case Elemento: return QString::fromStdString(Cp1252ToUtf8(r.testoElemento));
        case Descrizione: return QString::fromStdString(Cp1252ToUtf8(r.descrizione));
        case BG: return QString::number(r.coloreBG);
        case FG: return QString::number(r.coloreFG);
        default: return {};
      }
    case Qt::BackgroundRole:
      return ColoreQt(r.coloreBG);
    case Qt::ForegroundRole:
      return ColoreQt(r.coloreFG);
    case Qt::DecorationRole:
      if (indice.column() == Stato) return Immagine(r.immagine);
      return {};
    default:
      return {};
  }
}

QVariant ModelloAllarmi::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
  if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole) return {};
  static const char* titoli[NumeroColonne] = {"Stato", "Data", "Elemento", "Descrizione", "BG", "FG"};
  if (sezione < 0 || sezione >= NumeroColonne) return {};
  return QString::fromLatin1(titoli[sezione]);
}

QIcon ModelloAllarmi::Immagine(int indice) {
  // One round lamp per image index, in the colour of the backgrounds that choose it.
  static const std::array<uint32_t, 9> colori{0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0x0000D5,
                                              0xC0C0C0, 0x0000DD, 0xFFFF00, 0xFF00FF};
  static std::array<QIcon, 9> immagini;
  if (indice < 0 || indice >= static_cast<int>(colori.size())) return {};
  QIcon& icona = immagini[static_cast<std::size_t>(indice)];
  if (icona.isNull()) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pittore(&p);
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setPen(Qt::black);
    pittore.setBrush(ColoreQt(colori[static_cast<std::size_t>(indice)]));
    pittore.drawEllipse(2, 2, 12, 12);
    pittore.end();
    icona = QIcon(p);
  }
  return icona;
}

QTreeView* CreaListaAllarmi(QWidget* genitore, ModelloAllarmi* modello) {
  auto* lista = new QTreeView(genitore);
  lista->setObjectName(QStringLiteral("ListaAllarmi"));
  lista->setModel(modello);
  lista->setRootIsDecorated(false);
  lista->setUniformRowHeights(true);
  lista->setItemsExpandable(false);
  lista->setAllColumnsShowFocus(true);
  lista->setSelectionMode(QAbstractItemView::SingleSelection);
  lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const int larghezze[] = {70, 120, 60, 360};
  for (int c = 0; c < 4; ++c) lista->setColumnWidth(c, larghezze[c]);
  lista->setColumnHidden(ModelloAllarmi::BG, true);
  lista->setColumnHidden(ModelloAllarmi::FG, true);
  lista->header()->setStretchLastSection(false);
  return lista;
}
