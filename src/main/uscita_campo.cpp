#include "main/uscita_campo.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSignalBlocker>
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

  // A button pressed neither by a key nor by the mouse: a screen reader's
  // press action, which is the button's animated click. The button shows
  // itself down, and its click comes on a timer of its own, the focus
  // staying where it was. When that timer fires, the field being typed in
  // is left first, as for an access key; a field that refuses keeps the
  // focus, and the click comes to nothing (the timer ends with it, its
  // signals held back).
  static bool PressioneAnimata(QObject* oggetto, QEvent* evento) {
    auto* pulsante = qobject_cast<QAbstractButton*>(oggetto);
    if (!pulsante || !pulsante->isDown() || pulsante->autoRepeat() || !pulsante->isEnabled()) return false;
    if (QApplication::mouseButtons() != Qt::NoButton) return false;  // held down by the mouse
    QWidget* campo = CampoDa(pulsante);
    if (!campo) return false;
    QPointer<QAbstractButton> p = pulsante;
    if (Lascia(campo, pulsante, Qt::OtherFocusReason) || !p) return false;
    const QSignalBlocker muto(p.data());
    static_cast<QObject*>(p.data())->event(evento);
    return true;
  }
};

}  // namespace

void AttivaUscitaCampoPrimaDeiComandi() {
  static QPointer<UscitaCampo> filtro;
  if (filtro || !qApp) return;
  filtro = new UscitaCampo(qApp);
  qApp->installEventFilter(filtro);
}
