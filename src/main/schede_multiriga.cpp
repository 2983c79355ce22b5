#include "main/schede_multiriga.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QKeySequence>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

#include "main/finestre.h"

// ---------------------------------------------------------------------------
// LayoutFlusso

LayoutFlusso::LayoutFlusso(QWidget* padre, int spazioOrizzontale, int spazioVerticale)
    : QLayout(padre), spazioOrizzontale_(spazioOrizzontale), spazioVerticale_(spazioVerticale) {}

LayoutFlusso::~LayoutFlusso() {
  for (QLayoutItem* e : elementi_) delete e;
}

void LayoutFlusso::addItem(QLayoutItem* elemento) { elementi_.push_back(elemento); }

int LayoutFlusso::count() const { return static_cast<int>(elementi_.size()); }

QLayoutItem* LayoutFlusso::itemAt(int indice) const {
  return indice >= 0 && indice < count() ? elementi_[static_cast<std::size_t>(indice)] : nullptr;
}

QLayoutItem* LayoutFlusso::takeAt(int indice) {
  if (indice < 0 || indice >= count()) return nullptr;
  QLayoutItem* e = elementi_[static_cast<std::size_t>(indice)];
  elementi_.erase(elementi_.begin() + indice);
  return e;
}

Qt::Orientations LayoutFlusso::expandingDirections() const { return {}; }

bool LayoutFlusso::hasHeightForWidth() const { return true; }

int LayoutFlusso::heightForWidth(int larghezza) const { return Disponi(QRect(0, 0, larghezza, 0), false); }

QSize LayoutFlusso::minimumSize() const {
  QSize s;
  for (QLayoutItem* e : elementi_)
    if (!e->isEmpty()) s = s.expandedTo(e->minimumSize());
  const QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize LayoutFlusso::sizeHint() const {
  // One row when it is not too wide; the owner's width decides the rows.
  int larghezza = 0;
  for (QLayoutItem* e : elementi_)
    if (!e->isEmpty()) larghezza += e->sizeHint().width() + spazioOrizzontale_;
  const QMargins m = contentsMargins();
  larghezza = std::min(larghezza + m.left() + m.right(), 960);
  larghezza = std::max(larghezza, minimumSize().width());
  return {larghezza, heightForWidth(larghezza)};
}

void LayoutFlusso::setGeometry(const QRect& area) {
  QLayout::setGeometry(area);
  Disponi(area, true);
}

int LayoutFlusso::Disponi(const QRect& area, bool applica) const {
  const QRect interno = area.marginsRemoved(contentsMargins());
  int x = interno.x();
  int y = interno.y();
  int altezzaRiga = 0;
  bool vuota = true;
  for (QLayoutItem* e : elementi_) {
    if (e->isEmpty()) continue;
    const QSize s = e->sizeHint();
    if (!vuota && x + s.width() > interno.right() + 1) {
      x = interno.x();
      y += altezzaRiga + spazioVerticale_;
      altezzaRiga = 0;
    }
    if (applica) e->setGeometry(QRect(QPoint(x, y), QSize(std::min(s.width(), interno.width()), s.height())));
    x += s.width() + spazioOrizzontale_;
    altezzaRiga = std::max(altezzaRiga, s.height());
    vuota = false;
  }
  return y + altezzaRiga - area.y() + contentsMargins().bottom();
}

// ---------------------------------------------------------------------------
// PulsanteScheda

namespace {

void OpzioneScheda(const QAbstractButton* b, QStyleOptionTab* o) {
  o->initFrom(b);
  o->shape = QTabBar::RoundedNorth;
  o->text = b->text();
  o->position = QStyleOptionTab::OnlyOneTab;
  o->selectedPosition = QStyleOptionTab::NotAdjacent;
  o->documentMode = false;
  o->state &= ~QStyle::State_HasFocus;
  if (b->isChecked()) o->state |= QStyle::State_Selected;
  if (b->hasFocus()) o->state |= QStyle::State_HasFocus;
  if (b->isDown()) o->state |= QStyle::State_Sunken;
}

}  // namespace

PulsanteScheda::PulsanteScheda(const QString& testo, QWidget* padre) : QAbstractButton(padre) {
  setText(testo);
  setCheckable(true);
  // A click leaves the keyboard where it is (Seleziona puts it); only the
  // current tab is a stop of the Tab key.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PulsanteScheda::sizeHint() const {
  QStyleOptionTab o;
  OpzioneScheda(this, &o);
  const QFontMetrics fm = fontMetrics();
  const int spazioO = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &o, this);
  const int spazioV = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &o, this);
  const QSize contenuto(fm.horizontalAdvance(text()) + spazioO, fm.height() + spazioV);
  return style()->sizeFromContents(QStyle::CT_TabBarTab, &o, contenuto, this);
}

void PulsanteScheda::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionTab o;
  OpzioneScheda(this, &o);
  o.rect = rect();
  p.drawControl(QStyle::CE_TabBarTab, o);
  if (hasFocus()) {
    QStyleOptionFocusRect f;
    f.initFrom(this);
    f.rect = rect().adjusted(3, 3, -3, -2);
    p.drawPrimitive(QStyle::PE_FrameFocusRect, f);
  }
}

// ---------------------------------------------------------------------------
// What assistive technology sees

namespace {

const char* const ProprietaNascosta = "brelto_nascosta";

// One tab: a page tab named by its text, selected while it is the current
// one, pressed (made current) by its press action.
class SchedaAccessibile : public QAccessibleWidget {
 public:
  explicit SchedaAccessibile(PulsanteScheda* pulsante) : QAccessibleWidget(pulsante, QAccessible::PageTab) {}

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
    return Pulsante()->text().remove(QLatin1Char('&'));
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.selectable = true;
    s.selected = Pulsante()->isChecked();
    if (Pulsante()->property(ProprietaNascosta).toBool()) s.invisible = true;
    return s;
  }

  QStringList actionNames() const override {
    QStringList nomi = QAccessibleWidget::actionNames();
    if (Premibile()) nomi.prepend(pressAction());
    return nomi;
  }

  void doAction(const QString& azione) override {
    if (azione == pressAction()) {
      // A turn of the user with the keyboard on the tabs, not a click.
      QWidget* barra = Pulsante()->parentWidget();
      auto* schede = barra ? qobject_cast<SchedeMultiriga*>(barra->parentWidget()) : nullptr;
      if (Premibile() && schede) schede->GiraDaTastiera(schede->IndiceDi(Pulsante()));
      return;
    }
    QAccessibleWidget::doAction(azione);
  }

 private:
  PulsanteScheda* Pulsante() const { return static_cast<PulsanteScheda*>(widget()); }
  // A hidden tab is not there for the user to press.
  bool Premibile() const { return Pulsante()->isEnabled() && !Pulsante()->property(ProprietaNascosta).toBool(); }
};

QAccessibleInterface* FabbricaAccessibile(const QString& classe, QObject* oggetto) {
  if (classe == QLatin1String("PulsanteScheda")) {
    if (auto* b = qobject_cast<PulsanteScheda*>(oggetto)) return new SchedaAccessibile(b);
  } else if (classe == QLatin1String("QWidget")) {
    // The tabs' area, a plain widget, is the list of page tabs.
    auto* w = qobject_cast<QWidget*>(oggetto);
    auto* schede = w ? qobject_cast<SchedeMultiriga*>(w->parentWidget()) : nullptr;
    if (schede && schede->Barra() == w) return new QAccessibleWidget(w, QAccessible::PageTabList);
  }
  return nullptr;
}

// The tab's selected state changed, told to assistive technology.
void AnnunciaSelezione(PulsanteScheda* pulsante) {
  QAccessible::State cambiato;
  cambiato.selected = true;
  QAccessibleStateChangeEvent evento(pulsante, cambiato);
  QAccessible::updateAccessibility(&evento);
}

}  // namespace

// ---------------------------------------------------------------------------
// SchedeMultiriga

SchedeMultiriga::SchedeMultiriga(QWidget* padre) : QWidget(padre) {
  static const bool fabbricaInstallata = [] {
    QAccessible::installFactory(FabbricaAccessibile);
    return true;
  }();
  (void)fabbricaInstallata;
  // Placed by hand (Disponi): the rows of tabs take the height their width
  // needs, the pages the rest.
  QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
  barra_ = new QWidget(this);
  barra_->setObjectName(QStringLiteral("BarraSchede"));
  // No label stands over the tabs: the list of page tabs has a name of its own.
  barra_->setAccessibleName(QStringLiteral("pagine"));
  flusso_ = new LayoutFlusso(barra_, 0, 0);
  flusso_->setContentsMargins(2, 2, 2, 0);
  area_ = new QScrollArea(this);
  // Not a stop of the Tab key: the focus goes to the page's controls, and the
  // area scrolls to show the one that has it.
  area_->setFocusPolicy(Qt::NoFocus);
  area_->setFrameShape(QFrame::NoFrame);
  area_->setWidgetResizable(true);
  pila_ = new QStackedWidget;
  pila_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  area_->setWidget(pila_);
  // Size changes of the tabs and of the pages (inside a scroll area, which
  // does not pass them on) reach this control's owner.
  pila_->installEventFilter(this);
  barra_->installEventFilter(this);

  // Ctrl+Tab and Ctrl+Shift+Tab from every control of the window.
  ScorciatoieCambioPagina(this, [this](bool versoSinistra) { PassaPagina(versoSinistra); });
}

void SchedeMultiriga::Disponi() {
  const int sopra = std::min(height(), barra_->heightForWidth(width()));
  barra_->setGeometry(0, 0, width(), sopra);
  area_->setGeometry(0, sopra, width(), height() - sopra);
}

void SchedeMultiriga::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  Disponi();
}

int SchedeMultiriga::addTab(QWidget* pagina, const QString& testo) {
  const int indice = pila_->addWidget(pagina);
  auto* b = new PulsanteScheda(testo, barra_);
  b->installEventFilter(this);
  connect(b, &QAbstractButton::clicked, this, [this, b] { Seleziona(IndiceDi(b), Giro::Clic); });
  pulsanti_.push_back(b);
  flusso_->addWidget(b);
  SchedePrimaNelFuoco();
  if (pulsanti_.size() == 1) Seleziona(0, Giro::Programma);
  updateGeometry();
  return indice;
}

void SchedeMultiriga::SchedePrimaNelFuoco() {
  // A tab is made after its page, so it would follow the page's controls in
  // the focus chain. The chain is reordered with every tab and the tabs'
  // area willing to take the focus for the while (the reordering skips
  // widgets that take none), then their own policies come back.
  std::vector<std::pair<QWidget*, Qt::FocusPolicy>> politiche;
  QWidget* precedente = barra_;
  politiche.emplace_back(barra_, barra_->focusPolicy());
  barra_->setFocusPolicy(Qt::TabFocus);
  for (PulsanteScheda* b : pulsanti_) {
    politiche.emplace_back(b, b->focusPolicy());
    b->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(precedente, b);
    precedente = b;
  }
  for (const auto& [w, politica] : politiche) w->setFocusPolicy(politica);
}

int SchedeMultiriga::count() const { return static_cast<int>(pulsanti_.size()); }

QWidget* SchedeMultiriga::widget(int indice) const { return pila_->widget(indice); }

int SchedeMultiriga::indexOf(const QWidget* pagina) const { return pila_->indexOf(pagina); }

int SchedeMultiriga::currentIndex() const { return corrente_; }

QWidget* SchedeMultiriga::currentWidget() const { return pila_->currentWidget(); }

void SchedeMultiriga::setCurrentIndex(int indice) { Seleziona(indice, Giro::Programma); }

void SchedeMultiriga::setCurrentWidget(QWidget* pagina) { Seleziona(indexOf(pagina), Giro::Programma); }

PulsanteScheda* SchedeMultiriga::Pulsante(int indice) const {
  return indice >= 0 && indice < count() ? pulsanti_[static_cast<std::size_t>(indice)] : nullptr;
}

int SchedeMultiriga::IndiceDi(const PulsanteScheda* pulsante) const {
  const auto it = std::find(pulsanti_.begin(), pulsanti_.end(), pulsante);
  return it == pulsanti_.end() ? -1 : static_cast<int>(it - pulsanti_.begin());
}

QString SchedeMultiriga::tabText(int indice) const {
  PulsanteScheda* b = Pulsante(indice);
  return b ? b->text() : QString();
}

void SchedeMultiriga::setTabText(int indice, const QString& testo) {
  if (PulsanteScheda* b = Pulsante(indice)) {
    b->setText(testo);
    b->updateGeometry();
  }
  if (indice == corrente_) NominaPila();
}

void SchedeMultiriga::NominaPila() {
  // The pages' container is what a screen reader passes through on the way
  // into a page (Tab from the tab, back from another window): named by the
  // page shown, it is heard as that page, never as a nameless pane.
  // The tab's text without its access key's mark, as the tab is named.
  QString nome = tabText(corrente_);
  nome.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
  pila_->setAccessibleName(nome.replace(QLatin1Char('\x01'), QLatin1Char('&')));
}

void SchedeMultiriga::setTabVisible(int indice, bool visibile) {
  PulsanteScheda* b = Pulsante(indice);
  if (!b || b->property(ProprietaNascosta).toBool() == !visibile) return;
  b->setProperty(ProprietaNascosta, !visibile);
  b->setVisible(visibile);
  flusso_->invalidate();
  // The rows of tabs may change: the control's size hint follows at once.
  updateGeometry();
  if (!visibile && indice == currentIndex()) {
    const int altra = Vicina(indice, 1);
    if (altra != indice) Seleziona(altra, Giro::Programma);
  }
}

bool SchedeMultiriga::isTabVisible(int indice) const {
  PulsanteScheda* b = Pulsante(indice);
  return b && !b->property(ProprietaNascosta).toBool();
}

int SchedeMultiriga::Vicina(int indice, int passo) const {
  const int n = count();
  for (int i = 1; i <= n; ++i) {
    const int j = ((indice + passo * i) % n + n) % n;
    if (isTabVisible(j)) return j;
  }
  return indice;
}

QWidget* SchedeMultiriga::PrimoControllo(QWidget* pagina) const {
  if (!pagina) return nullptr;
  // The window's Tab order, from the page on: its first control that takes
  // the focus by Tab.
  for (QWidget* w = pagina->nextInFocusChain(); w && w != pagina; w = w->nextInFocusChain()) {
    if (pagina->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(pagina))
      return w;
  }
  return nullptr;
}

void SchedeMultiriga::Seleziona(int indice, Giro giro) {
  if (indice < 0 || indice >= count()) return;
  const bool cambia = indice != corrente_;
  const bool utente = giro != Giro::Programma;
  if (cambia && corrente_ >= 0 && primaDelCambio_ && !primaDelCambio_(utente) && utente) {
    // The page stays: so does its tab, which a click has just ticked.
    for (int i = 0; i < count(); ++i) pulsanti_[static_cast<std::size_t>(i)]->setChecked(i == corrente_);
    return;
  }
  const auto segna = [this, indice] {
    for (int i = 0; i < count(); ++i) {
      PulsanteScheda* b = pulsanti_[static_cast<std::size_t>(i)];
      b->setChecked(i == indice);
      // One stop of the focus chain: the current tab; no click takes the keyboard.
      b->setFocusPolicy(i == indice ? Qt::TabFocus : Qt::NoFocus);
    }
  };
  PulsanteScheda* scheda = pulsanti_[static_cast<std::size_t>(indice)];
  if (giro == Giro::Tastiera) {
    // The keyboard on the new page's tab, heard by its name; then the page.
    GiraPaginaDellUtente(scheda, segna, [this, indice, cambia] {
      if (!cambia) return;
      const QScopedValueRollback giro(giroDellUtente_, true);
      Mostra(indice, nullptr);
    });
    return;
  }
  // The program turns the page, or a click does. The keyboard on the tabs
  // follows the current one; the keyboard in the page left goes to the
  // first control of the page shown, which would otherwise take it from the
  // hidden page; elsewhere (a grid beside the pages) it stays.
  const bool fuocoSulleSchede = std::any_of(pulsanti_.begin(), pulsanti_.end(), [](auto* b) { return b->hasFocus(); });
  QWidget* fuoco = window()->focusWidget();
  QWidget* lasciata = pila_->currentWidget();
  const bool fuocoNellaPagina = cambia && !fuocoSulleSchede && fuoco && lasciata && lasciata->isAncestorOf(fuoco);
  segna();
  if (fuocoSulleSchede) scheda->setFocus(Qt::TabFocusReason);
  if (cambia) Mostra(indice, fuocoNellaPagina ? PrimoControllo(pila_->widget(indice)) : nullptr);
}

void SchedeMultiriga::Mostra(int indice, QWidget* primo) {
  PulsanteScheda* prima = Pulsante(corrente_);
  QWidget* lasciata = pila_->currentWidget();
  corrente_ = indice;
  QWidget* mostrata = pila_->widget(indice);
  if (primo && lasciata) {
    // The page is shown before the other one hides, so that the focus moves
    // once, from the control left straight to a control that can be seen: no
    // control of the hidden page, no control the page remembered, is
    // announced on the way.
    mostrata->setGeometry(lasciata->geometry());
    mostrata->show();
    primo->setFocus(Qt::TabFocusReason);
  }
  pila_->setCurrentIndex(indice);
  NominaPila();
  if (prima) AnnunciaSelezione(prima);
  AnnunciaSelezione(pulsanti_[static_cast<std::size_t>(indice)]);
  emit currentChanged(indice);
}

void SchedeMultiriga::PassaPagina(bool indietro) { GiraDaTastiera(Vicina(currentIndex(), indietro ? -1 : 1)); }

int SchedeMultiriga::AltezzaNecessaria(int larghezza) const {
  const int pagina = pila_->sizeHint().height();
  return barra_->heightForWidth(larghezza) + pagina;
}

QSize SchedeMultiriga::sizeHint() const {
  const int larghezza = std::max(barra_->sizeHint().width(), pila_->sizeHint().width());
  return {larghezza, AltezzaNecessaria(larghezza)};
}

QSize SchedeMultiriga::minimumSizeHint() const {
  const QSize b = barra_->minimumSizeHint();
  return {b.width(), b.height() + area_->minimumSizeHint().height()};
}

int SchedeMultiriga::heightForWidth(int larghezza) const { return AltezzaNecessaria(larghezza); }

bool SchedeMultiriga::eventFilter(QObject* oggetto, QEvent* evento) {
  if ((oggetto == pila_ || oggetto == barra_) && evento->type() == QEvent::LayoutRequest) {
    updateGeometry();
    Disponi();
  }
  if (evento->type() == QEvent::KeyPress && qobject_cast<PulsanteScheda*>(oggetto)) {
    const auto* tasto = static_cast<QKeyEvent*>(evento);
    if ((tasto->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      const int nuova =
          SchedaDelTasto(tasto->key(), currentIndex(), count(), [this](int i) { return isTabVisible(i); });
      if (nuova >= 0) {
        GiraDaTastiera(nuova);
        return true;
      }
    }
  }
  return QWidget::eventFilter(oggetto, evento);
}
