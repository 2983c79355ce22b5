/*
 * Shows the console's radio-sensor, gate-access and LoRa receptions as three grids on console
 * pages 3, 5 and 6, each grid reading its rows through a ModelloRicezioni from the shared
 * Ricezioni object `ricezioni_`. Replies with letters A, U and F come in through Decodifica and
 * go, timestamped, to that object, which is built with this object as its environment and drives
 * the grids back through RigaAggiunta and ListaCambiata. Clicks, right-clicks and keyboard moves
 * on a row all go through GridSensoriRFClick or GridUtentiAccessiClick, whose results enable popup
 * commands and attach a popup to the grid. Column widths come from two per-list vectors:
 * `larghezze_`, what the texts need, and `sceltaUtente_`, what the user dragged. `adattando_`,
 * `seguendo_` and `soloCorrente_` are guard flags that keep these paths from triggering one
 * another.
 */
#include "console/pagine_ricezioni_console.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "console/form_console.h"
#include "main/accessibilita.h"
#include "main/etichette_campi.h"
#include "main/viste_tastiera.h"
#include "model/cp1252.h"
#include "model/globali.h"

namespace {

// Console page index of the radio-sensor grid; the "azzera lista" button is visible only while
// this page is current.
constexpr int IndiceSensoriRF = 3;

// The computer's date and time as the lists show it.
std::string OraCorrente() {
  // Day-month-year with seconds; each decoded reply is handed to Ricevi with this string.
  return QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")).toStdString();
}

// The grids' own drawing: the cell filled with its colour, the text 1 pixel
// right of and 4 pixels below the cell's top-left corner.
class DisegnoCella : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The background comes from the model: button colour for column 0, highlight for the current
  // row, white otherwise. Clipping to the cell keeps a long text out of the next column, and
  // save/restore leave the painter as it was for the next cell.
  void paint(QPainter* p, const QStyleOptionViewItem& opzioni, const QModelIndex& indice) const override {
    p->save();
    p->fillRect(opzioni.rect, indice.data(Qt::BackgroundRole).value<QColor>());
    p->setPen(indice.data(Qt::ForegroundRole).value<QColor>());
    p->setFont(opzioni.font);
    const QRect testo = opzioni.rect.adjusted(1, 4, 0, 0);
    p->setClipRect(opzioni.rect);
    p->drawText(testo, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, indice.data(Qt::DisplayRole).toString());
    p->restore();
  }
};

// A reception grid asks for the width its columns need, so that the console
// window, sized to what its pages ask for, shows them whole where the
// screen has room. Its current row, moved by a reception, is told only
// while the grid has the keyboard.
class GrigliaRicezioni : public VistaTabella {
 public:
  using VistaTabella::VistaTabella;
  // Geometry is invalidated only when the total changes, so a reception that leaves the widths
  // alone does not relayout the console.
  void ImpostaLarghezzaColonne(int larghezza) {
    if (larghezza == colonne_) return;
    colonne_ = larghezza;
    updateGeometry();
  }
  // Width is the larger of Qt's hint and the columns plus both frame sides plus a vertical scroll
  // bar, reserved even when none shows: columns of 500 with a 1 px frame and a 16 px bar ask for
  // 518.
  QSize sizeHint() const override {
    QSize s = QTableView::sizeHint();
    const int bordi = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    s.setWidth(std::max(s.width(), colonne_ + bordi));
    return s;
  }

 private:
  // Stays 0, leaving Qt's hint alone, until AdattaColonne sets it.
  int colonne_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Grid model

ModelloRicezioni::ModelloRicezioni(const Ricezioni& ricezioni, int lista, QObject* genitore)
    : QAbstractTableModel(genitore), ricezioni_(ricezioni), lista_(lista) {}

// Counts the rows the model has announced, not the live list, so views see sizes only through
// insert or reset notices; a valid parent has no children in this flat table.
int ModelloRicezioni::rowCount(const QModelIndex& genitore) const { return genitore.isValid() ? 0 : righe_; }

// Column count comes from the list's entry in ColonneRicezioni, so `lista_` must index that table.
int ModelloRicezioni::columnCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : static_cast<int>(ColonneRicezioni[static_cast<std::size_t>(lista_)].size());
}

QVariant ModelloRicezioni::data(const QModelIndex& indice, int ruolo) const {
  const auto& righe = ricezioni_.Righe(lista_);
  // The live list can be shorter than `righe_` between a change and the next Aggiorna; such rows
  // show nothing.
  if (!indice.isValid() || indice.row() >= static_cast<int>(righe.size())) return {};
  // Corrente is 1-based: model row 0 is current when Corrente returns 1, and no row matches when
  // it returns 0.
  const bool corrente = indice.row() + 1 == ricezioni_.Corrente(lista_);
  switch (ruolo) {
    case Qt::DisplayRole: {
      const auto& celle = righe[static_cast<std::size_t>(indice.row())].celle;
      if (indice.column() >= static_cast<int>(celle.size())) return {};
      // Cells are held as CP1252 bytes and converted here; a row with fewer cells than columns
      // leaves the rest blank.
      return QString::fromStdString(Cp1252ToUtf8(celle[static_cast<std::size_t>(indice.column())]));
    }
    case Qt::BackgroundRole:
      // The number column is the grid's fixed column.
      if (indice.column() == 0) return QApplication::palette().color(QPalette::Button);
      return corrente ? QApplication::palette().color(QPalette::Highlight) : QColor(Qt::white);
    case Qt::ForegroundRole:
      if (indice.column() == 0) return QColor(Qt::black);
      return corrente ? QColor(Qt::white) : QColor(Qt::black);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
    default:
      return {};
  }
}

QVariant ModelloRicezioni::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
  const auto& colonne = ColonneRicezioni[static_cast<std::size_t>(lista_)];
  if (orientamento != Qt::Horizontal || sezione < 0 || sezione >= static_cast<int>(colonne.size())) return {};
  if (ruolo == Qt::DisplayRole) {
    const std::string_view t = colonne[static_cast<std::size_t>(sezione)].titolo;
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  }
  if (ruolo == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return {};
}

// A shrunken list takes the full reset in Aggiorna; a grown one inserts just the new rows, e.g.
// `righe_` 3 and 5 rows inserts rows 3 and 4.
void ModelloRicezioni::RigheAggiunte() {
  const int n = static_cast<int>(ricezioni_.Righe(lista_).size());
  if (n < righe_) {
    Aggiorna();
    return;
  }
  if (n > righe_) {
    beginInsertRows({}, righe_, n - 1);
    righe_ = n;
    endInsertRows();
  }
  // The previous current row loses its highlight.
  if (n > 1) emit dataChanged(index(0, 0), index(n - 1, columnCount() - 1));
}

// A changed count resets the model; an unchanged nonzero count repaints every cell, since texts or
// the current row may have changed.
void ModelloRicezioni::Aggiorna() {
  const int n = static_cast<int>(ricezioni_.Righe(lista_).size());
  if (n != righe_) {
    beginResetModel();
    righe_ = n;
    endResetModel();
  } else if (n > 0) {
    emit dataChanged(index(0, 0), index(n - 1, columnCount() - 1));
  }
}

// ---------------------------------------------------------------------------
// Pages

PagineRicezioniConsole::PagineRicezioniConsole(FormConsole& console)
    : QObject(&console), console_(console), ricezioni_(G(), *this) {
  setObjectName(QStringLiteral("PagineRicezioniConsole"));
  // CreaSensoriRF must run before CreaAccessi: it creates `popupVarco_`, which CreaAccessi moves
  // onto the access grid.
  CreaSensoriRF(console.Pagina(IndiceSensoriRF));
  CreaAccessi(console.Pagina(5));
  CreaLoRa(console.Pagina(6));
  // Replies with these letters reach Decodifica.
  for (char l : {'A', 'U', 'F'}) console.Protocollo().ImpostaDecodificatore(l, this);
  connect(&console, &FormConsole::Preparata, this, &PagineRicezioniConsole::Prepara);
  // "azzera lista" belongs to the radio page only.
  connect(console.Pagine(), &SchedeMultiriga::currentChanged, this,
          [this](int i) { bAzzLista_->setVisible(i == IndiceSensoriRF); });
}

// The model and delegate are owned by the view. The grid is stored in `griglie_` and `modelli_`
// before MisuraColonne runs, and eventFilter finds its viewport there.
QTableView* PagineRicezioniConsole::CreaGriglia(int lista, const char* nome, QWidget* pagina) {
  auto* v = new GrigliaRicezioni(pagina);
  v->setObjectName(QString::fromLatin1(nome));
  auto* m = new ModelloRicezioni(ricezioni_, lista, v);
  v->setModel(m);
  v->setItemDelegate(new DisegnoCella(v));
  // No Qt selection: the current row is shown only by the model's highlight colours.
  v->setSelectionMode(QAbstractItemView::NoSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->verticalHeader()->hide();
  v->verticalHeader()->setDefaultSectionSize(20);
  v->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  v->horizontalHeader()->setSectionsClickable(true);
  v->horizontalHeader()->setStretchLastSection(false);
  // A column the user sizes keeps that width: the rows that arrive later
  // size only the others.
  connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this, lista](int colonna, int, int larghezza) {
    // AdattaColonne's own setColumnWidth calls also emit sectionResized; while `adattando_` is set
    // they are not recorded as user choices.
    if (adattando_) return;
    auto& scelte = sceltaUtente_[static_cast<std::size_t>(lista)];
    if (colonna >= 0 && colonna < static_cast<int>(scelte.size())) scelte[static_cast<std::size_t>(colonna)] = larghezza;
  });
  // Viewport resizes reach eventFilter, which re-fits the columns so the last one fills the new
  // width.
  v->viewport()->installEventFilter(this);
  v->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(v, &QWidget::customContextMenuRequested, this, [this, lista](const QPoint& p) { MenuContestuale(lista, p); });
  griglie_[static_cast<std::size_t>(lista)] = v;
  modelli_[static_cast<std::size_t>(lista)] = m;
  // A reception is heard whole; Tab leaves the list; the arrows move its
  // current row as a click does; the menu key opens the current row's popup.
  AnnunciaRighe(v);
  v->setTabKeyNavigation(false);
  // Arrow keys move Qt's current index; that move is treated as a click on the row through
  // RigaDallaTastiera.
  connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, lista](const QModelIndex& i) { RigaDallaTastiera(lista, i); });
  // Model rows are 0-based, the click handlers' rows 1-based.
  MenuDaTastiera(v, [this, lista](const QModelIndex& i) { return MenuRiga(lista, i.row() + 1); });
  // Initial widths come from titles and possible texts, as no rows exist yet.
  MisuraColonne(lista);
  return v;
}

// ---------------------------------------------------------------------------
// Column widths

namespace {

// The cell's text starts 1 pixel in; a few more keep it off the next column.
constexpr int MargineCella = 1 + 6;

}  // namespace

void PagineRicezioniConsole::MisuraColonne(int lista) {
  QTableView* v = Griglia(lista);
  const QHeaderView* h = v->horizontalHeader();
  const QFontMetrics testi(v->font());
  const QFontMetrics titoli(h->font());
  // The header style's margin is added on both sides of each title.
  const int margineTitolo = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  const auto& colonne = ColonneRicezioni[static_cast<std::size_t>(lista)];
  auto& larghezze = larghezze_[static_cast<std::size_t>(lista)];
  // Needed widths restart from zero on each full measure; resize keeps earlier user choices and
  // gives new columns 0, meaning no choice.
  larghezze.assign(colonne.size(), 0);
  sceltaUtente_[static_cast<std::size_t>(lista)].resize(colonne.size(), 0);
  for (std::size_t c = 0; c < colonne.size(); ++c) {
    const QString titolo = v->model()->headerData(static_cast<int>(c), Qt::Horizontal).toString();
    // E.g. a 40 px title with a 4 px margin needs 48; a 60 px possible text then raises it to 60 +
    // 7 = 67.
    int l = std::max(h->sectionSizeHint(static_cast<int>(c)), titoli.horizontalAdvance(titolo) + 2 * margineTitolo);
    for (const std::string& t : TestiPossibiliColonna(lista, static_cast<int>(c)))
      l = std::max(l, testi.horizontalAdvance(QString::fromStdString(Cp1252ToUtf8(t))) + MargineCella);
    larghezze[c] = l;
  }
  // Rows already received can be wider than any listed possible text.
  for (const RigaRicevuta& r : ricezioni_.Righe(lista)) MisuraRiga(lista, r);
  AdattaColonne(lista);
}

// Widens columns to fit one row and never narrows them; only MisuraColonne can make a column
// narrower again.
void PagineRicezioniConsole::MisuraRiga(int lista, const RigaRicevuta& riga) {
  const QFontMetrics testi(Griglia(lista)->font());
  auto& larghezze = larghezze_[static_cast<std::size_t>(lista)];
  for (std::size_t c = 0; c < riga.celle.size() && c < larghezze.size(); ++c)
    larghezze[c] =
        std::max(larghezze[c], testi.horizontalAdvance(QString::fromStdString(Cp1252ToUtf8(riga.celle[c]))) + MargineCella);
}

std::vector<int> PagineRicezioniConsole::LarghezzeNecessarie(int lista) const {
  return larghezze_[static_cast<std::size_t>(lista)];
}

void PagineRicezioniConsole::AdattaColonne(int lista) {
  // Setting the widths can show or hide a scroll bar, which resizes the
  // viewport again: that second pass runs when this one has ended.
  if (adattando_) return;
  adattando_ = true;
  QTableView* v = Griglia(lista);
  // The width the user gave a column, else the width it needs.
  std::vector<int> larghezze = larghezze_[static_cast<std::size_t>(lista)];
  const auto& scelte = sceltaUtente_[static_cast<std::size_t>(lista)];
  for (std::size_t c = 0; c < larghezze.size() && c < scelte.size(); ++c)
    if (scelte[c] > 0) larghezze[c] = scelte[c];
  // The total of effective widths goes to the grid's size hint before the viewport width is read.
  int totale = 0;
  for (int l : larghezze) totale += l;
  static_cast<GrigliaRicezioni*>(v)->ImpostaLarghezzaColonne(totale);
  const int spazio = v->viewport()->width();
  for (std::size_t c = 0; c < larghezze.size(); ++c) {
    int l = larghezze[c];
    const bool sceltaDallUtente = c < scelte.size() && scelte[c] > 0;
    // Only the last column takes the leftover room, and only if the user has not sized it: widths
    // 100, 150, 80 in a 400 px viewport give the last column 150. If the total exceeds the
    // viewport, nothing shrinks and the grid scrolls.
    if (c + 1 == larghezze.size() && totale < spazio && !sceltaDallUtente) l += spazio - totale;
    // Only changed widths are set, so fewer sectionResized signals fire.
    if (v->columnWidth(static_cast<int>(c)) != l) v->setColumnWidth(static_cast<int>(c), l);
  }
  adattando_ = false;
}

// Watches only the grids' viewports and never consumes an event; a resize re-fits the list whose
// viewport it is.
bool PagineRicezioniConsole::eventFilter(QObject* oggetto, QEvent* evento) {
  if (evento->type() == QEvent::Resize) {
    for (int lista = 0; lista < NumeroListeRicezioni; ++lista) {
      QTableView* v = griglie_[static_cast<std::size_t>(lista)];
      if (v && oggetto == v->viewport()) AdattaColonne(lista);
    }
  }
  return QObject::eventFilter(oggetto, evento);
}

void PagineRicezioniConsole::CreaSensoriRF(QWidget* pagina) {
  auto* colonna = new QVBoxLayout(pagina);
  QTableView* g = CreaGriglia(ListaSensoriRF, "GridSensoriRF", pagina);
  g->setAccessibleName(QStringLiteral("Ricezioni sensori RF"));
  colonna->addWidget(g);
  bAzzLista_ = new QPushButton(QStringLiteral("azzera lista"), pagina);
  bAzzLista_->setObjectName(QStringLiteral("B_azz_lista"));
  auto* riga = new QHBoxLayout;
  riga->addStretch();
  riga->addWidget(bAzzLista_);
  colonna->addLayout(riga);
  connect(bAzzLista_, &QPushButton::clicked, this, &PagineRicezioniConsole::B_azz_listaClick);
  // A header click passes row 0 in place of a data row.
  connect(g, &QTableView::clicked, this, [this](const QModelIndex& i) { GridSensoriRFClick(i.row() + 1); });
  connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { GridSensoriRFClick(0); });

  // Each command also chosen in the open popup by its underlined letter.
  popupRF_ = new QMenu(g);
  popupRF_->setObjectName(QStringLiteral("PopupMenu_RF"));
  // Adds a popup command that calls a no-argument Ricezioni member, and returns it so the caller
  // can keep it.
  auto voce = [this](QMenu* m, const char* nome, const char* testo, void (Ricezioni::*f)()) {
    QAction* a = m->addAction(QString::fromUtf8(testo));
    a->setObjectName(QString::fromLatin1(nome));
    connect(a, &QAction::triggered, this, [this, f] { (ricezioni_.*f)(); });
    return a;
  };
  voce(popupRF_, "Associaasensore1", "&Associa a sensore", &Ricezioni::AssociaSensore);
  voce(popupRF_, "Cancellaassociazioneasensore1", "&Cancella associazione a sensore",
       &Ricezioni::CancellaAssociazioneSensore);
  // Kept because each click result enables or disables it, and its current state is passed back
  // into ClickSensoriRF.
  registrazioneSirena_ = popupRF_->addAction(QStringLiteral("&Registrazione sirena"));
  registrazioneSirena_->setObjectName(QStringLiteral("Registrazionesirena1"));
  connect(registrazioneSirena_, &QAction::triggered, this, [this] { ricezioni_.RegistrazioneSirena(false); });
  QAction* conferma = popupRF_->addAction(QStringLiteral("Con&ferma registrazione sirena"));
  conferma->setObjectName(QStringLiteral("Confermaregistrazionesirena1"));
  connect(conferma, &QAction::triggered, this, [this] { ricezioni_.RegistrazioneSirena(true); });

  // Parented to the page until CreaAccessi gives it to the access grid.
  popupVarco_ = new QMenu(pagina);
  popupVarco_->setObjectName(QStringLiteral("PopupMenu_Varco"));
  voce(popupVarco_, "AssociaUtente", "&Associa a utente", &Ricezioni::AssociaUtente);
  cancellaUtente_ = voce(popupVarco_, "CancellaUtente", "&Cancella associazione a utente", &Ricezioni::CancellaUtente);
}

void PagineRicezioniConsole::CreaAccessi(QWidget* pagina) {
  auto* colonna = new QVBoxLayout(pagina);
  auto* riga = new QHBoxLayout;
  auto* lVarco = new QLabel(QStringLiteral("Varco"), pagina);
  lVarco->setObjectName(QStringLiteral("L_varco"));
  cbVarco_ = new QComboBox(pagina);
  cbVarco_->setObjectName(QStringLiteral("CB_varco"));
  cbVarco_->addItem(QStringLiteral("Tutti"));
  // "Tutti" sits at index 0 and gate n at index n (1..32), so the index stored in IndiceVarco is
  // the gate number, 0 meaning all.
  for (int i = 1; i <= 32; ++i) cbVarco_->addItem(QString::number(i));
  cbVarco_->setCurrentIndex(0);
  G().Console.IndiceVarco = 0;
  // The combo reports -1 when it has no current item; that is stored as 0.
  connect(cbVarco_, &QComboBox::currentIndexChanged, this, [](int i) { G().Console.IndiceVarco = i < 0 ? 0 : i; });
  riga->addWidget(lVarco);
  riga->addWidget(cbVarco_);
  riga->addStretch();
  colonna->addLayout(riga);
  QTableView* g = CreaGriglia(ListaAccessi, "GridUtentiAccessi", pagina);
  g->setAccessibleName(QStringLiteral("Ricezioni accessi ai varchi"));
  colonna->addWidget(g);
  // The gate selector is heard by its label "Varco", not by its chosen gate.
  CollegaEtichetteCampi(pagina);
  // Passing the menu's own window flags keeps it a popup while making it a child of the access
  // grid.
  popupVarco_->setParent(g, popupVarco_->windowFlags());
  connect(g, &QTableView::clicked, this, [this](const QModelIndex& i) { GridUtentiAccessiClick(i.row() + 1); });
  connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { GridUtentiAccessiClick(0); });
}

void PagineRicezioniConsole::CreaLoRa(QWidget* pagina) {
  auto* colonna = new QVBoxLayout(pagina);
  QTableView* g = CreaGriglia(ListaLoRa, "GridDatiLoRa", pagina);
  g->setAccessibleName(QStringLiteral("Ricezioni Antimalore"));
  colonna->addWidget(g);
}

// On Preparata every list is emptied and no popup stays attached.
void PagineRicezioniConsole::Prepara() {
  ricezioni_.AzzeraTutte();
  menuAttaccati_.fill(false);
  bAzzLista_->setVisible(console_.Pagine()->currentIndex() == IndiceSensoriRF);
}

// A popup is offered only after a click has attached it; the LoRa list never has one.
QMenu* PagineRicezioniConsole::MenuAttaccato(int lista) const {
  if (!menuAttaccati_[static_cast<std::size_t>(lista)]) return nullptr;
  return lista == ListaSensoriRF ? popupRF_ : lista == ListaAccessi ? popupVarco_ : nullptr;
}

// A right-click off any row still opens a popup an earlier click attached.
void PagineRicezioniConsole::MenuContestuale(int lista, const QPoint& punto) {
  QTableView* g = Griglia(lista);
  const QModelIndex i = g->indexAt(punto);
  // A right-click on a data row selects it as a click does, then opens the
  // menu attached to the grid.
  if (i.isValid()) {
    if (lista == ListaSensoriRF) GridSensoriRFClick(i.row() + 1);
    if (lista == ListaAccessi) GridUtentiAccessiClick(i.row() + 1);
  }
  if (QMenu* m = MenuAttaccato(lista)) MostraMenuVista(g, m, g->viewport()->mapToGlobal(punto));
}

// Used by the keyboard menu key: the row is clicked first, so its popup is attached and its
// commands enabled by it.
QMenu* PagineRicezioniConsole::MenuRiga(int lista, int riga) {
  // The row is clicked first: its popup is attached, its commands enabled by it.
  if (lista == ListaSensoriRF) GridSensoriRFClick(riga);
  if (lista == ListaAccessi) GridUtentiAccessiClick(riga);
  return MenuAttaccato(lista);
}

void PagineRicezioniConsole::RigaDallaTastiera(int lista, const QModelIndex& i) {
  // Moves made by SeguiCorrente itself are ignored, else following the current row would click it
  // again.
  if (seguendo_ || !i.isValid()) return;
  if (lista == ListaSensoriRF)
    GridSensoriRFClick(i.row() + 1);
  else if (lista == ListaAccessi)
    GridUtentiAccessiClick(i.row() + 1);
  else {
    // The LoRa list has no click handler; it only moves the current row, flagged so that
    // ListaCambiata does not remeasure.
    const QScopedValueRollback<bool> clic(soloCorrente_, true);
    ricezioni_.SpostaCorrente(lista, i.row() + 1);
  }
}

void PagineRicezioniConsole::SeguiCorrente(int lista) {
  // The grid's current cell on the list's current row, in the column it was in.
  QTableView* g = Griglia(lista);
  // Corrente 0 gives row -1 and an invalid index, which clears the grid's current cell.
  const int riga = ricezioni_.Corrente(lista) - 1;
  const int colonna = std::max(0, g->currentIndex().column());
  const QModelIndex i = riga >= 0 ? g->model()->index(riga, colonna) : QModelIndex();
  // Nothing moves or scrolls when the grid is already on that cell.
  if (i == g->currentIndex()) return;
  {
    const QScopedValueRollback<bool> seguendo(seguendo_, true);
    // NoUpdate moves the current cell without selecting, and `seguendo_` keeps RigaDallaTastiera
    // from reacting.
    g->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
  }
  if (i.isValid()) g->scrollTo(i);
}

void PagineRicezioniConsole::GridSensoriRFClick(int riga) {
  const QScopedValueRollback<bool> clic(soloCorrente_, true);
  // The firmware version and the siren command's current state go in; the result sets that command
  // and whether the popup is attached.
  const EsitoClickRF e = ricezioni_.ClickSensoriRF(riga, G().VersioneFirmware, registrazioneSirena_->isEnabled());
  registrazioneSirena_->setEnabled(e.sirenaAbilitata);
  menuAttaccati_[ListaSensoriRF] = e.menu;
}

void PagineRicezioniConsole::GridUtentiAccessiClick(int riga) {
  const QScopedValueRollback<bool> clic(soloCorrente_, true);
  const EsitoClickAccessi e = ricezioni_.ClickAccessi(riga);
  // With no popup attached, the delete command keeps its earlier state.
  if (e.menu) cancellaUtente_->setEnabled(e.cancellaAbilitata);
  menuAttaccati_[ListaAccessi] = e.menu;
}

void PagineRicezioniConsole::B_azz_listaClick() { ricezioni_.Azzera(ListaSensoriRF); }

// Returns whatever Ricevi returns for this letter and data, stamped with the time of decoding.
bool PagineRicezioniConsole::Decodifica(char lettera, std::string_view dati) {
  return ricezioni_.Ricevi(lettera, dati, OraCorrente());
}

// ---------------------------------------------------------------------------
// What the rules ask of the windows

void PagineRicezioniConsole::RigaAggiunta(int lista) {
  // Only the list's last row is measured, so a reception costs one row's measuring, not the whole
  // list's.
  ModelloRicezioni* m = Modello(lista);
  m->RigheAggiunte();
  if (!ricezioni_.Righe(lista).empty()) {
    MisuraRiga(lista, ricezioni_.Righe(lista).back());
    AdattaColonne(lista);
  }
  // The new row is the current one: the grid's current row, brought into view.
  SeguiCorrente(lista);
}

void PagineRicezioniConsole::ListaCambiata(int lista) {
  Modello(lista)->Aggiorna();
  // An association text may have grown, or the list been emptied; a click
  // changes no text (measuring every row again on each arrow would lag).
  if (!soloCorrente_) MisuraColonne(lista);
  // An emptied list detaches its popup, so a right-click on the empty grid opens nothing.
  if (ricezioni_.Righe(lista).empty()) menuAttaccati_[static_cast<std::size_t>(lista)] = false;
  SeguiCorrente(lista);
}

// Errors are shown by the console window.
void PagineRicezioniConsole::Errore(const std::string& testo) { console_.Errore(testo); }

// What needs the editor goes to the editor's side registered at start-up.
int32_t PagineRicezioniConsole::ScegliSensore() { return editor_ ? editor_->ScegliSensore() : 0; }

// Without a registered editor this does nothing, and ScegliSensore returns 0.
void PagineRicezioniConsole::SensoreModificato(int32_t n) {
  if (editor_) editor_->SensoreModificato(n);
}

// Without an editor the environment's own default transfer effects are used.
EffettiTrasferimento& PagineRicezioniConsole::Trasferimenti() {
  return editor_ ? editor_->Trasferimenti() : AmbienteRicezioni::Trasferimenti();
}

void PagineRicezioniConsole::BadgeAllEditor() {
  if (editor_) editor_->BadgeAllEditor();
}

// Dropped when no editor is registered.
void PagineRicezioniConsole::UtenteNellEditor(int32_t u) {
  if (editor_) editor_->UtenteNellEditor(u);
}
