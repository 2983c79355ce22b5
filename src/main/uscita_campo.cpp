#include "main/uscita_campo.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>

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

}  // namespace

void AttivaUscitaCampoPrimaDeiComandi() {
  static QPointer<UscitaCampo> filtro;
  if (filtro || !qApp) return;
  filtro = new UscitaCampo(qApp);
  qApp->installEventFilter(filtro);
  QAccessible::installFactory(&FabbricaPulsanti);
}
