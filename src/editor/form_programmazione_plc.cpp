/*
 * The PLC program editor window: a grid of RighePLC instructions whose texts ModelloPLC builds
 * from the global configuration with CelleRigaPLC, an operation list and an operand spin that
 * float over the selected row and write into the record, a row popup, and transfer, save and
 * delegated buttons. Transfers run the shared transfer rules through EffettiPLC, which drives both
 * this window and the configuration editor. The one window of the run is kept in Istanza. The
 * constructor hooks it into the editor's ganciPLC and the report rows, and the destructor unhooks
 * both. Every hook looks the window up through EditorPLC when it runs, so a deleted window turns
 * each hook into a no-op or a null label.
 */
#include "editor/form_programmazione_plc.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <cstring>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QVBoxLayout>

#include "editor/controlli_editor.h"
#include "editor/core/regole_editor.h"
#include "editor/core/report.h"
#include "editor/core/trasferimenti_editor.h"
#include "editor/form_programmazione_centrali.h"
#include "main/accessibilita.h"
#include "main/finestre.h"
#include "main/form_main.h"
#include "main/messaggi.h"
#include "main/viste_tastiera.h"
#include "model/campi.h"
#include "model/colori.h"
#include "model/costanti.h"
#include "model/file_configurazione.h"

namespace {

// The PLC editor of the run. A QPointer reads null by itself once the widget is deleted; the
// constructor sets it and the destructor clears it.
QPointer<FormProgrammazionePLC>& Istanza() {
  static QPointer<FormProgrammazionePLC> plc;
  return plc;
}

// Indexes IstruzioniPLC with n exactly as given and does no check; every caller passes a row
// number from 1 to RighePLC, through RigaCorrente or a range test.
TIstruzionePLC& Istruzione(int n) { return G().Configurazione.IstruzioniPLC[static_cast<std::size_t>(n)]; }

// ElementoCorrente when it is a program row, otherwise 1. For example, a value of 0, or a number
// left by another table that is larger than RighePLC, gives row 1.
int RigaCorrente() {
  const int n = G().ElementoCorrente;
  return n >= 1 && n <= RighePLC ? n : 1;
}

// The program grid. The arrows move through the rows; Tab and Shift+Tab
// leave it (it never edits a cell itself); the keys that edit the selected
// instruction go to the window; a right click opens the row popup at the
// mouse (the menu key and Shift+F10 at the selected row, MenuDaTastiera).
class VistaPLC : public VistaTabella {
 public:
  // `tasto` returns true when the window took the key. `menu` gets the mouse position in screen
  // coordinates. With Tab navigation off, Tab moves focus out of the grid instead of from cell to
  // cell.
  VistaPLC(QWidget* genitore, std::function<bool(const QKeyEvent&)> tasto, std::function<void(const QPoint&)> menu)
      : VistaTabella(genitore), tasto_(std::move(tasto)), menu_(std::move(menu)) {
    setTabKeyNavigation(false);
  }

 protected:
  // Keys the window handles are accepted and stop here; all other keys, such as the arrows, go to
  // the ordinary view handling.
  void keyPressEvent(QKeyEvent* evento) override {
    if (tasto_(*evento)) {
      evento->accept();
      return;
    }
    VistaTabella::keyPressEvent(evento);
  }
  // Accepted in every case so the event does not reach the parent. Only the mouse opens the popup
  // here; the keyboard reasons are handled by MenuDaTastiera.
  void contextMenuEvent(QContextMenuEvent* evento) override {
    evento->accept();
    if (evento->reason() == QContextMenuEvent::Mouse) menu_(evento->globalPos());
  }

 private:
  std::function<bool(const QKeyEvent&)> tasto_;
  std::function<void(const QPoint&)> menu_;
};

}  // namespace

FormProgrammazionePLC* EditorPLC() { return Istanza().data(); }

// ---------------------------------------------------------------------------
// Model

ModelloPLC::ModelloPLC(QObject* genitore) : QAbstractTableModel(genitore) {}

// A full reset with one entry per instruction: the view loses its selection and current index, so
// only FormShow and the constructor use it.
void ModelloPLC::Ricostruisci() {
  beginResetModel();
  celle_.assign(RighePLC, {});
  for (int n = 1; n <= RighePLC; ++n) celle_[static_cast<std::size_t>(n - 1)] = CelleRigaPLC(n, G());
  endResetModel();
}

// Recomputes the texts of the rows already present without a reset, so the selection and current
// index stay, and signals them all with one dataChanged over the four columns. An empty model
// signals nothing.
void ModelloPLC::AggiornaTutte() {
  for (int n = 1; n <= static_cast<int>(celle_.size()); ++n)
    celle_[static_cast<std::size_t>(n - 1)] = CelleRigaPLC(n, G());
  if (!celle_.empty()) emit dataChanged(index(0, 0), index(static_cast<int>(celle_.size()) - 1, 3));
}

// Row numbers start at 1; a number outside the model is ignored.
void ModelloPLC::AggiornaRiga(int n) {
  if (n < 1 || n > static_cast<int>(celle_.size())) return;
  celle_[static_cast<std::size_t>(n - 1)] = CelleRigaPLC(n, G());
  emit dataChanged(index(n - 1, 0), index(n - 1, 3));
}

// n is 1-based and c is 0 to 3; anything else gives an empty string.
QString ModelloPLC::Testo(int n, int c) const {
  if (n < 1 || n > static_cast<int>(celle_.size()) || c < 0 || c > 3) return {};
  return QString::fromStdString(celle_[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(c)]);
}

int ModelloPLC::rowCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : static_cast<int>(celle_.size());
}
int ModelloPLC::columnCount(const QModelIndex& genitore) const { return genitore.isValid() ? 0 : 4; }

// Only display text and background are answered. Columns 1 to 3 are always white; column 0 is red
// when marked, and otherwise gets no value, so the view's own colour shows.
QVariant ModelloPLC::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid()) return {};
  const int n = indice.row() + 1;
  if (ruolo == Qt::DisplayRole) return Testo(n, indice.column());
  if (ruolo == Qt::BackgroundRole) {
    if (indice.column() != 0) return ColoreQt(0xFFFFFF);
    // The number cell shows the difference mark while the grid's table is the program.
    const auto& g = G();
    return g.TabellaGriglia == TabellaPLC && g.FlagDifferenze[TabellaPLC][n] == 1 ? ColoreQt(ColoreRosso)
                                                                                   : QVariant();
  }
  return {};
}

// Horizontal titles only, taken from ColonnePLC as Latin-1.
QVariant ModelloPLC::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
  if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole || sezione < 0 || sezione > 3) return {};
  return QString::fromLatin1(ColonnePLC[static_cast<std::size_t>(sezione)].titolo);
}

// ---------------------------------------------------------------------------
// Creation

FormProgrammazionePLC::FormProgrammazionePLC(FormMain* principale)
    : QWidget(principale, Qt::Window), principale_(principale) {
  setObjectName(QStringLiteral("FormProgrammazionePLC"));
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale) + QStringLiteral(" - Programmazione PLC"));
  resize(800, 640);
  auto* colonna = new QVBoxLayout(this);

  // The model is filled before the view gets it, so AdattaColonne can measure real texts.
  modello_ = new ModelloPLC(this);
  modello_->Ricostruisci();
  grid_ = new VistaPLC(
      this, [this](const QKeyEvent& t) { return TastoGriglia(t); }, [this](const QPoint& p) { ApriPopup(p); });
  grid_->setObjectName(QStringLiteral("GridPLC"));
  // No label stands over the grid.
  grid_->setAccessibleName(QStringLiteral("programma PLC"));
  grid_->setModel(modello_);
  // An instruction is heard whole: its number, operation, operand and what
  // the operand names.
  AnnunciaRighe(grid_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are never edited in place; the floating editors below change the record.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(19);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->setWordWrap(false);
  grid_->horizontalHeader()->setHighlightSections(false);
  // Sized once here; after each rebuild the queued connection below sizes them again.
  AdattaColonne();
  // A rebuilt model resets the header's sections.
  connect(modello_, &QAbstractItemModel::modelReset, this, [this] { AdattaColonne(); }, Qt::QueuedConnection);
  // Fires for both user and program moves unless signals are blocked, as in FormShow. The 0-based
  // row becomes element row + 1.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    if (i.isValid()) GridPLCSelectCell(i.row() + 1);
  });
  // The row editors follow the selected row's cells wherever the grid moves them.
  for (QAbstractSlider* barra : {static_cast<QAbstractSlider*>(grid_->verticalScrollBar()),
                                 static_cast<QAbstractSlider*>(grid_->horizontalScrollBar())})
    connect(barra, &QAbstractSlider::valueChanged, this, [this] { PosizionaEditori(RigaCorrente()); });
  // A resized column moves the cells, so the editors follow.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PosizionaEditori(RigaCorrente()); });
  // The viewport's resize and move events reach eventFilter, which places the editors again.
  grid_->viewport()->installEventFilter(this);
  MenuDaTastiera(grid_, [this](const QModelIndex&) { return popup_; });
  colonna->addWidget(grid_, 1);

  // The row editors float over the selected row.
  rigaEditori_ = new QWidget(this);
  rigaEditori_->setObjectName(QStringLiteral("PanelRigaPLC"));
  rigaEditori_->hide();
  operazione_ = new ListaScelta(QStringLiteral("SE_operazione"), rigaEditori_);
  // The list holds the mnemonics in MnemoniciPLC order; the chosen index is written as the
  // operation code in SE_operazioneChange.
  std::vector<std::string> voci(MnemoniciPLC.begin(), MnemoniciPLC.end());
  operazione_->ImpostaVoci(voci);
  // Starts with limits 0..0; each selected row sets the limits of its operation.
  operando_ = new SpinEdit(QStringLiteral("SE_operando"), 0, 0, rigaEditori_);
  // Named by the columns they stand in.
  operazione_->setAccessibleName(QStringLiteral("Operazione"));
  operando_->setAccessibleName(QStringLiteral("Operando"));
  // Disabled and hidden until GridPLCSelectCell shows a row.
  operazione_->setEnabled(false);
  operando_->setEnabled(false);
  operazione_->hide();
  operando_->hide();
  // The filter sends Escape and Enter back to the grid.
  for (QWidget* w : {static_cast<QWidget*>(operazione_), static_cast<QWidget*>(operando_)}) w->installEventFilter(this);
  connect(operazione_, &ListaScelta::Cambiato, this, [this](int i) { SE_operazioneChange(i); });
  connect(operando_, &SpinEdit::Cambiato, this, [this](int64_t v) { SE_operandoChange(v); });
  // The grid, then the operation, then the operand; Ctrl+Tab moves as Tab
  // does, the window having no pages to turn.
  QWidget::setTabOrder(grid_, operazione_);
  QWidget::setTabOrder(operazione_, operando_);
  ScorciatoieCambioPagina(this, [this](bool indietro) { focusNextPrevChild(!indietro); });

  // Buttons and the progress panel.
  auto* pannello = new QWidget(this);
  pannello->setObjectName(QStringLiteral("Panel1"));
  auto* riga = new QHBoxLayout(pannello);
  // The buttons are not reached by tabbing: Alt + the underlined letter presses each.
  auto pulsante = [&](const char* nome, const char* testo, void (FormProgrammazionePLC::*gestore)()) {
    auto* b = new QPushButton(QString::fromUtf8(testo), pannello);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFocusPolicy(Qt::ClickFocus);
    connect(b, &QPushButton::clicked, this, [this, gestore] { (this->*gestore)(); });
    riga->addWidget(b);
    return b;
  };
  // AbilitaTrasferimenti finds these four buttons by object name, so the names must stay as they
  // are.
  pulsante("B_rx_singolo", "&richiedi item", &FormProgrammazionePLC::B_rx_singoloClick);
  pulsante("B_rx_tutti", "richiedi &tabella", &FormProgrammazionePLC::B_rx_tuttiClick);
  pulsante("B_tx_singolo", "&invia item", &FormProgrammazionePLC::B_tx_singoloClick);
  pulsante("B_tx_tutti", "invia t&abella", &FormProgrammazionePLC::B_tx_tuttiClick);
  // The save decides the operand being typed itself, as every save does.
  SegnaComandoCheDecide(pulsante("Btn_salva", "&Salva", &FormProgrammazionePLC::Btn_salvaClick));
  // The third argument is the name of the configuration editor's button that this one clicks; it
  // can differ from this button's own name, as with B_stampa.
  auto delega = [&](const char* nome, const char* testo, const char* nomeEditor) {
    auto* b = new QPushButton(QString::fromUtf8(testo), pannello);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFocusPolicy(Qt::ClickFocus);
    connect(b, &QPushButton::clicked, this, [this, nomeEditor] { ClickEditor(nomeEditor); });
    riga->addWidget(b);
  };
  // The editor's operations on the current table, which is the program while this window is active.
  delega("B_EsportaCod", "&esporta (cod)", "B_EsportaCod");
  delega("B_Importa", "i&mporta (cod)", "B_Importa");
  delega("B_stampa", "stam&pa", "B_Stampa");

  // The progress panel is hidden until a transfer shows it.
  panelProgr_ = new QWidget(pannello);
  panelProgr_->setObjectName(QStringLiteral("PanelProgrPLC"));
  auto* rigaProgr = new QHBoxLayout(panelProgr_);
  lTipo_ = new QLabel(panelProgr_);
  lTipo_->setObjectName(QStringLiteral("L_TipoOperazione"));
  lProgresso_ = new QLabel(panelProgr_);
  lProgresso_->setObjectName(QStringLiteral("L_ProgressoOperazione"));
  ImpostaColoreTesto(lProgresso_, ColoreBlu);
  barra_ = new QProgressBar(panelProgr_);
  barra_->setObjectName(QStringLiteral("BarraProgresso"));
  rigaProgr->addWidget(lTipo_);
  rigaProgr->addWidget(lProgresso_);
  rigaProgr->addWidget(barra_, 1);
  riga->addWidget(panelProgr_, 1);
  panelProgr_->hide();
  colonna->addWidget(pannello);

  // The grid's popup.
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupPLC"));
  // Adds a popup item with an object name, so Voce can find it.
  auto voce = [&](const char* nome, const char* testo, void (FormProgrammazionePLC::*gestore)()) {
    QAction* a = popup_->addAction(QString::fromUtf8(testo));
    a->setObjectName(QString::fromLatin1(nome));
    connect(a, &QAction::triggered, this, [this, gestore] { (this->*gestore)(); });
  };
  // Each entry chosen in the open popup by its underlined letter too.
  voce("InserisciRiga", "&Inserisci riga", &FormProgrammazionePLC::InserisciRiga);
  voce("CancellaRiga", "&Cancella riga", &FormProgrammazionePLC::CancellaRiga);
  voce("CopiaRiga", "C&opia riga", &FormProgrammazionePLC::CopiaRiga);
  voce("IncollaRiga", "I&ncolla riga", &FormProgrammazionePLC::IncollaRiga);
  // Paste stays disabled until CopiaRiga fills copiata_.
  Voce(QStringLiteral("IncollaRiga"))->setEnabled(false);

  // Set before anything else can reach this window through EditorPLC.
  Istanza() = this;
  // The program has no page in the editor: "stampa" prints its rows from here.
  RegistraRigaReport(TabellaPLC, [](int32_t n, ParametriReport& parametri) {
    for (auto& [nome, valore] : RigaReportIstruzioniPLC(n, G())) parametri.Imposta(nome, valore);
  });
  if (principale_) {
    // The main window's PLC1 command brings this window to the front.
    principale_->Collega(QStringLiteral("PLC1"), [this] { PortaInPrimoPiano(this); });
  }
  // The shared progress and transfer-button operations of the editor reach this window.
  if (FormProgrammazioneCentrali* e = Editor()) {
    e->ganciPLC.mostraProgresso = [] {
      if (FormProgrammazionePLC* p = EditorPLC()) p->MostraProgresso();
    };
    e->ganciPLC.nascondiProgresso = [] {
      if (FormProgrammazionePLC* p = EditorPLC()) p->NascondiProgresso();
    };
    e->ganciPLC.disabilitaTrasferimenti = [] {
      if (FormProgrammazionePLC* p = EditorPLC()) p->AbilitaTrasferimenti(false);
    };
    e->ganciPLC.abilitaTrasferimenti = [] {
      if (FormProgrammazionePLC* p = EditorPLC()) p->AbilitaTrasferimenti(true);
    };
    e->ganciPLC.mostraRigaPLC = [](int32_t n) {
      if (FormProgrammazionePLC* p = EditorPLC()) p->MostraRigaPLC(n);
    };
    e->ganciPLC.mostraProgramma = [] {
      if (FormProgrammazionePLC* p = EditorPLC()) p->MostraProgramma();
    };
    e->ganciPLC.tipoOperazione = []() -> QLabel* {
      FormProgrammazionePLC* p = EditorPLC();
      return p ? p->L_TipoOperazione() : nullptr;
    };
    e->ganciPLC.progressoOperazione = []() -> QLabel* {
      FormProgrammazionePLC* p = EditorPLC();
      return p ? p->L_ProgressoOperazione() : nullptr;
    };
    e->ganciPLC.barraProgresso = []() -> QProgressBar* {
      FormProgrammazionePLC* p = EditorPLC();
      return p ? p->BarraProgresso() : nullptr;
    };
  }
}

// Clears the instance and the report row only when this window is the registered one. Any editor's
// hooks are emptied in every case.
FormProgrammazionePLC::~FormProgrammazionePLC() {
  if (Istanza() == this) {
    Istanza() = nullptr;
    RegistraRigaReport(TabellaPLC, {});
  }
  if (FormProgrammazioneCentrali* e = Editor()) e->ganciPLC = {};
}

// May be null, for example when the configuration editor has not been created; every caller
// checks.
FormProgrammazioneCentrali* FormProgrammazionePLC::Editor() const { return EditorCentrali(); }

// Looked up by object name among all descendants; null when there is none.
QPushButton* FormProgrammazionePLC::Pulsante(const QString& nome) const { return findChild<QPushButton*>(nome); }
// Popup items are children of popup_, which addAction makes their parent.
QAction* FormProgrammazionePLC::Voce(const QString& nome) const { return popup_->findChild<QAction*>(nome); }

// ---------------------------------------------------------------------------
// Show and activation

void FormProgrammazionePLC::AdattaColonne() {
  // Each column at least as wide as its title and its texts.
  const int margine = 2 * grid_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid_->horizontalHeader());
  // Each width is the largest of the ColonnePLC minimum, the title plus twice the header margin,
  // and, for columns 0 to 2, the delegate's width for the widest text plus 2. Column 3 takes only
  // the first two.
  for (int c = 0; c < 4; ++c) {
    const QString titolo = modello_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int perTitolo = grid_->horizontalHeader()->fontMetrics().horizontalAdvance(titolo) + margine;
    // The short columns (number, operation, operand) show their texts whole.
    int perTesti = 0;
    // With no rows, piuLarga would stay invalid, so measuring is skipped.
    if (c < 3 && modello_->rowCount() > 0) {
      const QFontMetrics fm(grid_->font());
      int larghezzaMassima = -1;
      QModelIndex piuLarga;
      // The widest cell is found by font advance; the delegate then measures that one cell with
      // its own margins.
      for (int r = 0; r < modello_->rowCount(); ++r) {
        const QModelIndex i = modello_->index(r, c);
        const int l = fm.horizontalAdvance(modello_->data(i, Qt::DisplayRole).toString());
        if (l > larghezzaMassima) {
          larghezzaMassima = l;
          piuLarga = i;
        }
      }
      // As wide as the cell drawing needs for it (its margins and the grid line).
      QStyleOptionViewItem o;
      o.initFrom(grid_);
      o.font = grid_->font();
      perTesti = grid_->itemDelegateForIndex(piuLarga)->sizeHint(o, piuLarga).width() + 2;
    }
    grid_->horizontalHeader()->resizeSection(
        c, std::max({ColonnePLC[static_cast<std::size_t>(c)].larghezza, perTitolo, perTesti}));
  }
}

// Only a show the program asks for resets the window. Spontaneous shows from the window system,
// such as restoring a minimized window, keep the selection and editors.
void FormProgrammazionePLC::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  if (!evento->spontaneous()) FormShow();
}

// Each time this window becomes active, the global table state points back at the program.
void FormProgrammazionePLC::changeEvent(QEvent* evento) {
  QWidget::changeEvent(evento);
  if (evento->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void FormProgrammazionePLC::FormShow() {
  auto& g = G();
  {
    // Resets to row 1: editors hidden, the global table set to the program, the model rebuilt, and
    // row 1 made current with selection signals blocked so currentRowChanged does not fire.
    // GridPLCSelectCell(1) then runs once, after the guard.
    GuardiaAggiornamento guardia;
    Hint({});
    operazione_->setEnabled(false);
    operando_->setEnabled(false);
    operazione_->hide();
    operando_->hide();
    AdattaFormSchermo(this);
    setWindowTitle(QString::fromStdString(g.TitoloPrincipale) + QStringLiteral(" - Programmazione PLC"));
    g.NumElementiTabella = RighePLC;
    // Set before the rebuild and repaint, because data() checks TabellaGriglia to draw the
    // difference marks.
    g.TabellaCorrente = g.TabellaGriglia = TabellaPLC;
    modello_->Ricostruisci();
    g.ElementoCorrente = 1;
    grid_->selectionModel()->blockSignals(true);
    grid_->selectRow(0);
    grid_->setCurrentIndex(grid_->model()->index(0, 0));
    grid_->selectionModel()->blockSignals(false);
    grid_->scrollToTop();
  }
  GridPLCSelectCell(1);
  grid_->setFocus();
  // A show turns paste off again even though copiata_ keeps the copied row.
  Voce(QStringLiteral("IncollaRiga"))->setEnabled(false);
  // The editor updates the commands for the program table just set.
  if (FormProgrammazioneCentrali* e = Editor()) e->AggiornaComandi();
}

// Unlike FormShow, leaves the model, selection and ElementoCorrente alone; RigaCorrente falls back
// to 1 if another table left an out-of-range element.
void FormProgrammazionePLC::FormActivate() {
  auto& g = G();
  Hint({});
  g.NumElementiTabella = RighePLC;
  g.TabellaCorrente = g.TabellaGriglia = TabellaPLC;
}

// ---------------------------------------------------------------------------
// Rows

void FormProgrammazionePLC::MostraRigaPLC(int n) {
  // Refreshes only the grid row; the floating editors are not touched.
  modello_->AggiornaRiga(n);
}

void FormProgrammazionePLC::MostraProgramma() {
  // In place, so that the selection stays where it is.
  modello_->AggiornaTutte();
  // The row editors show the selected instruction as the record holds it now.
  GuardiaAggiornamento guardia;
  const TIstruzionePLC& i = Istruzione(RigaCorrente());
  operazione_->MostraIndice(i.operazione);
  operando_->ImpostaLimiti(MinimoOperandoPLC(i.operazione), MassimoOperandoPLC(i.operazione));
  operando_->ImpostaValore(i.operando);
  PosizionaEditori(RigaCorrente());
}

// Rows outside 1..RighePLC are ignored. The hint compares the row with fotografia_, the snapshot
// from the last SalvaGrigliaPLC.
void FormProgrammazionePLC::GridPLCSelectCell(int r) {
  if (r < 1 || r > RighePLC) return;
  auto& g = G();
  {
    GuardiaAggiornamento guardia;
    const std::optional<std::string> hint = HintRigaPLC(r, g, fotografia_);
    Hint(hint ? QString::fromStdString(*hint) : QString());
    operazione_->setEnabled(true);
    operando_->setEnabled(true);
    g.ElementoCorrente = r;
    TIstruzionePLC& i = Istruzione(r);
    operazione_->MostraIndice(i.operazione);
    // An operation that takes no operand gets 0 written straight into the record, which fits the
    // 0..0 limits set next.
    if (SenzaOperandoPLC(i.operazione)) i.operando = 0;
    operando_->ImpostaLimiti(MinimoOperandoPLC(i.operazione), MassimoOperandoPLC(i.operazione));
    operando_->ImpostaValore(i.operando);
    PosizionaEditori(r);
  }
}

void FormProgrammazionePLC::Hint(const QString& testo) {
  grid_->setToolTip(testo);
  // Over the selected row's cells, where the editors stand, too.
  rigaEditori_->setToolTip(testo);
}

// Row 5 describes the operation editor as "istruzione 5", and the operand editor as "istruzione 5,
// " followed by the operand type name, or just "istruzione 5" when that name is empty.
void FormProgrammazionePLC::DescriviEditori(int r) {
  const QString istruzione = QStringLiteral("istruzione %1").arg(r);
  ImpostaDescrizioneAccessibile(operazione_, istruzione);
  const std::string tipo = NomeTipoOperandoPLC(Istruzione(r).operazione);
  const QString operando = tipo.empty() ? istruzione : istruzione + QStringLiteral(", ") + QString::fromStdString(tipo);
  ImpostaDescrizioneAccessibile(operando_, operando);
}

// c1 is the operation cell and c2 the operand cell of row r, in viewport coordinates. The editors
// hide when the operation cell is empty or scrolled out of the viewport.
void FormProgrammazionePLC::PosizionaEditori(int r) {
  if (r < 1 || r > RighePLC) return;
  DescriviEditori(r);
  QWidget* vista = grid_->viewport();
  const QRect c1 = grid_->visualRect(grid_->model()->index(r - 1, 1));
  const QRect c2 = grid_->visualRect(grid_->model()->index(r - 1, 2));
  const QRect visibile = (c1 | c2) & vista->rect();
  if (c1.isEmpty() || !vista->rect().intersects(c1)) {
    operazione_->hide();
    operando_->hide();
    rigaEditori_->hide();
    return;
  }
  // The panel lies over the part of the two cells that the grid shows, and
  // takes only what its editors use: the mouse (a click, the wheel, the
  // hint) reaches the grid on their margins and on the operand's cell of an
  // instruction that has none.
  const bool conOperando = TipoOperandoPLC(Istruzione(r).operazione) != OperandoPLC::Nessuno;
  // Example: c1 at (100,38) 80x19 and c2 at (180,38) 60x19, both in view. The panel covers
  // (100,38) 140x19 mapped into the window, the operation editor sits at (1,1) 78x17 and the
  // operand editor at (81,1) 58x17, each cell inset by one pixel.
  rigaEditori_->setGeometry(QRect(vista->mapTo(this, visibile.topLeft()), visibile.size()));
  operazione_->setGeometry(c1.adjusted(1, 1, -1, -1).translated(-visibile.topLeft()));
  operando_->setGeometry(c2.adjusted(1, 1, -1, -1).translated(-visibile.topLeft()));
  QRegion usata(operazione_->geometry());
  if (conOperando) usata += operando_->geometry();
  // The mask keeps the panel from catching the mouse outside the editors it shows.
  rigaEditori_->setMask(usata);
  rigaEditori_->raise();
  rigaEditori_->show();
  operazione_->show();
  operando_->setVisible(conOperando);
}

bool FormProgrammazionePLC::eventFilter(QObject* oggetto, QEvent* evento) {
  // Viewport events are only watched; returning false lets the viewport handle them as usual.
  if (oggetto == grid_->viewport()) {
    if (evento->type() == QEvent::Resize || evento->type() == QEvent::Move) PosizionaEditori(RigaCorrente());
    return false;
  }
  // Escape or Enter in a row editor goes back to the grid (a list's open
  // items keep them).
  if ((oggetto == operazione_ || oggetto == operando_) && evento->type() == QEvent::KeyPress) {
    const auto* tasto = static_cast<QKeyEvent*>(evento);
    const bool ritorno = tasto->key() == Qt::Key_Escape || tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter;
    // The keypad flag is ignored, so Enter on the number pad counts. Any other modifier leaves the
    // key to the editor.
    const bool senzaModificatori = (tasto->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Consumed, so the editor never sees the key; while the list's items are open, the list keeps
    // the key to close them.
    if (ritorno && senzaModificatori && !operazione_->view()->isVisible()) {
      grid_->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QWidget::eventFilter(oggetto, evento);
}

// F2, Return or Enter with no modifiers starts editing. A single digit or letter, with Shift at
// most, is typed into an editor. Every other key returns false and goes to the grid.
bool FormProgrammazionePLC::TastoGriglia(const QKeyEvent& tasto) {
  const Qt::KeyboardModifiers modificatori = tasto.modifiers() & ~Qt::KeypadModifier;
  const bool modifica = modificatori == Qt::NoModifier &&
                        (tasto.key() == Qt::Key_F2 || tasto.key() == Qt::Key_Return || tasto.key() == Qt::Key_Enter);
  const QString testo = tasto.text();
  const bool carattere = (modificatori & ~Qt::ShiftModifier) == Qt::NoModifier && testo.size() == 1;
  const bool cifra = carattere && testo.front().isDigit();
  const bool lettera = carattere && testo.front().isLetter();
  if (!modifica && !cifra && !lettera) return false;
  // The editors stand over the selected row once it is in view.
  PosizionaEditori(RigaCorrente());
  // If the row is out of view, scrolling changes a scroll bar, whose valueChanged handler places
  // and shows the editors at once, before the checks below.
  if (!operazione_->isVisible()) grid_->scrollTo(grid_->currentIndex());
  // A digit, or F2/Enter on the operand column or beyond, aims at the operand; when the
  // instruction has none, the operation list is used. A digit on a row with no operand is
  // swallowed and does nothing.
  const bool suOperando = cifra || (modifica && grid_->currentIndex().column() >= 2);
  QWidget* editore = suOperando && operando_->isVisible() ? static_cast<QWidget*>(operando_) : operazione_;
  if (cifra && editore != operando_) return true;  // no operand to type
  if (!editore->isVisible()) return true;
  editore->setFocus(Qt::OtherFocusReason);
  if (modifica) return true;
  // The typed character goes on into the editor: a digit starts a new
  // operand, a letter picks the operation it begins.
  if (editore == operando_) operando_->selectAll();
  // A copy of the grid's key is sent synchronously to the editor, which now has focus.
  QKeyEvent copia(QEvent::KeyPress, tasto.key(), tasto.modifiers(), testo);
  QApplication::sendEvent(editore, &copia);
  return true;
}

void FormProgrammazionePLC::ApriPopup(const QPoint& globale) { MostraMenuVista(grid_, popup_, globale); }

// Ignored while the editors are being filled and when nothing is chosen (-1). The chosen index is
// written as the operation code.
void FormProgrammazionePLC::SE_operazioneChange(int indice) {
  if (InRiempimento() || indice < 0) return;
  const int r = RigaCorrente();
  TIstruzionePLC& i = Istruzione(r);
  ImpostaWordConfig(indice, i.operazione);
  GuardiaAggiornamento guardia;
  if (TipoOperandoPLC(i.operazione) != OperandoPLC::Nessuno) {
    operando_->ImpostaLimiti(MinimoOperandoPLC(i.operazione), MassimoOperandoPLC(i.operazione));
    operando_->show();
    if (i.operando == 0) {
      // An instruction with an operand never names element 0.
      ImpostaWordConfig(1, i.operando);
      operando_->ImpostaValore(1);
    }
  } else {
    i.operando = 0;
    operando_->ImpostaLimiti(0, 0);
    operando_->ImpostaValore(0);
    operando_->hide();
  }
  MostraRigaPLC(r);
  // The operand is described, and its cell given to the editors or to the
  // grid, by the operation chosen now.
  PosizionaEditori(r);
}

// The emitted value is not used; the spin's own clamped value is read instead, and nothing is
// written when it has none.
void FormProgrammazionePLC::SE_operandoChange(int64_t) {
  if (InRiempimento()) return;
  const std::optional<int64_t> digitato = operando_->LimitaValore();
  if (!digitato) return;
  const int r = RigaCorrente();
  TIstruzionePLC& i = Istruzione(r);
  // LimitaOperandoPLC fits the typed value to the operation and the spin's maximum. The result is
  // written back to the spin under the guard, so this handler does not run again, and then into
  // the record.
  const int64_t v = LimitaOperandoPLC(*digitato, i.operazione, operando_->Massimo());
  {
    GuardiaAggiornamento guardia;
    operando_->ImpostaValore(v);
  }
  ImpostaWordConfig(static_cast<int32_t>(v), i.operando);
  MostraRigaPLC(r);
}

// ---------------------------------------------------------------------------
// Popup

// The rows are drawn again in place: the selected row, and the cell a
// screen reader is on, stay where they are.
void FormProgrammazionePLC::InserisciRiga() {
  // The record's rows are shifted from r on, the model is refreshed in place, and the editors show
  // the instruction now at r.
  const int r = RigaCorrente();
  InserisciRigaPLC(G(), r);
  modello_->AggiornaTutte();
  GridPLCSelectCell(r);
}

void FormProgrammazionePLC::CancellaRiga() {
  const int r = RigaCorrente();
  CancellaRigaPLC(G(), r);
  modello_->AggiornaTutte();
  GridPLCSelectCell(r);
}

void FormProgrammazionePLC::CopiaRiga() {
  // A copy of the instruction's value, kept until the next copy; paste becomes available.
  copiata_ = Istruzione(RigaCorrente());
  Voce(QStringLiteral("IncollaRiga"))->setEnabled(true);
}

void FormProgrammazionePLC::IncollaRiga() {
  // Does nothing when no row has been copied. Otherwise it overwrites the current row whole and
  // marks the data as changed.
  if (!copiata_) return;
  const int r = RigaCorrente();
  Istruzione(r) = *copiata_;
  G().DatiModificati = 1;
  MostraRigaPLC(r);
  GridPLCSelectCell(r);
}

// ---------------------------------------------------------------------------
// Transfers and save

namespace {

// What the editor's transfer rules ask of the windows, as the PLC editor does it.
class EffettiPLC : public EffettiTrasferimento {
 public:
  // `titoloEditor` is false only for the single-item request, which writes its title into this
  // window alone. `editor` and `principale` may be null, and every effect then skips them.
  EffettiPLC(FormProgrammazionePLC& plc, FormProgrammazioneCentrali* editor, FormMain* principale, bool titoloEditor)
      : plc_(plc), editor_(editor), principale_(principale), titoloEditor_(titoloEditor) {}
  void DisabilitaTrasferimenti() override {
    if (editor_) editor_->DisabilitaTrasferimenti();
    plc_.AbilitaTrasferimenti(false);
  }
  void TitoloOperazione(const std::string& titolo) override {
    plc_.L_TipoOperazione()->setText(QString::fromStdString(titolo));
    // An item request names its transfer in this window only.
    if (editor_ && titoloEditor_) editor_->L_TipoOperazione()->setText(QString::fromStdString(titolo));
  }
  void MostraProgresso() override {
    if (editor_) editor_->MostraProgresso();
    plc_.MostraProgresso();
  }
  // Both the program grid here and the editor's grid are repainted.
  void RidisegnaGriglia() override {
    plc_.Modello().AggiornaTutte();
    if (editor_) editor_->RidisegnaGriglia();
  }
  // A grid snapshot of the program is the PLC snapshot that the row hints compare with.
  void CopiaGrigliaSalva() override { plc_.SalvaGrigliaPLC(); }
  void AvviaTimerChiusuraCfg() override {
    if (principale_) principale_->TimerChiusuraCfg()->start();
  }
  void FermaTimerChiusuraCfg() override {
    if (principale_) principale_->TimerChiusuraCfg()->stop();
  }
  // Each error line goes to the message log in red.
  void Errori(const std::vector<std::string>& righe) override {
    for (const auto& r : righe) ScriviMessaggio(r, ColoreRosso);
  }

 private:
  FormProgrammazionePLC& plc_;
  FormProgrammazioneCentrali* editor_;
  FormMain* principale_;
  bool titoloEditor_;
};

}  // namespace

void FormProgrammazionePLC::SalvaGrigliaPLC() {
  // The hint is cleared because it was computed against the previous snapshot.
  fotografia_ = FotografaPLC(G());
  Hint({});
}

// The buttons work on TabellaGriglia, which is the program while this window is active.
void FormProgrammazionePLC::B_rx_singoloClick() {
  // FormActivate comes first so the transfer rules see the program as the current and grid table,
  // whatever another window set.
  FormActivate();
  EffettiPLC e(*this, Editor(), principale_, false);
  RichiediElemento(e, RigaCorrente());
}

void FormProgrammazionePLC::B_rx_tuttiClick() {
  FormActivate();
  EffettiPLC e(*this, Editor(), principale_, true);
  RichiediTabella(e);
}

void FormProgrammazionePLC::B_tx_singoloClick() {
  FormActivate();
  EffettiPLC e(*this, Editor(), principale_, true);
  InviaElemento(e, RigaCorrente());
}

void FormProgrammazionePLC::B_tx_tuttiClick() {
  FormActivate();
  EffettiPLC e(*this, Editor(), principale_, true);
  // Shows the progress panel only when InviaTabella returns true.
  if (InviaTabella(e)) panelProgr_->show();
}

void FormProgrammazionePLC::Btn_salvaClick() {
  // With an editor present, its save does all the work. Without one, the file is saved here: a
  // failure logs the error text with the file name and returns, and a success clears every
  // difference flag.
  if (FormProgrammazioneCentrali* e = Editor()) {
    e->Btn_salvaClick();
  } else {
    auto& g = G();
    if (!SalvaConfigurazione(g.NomeFileConfigurazione, g.Configurazione)) {
      ScriviMessaggio(std::string(TestoErroreSalvataggio) + g.NomeFileConfigurazione, ColoreRosso);
      return;
    }
    std::memset(g.FlagDifferenze, 0, sizeof g.FlagDifferenze);
  }
  // Drawn again in place: the selected row stays.
  modello_->AggiornaTutte();
}

// Does nothing without an editor, or when the named button is missing or disabled, which includes
// one no window has connected yet.
void FormProgrammazionePLC::ClickEditor(const char* nome) {
  FormProgrammazioneCentrali* e = Editor();
  if (!e) return;
  QPushButton* b = e->Pulsante(QString::fromLatin1(nome));
  if (b && b->isEnabled()) b->click();
}

// ---------------------------------------------------------------------------
// Progress

void FormProgrammazionePLC::MostraProgresso() {
  panelProgr_->show();
  lTipo_->show();
  lProgresso_->show();
  lProgresso_->clear();
  // The bar runs from 0 to the protocol's last element; a negative value gives 0..0, which a
  // QProgressBar shows as a busy indicator.
  barra_->setRange(0, std::max<int32_t>(0, G().StatoProtocollo.UltimoElemento));
  barra_->setValue(0);
  barra_->show();
}

// Hides the labels and bar together with their panel.
void FormProgrammazionePLC::NascondiProgresso() { panelProgr_->hide(); }

void FormProgrammazionePLC::AbilitaTrasferimenti(bool si) {
  // Only the four transfer buttons change; a name with no button is skipped.
  for (const char* n : {"B_rx_singolo", "B_rx_tutti", "B_tx_singolo", "B_tx_tutti"})
    if (QPushButton* b = Pulsante(QString::fromLatin1(n))) b->setEnabled(si);
}
