#include "editor/form_programmazione_centrali.h"

#include <cstring>

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "editor/controlli_editor.h"
#include "editor/core/griglia.h"
#include "editor/core/regole_editor.h"
#include "editor/modello_griglia.h"
#include "main/accessibilita.h"
#include "main/campi_in_scrittura.h"
#include "main/collegamento_qt.h"
#include "main/finestre.h"
#include "main/schede_multiriga.h"
#include "main/viste_tastiera.h"
#include "main/form_main.h"
#include "main/messaggi.h"
#include "protocollo/collegamento.h"
#include "main/trasferimenti_pannello.h"
#include "model/campi.h"
#include "model/file_configurazione.h"
#include "model/globali.h"

namespace {

QPointer<FormProgrammazioneCentrali>& Istanza() {
  static QPointer<FormProgrammazioneCentrali> editor;
  return editor;
}

constexpr const char* ProprietaRichiesta = "brelto_abilitazione_richiesta";
constexpr const char* ProprietaInAttesa = "brelto_in_attesa_di_collegamento";

// The four transfer buttons, enabled by AggiornaComandi.
constexpr const char* PulsantiTrasferimento[] = {"B_rx_singolo", "B_rx_tutti", "B_tx_singolo", "B_tx_tutti"};

// The number column keeps its colour (red for a difference) on the selected row.
class DisegnoCellaGriglia : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* pittore, const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override {
    QStyleOptionViewItem o(opzione);
    if (indice.column() == 0) o.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(pittore, o, indice);
  }
};

// Applies the asked state to a button or an action: usable only once connected.
template <typename T>
void ApplicaAbilitazione(T* oggetto, bool abilitata) {
  if (!oggetto) return;
  oggetto->setProperty(ProprietaRichiesta, abilitata);
  oggetto->setEnabled(abilitata && !oggetto->property(ProprietaInAttesa).toBool());
}

// The caption beside the element selector of a sheet.
const char* EtichettaSelettore(int tabella) {
  switch (tabella) {
    case 1: return "Numero sensore";
    case 2: return "numero uscita";
    case 3: return "concentratore";
    case 4: return "numero area";
    case 5: return "numero orologio";
    case 7: return "numero festività";
    case 8: return "numero periodo ferie";
    case 10: return "numero utente";
    case 11: case 19: return "numero programma";
    case 12: return "numero timer";
    case 14: return "numero registro";
    case 15: return "numero telefono";
    case 16: return "numero gruppo";
    case 17: return "numero varco";
    case 18: return "numero utente";
    default: return "numero";
  }
}

// A container of a page's controls (not a control itself).
bool Contenitore(const QWidget* w) {
  return w->layout() && (qobject_cast<const QGroupBox*>(w) || w->metaObject() == &QWidget::staticMetaObject ||
                         w->metaObject() == &QFrame::staticMetaObject);
}

// Keeps a page's controls at the top of their boxes: a box that a taller
// neighbour makes taller keeps its fields together at its top, instead of
// spreading them over its height. A page that gave some row the spare height
// keeps its choice.
void CompattaPagina(QWidget* pagina) {
  QList<QWidget*> contenitori = pagina->findChildren<QWidget*>();
  contenitori.prepend(pagina);
  for (QWidget* w : contenitori) {
    if (!Contenitore(w)) continue;
    if (auto* g = qobject_cast<QGridLayout*>(w->layout())) {
      bool conStiramento = false;
      for (int r = 0; r < g->rowCount(); ++r) conStiramento = conStiramento || g->rowStretch(r) > 0;
      if (!conStiramento) g->setRowStretch(g->rowCount(), 1);
    } else if (auto* b = qobject_cast<QBoxLayout*>(w->layout());
               b && b->direction() == QBoxLayout::TopToBottom) {
      bool conStiramento = false;
      for (int i = 0; i < b->count(); ++i) conStiramento = conStiramento || b->stretch(i) > 0 || b->itemAt(i)->spacerItem();
      if (!conStiramento) b->addStretch(1);
    }
    // Boxes beside a taller one keep their own height.
    QLayout* l = w->layout();
    for (int i = 0; i < l->count(); ++i) {
      QLayoutItem* e = l->itemAt(i);
      QWidget* figlio = e->widget();
      if (figlio && Contenitore(figlio) && !(e->alignment() & Qt::AlignVertical_Mask))
        e->setAlignment((e->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    }
    l->invalidate();
  }
  pagina->updateGeometry();
}

}  // namespace

FormProgrammazioneCentrali* EditorCentrali() { return Istanza().data(); }

// ---------------------------------------------------------------------------
// Creation (FormCreate)

FormProgrammazioneCentrali::FormProgrammazioneCentrali(FormMain* principale, const std::vector<FabbricaPagina>& pagine)
    : QWidget(principale, Qt::Window), principale_(principale) {
  setObjectName(QStringLiteral("FormProgrammazioneCentrali"));
  setWindowTitle(QStringLiteral("Programmazione delle centrali"));
  CreaComponenti(pagine);
  Istanza() = this;

  for (int i = 0; i < 16; ++i)
    luciUsciteAssociate_[static_cast<std::size_t>(i)] = findChild<QWidget*>(QStringLiteral("Ass_%1").arg(i + 1));
  G().BadgeDaAssociare.clear();
  lAssocia_->hide();
  bAssocia_->hide();
  // The active page is set to none and then to the sensors page.
  pagine_->setCurrentIndex(0);

  G().AggiornaRigaGriglia = [] {
    if (FormProgrammazioneCentrali* e = EditorCentrali()) e->AggiornaRigaGriglia();
  };
  adattatore_ = AggiungiAdattatoreVersione([](const AdattamentoVersione& a) {
    if (FormProgrammazioneCentrali* e = EditorCentrali()) e->AdattaVersione(a);
  });
  CollegaFinestre();
}

FormProgrammazioneCentrali::~FormProgrammazioneCentrali() {
  // The window closes after its pages are gone: a field that has the focus
  // then is left with nothing to check it against.
  FermaVerifiche(this);
  RimuoviAdattatoreVersione(adattatore_);
  if (Istanza() == this) {
    Istanza() = nullptr;
    G().AggiornaRigaGriglia = nullptr;
  }
  if (CollegamentoQt* c = CollegamentoPannello()) {
    c->ganci.nascondiProgresso = nullptr;
    c->ganci.disabilitaTrasferimenti = nullptr;
    c->ganci.abilitaTrasferimenti = nullptr;
  }
}

void FormProgrammazioneCentrali::CreaComponenti(const std::vector<FabbricaPagina>& fabbriche) {
  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(4, 4, 4, 4);
  // The pages above, the buttons and the grid below; the user moves the split.
  divisore_ = new QSplitter(Qt::Vertical, this);
  divisore_->setObjectName(QStringLiteral("DivisoreGriglia"));
  divisore_->setChildrenCollapsible(false);
  colonna->addWidget(divisore_);

  // The sheets.
  pagine_ = new SchedeMultiriga(divisore_);
  pagine_->setObjectName(QStringLiteral("PageProgrammazione"));
  std::map<int, std::unique_ptr<PaginaEditor>> perTabella;
  for (FabbricaPagina f : fabbriche) {
    if (!f) continue;
    std::unique_ptr<PaginaEditor> p = f();
    if (p && SchedaDiTabella(p->Tabella())) perTabella[p->Tabella()] = std::move(p);
  }
  for (const SchedaEditor& s : SchedeEditor) {
    SchedaCostruita c;
    c.tabella = s.tag;
    c.scheda = new QWidget(pagine_);
    c.scheda->setObjectName(QString::fromLatin1(s.nome.data(), static_cast<qsizetype>(s.nome.size())));
    c.scheda->setProperty("Tag", s.tag);
    auto* verticale = new QVBoxLayout(c.scheda);
    auto* riga = new QHBoxLayout();
    if (!s.selettore.empty()) {
      c.selettore = new SpinEdit(QString::fromLatin1(s.selettore.data(), static_cast<qsizetype>(s.selettore.size())), 1,
                                 std::max<int64_t>(1, NumElementiScheda(s.tag)), c.scheda);
      c.selettore->ImpostaValore(1);
      c.selettore->ImpostaSelettore(true);
      c.selettore->setMinimumWidth(80);
      // Its label, which names it for screen readers too.
      auto* etichetta = new QLabel(QString::fromUtf8(EtichettaSelettore(s.tag)), c.scheda);
      etichetta->setObjectName(c.selettore->objectName() + QStringLiteral("_etichetta"));
      etichetta->setBuddy(c.selettore);
      riga->addWidget(etichetta);
      riga->addWidget(c.selettore);
      const int tabella = s.tag;
      connect(c.selettore, &SpinEdit::Cambiato, this, [this, tabella](int64_t n) { SelettoreCambiato(tabella, n); });
    }
    if (s.tag == 18) {
      lAssocia_ = new QLabel(c.scheda);
      lAssocia_->setObjectName(QStringLiteral("L_associa"));
      bAssocia_ = new QPushButton(c.scheda);
      bAssocia_->setObjectName(QStringLiteral("B_associa"));
      riga->addWidget(lAssocia_);
      riga->addWidget(bAssocia_);
    }
    riga->addStretch(1);
    verticale->addLayout(riga);
    // Every page's controls keep their natural size, at the top left of the
    // sheet: the spare room stays below and to the right, not between them.
    auto* contenitore = new QWidget(c.scheda);
    contenitore->setObjectName(c.scheda->objectName() + QStringLiteral("_contenuto"));
    auto* rigaContenuto = new QHBoxLayout();
    rigaContenuto->addWidget(contenitore, 0, Qt::AlignLeft | Qt::AlignTop);
    rigaContenuto->addStretch(1);
    verticale->addLayout(rigaContenuto);
    verticale->addStretch(1);
    auto it = perTabella.find(s.tag);
    if (it != perTabella.end()) {
      c.pagina = std::move(it->second);
      c.pagina->Crea(contenitore, c.selettore, *this);
      CollegaEtichette(contenitore);
      CompattaPagina(contenitore);
    }
    pagine_->addTab(c.scheda, QString::fromUtf8(s.testo.data(), static_cast<qsizetype>(s.testo.size())));
    schede_.push_back(std::move(c));
  }
  pagine_->ImpostaPrimaDelCambio([this](bool utente) { return PrimaDelCambioPagina(utente); });
  connect(pagine_, &SchedeMultiriga::currentChanged, this, [this](int indice) {
    lAssocia_->hide();
    bAssocia_->hide();
    QWidget* w = pagine_->widget(indice);
    if (w) TabShow(w->property("Tag").toInt());
    NominaGriglia();
  });
  divisore_->addWidget(pagine_);

  auto* sotto = new QWidget(divisore_);
  sotto->setObjectName(QStringLiteral("PanelGriglia"));
  auto* colonnaSotto = new QVBoxLayout(sotto);
  colonnaSotto->setContentsMargins(0, 0, 0, 0);
  CreaPannello();
  colonnaSotto->addWidget(panel1_);

  // The overview grid and its hidden snapshot.
  auto* panel3 = new QWidget(sotto);
  panel3->setObjectName(QStringLiteral("Panel3"));
  auto* colonna3 = new QVBoxLayout(panel3);
  colonna3->setContentsMargins(0, 0, 0, 0);
  modelloDati_ = new ModelloGriglia(this);
  modelloSalva_ = new ModelloGriglia(this);
  auto griglia = [&](QTableView*& v, const char* nome, ModelloGriglia* m) {
    // The current row is told as the focus only while the grid has it: the
    // program moves it with the page's selector and when a table is shown.
    v = new VistaTabella(panel3);
    v->setObjectName(QString::fromLatin1(nome));
    v->setModel(m);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid never edits: Tab and Shift+Tab leave it for the next control.
    v->setTabKeyNavigation(false);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(18);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Titles drawn plain always: a bold title of the selected row's columns
    // would not fit the width measured for it.
    v->horizontalHeader()->setHighlightSections(false);
    v->setWordWrap(false);
    v->setItemDelegate(new DisegnoCellaGriglia(v));
    // A few rows at least, whatever the split.
    v->setMinimumHeight(v->horizontalHeader()->sizeHint().height() + 5 * 18 + 2 * v->frameWidth());
    // An element is heard whole, each value after its column's title.
    AnnunciaRighe(v);
  };
  griglia(gridDati_, "Grid_dati", modelloDati_);
  NominaGriglia();
  griglia(gridSalva_, "Grid_salva", modelloSalva_);
  gridSalva_->setProperty("Tag", 0);
  gridSalva_->hide();
  connect(gridDati_, &QTableView::clicked, this, [this](const QModelIndex& i) { Grid_datiClick(i.row() + 1); });
  // A row reached by the keyboard selects its element as a click does; a row
  // the program selects does not.
  connect(gridDati_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    if (i.isValid() && !selezionandoRiga_) Grid_datiClick(i.row() + 1);
  });
  colonna3->addWidget(gridDati_);
  colonna3->addWidget(gridSalva_);
  colonnaSotto->addWidget(panel3, 1);
  divisore_->addWidget(sotto);
  divisore_->setStretchFactor(0, 0);
  divisore_->setStretchFactor(1, 1);

  labelA_ = new QLabel(QStringLiteral("Numero"), this);
  labelA_->setObjectName(QStringLiteral("LabelA"));
  labelA_->hide();

  CreaPopup();
}

void FormProgrammazioneCentrali::CreaPannello() {
  panel1_ = new QFrame(this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  auto* righe = new QVBoxLayout(panel1_);
  righe->setContentsMargins(0, 0, 0, 0);
  auto* riga = new QHBoxLayout();
  righe->addLayout(riga);
  // What became of the user's input (a text a save refused) is said here.
  righe->addWidget(new RigaAvvisi(panel1_));
  auto pulsante = [&](const char* nome, const char* testo, bool daCollegare) {
    auto* b = new QPushButton(QString::fromUtf8(testo), panel1_);
    b->setObjectName(QString::fromLatin1(nome));
    // Not reached by tabbing: Alt + the underlined letter presses it.
    b->setFocusPolicy(Qt::ClickFocus);
    b->setProperty(ProprietaRichiesta, true);
    b->setProperty(ProprietaInAttesa, daCollegare);
    b->setEnabled(!daCollegare);
    riga->addWidget(b);
    return b;
  };
  pulsante("B_rx_singolo", "&richiedi item", true);
  pulsante("B_rx_tutti", "richiedi &tabella", true);
  pulsante("B_tx_singolo", "&invia item", true);
  pulsante("B_tx_tutti", "invia t&abella", true);
  pulsante("B_Stampa", "stam&pa tabella", true);
  pulsante("B_EsportaCod", "&esporta (cod)", true);
  pulsante("B_Importa", "i&mporta (cod)", true);
  QPushButton* salva = pulsante("Btn_salva", "&Salva", false);
  // The save decides the field being typed itself, as every save does.
  SegnaComandoCheDecide(salva);
  connect(salva, &QPushButton::clicked, this, [this] { Btn_salvaClick(); });
  // Transfer buttons wait for AggiornaComandi.
  for (const char* n : PulsantiTrasferimento) ApplicaAbilitazione(Pulsante(QString::fromLatin1(n)), false);

  // The progress group.
  auto* bevel = new QFrame(panel1_);
  bevel->setObjectName(QStringLiteral("Bevel_barra"));
  bevel->setFrameShape(QFrame::StyledPanel);
  auto* rigaBevel = new QHBoxLayout(bevel);
  lTipo_ = new QLabel(bevel);
  lTipo_->setObjectName(QStringLiteral("L_TipoOperazione"));
  lTipo_->setAutoFillBackground(true);
  {
    QPalette p = lTipo_->palette();
    p.setColor(QPalette::Window, ColoreQt(0x00FF00));
    p.setColor(QPalette::WindowText, ColoreQt(ColoreRosso));
    lTipo_->setPalette(p);
    QFont f = lTipo_->font();
    f.setBold(true);
    lTipo_->setFont(f);
  }
  lProgresso_ = new QLabel(bevel);
  lProgresso_->setObjectName(QStringLiteral("L_ProgressoOperazione"));
  ImpostaColoreTesto(lProgresso_, ColoreBlu);
  {
    QFont f = lProgresso_->font();
    f.setBold(true);
    lProgresso_->setFont(f);
  }
  barra_ = new QProgressBar(bevel);
  barra_->setObjectName(QStringLiteral("BarraProgresso"));
  rigaBevel->addWidget(lTipo_);
  rigaBevel->addWidget(lProgresso_);
  rigaBevel->addWidget(barra_, 1);
  riga->addStretch(1);
  // Below the buttons, so that a transfer never widens the window.
  righe->addWidget(bevel);
  bevel_ = bevel;
  for (QWidget* w : {bevel_, static_cast<QWidget*>(lTipo_), static_cast<QWidget*>(lProgresso_),
                     static_cast<QWidget*>(barra_)})
    w->hide();
}

void FormProgrammazioneCentrali::CreaPopup() {
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenuConfigurazione"));
  auto voce = [&](QMenu* menu, const char* nome, const char* testo) {
    QAction* a = menu->addAction(QString::fromUtf8(testo));
    a->setObjectName(QString::fromLatin1(nome));
    a->setProperty(ProprietaRichiesta, true);
    a->setProperty(ProprietaInAttesa, true);
    a->setEnabled(false);
    return a;
  };
  auto sottomenu = [&](QMenu* menu, const char* nome, const char* testo) {
    QMenu* m = menu->addMenu(QString::fromUtf8(testo));
    m->setObjectName(QString::fromLatin1(nome));
    m->menuAction()->setObjectName(QString::fromLatin1(nome));
    m->menuAction()->setProperty(ProprietaRichiesta, true);
    // Usable once one of its items is connected.
    m->menuAction()->setProperty(ProprietaInAttesa, true);
    m->menuAction()->setEnabled(false);
    return m;
  };
  QMenu* copia = sottomenu(popup_, "Copia1", "Copia");
  voce(copia, "CopiaSingolo", "singolo");
  voce(copia, "CopiaMultiplo", "multiplo");
  QMenu* incolla = sottomenu(popup_, "Incolla1", "Incolla");
  QMenu* con = sottomenu(incolla, "condescrizione1", "con descrizione");
  voce(con, "singolo1", "singolo");
  voce(con, "multiplo1", "multiplo");
  QMenu* senza = sottomenu(incolla, "senzadescrizione1", "senza descrizione");
  voce(senza, "singolo2", "singolo");
  voce(senza, "multiplo2", "multiplo");

  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { popup_->popup(mapToGlobal(p)); });
}

void FormProgrammazioneCentrali::CollegaFinestre() {
  if (principale_) {
    principale_->Collega(QStringLiteral("Tabelle1"), [this] { PortaInPrimoPiano(this); });
    connect(principale_, &FormMain::ConfigurazioneAperta, this, [this] { AggiornaTuttePagine(); });
    // A whole configuration applied, compared or imported from a text file
    // replaces or restores the record behind the pages.
    if (auto* t = principale_->findChild<TrasferimentiPannello*>()) {
      t->Vista().configurazioneCambiata = [] {
        if (FormProgrammazioneCentrali* e = EditorCentrali()) e->MostraConfigurazioneCambiata();
      };
    }
  }
  if (CollegamentoQt* c = CollegamentoPannello()) {
    // The link hides the main window's group itself.
    c->ganci.nascondiProgresso = [] {
      if (FormProgrammazioneCentrali* e = EditorCentrali()) e->NascondiProgresso();
    };
    c->ganci.disabilitaTrasferimenti = [] {
      if (FormProgrammazioneCentrali* e = EditorCentrali()) e->DisabilitaTrasferimenti();
    };
    c->ganci.abilitaTrasferimenti = [] {
      if (FormProgrammazioneCentrali* e = EditorCentrali()) e->AbilitaTrasferimenti();
    };
  }
}

// ---------------------------------------------------------------------------
// Components

const FormProgrammazioneCentrali::SchedaCostruita* FormProgrammazioneCentrali::Costruita(int tabella) const {
  for (const auto& s : schede_)
    if (s.tabella == tabella) return &s;
  return nullptr;
}

QWidget* FormProgrammazioneCentrali::Scheda(int tabella) const {
  const SchedaCostruita* s = Costruita(tabella);
  return s ? s->scheda : nullptr;
}

SpinEdit* FormProgrammazioneCentrali::Selettore(int tabella) const {
  const SchedaCostruita* s = Costruita(tabella);
  return s ? s->selettore : nullptr;
}

PaginaEditor* FormProgrammazioneCentrali::Pagina(int tabella) const {
  const SchedaCostruita* s = Costruita(tabella);
  return s ? s->pagina.get() : nullptr;
}

QPushButton* FormProgrammazioneCentrali::Pulsante(const QString& nome) const {
  return panel1_->findChild<QPushButton*>(nome);
}

QAction* FormProgrammazioneCentrali::Voce(const QString& nome) const { return popup_->findChild<QAction*>(nome); }

bool FormProgrammazioneCentrali::Collega(const QString& nome, std::function<void()> gestore) {
  auto avvolto = [g = std::move(gestore)] {
    if (g) g();
  };
  if (QPushButton* b = Pulsante(nome)) {
    connect(b, &QPushButton::clicked, this, avvolto);
    b->setProperty(ProprietaInAttesa, false);
    b->setEnabled(b->property(ProprietaRichiesta).toBool());
    return true;
  }
  if (QAction* a = Voce(nome)) {
    connect(a, &QAction::triggered, this, avvolto);
    a->setProperty(ProprietaInAttesa, false);
    a->setEnabled(a->property(ProprietaRichiesta).toBool());
    // Its menus become usable too.
    for (QObject* o = a->parent(); o && o != popup_; o = o->parent()) {
      if (auto* m = qobject_cast<QMenu*>(o)) {
        QAction* ma = m->menuAction();
        ma->setProperty(ProprietaInAttesa, false);
        ma->setEnabled(ma->property(ProprietaRichiesta).toBool());
      }
    }
    return true;
  }
  return false;
}

void FormProgrammazioneCentrali::Abilita(const QString& nome, bool abilitata) {
  if (QPushButton* b = Pulsante(nome)) return ApplicaAbilitazione(b, abilitata);
  ApplicaAbilitazione(Voce(nome), abilitata);
}

bool FormProgrammazioneCentrali::AbilitazioneRichiesta(const QString& nome) const {
  if (QPushButton* b = Pulsante(nome)) return b->property(ProprietaRichiesta).toBool();
  QAction* a = Voce(nome);
  return a && a->property(ProprietaRichiesta).toBool();
}

// ---------------------------------------------------------------------------
// Progress and command enabling

void FormProgrammazioneCentrali::MostraProgresso() {
  for (QWidget* w : {bevel_, static_cast<QWidget*>(lTipo_), static_cast<QWidget*>(lProgresso_)}) w->show();
  lProgresso_->clear();
  barra_->setRange(0, std::max<int32_t>(0, G().StatoProtocollo.UltimoElemento));
  barra_->setValue(0);
  barra_->show();
  if (ganciPLC.mostraProgresso) ganciPLC.mostraProgresso();
  if (principale_) {
    principale_->PanelProgr()->show();
    principale_->L_ProgressoOperazione()->clear();
  }
}

void FormProgrammazioneCentrali::NascondiProgresso() {
  for (QWidget* w : {bevel_, static_cast<QWidget*>(lTipo_), static_cast<QWidget*>(lProgresso_),
                     static_cast<QWidget*>(barra_)})
    w->hide();
  if (ganciPLC.nascondiProgresso) ganciPLC.nascondiProgresso();
  if (principale_) principale_->PanelProgr()->hide();
}

void FormProgrammazioneCentrali::AggiornaComandi() {
  if (CollegamentoQt* c = CollegamentoPannello()) {
    c->Logica().AggiornaComandi();
    return;
  }
  // Without a panel link object (the editor alone): the same rule, applied here.
  const ComandiAggiornati c = CalcolaAggiornaComandi(G());
  if (c.disabilitaTrasferimenti) DisabilitaTrasferimenti();
  if (c.nascondiProgresso) NascondiProgresso();
  if (principale_) {
    if (c.fermaChiusuraCfg) principale_->TimerChiusuraCfg()->stop();
    for (const auto& [nome, abilitata] : c.voci) principale_->Abilita(QString::fromLatin1(nome), abilitata);
  }
  if (c.abilitaTrasferimenti) AbilitaTrasferimenti();
}

void FormProgrammazioneCentrali::DisabilitaTrasferimenti() {
  for (const char* n : PulsantiTrasferimento) Abilita(QString::fromLatin1(n), false);
  if (ganciPLC.disabilitaTrasferimenti) ganciPLC.disabilitaTrasferimenti();
}

void FormProgrammazioneCentrali::AbilitaTrasferimenti() {
  for (const char* n : PulsantiTrasferimento) Abilita(QString::fromLatin1(n), true);
  if (ganciPLC.abilitaTrasferimenti) ganciPLC.abilitaTrasferimenti();
}

// ---------------------------------------------------------------------------
// Selection

int FormProgrammazioneCentrali::ElementoSelezionato() const {
  const int t = G().TabellaCorrente;
  if (!TabellaMultipla(t)) return -1;
  SpinEdit* s = Selettore(t);
  return s ? static_cast<int>(s->Valore()) : -1;
}

std::optional<int64_t> FormProgrammazioneCentrali::LimitaValore(SpinEdit* spin) const {
  return spin ? spin->LimitaValore() : std::nullopt;
}

void FormProgrammazioneCentrali::SelettoreCambiato(int tabella, int64_t n) {
  if (InRiempimento()) return;
  MostraElemento(tabella, static_cast<int>(n));
  RigaGriglia(tabella, static_cast<int>(n));
  if (modelloDati_->Tabella() == tabella) SelezionaRiga(static_cast<int>(n));
}

void FormProgrammazioneCentrali::MostraElemento(int tabella, int n) {
  if (PaginaEditor* p = Pagina(tabella)) p->Mostra(n);
}

// ---------------------------------------------------------------------------
// Page show, activation, opening

void FormProgrammazioneCentrali::NominaGriglia() {
  // No label stands over the overview grid: the page shown names it.
  if (gridDati_) gridDati_->setAccessibleName(QStringLiteral("griglia ") + pagine_->tabText(pagine_->currentIndex()));
}

bool FormProgrammazioneCentrali::PrimaDelCambioPagina(bool utente) {
  QWidget* pagina = pagine_->currentWidget();
  if (!pagina) return true;
  if (utente) {
    // The user leaves the field being typed in, as for a button: a text its
    // check refuses keeps the focus, and the page with it. Whatever way the
    // page is turned: the field has the keyboard (Ctrl+Tab, a screen
    // reader's press on a tab), or has just given it to the tab clicked,
    // which left the field's text to this check.
    QWidget* campo = focusWidget();
    if (!campo || !pagina->isAncestorOf(campo)) {
      campo = nullptr;
      for (CampoVerificato* c : pagina->findChildren<CampoVerificato*>())
        if (c->InSospeso() && c->isVisible()) campo = c;
    }
    if (campo && !VerificaUscita(campo)) {
      DiciPaginaFerma(campo);
      return false;
    }
    // A warning about a value stored as typed (a telephone number too short)
    // goes out of sight with its page: it goes on being said.
    for (const QLabel* avviso : AvvisiMostrati(pagina))
      SegnalaAllUtente("Pagina \"" + pagine_->tabText(pagine_->currentIndex()).toStdString() +
                                   "\" lasciata con l'avviso \"" + avviso->text().toStdString() +
                                   "\": il valore è memorizzato come scritto, da correggere");
    return true;
  }
  // The program turns the page: what its fields are being typed with is
  // decided as a save decides it, and a refused text cannot stay out of
  // sight: it is dropped, and said.
  DecidiCampiInScrittura(pagina, SeRifiutato::Scarta);
  return true;
}

void FormProgrammazioneCentrali::MostraScheda(int tabella) {
  QWidget* s = Scheda(tabella);
  if (!s) return;
  if (pagine_->currentWidget() == s)
    TabShow(tabella);
  else
    pagine_->setCurrentWidget(s);
}

void FormProgrammazioneCentrali::TabShow(int tabella) {
  const SchedaEditor* scheda = SchedaDiTabella(tabella);
  const SchedaCostruita* c = Costruita(tabella);
  if (!scheda || !c) return;
  auto& g = G();
  int n = 1;
  {
    GuardiaAggiornamento guardia;
    if (c->pagina) c->pagina->PrimaDellaMostra();
    setWindowTitle(QString::fromStdString(g.TitoloPrincipale) +
                   QString::fromUtf8(scheda->suffisso.data(), static_cast<qsizetype>(scheda->suffisso.size())));
    g.NumElementiTabella = NumElementiScheda(tabella);
    g.TabellaCorrente = tabella;
    g.TabellaGriglia = TabellaGrigliaDi(tabella);
    AggiornaComandi();
    if (scheda->copia != CopiaScheda::Invariata) {
      Abilita(QStringLiteral("Copia1"), scheda->copia == CopiaScheda::Abilitata);
      Abilita(QStringLiteral("Incolla1"), false);
    }
    IntestazioneGriglia(tabella);
    if (c->selettore) n = static_cast<int>(c->selettore->Valore());
    SelezionaRiga(n);
    if (c->pagina) c->pagina->Mostra(n);
  }
  if (c->pagina) c->pagina->DopoLaMostra();
}

void FormProgrammazioneCentrali::MostraConfigurazioneCambiata() {
  auto& g = G();
  // The page show sets the selection state of the editor: the PLC editor,
  // when it is the active one, keeps its own.
  const auto corrente = g.TabellaCorrente;
  const auto griglia = g.TabellaGriglia;
  const auto elementi = g.NumElementiTabella;
  if (QWidget* w = pagine_->currentWidget(); w && !InRiempimento()) TabShow(w->property("Tag").toInt());
  if (corrente == 13) {
    g.TabellaCorrente = corrente;
    g.TabellaGriglia = griglia;
    g.NumElementiTabella = elementi;
  }
  if (ganciPLC.mostraProgramma) ganciPLC.mostraProgramma();
}

void FormProgrammazioneCentrali::FormActivate() {
  auto& g = G();
  QWidget* w = pagine_->currentWidget();
  if (!w) return;
  // The PLC editor's table stays while it is the active one.
  g.TabellaCorrente = w->property("Tag").toInt();
  g.TabellaGriglia = TabellaGrigliaDi(g.TabellaCorrente);
  const int t = g.TabellaGriglia;
  if (SpinEdit* s = Selettore(t); s && t != 15 && t != 16 && t != 17 && t != 18) {
    g.NumElementiTabella = static_cast<int32_t>(s->Massimo());
  } else {
    g.NumElementiTabella = NumElementiScheda(t);
  }
}

void FormProgrammazioneCentrali::AggiornaTuttePagine() {
  // Every page filled, hidden as a configuration opens: no screen reader is
  // told of each value put in.
  const SilenzioFinestreNascoste silenzio;
  // Selectors back to element 1 with the counts of the opened configuration.
  for (auto& s : schede_) {
    if (!s.selettore) continue;
    GuardiaAggiornamento guardia;
    s.selettore->ImpostaLimiti(1, std::max<int32_t>(1, NumElementiScheda(s.tabella)));
    s.selettore->ImpostaValore(1);
  }
  auto aggiorna = [this](int t) {
    if (PaginaEditor* p = Pagina(t)) {
      p->Inizializza();
      p->Mostra(1);
    }
  };
  for (int t : {1, 3, 2}) aggiorna(t);
  MostraElemento(3, 1);
  for (int t : {4, 11, 7, 8, 5, 9, 21, 10, 12, 14, 15, 16, 18, 17, 19, 20}) aggiorna(t);
  MostraScheda(1);
}

void FormProgrammazioneCentrali::AdattaVersione(const AdattamentoVersione& a) {
  auto visibile = [this](int tabella, bool si) {
    if (QWidget* s = Scheda(tabella)) pagine_->setTabVisible(pagine_->indexOf(s), si);
  };
  visibile(19, a.TabProgrammiOrariTemporaneiVisibile);
  visibile(21, a.TabDataOraVisibile);
  visibile(20, a.TabAntimaloreVisibile);
  // The pages' controls that the firmware decides on, by their names.
  auto perNome = [this](std::initializer_list<const char*> nomi, auto applica) {
    for (const char* n : nomi)
      if (auto* w = findChild<QWidget*>(QString::fromLatin1(n))) applica(w);
  };
  perNome({"CB_cfg_sempre_abil", "L_cfg_abil"}, [&](QWidget* w) { w->setVisible(a.CfgSempreAbilVisibile); });
  perNome({"Panel_autoescl"}, [&](QWidget* w) { w->setVisible(a.PanelAutoesclVisibile); });
  perNome({"L_rev_hw", "E_rev_hw"}, [&](QWidget* w) { w->setVisible(a.RevisioneHwVisibile); });
  perNome({"CB_vita_RF"}, [&](QWidget* w) { w->setEnabled(a.VitaRFAbilitato); });
  perNome({"RB_sens_telecomando", "SE_sensore_area_t_RF", "L_area_t_RF"},
          [&](QWidget* w) { w->setEnabled(a.TelecomandoRFAbilitato); });
  for (auto& s : schede_)
    if (s.pagina) s.pagina->AdattaVersione(a);
}

void FormProgrammazioneCentrali::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  if (evento->spontaneous()) return;
  AdattaFormSchermo(this);
  layout()->activate();
  DisponiDivisore();
  if (SpinEdit* s = Selettore(1)) {
    if (!InRiempimento()) {
      s->ImpostaValore(1);
      SelettoreCambiato(1, 1);
    }
  }
  // Values the panel provides are shown, not edited.
  for (const char* nome : {"E_MAC_address", "E_sistema_frequenza_RTC", "E_max_corr_cb", "E_rev_hw"})
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(nome))) w->setEnabled(false);
  AggiornaComandi();
  // The page shown runs its show again: caption of the plant open now, page
  // and grid from the record as it is now.
  if (QWidget* w = pagine_->currentWidget(); w && !InRiempimento()) TabShow(w->property("Tag").toInt());
  FormActivate();
}

void FormProgrammazioneCentrali::changeEvent(QEvent* evento) {
  QWidget::changeEvent(evento);
  if (evento->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void FormProgrammazioneCentrali::closeEvent(QCloseEvent* evento) {
  // Closed by the user (not by the program's end, whose question has named
  // the fields already): a refused text is asked about first, not left in a
  // window that is gone.
  if (!G().ProgrammaInChiusura && isVisible() &&
      !LasciaChiudere(
          this, [this](SeRifiutato s) { DecidiCampiInScrittura(this, s); }, ProseguireSenzaCampiRifiutati)) {
    evento->ignore();
    return;
  }
  lAssocia_->hide();
  bAssocia_->hide();
  evento->accept();
}

// ---------------------------------------------------------------------------
// Size

namespace {
// Rows of the grid the window makes room for on a screen of 1280 x 1024 and
// up, and on a lower one, where the pages need the height more.
constexpr int RigheGrigliaVolute = 16;
constexpr int RigheGrigliaSchermoBasso = 8;
constexpr int AltezzaSchermoBasso = 900;
}  // namespace

int FormProgrammazioneCentrali::AltezzaSotto(int righe) const {
  const int griglia = gridDati_->horizontalHeader()->sizeHint().height() +
                      righe * gridDati_->verticalHeader()->defaultSectionSize() + 2 * gridDati_->frameWidth() +
                      gridDati_->horizontalScrollBar()->sizeHint().height();
  const int spazio = panel1_->parentWidget()->layout()->spacing();
  return panel1_->sizeHint().height() + std::max(spazio, 0) + griglia;
}

QSize FormProgrammazioneCentrali::sizeHint() const {
  const QMargins m = layout()->contentsMargins();
  const int larghezza =
      std::max({pagine_->sizeHint().width(), panel1_->sizeHint().width(), 1000}) + m.left() + m.right();
  const int altezza = pagine_->AltezzaNecessaria(larghezza - m.left() - m.right()) + divisore_->handleWidth() +
                      AltezzaSotto(RigheGrigliaVolute) + m.top() + m.bottom();
  return {larghezza, altezza};
}

void FormProgrammazioneCentrali::DisponiDivisore() {
  if (divisoreDisposto_) return;  // the user's split stays
  divisoreDisposto_ = true;
  const QMargins m = layout()->contentsMargins();
  const int totale = height() - m.top() - m.bottom() - divisore_->handleWidth();
  const int pagine = pagine_->AltezzaNecessaria(width() - m.left() - m.right());
  // The pages get what their tallest needs, as long as the grid keeps its rows.
  const bool basso = screen() && screen()->availableGeometry().height() < AltezzaSchermoBasso;
  const int righe = basso ? RigheGrigliaSchermoBasso : RigheGrigliaVolute;
  const int sopra = std::max(pagine_->minimumSizeHint().height(), std::min(pagine, totale - AltezzaSotto(righe)));
  divisore_->setSizes({sopra, std::max(0, totale - sopra)});
}

// ---------------------------------------------------------------------------
// Save

void FormProgrammazioneCentrali::Btn_salvaClick() {
  auto& g = G();
  if (!SalvaConfigurazione(g.NomeFileConfigurazione, g.Configurazione)) {
    // Nothing is lost: the changes and the marks stay until a save succeeds.
    const std::string testo = std::string(TestoErroreSalvataggio) + g.NomeFileConfigurazione;
    if (principale_)
      principale_->GestisciEccezione(testo);
    else
      ScriviMessaggio(testo, ColoreRosso);
    return;
  }
  std::memset(g.FlagDifferenze, 0, sizeof g.FlagDifferenze);
  RidisegnaGriglia();
  // The console's edits reach the file through its own save: still to save.
  if (g.DatiModificati) AvvisaDoveELUtente(this, std::string(TestoModificheConsoleDaSalvare));
}

// ---------------------------------------------------------------------------
// Grid

void FormProgrammazioneCentrali::IntestazioneGriglia(int tabella) {
  if (PaginaEditor* p = Pagina(tabella)) {
    const int righe = RigheGriglia(tabella, G());
    for (int n = 1; n <= righe; ++n) p->PrimaDellaRigaGriglia(n);
  }
  modelloDati_->Costruisci(tabella);
  gridDati_->setVisible(true);
  const auto& colonne = modelloDati_->Dati().ColonneDati();
  const QFontMetrics misura(labelA_->font());
  // Never narrower than the title as the header draws it.
  QHeaderView* testata = gridDati_->horizontalHeader();
  const QFontMetrics misuraTestata(testata->font());
  const int margine = 2 * testata->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, testata);
  for (int c = 0; c < static_cast<int>(colonne.size()); ++c) {
    const auto& col = colonne[static_cast<std::size_t>(c)];
    const QString titolo = QString::fromStdString(col.titolo);
    const int perTitolo = misuraTestata.horizontalAdvance(titolo) + margine;
    const int larghezza = col.larghezza > 0 ? col.larghezza : misura.horizontalAdvance(titolo) + 8;
    testata->resizeSection(c, std::max(larghezza, perTitolo));
  }
}

void FormProgrammazioneCentrali::RigaGriglia(int tabella, int n) {
  if (modelloDati_->Tabella() != tabella) return;
  if (PaginaEditor* p = Pagina(tabella)) p->PrimaDellaRigaGriglia(n);
  modelloDati_->AggiornaRiga(n);
}

void FormProgrammazioneCentrali::AggiornaRigaGriglia() {
  const int t = G().TabellaCorrente;
  if (t == 13) {
    if (ganciPLC.mostraRigaPLC) ganciPLC.mostraRigaPLC(G().ElementoCorrente);
    return;
  }
  if (TabellaSingola(t)) {
    RigaGriglia(t, 1);
    return;
  }
  if (SpinEdit* s = Selettore(t)) RigaGriglia(t, static_cast<int>(s->Valore()));
}

void FormProgrammazioneCentrali::AggiornaRigaGrigliaElemento(int n) {
  const int t = G().TabellaCorrente;
  if (t == 6 || t == 9 || t == 13 || t == 21) return;
  RigaGriglia(t, n);
}

void FormProgrammazioneCentrali::RidisegnaGriglia() {
  modelloDati_->Ridisegna();
  gridDati_->viewport()->update();
  gridDati_->horizontalHeader()->viewport()->update();
}

void FormProgrammazioneCentrali::CopiaGrigliaSalva() {
  modelloSalva_->CopiaDa(*modelloDati_);
  gridSalva_->setProperty("Tag", 1);
}

void FormProgrammazioneCentrali::SelezionaRiga(int n) {
  if (n < 1 || n > modelloDati_->rowCount()) return;
  const QScopedValueRollback programma(selezionandoRiga_, true);
  gridDati_->selectRow(n - 1);
  gridDati_->scrollTo(gridDati_->model()->index(n - 1, 0));
}

void FormProgrammazioneCentrali::Grid_datiClick(int n) {
  const int t = G().TabellaCorrente;
  if (InRiempimento() || !TabellaMultipla(t)) return;
  SpinEdit* s = Selettore(t);
  if (!s || n < 1) return;
  s->ImpostaValore(n);
  if (const auto v = s->LimitaValore()) SelettoreCambiato(t, *v);
}
