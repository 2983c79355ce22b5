/*
 * Exposes alarm rows as a flat Qt table and builds the list view that shows them. ModelloAllarmi
 * wraps a ListaAllarmi and announces every change through Qt's begin/end calls. Aggiungi inserts
 * at row 0, first removing the last row when the list is full; Imposta and Svuota reset the whole
 * model. data converts texts from Windows-1252, colours every cell of a row from coloreBG and
 * coloreFG, and gives the Stato column a drawn lamp. CreaListaAllarmi builds the view with BG and
 * FG hidden. AdattaColonneAllarmi sizes the four visible columns from font metrics, and
 * LarghezzaListaAllarmi sums them into a window width.
 */
#include "supervision/modello_allarmi.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <cmath>

#include "main/finestre.h"
#include "main/viste_tastiera.h"
#include "model/cp1252.h"
#include "supervision/core/aspetto_eventi.h"

ModelloAllarmi::ModelloAllarmi(std::size_t massimo, QObject* parent) : QAbstractTableModel(parent), righe_(massimo) {}

void ModelloAllarmi::Aggiungi(const RigaAllarme& riga) {
  // At the limit, the last (oldest) row is removed and announced as a removal before the new row
  // goes in, so the count never passes the limit.
  if (righe_.Piena()) {
    const int ultima = static_cast<int>(righe_.Numero()) - 1;
    beginRemoveRows({}, ultima, ultima);
    righe_.TogliUltima();
    endRemoveRows();
  }
  // Inserting at row 0 keeps the newest alarm on top.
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
  // The table is flat: any valid parent index has no children.
  return parent.isValid() ? 0 : static_cast<int>(righe_.Numero());
}

int ModelloAllarmi::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : NumeroColonne; }

QVariant ModelloAllarmi::data(const QModelIndex& indice, int ruolo) const {
  // Out-of-range indexes, such as one a view still holds after a removal, return an empty value.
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
        // The two colour columns show their numbers as decimal text; the view hides them.
        case BG: return QString::number(r.coloreBG);
        case FG: return QString::number(r.coloreFG);
        default: return {};
      }
    // These roles ignore the column, so the whole row takes the same background and text colour.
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
  // The titles follow the order of the Colonna enum; sizing the array by NumeroColonne keeps the
  // two in step.
  static const char* titoli[NumeroColonne] = {"Stato", "Data", "Elemento", "Descrizione", "BG", "FG"};
  if (sezione < 0 || sezione >= NumeroColonne) return {};
  return QString::fromLatin1(titoli[sezione]);
}

QIcon ModelloAllarmi::Immagine(int indice) {
  // One round lamp per image index, in the colour of the backgrounds that choose it.
  static const std::array<uint32_t, 9> colori{0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0x0000D5,
                                              0xC0C0C0, 0x0000DD, 0xFFFF00, 0xFF00FF};
  // A static cache shared by every model: each lamp is drawn on first request and reused after
  // that.
  static std::array<QIcon, 9> immagini;
  // For example, -1 or 9 gives a null icon, so that cell shows no picture.
  if (indice < 0 || indice >= static_cast<int>(colori.size())) return {};
  QIcon& icona = immagini[static_cast<std::size_t>(indice)];
  if (icona.isNull()) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pittore(&p);
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setPen(Qt::black);
    pittore.setBrush(ColoreQt(colori[static_cast<std::size_t>(indice)]));
    // A 12-pixel circle inset by 2 in a 16-pixel pixmap, with transparent corners.
    pittore.drawEllipse(2, 2, 12, 12);
    pittore.end();
    icona = QIcon(p);
  }
  return icona;
}

namespace {

// Rows selected whole, with a current cell the arrows move along the row
// (past the hidden colour columns): its frame shows it, and a screen reader
// hears the cell it reaches.
class VistaAllarmi : public QTreeView {
 public:
  using QTreeView::QTreeView;

 protected:
  // Only Left and Right, with a valid current cell, are handled here; every other action goes to
  // QTreeView.
  QModelIndex moveCursor(CursorAction azione, Qt::KeyboardModifiers modificatori) override {
    const QModelIndex corrente = currentIndex();
    if (!corrente.isValid() || (azione != MoveLeft && azione != MoveRight))
      return QTreeView::moveCursor(azione, modificatori);
    const int passo = azione == MoveRight ? 1 : -1;
    // For example, Right from Descrizione (3) skips hidden BG (4) and FG (5), reaches 6 and stops,
    // so the cell stays at 3. Left from Stato (0) also stays put.
    for (int c = corrente.column() + passo; c >= 0 && c < model()->columnCount(); c += passo)
      if (!isColumnHidden(c)) return corrente.siblingAtColumn(c);
    return corrente;
  }
};

}  // namespace

QTreeView* CreaListaAllarmi(QWidget* genitore, ModelloAllarmi* modello, const QString& nome) {
  auto* lista = new VistaAllarmi(genitore);
  lista->setObjectName(QStringLiteral("ListaAllarmi"));
  lista->setAccessibleName(nome);
  lista->setModel(modello);
  // An alarm is heard whole: its state, date, element and description.
  AnnunciaRighe(lista);
  lista->setRootIsDecorated(false);
  lista->setUniformRowHeights(true);
  lista->setItemsExpandable(false);
  lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  lista->setSelectionMode(QAbstractItemView::SingleSelection);
  lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With stretching off, every column keeps the width AdattaColonneAllarmi gives it.
  lista->header()->setStretchLastSection(false);
  lista->setColumnHidden(ModelloAllarmi::BG, true);
  lista->setColumnHidden(ModelloAllarmi::FG, true);
  // Sized with the font the view has now; Dimensiona fits the columns again when the window is
  // shown.
  AdattaColonneAllarmi(lista);
  return lista;
}

namespace {

// The columns' widths for the small font they were first drawn in.
constexpr int LarghezzeBase[] = {70, 120, 60, 360};
// The first four columns, Stato to Descrizione, match the four base widths.
constexpr int ColonneVisibili = 4;

}  // namespace

void AdattaColonneAllarmi(QTreeView* lista) {
  const QFontMetrics fm(lista->font());
  const QStyle* stile = lista->style();
  const int margineTesto = 2 * (stile->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1) + 8;
  const int margineTestata = 2 * stile->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lista) + 8;
  const int icona = stile->pixelMetric(QStyle::PM_SmallIconSize, nullptr, lista);
  // What each column must hold: its header, and for "Stato" the widest
  // state text after its picture, for "Data" a date-time.
  int necessaria[ColonneVisibili] = {};
  const QAbstractItemModel* modello = lista->model();
  for (int c = 0; c < ColonneVisibili; ++c) {
    // Without a model the titles are empty, so each column needs only the header margin.
    const QString titolo = modello ? modello->headerData(c, Qt::Horizontal).toString() : QString();
    necessaria[c] = fm.horizontalAdvance(titolo) + margineTestata;
  }
  int stato = 0;
  // The widest set or clear text across all the aspect tables, measured after conversion to UTF-8.
  for (TabellaAspetto t : {AspettoSensori, AspettoUscite, AspettoConcentratori, AspettoAree, AspettoModem, AspettoTest,
                           AspettoTerminali, AspettoCentrale, AspettoOperatori, AspettoVarchi, AspettoSirene}) {
    for (const auto& r : t) {
      for (std::string_view testo : {r.scrittaSet, r.scrittaClear}) {
        stato = std::max(stato, fm.horizontalAdvance(QString::fromStdString(Cp1252ToUtf8(std::string(testo)))));
      }
    }
  }
  necessaria[ModelloAllarmi::Stato] =
      std::max(necessaria[ModelloAllarmi::Stato], stato + icona + 2 * margineTesto);
  // A run of 8s is measured as the sample date-time.
  necessaria[ModelloAllarmi::Data] = std::max(
      necessaria[ModelloAllarmi::Data], fm.horizontalAdvance(QStringLiteral("88-88-8888 88:88:88")) + margineTesto);
  // One scale for every column keeps their proportions.
  double scala = 1.0;
  // The scale starts at 1, so no column drops below its base width. For example, Stato needing 105
  // gives 105 / 70 = 1.5, and widths of 105, 180, 90 and 540.
  for (int c = 0; c < ColonneVisibili; ++c) scala = std::max(scala, static_cast<double>(necessaria[c]) / LarghezzeBase[c]);
  for (int c = 0; c < ColonneVisibili; ++c) lista->setColumnWidth(c, static_cast<int>(std::ceil(LarghezzeBase[c] * scala)));
}

int LarghezzaListaAllarmi(const QTreeView* lista) {
  int totale = 0;
  for (int c = 0; c < ColonneVisibili; ++c) totale += lista->columnWidth(c);
  // With the widths above, 915 plus both frame edges, the vertical scroll bar and 2 more pixels.
  return totale + 2 * lista->frameWidth() +
         lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lista) + 2;
}
