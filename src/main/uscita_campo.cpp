#include "main/uscita_campo.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <unordered_map>

#include "main/campi_in_scrittura.h"

namespace {

// A control that holds what the user types and may check it when left.
bool InScrittura(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
  if (const auto* lista = qobject_cast<const QComboBox*>(w)) return lista->isEditable();
  if (const auto* testo = qobject_cast<const QPlainTextEdit*>(w)) return !testo->isReadOnly();
  if (const auto* testo = qobject_cast<const QTextEdit*>(w)) return !testo->isReadOnly();
  return false;
}

// The field being typed in of `comando`'s window, other than `comando`; none
// for a command that decides that field itself (a save).
QWidget* CampoDa(QWidget* comando) {
  QWidget* campo = QApplication::focusWidget();
  if (!campo || campo == comando || campo->window() != comando->window() || !InScrittura(campo)) return nullptr;
  if (ComandoCheDecide(comando)) return nullptr;
  return campo;
}

// The line a field is typed into: the field itself, or the line of an
// editable list or of a number box.
QLineEdit* RigaDi(QWidget* campo) {
  if (auto* riga = qobject_cast<QLineEdit*>(campo)) return riga;
  if (auto* lista = qobject_cast<QComboBox*>(campo)) return lista->lineEdit();
  if (qobject_cast<QAbstractSpinBox*>(campo))
    return campo->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
  return nullptr;
}

// Where the user left a line: its text, the cursor and the selection. A line
// that loses the focus drops its selection, and one that gets it back by an
// access key selects its whole text, so that the next key would replace it:
// the focus going out and back for a leave check must leave the line as the
// user left it.
class PuntoDiScrittura {
 public:
  explicit PuntoDiScrittura(QWidget* campo) : campo_(campo), riga_(RigaDi(campo)) {
    if (!riga_) return;
    testo_ = riga_->text();
    cursore_ = riga_->cursorPosition();
    if (riga_->hasSelectedText()) {
      inizio_ = riga_->selectionStart();
      fine_ = riga_->selectionEnd();
    }
  }
  // Once the field has the focus again. A text its check changed (a value
  // shown clamped) keeps the cursor where it was, as far as the text goes.
  void Ripristina() const {
    if (!riga_ || !campo_ || QApplication::focusWidget() != campo_) return;
    if (riga_->text() != testo_ || inizio_ < 0) {
      riga_->setCursorPosition(std::min<int>(cursore_, static_cast<int>(riga_->text().size())));
    } else if (cursore_ == inizio_) {
      riga_->setSelection(fine_, inizio_ - fine_);
    } else {
      riga_->setSelection(inizio_, fine_ - inizio_);
    }
  }

 private:
  QPointer<QWidget> campo_;
  QPointer<QLineEdit> riga_;
  QString testo_;
  int cursore_ = 0;
  int inizio_ = -1, fine_ = -1;
};

// The field leaves the focus to `comando`, runs its check, and gets the focus
// back when it let it go, its text, cursor and selection as the user left
// them. False when it refused and kept the focus.
bool Lascia(QWidget* campo, QWidget* comando, Qt::FocusReason motivo) {
  const PuntoDiScrittura punto(campo);
  QPointer<QWidget> tenuto = campo;
  QPointer<QWidget> destinazione = comando;
  destinazione->setFocus(motivo);
  const bool lasciato = destinazione && QApplication::focusWidget() == destinazione;
  if (lasciato && tenuto && tenuto->isVisible() && tenuto->isEnabled()) tenuto->setFocus(motivo);
  punto.Ripristina();
  return lasciato;
}

class UscitaCampo : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::KeyPress) return Invio(oggetto, *static_cast<QKeyEvent*>(evento));
    if (tipo == QEvent::Timer) return PressioneAnimata(oggetto, evento);
    if (tipo != QEvent::Shortcut && tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonDblClick)
      return false;
    auto* pulsante = qobject_cast<QAbstractButton*>(oggetto);
    if (!pulsante || !pulsante->isEnabled()) return false;
    switch (tipo) {
      case QEvent::Shortcut: {
        // An access key two buttons share moves the focus between them:
        // left to the button.
        if (static_cast<QShortcutEvent*>(evento)->isAmbiguous()) return false;
        QPointer<QAbstractButton> p = pulsante;
        if (QWidget* campo = CampoDa(pulsante); campo && !Lascia(campo, pulsante, Qt::ShortcutFocusReason))
          return true;
        if (p && p->isEnabled() && p->isVisible()) p->click();
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        if (static_cast<QMouseEvent*>(evento)->button() != Qt::LeftButton) return false;
        const bool prendeFuoco = pulsante->focusPolicy() & Qt::ClickFocus;
        if (evento->spontaneous() && prendeFuoco) {
          // The application has already given the button the focus, and the
          // field has run its check: a field that refused has it back.
          QWidget* fuoco = QApplication::focusWidget();
          return fuoco && fuoco != pulsante && fuoco->window() == pulsante->window() && InScrittura(fuoco);
        }
        QWidget* campo = CampoDa(pulsante);
        if (!campo) return false;
        if (prendeFuoco) {
          // As a real click: the focus stays on the button.
          QPointer<QAbstractButton> p = pulsante;
          p->setFocus(Qt::MouseFocusReason);
          return !p || QApplication::focusWidget() != p;
        }
        return !Lascia(campo, pulsante, Qt::MouseFocusReason);
      }
      default:
        return false;
    }
  }

 private:
  // Enter on the focused button presses it, as Space does: the stock button
  // does it only in a dialog. Taken here, it presses once there too.
  static bool Invio(QObject* oggetto, const QKeyEvent& tasto) {
    if (tasto.key() != Qt::Key_Return && tasto.key() != Qt::Key_Enter) return false;
    if ((tasto.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* pulsante = qobject_cast<QPushButton*>(oggetto);
    if (!pulsante || !pulsante->isEnabled()) return false;
    if (!tasto.isAutoRepeat()) pulsante->click();
    return true;
  }

  // A button pressed neither by a key nor by the mouse: its animated click
  // (a screen reader's press, see PremutoDalLettore), whose click comes on a
  // timer of the button's own, the focus staying where it was. When that
  // timer fires, the field being typed in is left first, as for an access
  // key; a field that refuses keeps the focus, and the click comes to
  // nothing: the button stays as it was.
  static bool PressioneAnimata(QObject* oggetto, QEvent* evento) {
    auto* pulsante = qobject_cast<QAbstractButton*>(oggetto);
    if (!pulsante || !pulsante->isDown() || pulsante->autoRepeat() || !pulsante->isEnabled()) return false;
    if (QApplication::mouseButtons() != Qt::NoButton) return false;  // held down by the mouse
    QWidget* campo = CampoDa(pulsante);
    if (!campo) return false;
    QPointer<QAbstractButton> p = pulsante;
    if (Lascia(campo, pulsante, Qt::OtherFocusReason) || !p) return false;
    ClicTrattenuto(p, evento);
    return true;
  }

  // The timer ends with the click (it is the button's own), so the click is
  // let run with nothing left for it to do: no signal, and a button that
  // can be checked is not. It comes up, told by its release alone.
  static void ClicTrattenuto(QAbstractButton* pulsante, QEvent* evento) {
    const bool giu = pulsante->isDown();
    const bool spuntabile = pulsante->isCheckable();
    auto* casella = qobject_cast<QCheckBox*>(pulsante);
    const Qt::CheckState stato = casella                 ? casella->checkState()
                                 : pulsante->isChecked() ? Qt::Checked
                                                         : Qt::Unchecked;
    {
      const QSignalBlocker muto(pulsante);
      pulsante->setCheckable(false);  // what it shows is put back below
      static_cast<QObject*>(pulsante)->event(evento);
      pulsante->setCheckable(spuntabile);
      if (casella)
        casella->setCheckState(stato);
      else if (stato == Qt::Checked)
        pulsante->setChecked(true);
    }
    if (giu) emit pulsante->released();
  }
};

// A screen reader's press or toggle of a button: its animated click, which
// comes on the button's timer, after the reader has had its answer (a box
// the press brings must not hold the reader up). A field being typed in
// keeps the keyboard meanwhile (the stock press gives it to a button that
// can be checked, which would leave the field at once and again when the
// click comes): the click leaves the field once (PressioneAnimata). The
// toggle of a check box or a radio button is that click too, so that the
// window stores what the button then shows; the stock toggle sets the
// state without the click the windows store from.
void PremutoDalLettore(QAbstractButton* pulsante) {
  if (!pulsante->isEnabled()) return;
  if (!CampoDa(pulsante)) {
    pulsante->animateClick();
    return;
  }
  const Qt::FocusPolicy politica = pulsante->focusPolicy();
  pulsante->setFocusPolicy(static_cast<Qt::FocusPolicy>(politica & ~Qt::ClickFocus));
  pulsante->animateClick();
  pulsante->setFocusPolicy(politica);
}

// The stock description of a push button, check box and radio button (its
// role, name, access key, states and place), with the press and toggle
// above.
class PulsanteAccessibile : public QAccessibleWidget {
 public:
  explicit PulsanteAccessibile(QAbstractButton* pulsante) : QAccessibleWidget(pulsante) {
    addControllingSignal(pulsante->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
  }

  QAccessible::Role role() const override {
    if (Menu()) return QAccessible::ButtonMenu;
    if (Pulsante()->isCheckable())
      return Pulsante()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    return QAccessible::Button;
  }

  QString text(QAccessible::Text t) const override {
    QString testo;
    if (t == QAccessible::Accelerator) {
      if (const auto* b = qobject_cast<const QPushButton*>(Pulsante()); b && b->isDefault())
        testo = QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
      if (testo.isEmpty()) testo = QKeySequence::mnemonic(Pulsante()->text()).toString(QKeySequence::NativeText);
    } else if (t == QAccessible::Name) {
      testo = widget()->accessibleName();
      if (testo.isEmpty()) testo = SenzaTastoAccesso(Pulsante()->text());
    }
    return testo.isEmpty() ? QAccessibleWidget::text(t) : testo;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const QAbstractButton* b = Pulsante();
    s.checkable = b->isCheckable();
    const auto* casella = qobject_cast<const QCheckBox*>(b);
    if (b->isChecked())
      s.checked = true;
    else if (casella && casella->checkState() == Qt::PartiallyChecked)
      s.checkStateMixed = true;
    if (b->isDown()) s.pressed = true;
    if (const auto* pb = qobject_cast<const QPushButton*>(b)) {
      if (pb->isDefault()) s.defaultButton = true;
      if (pb->menu()) s.hasPopup = true;
    }
    return s;
  }

  // A check box or a radio button is where its box and text are.
  QRect rect() const override {
    const QAbstractButton* b = Pulsante();
    if (!b->isVisible()) return {};
    const bool casella = qobject_cast<const QCheckBox*>(b);
    if (!casella && !qobject_cast<const QRadioButton*>(b)) return QAccessibleWidget::rect();
    QStyleOptionButton opzioni;
    opzioni.initFrom(b);
    opzioni.text = b->text();
    opzioni.icon = b->icon();
    opzioni.iconSize = b->iconSize();
    return b->style()
        ->subElementRect(casella ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &opzioni, b)
        .translated(b->mapToGlobal(QPoint(0, 0)));
  }

  QStringList actionNames() const override {
    QStringList nomi;
    if (widget()->isEnabled()) {
      switch (role()) {
        case QAccessible::ButtonMenu:
          nomi << showMenuAction();
          break;
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
          nomi << toggleAction();
          break;
        default:
          nomi << pressAction();
          break;
      }
    }
    return nomi + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& azione) override {
    if (!widget()->isEnabled()) return;
    if (azione == pressAction() || azione == showMenuAction()) {
      if (QPushButton* b = Menu())
        b->showMenu();
      else
        PremutoDalLettore(Pulsante());
    } else if (azione == toggleAction()) {
      if (Pulsante()->isCheckable()) PremutoDalLettore(Pulsante());
    } else {
      QAccessibleWidget::doAction(azione);
    }
  }

  QStringList keyBindingsForAction(const QString& azione) const override {
    if (azione == pressAction()) return {Pulsante()->shortcut().toString()};
    return {};
  }

 private:
  QAbstractButton* Pulsante() const { return static_cast<QAbstractButton*>(widget()); }
  QPushButton* Menu() const {
    auto* b = qobject_cast<QPushButton*>(Pulsante());
    return b && b->menu() ? b : nullptr;
  }
  // The text without the mark of its access key ("&&" is a "&").
  static QString SenzaTastoAccesso(QString testo) {
    for (qsizetype i = 0; (i = testo.indexOf(QLatin1Char('&'), i)) != -1 && i + 1 < testo.size(); ++i)
      testo.remove(i, 1);
    return testo;
  }
};

// The stock buttons (and the program's own kinds of them that describe
// themselves no other way): asked by class, so that a kind with its own
// description (a page tab) keeps it.
QAccessibleInterface* FabbricaPulsanti(const QString& classe, QObject* oggetto) {
  if (classe != QLatin1String("QPushButton") && classe != QLatin1String("QCheckBox") &&
      classe != QLatin1String("QRadioButton"))
    return nullptr;
  auto* pulsante = qobject_cast<QAbstractButton*>(oggetto);
  return pulsante ? new PulsanteAccessibile(pulsante) : nullptr;
}

// The drop-down list whose item list `vista` is, if any (the only view a
// drop-down list holds; asked without the list's view(), which may make it).
QComboBox* ListaDi(const QAbstractItemView* vista) {
  for (QObject* o = vista->parent(); o; o = o->parent())
    if (auto* lista = qobject_cast<QComboBox*>(o)) return lista;
  return nullptr;
}

// A screen reader's press of a cell of a view: what a click on it does,
// once the reader has had its answer. The field being typed in the view's
// window is left first, as for a button; a field that refuses keeps the
// keyboard, and the view stays as it was. Then the cell becomes the current
// one, selected as a click selects it, and the view tells it was pressed
// and clicked: the window's rules that follow the current row, or a click
// on it, run as for the mouse. The keyboard stays where it was. An item of
// a drop-down list's list is chosen, as a click in the open list chooses
// it (the list closed, if open).
void CellaPremutaDalLettore(QAbstractItemView* vista, const QModelIndex& cella) {
  const auto premi = [v = QPointer<QAbstractItemView>(vista), indice = QPersistentModelIndex(cella)] {
    if (!v || !indice.isValid()) return;
    QPointer<QComboBox> lista = ListaDi(v);
    QWidget* comando = lista ? static_cast<QWidget*>(lista) : v;
    if (!comando->isEnabled() || !comando->isVisible()) return;
    if (QWidget* campo = CampoDa(comando); campo && !Lascia(campo, comando, Qt::OtherFocusReason)) return;
    if (!v || !indice.isValid() || !(indice.flags() & Qt::ItemIsEnabled)) return;
    if (lista) {
      const int riga = indice.row();
      if (lista->view()->isVisible()) lista->hidePopup();
      lista->setCurrentIndex(riga);
      emit lista->activated(riga);
      emit lista->textActivated(lista->itemText(riga));
      return;
    }
    const QModelIndex i = indice;
    v->setCurrentIndex(i);
    emit v->pressed(i);
    emit v->clicked(i);
  };
  QMetaObject::invokeMethod(vista, premi, Qt::QueuedConnection);
}

// A cell of a view as the stock one describes it (its text, state, place,
// row and column), with the press above before the stock toggle. The stock
// toggle selects or unselects the cell without making it current; in a view
// that selects one row or cell at a time, what it selects is what the
// window follows, so selecting there is the press (in a drop-down list's
// item list, the selected item is the chosen one).
class CellaAccessibile : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  CellaAccessibile(QAbstractItemView* vista, QAccessible::Id stock) : vista_(vista), stock_(stock) {}

  QAccessibleInterface* Stock() const { return QAccessible::accessibleInterface(stock_); }

  bool isValid() const override { return vista_ && Stock() && Stock()->isValid(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Stock() ? Stock()->window() : nullptr; }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation r) const override {
    return Stock() ? Stock()->relations(r) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return Stock() ? Stock()->parent() : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override { return Stock() ? Stock()->text(t) : QString(); }
  void setText(QAccessible::Text t, const QString& testo) override {
    if (Stock()) Stock()->setText(t, testo);
  }
  QRect rect() const override { return Stock() ? Stock()->rect() : QRect(); }
  QAccessible::Role role() const override { return Stock() ? Stock()->role() : QAccessible::Cell; }
  QAccessible::State state() const override { return Stock() ? Stock()->state() : QAccessible::State(); }
  void* interface_cast(QAccessible::InterfaceType tipo) override {
    if (tipo == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return Stock() ? Stock()->interface_cast(tipo) : nullptr;
  }

  QStringList actionNames() const override {
    QStringList nomi{pressAction()};
    if (QAccessibleActionInterface* a = StockAzioni()) nomi += a->actionNames();
    nomi.removeDuplicates();
    return nomi;
  }
  void doAction(const QString& azione) override {
    QAccessibleInterface* stock = Stock();
    QAccessibleTableCellInterface* cella = stock ? stock->tableCellInterface() : nullptr;
    if (!vista_ || !cella) return;
    const QModelIndex indice = Indice(*cella);
    if (azione == pressAction() ||
        (azione == toggleAction() && !cella->isSelected() &&
         (vista_->selectionMode() == QAbstractItemView::SingleSelection || ListaDi(vista_)))) {
      if (indice.isValid()) CellaPremutaDalLettore(vista_, indice);
    } else if (QAccessibleActionInterface* a = StockAzioni()) {
      a->doAction(azione);
    }
  }
  QStringList keyBindingsForAction(const QString& azione) const override {
    QAccessibleActionInterface* a = StockAzioni();
    return a && azione != pressAction() ? a->keyBindingsForAction(azione) : QStringList();
  }

 private:
  QAccessibleActionInterface* StockAzioni() const { return Stock() ? Stock()->actionInterface() : nullptr; }
  // The model index of the cell: its row and column among the view's
  // rows as the view lists them (a tree's rows as shown).
  QModelIndex Indice(const QAccessibleTableCellInterface& cella) const {
    if (auto* albero = qobject_cast<QTreeView*>(vista_.data())) {
      QModelIndex i = albero->model() ? albero->model()->index(0, 0, albero->rootIndex()) : QModelIndex();
      for (int r = 0; i.isValid() && r < cella.rowIndex(); ++r) i = albero->indexBelow(i);
      return i.isValid() ? i.siblingAtColumn(cella.columnIndex()) : QModelIndex();
    }
    QAbstractItemModel* modello = vista_->model();
    return modello ? modello->index(cella.rowIndex(), cella.columnIndex(), vista_->rootIndex()) : QModelIndex();
  }

  QPointer<QAbstractItemView> vista_;
  QAccessible::Id stock_;
};

// A table, list or tree view as the stock interface describes it, its cells
// given the press above. Qt has no public way to add an action to its
// cells, nor its view's interface: the stock one is made first, for the
// view, and this one then takes the view's place among the interfaces, the
// stock one answering everything through it (and dying with it).
class VistaAccessibile : public QAccessibleInterface, public QAccessibleTableInterface {
 public:
  VistaAccessibile(QAbstractItemView* vista, QAccessibleInterface* stock)
      : vista_(vista), stock_(QAccessible::uniqueId(stock)) {}
  ~VistaAccessibile() override {
    for (const auto& [stock, nostra] : celle_) QAccessible::deleteAccessibleInterface(nostra);
    QAccessible::deleteAccessibleInterface(stock_);
  }
  VistaAccessibile(const VistaAccessibile&) = delete;
  VistaAccessibile& operator=(const VistaAccessibile&) = delete;

  bool isValid() const override { return S() && S()->isValid(); }
  QObject* object() const override { return vista_; }
  QWindow* window() const override { return S() ? S()->window() : nullptr; }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation r) const override {
    return S() ? S()->relations(r) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
  }
  QAccessibleInterface* focusChild() const override { return S() ? Nostra(S()->focusChild()) : nullptr; }
  QAccessibleInterface* childAt(int x, int y) const override { return S() ? Nostra(S()->childAt(x, y)) : nullptr; }
  QAccessibleInterface* parent() const override { return S() ? S()->parent() : nullptr; }
  QAccessibleInterface* child(int i) const override { return S() ? Nostra(S()->child(i)) : nullptr; }
  int childCount() const override { return S() ? S()->childCount() : 0; }
  int indexOfChild(const QAccessibleInterface* figlio) const override {
    return S() ? S()->indexOfChild(Sua(figlio)) : -1;
  }
  QString text(QAccessible::Text t) const override { return S() ? S()->text(t) : QString(); }
  void setText(QAccessible::Text t, const QString& testo) override {
    if (S()) S()->setText(t, testo);
  }
  QRect rect() const override { return S() ? S()->rect() : QRect(); }
  QAccessible::Role role() const override { return S() ? S()->role() : QAccessible::Table; }
  QAccessible::State state() const override { return S() ? S()->state() : QAccessible::State(); }
  QColor foregroundColor() const override { return S() ? S()->foregroundColor() : QColor(); }
  QColor backgroundColor() const override { return S() ? S()->backgroundColor() : QColor(); }
  void* interface_cast(QAccessible::InterfaceType tipo) override {
    if (tipo == QAccessible::TableInterface) return T() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    return S() ? S()->interface_cast(tipo) : nullptr;
  }

  QAccessibleInterface* caption() const override { return T() ? T()->caption() : nullptr; }
  QAccessibleInterface* summary() const override { return T() ? T()->summary() : nullptr; }
  QAccessibleInterface* cellAt(int riga, int colonna) const override {
    return T() ? Nostra(T()->cellAt(riga, colonna)) : nullptr;
  }
  int selectedCellCount() const override { return T() ? T()->selectedCellCount() : 0; }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> celle = T() ? T()->selectedCells() : QList<QAccessibleInterface*>();
    for (QAccessibleInterface*& c : celle) c = Nostra(c);
    return celle;
  }
  QString columnDescription(int c) const override { return T() ? T()->columnDescription(c) : QString(); }
  QString rowDescription(int r) const override { return T() ? T()->rowDescription(r) : QString(); }
  int selectedColumnCount() const override { return T() ? T()->selectedColumnCount() : 0; }
  int selectedRowCount() const override { return T() ? T()->selectedRowCount() : 0; }
  int columnCount() const override { return T() ? T()->columnCount() : 0; }
  int rowCount() const override { return T() ? T()->rowCount() : 0; }
  QList<int> selectedColumns() const override { return T() ? T()->selectedColumns() : QList<int>(); }
  QList<int> selectedRows() const override { return T() ? T()->selectedRows() : QList<int>(); }
  bool isColumnSelected(int c) const override { return T() && T()->isColumnSelected(c); }
  bool isRowSelected(int r) const override { return T() && T()->isRowSelected(r); }
  bool selectRow(int r) override { return T() && T()->selectRow(r); }
  bool selectColumn(int c) override { return T() && T()->selectColumn(c); }
  bool unselectRow(int r) override { return T() && T()->unselectRow(r); }
  bool unselectColumn(int c) override { return T() && T()->unselectColumn(c); }
  // The stock interface drops or renumbers its cells: a cell of ours whose
  // stock one is gone goes with it.
  void modelChange(QAccessibleTableModelChangeEvent* evento) override {
    if (T()) T()->modelChange(evento);
    for (auto it = celle_.begin(); it != celle_.end();) {
      if (QAccessible::accessibleInterface(it->first)) {
        ++it;
        continue;
      }
      QAccessible::deleteAccessibleInterface(it->second);
      it = celle_.erase(it);
    }
  }

 private:
  QAccessibleInterface* S() const { return QAccessible::accessibleInterface(stock_); }
  QAccessibleTableInterface* T() const { return S() ? S()->tableInterface() : nullptr; }
  // Ours for a stock cell (a header and what is no cell, as they are).
  QAccessibleInterface* Nostra(QAccessibleInterface* stock) const {
    if (!stock || !stock->tableCellInterface() || !vista_) return stock;
    const QAccessible::Id id = QAccessible::uniqueId(stock);
    QAccessible::Id& nostra = celle_[id];
    if (QAccessibleInterface* c = nostra ? QAccessible::accessibleInterface(nostra) : nullptr) return c;
    auto* c = new CellaAccessibile(vista_, id);
    nostra = QAccessible::registerAccessibleInterface(c);
    return c;
  }
  // The stock cell for one of ours.
  const QAccessibleInterface* Sua(const QAccessibleInterface* figlio) const {
    for (const auto& [stock, nostra] : celle_)
      if (QAccessible::accessibleInterface(nostra) == figlio) {
        if (QAccessibleInterface* s = QAccessible::accessibleInterface(stock)) return s;
      }
    return figlio;
  }

  QPointer<QAbstractItemView> vista_;
  QAccessible::Id stock_;
  mutable std::unordered_map<QAccessible::Id, QAccessible::Id> celle_;
};

// The views Qt describes as a table, a list or a tree (a drop-down list's
// item list too, not another popup's, a completion's), asked for their
// most derived class first.
QAccessibleInterface* FabbricaViste(const QString&, QObject* oggetto) {
  static bool stockInCorso = false;
  if (stockInCorso) return nullptr;
  auto* vista = qobject_cast<QAbstractItemView*>(oggetto);
  if (!vista || !(qobject_cast<QTableView*>(vista) || qobject_cast<QListView*>(vista) ||
                  qobject_cast<QTreeView*>(vista)))
    return nullptr;
  if (!ListaDi(vista) && vista->window()->windowType() == Qt::Popup) return nullptr;
  stockInCorso = true;
  QAccessibleInterface* stock = QAccessible::queryAccessibleInterface(vista);
  stockInCorso = false;
  if (!stock || !stock->tableInterface()) return nullptr;
  return new VistaAccessibile(vista, stock);
}

}  // namespace

void AttivaUscitaCampoPrimaDeiComandi() {
  static QPointer<UscitaCampo> filtro;
  if (filtro || !qApp) return;
  filtro = new UscitaCampo(qApp);
  qApp->installEventFilter(filtro);
  QAccessible::installFactory(&FabbricaPulsanti);
  QAccessible::installFactory(&FabbricaViste);
}
