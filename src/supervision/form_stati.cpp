#include "supervision/form_stati.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "main/accessibilita.h"
#include "main/barra_schede.h"
#include "main/collegamento_qt.h"
#include "main/finestre.h"
#include "main/form_main.h"
#include "main/orologio_finestre.h"
#include "main/viste_tastiera.h"
#include "model/cp1252.h"
#include "model/globali.h"

namespace {

constexpr int LarghezzaColonna = 57;
constexpr int Linea = 2;  // grid lines of 2 pixels
constexpr int AltezzaRigaIngressi = 62;
// The page's usual size; a smaller screen cuts it (the long grids scroll).
constexpr int LarghezzaPagina = 972;
constexpr int AltezzaPagina = 669;
// Rows a scrolling grid keeps however small the window.
constexpr int RigheMinime = 3;

QString Q(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

QFont FontGriglia() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setBold(true);
  f.setPixelSize(11);
  return f;
}

// Paints one cell from the core's look: fill inside the grid lines, then the
// lines of text from the cell's top left.
class DelegatoStati : public QStyledItemDelegate {
 public:
  DelegatoStati(bool ingressi, QObject* parent) : QStyledItemDelegate(parent), ingressi_(ingressi) {}
  void paint(QPainter* p, const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override {
    const QRect r = opzione.rect.adjusted(Linea / 2, Linea / 2, -Linea / 2, -Linea / 2);
    uint32_t sfondo, testo;
    const std::string* righe[4] = {};
    int numero = 0;
    int passo = 14;
    AspettoCellaStati a;
    AspettoCellaIngresso b;
    if (ingressi_) {
      b = CellaIngresso(indice.row(), indice.column());
      sfondo = b.sfondo;
      testo = b.testo;
      for (auto& riga : b.righe) righe[numero++] = &riga;
    } else {
      a = CellaStati(G().PaginaStati.Scheda, indice.row(), indice.column());
      sfondo = a.sfondo;
      testo = a.testo;
      righe[numero++] = &a.riga1;
      righe[numero++] = &a.riga2;
      passo = 12;
    }
    p->fillRect(r, ColoreQt(sfondo));
    p->setPen(ColoreQt(testo));
    p->setFont(FontGriglia());
    for (int i = 0; i < numero; ++i) {
      if (righe[i]->empty()) continue;
      const QRect riga(r.left() + 1, r.top() + 4 + i * passo, r.width() - 1, passo);
      p->drawText(riga, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Q(*righe[i]));
    }
    // The current cell of a grid with the keyboard focus is framed.
    if (opzione.state & QStyle::State_HasFocus) {
      p->setPen(QPen(ColoreQt(testo), 1, Qt::DotLine));
      p->drawRect(r.adjusted(1, 1, -2, -2));
    }
  }

 private:
  bool ingressi_;
};

// A grid of cells. The current cell is the selected one: the arrows move
// it, and a left click moves it to the cell clicked (the cell it is on
// already is chosen again), each choosing the cell once. A right click asks
// for the popup of the cell under the mouse (the menu key and Shift+F10 for
// the current cell's, MenuDaTastiera): the popup's cell is not the
// selected cell, so the right button moves nothing; dragging moves nothing
// either.
class VistaStati : public VistaTabella {
 public:
  using VistaTabella::VistaTabella;
  // The popup of the cell under the mouse, at a point of the screen.
  std::function<void(const QModelIndex&, const QPoint&)> menuCella;
  // A cell chosen: by a left click, or by the keyboard moving the current cell.
  std::function<void(const QModelIndex&)> cellaScelta;
  // While the grid itself moves the current cell (a click, or the page
  // following its selection), the move chooses nothing by itself.
  bool MuoveDaSe() const { return daSe_; }
  void ImpostaCorrente(const QModelIndex& i) {
    const bool prima = daSe_;
    daSe_ = true;
    setCurrentIndex(i);
    daSe_ = prima;
  }

 protected:
  void contextMenuEvent(QContextMenuEvent* evento) override {
    evento->accept();
    const QModelIndex i = indexAt(evento->pos());
    if (evento->reason() == QContextMenuEvent::Mouse && i.isValid() && menuCella) menuCella(i, evento->globalPos());
  }
  void mousePressEvent(QMouseEvent* evento) override {
    if (evento->button() != Qt::LeftButton) {
      evento->accept();
      return;
    }
    const QModelIndex i = indexAt(evento->position().toPoint());
    const bool prima = daSe_;
    daSe_ = true;
    VistaTabella::mousePressEvent(evento);
    daSe_ = prima;
    if (i.isValid() && cellaScelta) cellaScelta(i);
  }
  void mouseMoveEvent(QMouseEvent* evento) override {
    if (evento->buttons() != Qt::NoButton) {
      evento->accept();
      return;
    }
    VistaTabella::mouseMoveEvent(evento);
  }
  void mouseReleaseEvent(QMouseEvent* evento) override {
    if (evento->button() != Qt::LeftButton) {
      evento->accept();
      return;
    }
    VistaTabella::mouseReleaseEvent(evento);
  }

 private:
  bool daSe_ = false;
};

VistaStati* CreaGriglia(QWidget* parent, const char* nome, ModelloStati* modello, bool ingressi) {
  auto* g = new VistaStati(parent);
  g->setObjectName(QString::fromLatin1(nome));
  g->setModel(modello);
  // Each cell is an element, heard whole: its state and what the mouse's
  // hint says of it (its description).
  AnnunciaCelle(g);
  g->setItemDelegate(new DelegatoStati(ingressi, g));
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setShowGrid(false);
  g->setSelectionMode(QAbstractItemView::NoSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Reached by Tab and left by Tab; inside, the arrows move the current cell.
  g->setFocusPolicy(Qt::StrongFocus);
  g->setTabKeyNavigation(false);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->horizontalHeader()->setMinimumSectionSize(1);
  g->verticalHeader()->setMinimumSectionSize(1);
  g->horizontalHeader()->setDefaultSectionSize(LarghezzaColonna + Linea);
  g->setFrameShape(QFrame::NoFrame);
  g->setStyleSheet(QStringLiteral("QTableView { background: #c0c0c0; }"));
  return g;
}

}  // namespace

// ---------------------------------------------------------------------------

int ModelloStati::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  const auto& p = G().PaginaStati;
  if (ingressi_) return p.Vista.ingressiVisibile ? p.Vista.ingressiRighe : 0;
  return RigheScheda(p.Scheda);
}

int ModelloStati::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (ingressi_) return 16;
  const int s = G().PaginaStati.Scheda;
  return s >= 0 && s < scheda::Numero ? SchedePaginaStati[static_cast<std::size_t>(s)].colonne : 0;
}

QVariant ModelloStati::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid()) return {};
  if (ruolo == Qt::DisplayRole) {
    // The lines the cell paints, one per text line, trailing empty ones left out.
    QStringList righe;
    if (ingressi_) {
      for (const auto& r : CellaIngresso(indice.row(), indice.column()).righe) righe << Q(r);
    } else {
      const AspettoCellaStati a = CellaStati(G().PaginaStati.Scheda, indice.row(), indice.column());
      righe << Q(a.riga1) << Q(a.riga2);
    }
    while (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
    return righe.join(QLatin1Char('\n'));
  }
  if (ruolo != Qt::ToolTipRole) return {};
  const std::string h = ingressi_ ? SuggerimentoIngresso(indice.row(), indice.column())
                                  : SuggerimentoStati(G().PaginaStati.Scheda, indice.row(), indice.column());
  if (h.empty()) return {};
  QString t = Q(h);
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

void ModelloStati::Ricarica() {
  beginResetModel();
  endResetModel();
}

// ---------------------------------------------------------------------------

QMenu* FormStati::CreaMenu(const char* nome, const char* nomeTitolo, const char* titolo, const char* nome1,
                           const char* testo1, const char* nome2, const char* testo2) {
  auto* m = new QMenu(this);
  m->setObjectName(QString::fromLatin1(nome));
  auto* t = m->addAction(QString::fromLatin1(titolo));
  t->setObjectName(QString::fromLatin1(nomeTitolo));
  // The caption says which element the commands act on; it is no command,
  // so the keyboard never stops on it.
  t->setEnabled(false);
  m->addSeparator();
  for (auto [n, testo, voce] : {std::tuple{nome1, testo1, 0}, std::tuple{nome2, testo2, 1}}) {
    auto* a = m->addAction(QString::fromLatin1(testo));
    a->setObjectName(QString::fromLatin1(n));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [voce] { ComandoStati(G().PaginaStati.Scheda, voce); });
  }
  return m;
}

FormStati::FormStati(FormMain* principale)
    : QWidget(principale, Qt::Window), principale_(principale) {
  setObjectName(QStringLiteral("FormStati"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  setFont(f);

  // The tab control: the tab bar over a column of the grid and, on the
  // concentrators and terminals tabs, the device's controls, compact and
  // top-aligned; a grid longer than the window scrolls and takes the spare
  // height.
  pannello_ = new QWidget(this);
  pannello_->setObjectName(QStringLiteral("TabStati"));
  colonnaTab_ = new QVBoxLayout(pannello_);
  colonnaTab_->setContentsMargins(0, 0, 0, 0);
  colonnaTab_->setSpacing(4);
  auto* schede = new BarraSchede(pannello_);
  // A screen reader's press on a tab turns to it as Ctrl+Tab does; a click
  // and the keys on the tabs are the stock bar's.
  schede->ImpostaGiroDellUtente([this](int i) { GiraScheda(i); });
  tab_ = schede;
  tab_->setObjectName(QStringLiteral("TabStatiSchede"));
  tab_->setExpanding(false);
  tab_->setUsesScrollButtons(true);
  for (const auto& s : SchedePaginaStati) tab_->addTab(QString::fromLatin1(s.titolo.data(), static_cast<int>(s.titolo.size())));
  connect(tab_, &QTabBar::currentChanged, this, [this](int i) {
    if (!inAggiornamento_) TabStatiChange(i);
  });
  colonnaTab_->addWidget(tab_);

  modello_ = new ModelloStati(false, this);
  auto* griglia = CreaGriglia(pannello_, "GrigliaStati", modello_, false);
  griglia_ = griglia;
  // One popup at a time, for the cell under the mouse or the current one.
  auto menuDi = [this](const QModelIndex& i) -> QMenu* {
    if (menuMostrato_ && menuMostrato_->isVisible()) return nullptr;
    return GrigliaStatiContextPopup(i.row(), i.column());
  };
  griglia->menuCella = [griglia, menuDi](const QModelIndex& i, const QPoint& globale) {
    if (QMenu* m = menuDi(i)) MostraMenuVista(griglia, m, globale);
  };
  MenuDaTastiera(griglia, menuDi);
  griglia->cellaScelta = [this](const QModelIndex& i) { GrigliaStatiClick(i.row(), i.column()); };
  // Moving the current cell with the keyboard selects it as a click does.
  connect(griglia_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, griglia](const QModelIndex& i) {
            if (!inAggiornamento_ && !griglia->MuoveDaSe() && i.isValid()) GrigliaStatiClick(i.row(), i.column());
          });
  colonnaTab_->addWidget(griglia_, 0, Qt::AlignLeft);

  lConc_ = new QLabel(pannello_);
  lConc_->setObjectName(QStringLiteral("L_Conc"));
  colonnaTab_->addWidget(lConc_);
  modelloIngressi_ = new ModelloStati(true, this);
  ingressi_ = CreaGriglia(pannello_, "GrigliaIngressiRemoto", modelloIngressi_, true);
  ingressi_->verticalHeader()->setDefaultSectionSize(AltezzaRigaIngressi + Linea);
  ingressi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ingressi_->setFixedWidth(16 * (LarghezzaColonna + Linea) + Linea);
  ingressi_->hide();
  colonnaTab_->addWidget(ingressi_, 0, Qt::AlignLeft);
  lDati_ = new QLabel(pannello_);
  lDati_->setObjectName(QStringLiteral("L_dati_conc"));
  lDati_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  colonnaTab_->addWidget(lDati_);

  auto* rigaDispositivo = new QHBoxLayout();
  cbValori_ = new QCheckBox(QStringLiteral("Aggiornamento dati concentratore"), pannello_);
  cbValori_->setObjectName(QStringLiteral("CB_valori_concentratore"));
  connect(cbValori_, &QCheckBox::toggled, this, [this](bool spuntato) {
    if (inAggiornamento_) return;
    G().PaginaStati.ValoriConcentratore = spuntato;
    ingressi_->viewport()->update();
  });
  bAggiornaConc_ = new QPushButton(QStringLiteral("Aggiornamento FW"), pannello_);
  bAggiornaConc_->setObjectName(QStringLiteral("B_aggiorna_conc"));
  connect(bAggiornaConc_, &QPushButton::clicked, this, [this] { B_aggiorna_concClick(); });
  rigaDispositivo->addWidget(cbValori_);
  rigaDispositivo->addWidget(bAggiornaConc_);
  rigaDispositivo->addStretch(1);
  colonnaTab_->addLayout(rigaDispositivo);

  gbTrasf_ = new QGroupBox(pannello_);
  gbTrasf_->setObjectName(QStringLiteral("GB_Trasf"));
  auto* colonnaTrasf = new QVBoxLayout(gbTrasf_);
  lTrasf_ = new QLabel(gbTrasf_);
  lTrasf_->setObjectName(QStringLiteral("L_trasf_FW"));
  barra_ = new QProgressBar(gbTrasf_);
  barra_->setObjectName(QStringLiteral("Barra_trasf_FW"));
  barra_->setTextVisible(false);
  lPerc_ = new QLabel(gbTrasf_);
  lPerc_->setObjectName(QStringLiteral("L_perc_trasf"));
  colonnaTrasf->addWidget(lTrasf_);
  colonnaTrasf->addWidget(barra_);
  colonnaTrasf->addWidget(lPerc_);
  colonnaTab_->addWidget(gbTrasf_);
  // Below a grid that fits, the spare height stays empty at the bottom.
  colonnaTab_->addStretch(1);

  auto* rigaComandi = new QHBoxLayout();
  bAggiorna_ = new QPushButton(QStringLiteral("Aggiorna"), this);
  bAggiorna_->setObjectName(QStringLiteral("B_Aggiorna"));
  connect(bAggiorna_, &QPushButton::clicked, this, [this] { B_AggiornaClick(); });
  cbRichiesta_ = new QCheckBox(QStringLiteral("Rinfresco automatico"), this);
  cbRichiesta_->setObjectName(QStringLiteral("CB_RichestaStato"));
  connect(cbRichiesta_, &QCheckBox::clicked, this, [this] { CB_RichestaStatoClick(); });
  rigaComandi->addWidget(bAggiorna_);
  rigaComandi->addWidget(cbRichiesta_);
  rigaComandi->addStretch(1);

  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(4, 4, 4, 4);
  colonna->addWidget(pannello_, 1);
  colonna->addLayout(rigaComandi);
  resize(LarghezzaPagina, AltezzaPagina);

  timer_ = new Temporizzatore(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(250);
  connect(timer_, &Temporizzatore::timeout, this, [this] { Timer1Timer(); });

  menuSensori_ = CreaMenu("PopupMenuSensori", "MenuItem2", "Sensore", "IncludiSensore", "Includi", "EscludiSensore",
                          "Escludi");
  menuUscite_ = CreaMenu("PopupMenuUscite", "MenuItem1", "Uscita", "AttivaUscita", "Attiva", "DisattivaUscita",
                         "Disattiva");
  menuAree_ =
      CreaMenu("PopupMenuAree", "Area1", "Area", "InserisciArea", "Inserisci", "DisinserisciArea", "Disinserisci");

  // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs from any control of the page.
  ScorciatoieCambioPagina(this, [this](bool indietro) {
    const int n = tab_->count();
    GiraScheda((tab_->currentIndex() + (indietro ? n - 1 : 1)) % n);
  });

  ImpostaEffettiPaginaStati(this);
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale + " - Pagina stati"));
  Rifletti();

  if (principale_) {
    principale_->Collega(QStringLiteral("Stati1"), [this] { PortaInPrimoPiano(this, griglia_); });
    if (CollegamentoQt* c = CollegamentoPannello()) {
      c->ganci.chiudiStatiEAllarmi = [prima = std::move(c->ganci.chiudiStatiEAllarmi), this] {
        if (prima) prima();
        close();
      };
    }
  }
}

FormStati::~FormStati() {
  if (&EffettiStati() == this) ImpostaEffettiPaginaStati(nullptr);
}

// ---------------------------------------------------------------------------

void FormStati::showEvent(QShowEvent* evento) {
  AdattaFormSchermo(this);
  inAggiornamento_ = true;
  tab_->setCurrentIndex(0);
  inAggiornamento_ = false;
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale + " - Pagina stati"));
  QToolTip::hideText();
  MostraPaginaStati();
  modello_->Ricarica();
  DisponiGriglia();
  Rifletti();
  CorrenteDaSelezione();
  timer_->start();
  QWidget::showEvent(evento);
}

void FormStati::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  // Whether the grid scrolls follows the height the window has.
  if (isVisible()) DisponiGriglia();
}

void FormStati::closeEvent(QCloseEvent* evento) {
  timer_->stop();
  ChiudiPaginaStati();
  Rifletti();
  QWidget::closeEvent(evento);
}

void FormStati::TabStatiChange(int scheda) {
  QToolTip::hideText();
  if (menuMostrato_) menuMostrato_->hide();
  CambiaSchedaStati(scheda);
  modello_->Ricarica();
  DisponiGriglia();
  Rifletti();
  CorrenteDaSelezione();
}

void FormStati::GiraScheda(int scheda) {
  if (scheda < 0 || scheda >= tab_->count()) return;
  GiraPaginaDellUtente(
      tab_,
      [this, scheda] {
        const QSignalBlocker blocco(tab_);
        tab_->setCurrentIndex(scheda);
      },
      [this, scheda] {
        if (G().PaginaStati.Scheda != scheda) TabStatiChange(scheda);
      });
}

void FormStati::CorrenteDaSelezione() {
  const auto& p = G().PaginaStati;
  // Named by its page, told from the page's own tab.
  if (p.Scheda >= 0 && p.Scheda < tab_->count())
    ImpostaNomeAccessibile(griglia_, QStringLiteral("stati ") + tab_->tabText(p.Scheda));
  // The page has just selected it: it is not selected again.
  static_cast<VistaStati*>(griglia_)->ImpostaCorrente(
      griglia_->model()->index(p.RigaSelezionataStati, p.ColonnaSelezionataStati));
}

void FormStati::DisponiGriglia() {
  const int s = G().PaginaStati.Scheda;
  if (s < 0 || s >= scheda::Numero) return;
  const auto& d = SchedePaginaStati[static_cast<std::size_t>(s)];
  griglia_->verticalHeader()->setDefaultSectionSize(d.altezzaRiga + Linea);
  griglia_->horizontalHeader()->setDefaultSectionSize(LarghezzaColonna + Linea);
  const int righe = RigheScheda(s);
  const int altezza = righe * (d.altezzaRiga + Linea) + Linea;
  const int larghezza = d.colonne * (LarghezzaColonna + Linea) + Linea;
  // A grid whose rows fit below the tab bar is shown whole, at its own
  // height; a longer one scrolls and takes the height the window has.
  const int spazio = pannello_->height() - tab_->sizeHint().height() - colonnaTab_->spacing();
  const bool scorre = altezza > spazio;
  if (scorre) {
    griglia_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    griglia_->setFixedWidth(larghezza + griglia_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, griglia_));
    griglia_->setMinimumHeight(std::min(altezza, RigheMinime * (d.altezzaRiga + Linea) + Linea));
    griglia_->setMaximumHeight(QWIDGETSIZE_MAX);
  } else {
    griglia_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    griglia_->setFixedSize(larghezza, altezza);
  }
  colonnaTab_->setStretchFactor(griglia_, scorre ? 1 : 0);
  colonnaTab_->setStretch(colonnaTab_->count() - 1, scorre ? 0 : 1);
  colonnaTab_->activate();
}

void FormStati::Rifletti() {
  const auto& p = G().PaginaStati;
  const auto& v = p.Vista;
  inAggiornamento_ = true;
  bAggiorna_->setEnabled(v.aggiornaAbilitato);
  cbValori_->setText(QString::fromStdString(v.valoriTitolo));
  cbValori_->setChecked(p.ValoriConcentratore);
  cbValori_->setVisible(v.valoriVisibile);
  bAggiornaConc_->setVisible(v.aggiornaFwVisibile);
  bAggiornaConc_->setEnabled(v.aggiornaFwAbilitato);
  lDati_->setText(Q(v.datiTesto));
  lDati_->setVisible(v.datiVisibile);
  lConc_->setText(Q(v.concTesto));
  lConc_->setVisible(v.concVisibile);
  ImpostaNomeAccessibile(ingressi_, lConc_->text());
  if (ingressi_->isHidden() == v.ingressiVisibile || modelloIngressi_->rowCount() != v.ingressiRighe) {
    modelloIngressi_->Ricarica();
    // Its place is below the concentrators grid, in the tab's column.
    ingressi_->setFixedHeight(v.ingressiRighe * (AltezzaRigaIngressi + Linea) + Linea);
  }
  ingressi_->setVisible(v.ingressiVisibile);
  gbTrasf_->setVisible(v.trasfVisibile);
  lTrasf_->setText(QString::fromStdString(v.trasfTesto));
  lPerc_->setText(QString::fromStdString(v.percTesto));
  auto limita = [](int64_t x) { return static_cast<int>(std::clamp<int64_t>(x, 0, INT32_MAX)); };
  barra_->setMaximum(std::max(1, limita(v.barraMassimo)));
  barra_->setValue(std::min(limita(v.barraPosizione), barra_->maximum()));
  inAggiornamento_ = false;
  griglia_->viewport()->update();
  ingressi_->viewport()->update();
}

void FormStati::B_AggiornaClick() { AggiornaStatiClick(); }

void FormStati::CB_RichestaStatoClick() { RinfrescoAutomaticoClick(cbRichiesta_->isChecked()); }

void FormStati::Timer1Timer() {
  AvanzaLampeggio();
  griglia_->viewport()->update();
  ingressi_->viewport()->update();
}

QMenu* FormStati::GrigliaStatiContextPopup(int riga, int colonna) {
  const int s = G().PaginaStati.Scheda;
  const MenuComandoStati m = MenuStati(s, riga, colonna);
  if (!m.mostra) return nullptr;
  QMenu* menu = s == scheda::Sensori ? menuSensori_ : s == scheda::Uscite ? menuUscite_ : menuAree_;
  const auto azioni = menu->actions();
  // The caption item, a separator, the two command items.
  // A '&' of the description is shown, not taken for an access key.
  azioni[0]->setText(Q(m.titolo).replace(QLatin1Char('&'), QStringLiteral("&&")));
  // The caption is no stop of the keyboard: the popup itself says which
  // element it is for.
  menu->setAccessibleName(Q(m.titolo).trimmed());
  for (int i = 0; i < 2; ++i) azioni[2 + i]->setChecked(m.spuntata[static_cast<std::size_t>(i)]);
  menu->setDefaultAction(azioni[2 + m.predefinita]);
  menuMostrato_ = menu;
  return menu;
}

void FormStati::GrigliaStatiClick(int riga, int colonna) { SelezionaCellaStati(riga, colonna); }

void FormStati::B_aggiorna_concClick() { AggiornamentoFirmwareDispositivi(); }

// ---------------------------------------------------------------------------

void FormStati::Aggiorna() { Rifletti(); }

void FormStati::TestoAggiornamentoFw(const std::string& testo) {
  if (principale_) principale_->L_agg_fw_conc()->setText(QString::fromStdString(testo));
}

void FormStati::TestoCompilazione(const std::string& testo) {
  if (principale_) principale_->SB2_P1()->setText(Q(testo));
}
