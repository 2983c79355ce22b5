/*
 * Small helpers shared by the program's windows, each working on its own, with no state between
 * calls. They cover Windows colour values turned into Qt colours, bringing a window forward with a
 * usable focus, and page turning by Ctrl+Tab through a filter installed on the whole application.
 * Also here: choosing a tab by arrow keys, fitting a window onto its screen's available area,
 * sizing text fields, and converting texts for records. The last ones build the data scope's log
 * area and button row and start its recording. GiraPaginaDellUtente keeps a fixed order: the tab
 * is chosen, then the keyboard is given to it, and only then is the page shown.
 */
#include "main/finestre.h"

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QWidget>

#include "main/accessibilita.h"
#include "model/cp1252.h"
#include "model/prompt.h"
#include "model/registrazione_traccia.h"

// The low byte is red, the next green, the third blue; the top byte is ignored. For example,
// 0x0000FF gives red 255, and 0x00FF00 gives green 255.
QColor ColoreQt(uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

void ImpostaColoreTesto(QLabel* etichetta, uint32_t coloreWindows) {
  if (!etichetta) return;
  QPalette p = etichetta->palette();
  p.setColor(QPalette::WindowText, ColoreQt(coloreWindows));
  etichetta->setPalette(p);
}

namespace {
// A control qualifies only when it exists and is not the window itself. It must also be reachable
// by Tab, be enabled, and be shown within the window.
bool PuoAvereIlFuoco(const QWidget* w, const QWidget* finestra) {
  return w && w != finestra && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(finestra);
}
}  // namespace

void PortaInPrimoPiano(QWidget* finestra, QWidget* fuoco) {
  finestra->show();
  finestra->raise();
  finestra->activateWindow();
  // Focus is chosen in this order: the control last focused in the window, then `fuoco`, then the
  // first qualifying control of the Tab chain.
  QWidget* scelto = finestra->focusWidget();
  if (!PuoAvereIlFuoco(scelto, finestra)) scelto = fuoco;
  // The walk stops as soon as a choice qualifies, or when the chain comes back round to the
  // window. Controls of other windows in the chain are skipped.
  for (QWidget* w = finestra->nextInFocusChain(); !PuoAvereIlFuoco(scelto, finestra) && w != finestra;
       w = w->nextInFocusChain()) {
    if (w->window() == finestra && PuoAvereIlFuoco(w, finestra)) scelto = w;
  }
  // When nothing qualifies, the focus is left untouched.
  if (PuoAvereIlFuoco(scelto, finestra)) scelto->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {

// The page-turning keys of one window, seen before any control of it: the
// application's filter gets a key before the control it is sent to. The
// direction comes from the key itself, so a keyboard map that offers one
// press as two keys (Ctrl+Shift+Tab also as Ctrl+Backtab) turns one page.
class CambioPagina : public QObject {
 public:
  CambioPagina(QWidget* proprietario, std::function<void(bool)> passa)
      : QObject(proprietario), proprietario_(proprietario), passa_(std::move(passa)) {}

  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    const QEvent::Type tipo = evento->type();
    // Only key events aimed at widgets are looked at; everything else goes on as usual.
    if ((tipo != QEvent::ShortcutOverride && tipo != QEvent::KeyPress) || !oggetto->isWidgetType()) return false;
    auto* tasto = static_cast<QKeyEvent*>(evento);
    // The keypad flag is dropped so that it does not change the match. Any modifier besides Ctrl,
    // optionally with Shift, turns the key away (Alt+Ctrl+Tab, for example).
    const Qt::KeyboardModifiers modificatori = tasto->modifiers() & ~Qt::KeypadModifier;
    if ((tasto->key() != Qt::Key_Tab && tasto->key() != Qt::Key_Backtab) ||
        (modificatori & ~Qt::ShiftModifier) != Qt::ControlModifier)
      return false;
    QWidget* w = static_cast<QWidget*>(oggetto);
    // Keys sent to other top-level windows, or arriving while the owner is hidden or disabled,
    // reach their controls unchanged.
    if (!proprietario_->isVisible() || !proprietario_->isEnabled() || w->window() != proprietario_->window())
      return false;
    // Claimed before the window's other shortcuts: the key press then comes
    // here, before the control would take it for itself.
    if (tipo == QEvent::ShortcutOverride) {
      tasto->accept();
      return true;
    }
    // Ctrl+Tab gives false (forward). Ctrl+Shift+Tab, and Backtab with or without Shift, give true
    // (back).
    passa_(tasto->key() == Qt::Key_Backtab || (modificatori & Qt::ShiftModifier));
    return true;
  }

 private:
  QWidget* proprietario_;
  std::function<void(bool)> passa_;
};

}  // namespace

void ScorciatoieCambioPagina(QWidget* proprietario, std::function<void(bool indietro)> passa) {
  // The filter's parent is `proprietario`, so it is deleted with it, and Qt then stops calling it.
  qApp->installEventFilter(new CambioPagina(proprietario, std::move(passa)));
}

void GiraPaginaDellUtente(QWidget* scheda, const std::function<void()>& scegli, const std::function<void()>& mostra) {
  if (scegli) scegli();
  // One focus event, the tab's: none when it has the keyboard already (the
  // tabs tell the move of their current tab themselves).
  if (scheda && !scheda->hasFocus()) scheda->setFocus(Qt::TabFocusReason);
  if (mostra) mostra();
}

int SchedaDelTasto(int tasto, int attuale, int numero, const std::function<bool(int)>& visibile) {
  // This walks up to `numero` steps from `da`, wrapping both ways; the second modulo makes a
  // negative index positive. With 4 tabs, current 0 and Left: ((0-1)%4+4)%4 = 3. When no tab is
  // visible, the current one is kept. A null `visibile` lets every tab count.
  const auto vicina = [&](int da, int passo) {
    for (int i = 1; i <= numero; ++i) {
      const int j = ((da + passo * i) % numero + numero) % numero;
      if (!visibile || visibile(j)) return j;
    }
    return attuale;
  };
  // This is checked before `vicina` can run, so the modulo never divides by zero.
  if (numero <= 0) return -1;
  switch (tasto) {
    case Qt::Key_Left:
    case Qt::Key_Up: return vicina(attuale, -1);
    case Qt::Key_Right:
    case Qt::Key_Down: return vicina(attuale, 1);
    // Starting just outside either end makes the first step land on tab 0 (Home) or tab numero-1
    // (End), or on the nearest visible one.
    case Qt::Key_Home: return vicina(-1, 1);
    case Qt::Key_End: return vicina(numero, -1);
    default: return -1;
  }
}

void AdattaFormSchermo(QWidget* form) {
  if (!form || !form->isWindow()) return;
  QScreen* schermo = form->screen();
  if (!schermo) return;
  const QRect area = schermo->availableGeometry();
  if (area.isEmpty()) return;
  // The window's frame (title bar, borders) counts: it must lie on the screen too.
  const QRect cornice = form->frameGeometry();
  const QRect interna = form->geometry();
  // The frame thickness on each side is the difference between the outer and inner rectangles. For
  // example, a frame left edge of 100 and an inner left edge of 108 give 8.
  const QMargins margini(interna.left() - cornice.left(), interna.top() - cornice.top(),
                         cornice.right() - interna.right(), cornice.bottom() - interna.bottom());
  const QSize massima = area.marginsRemoved(margini).size();

  // A window nobody has sized yet takes what its contents ask for.
  QSize dimensione = form->size();
  if (!form->testAttribute(Qt::WA_Resized)) dimensione = form->sizeHint().expandedTo(form->minimumSizeHint());
  // The size is capped to the area, but never below the minimum size, which is itself capped to
  // the area.
  dimensione = dimensione.boundedTo(massima).expandedTo(form->minimumSize().boundedTo(massima));
  // Contents that cannot shrink as far as the screen would push the window
  // past it: they scroll instead.
  if (form->minimumWidth() > massima.width() || form->minimumHeight() > massima.height())
    form->setMinimumSize(form->minimumSize().boundedTo(massima));
  if (dimensione != form->size()) form->resize(dimensione);

  // Placed on the screen's available area, as close as possible to where it was.
  const QSize esterna = dimensione.grownBy(margini);
  QPoint angolo = form->frameGeometry().topLeft();
  // The upper bound is the last x at which the whole frame fits. std::max keeps it at least the
  // lower bound when the window is wider than the area, as std::clamp requires. With an area of
  // 0..1023, an outer width of 1000 and x 100, x becomes 24.
  angolo.setX(std::clamp(angolo.x(), area.left(), std::max(area.left(), area.right() + 1 - esterna.width())));
  angolo.setY(std::clamp(angolo.y(), area.top(), std::max(area.top(), area.bottom() + 1 - esterna.height())));
  if (angolo != form->frameGeometry().topLeft()) form->move(angolo);
}

int LarghezzaCaratteri(const QWidget* w, int caratteri) {
  if (!w || caratteri <= 0) return 0;
  // An average is used, so wide letters may need more room than this gives.
  return w->fontMetrics().averageCharWidth() * caratteri;
}

void LarghezzaPerLunghezzaMassima(QLineEdit* campo, int caratteri) {
  // When no count is given, the field's own limit is used. Qt's default limit of 32767 exceeds
  // 1000, so such a field is left as it is.
  if (campo && caratteri < 0) caratteri = campo->maxLength();
  if (!campo || caratteri <= 0 || caratteri > 1000) return;
  QStyleOptionFrame o;
  o.initFrom(campo);
  o.lineWidth = campo->hasFrame() ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, campo) : 0;
  const QMargins m = campo->textMargins();
  // A hidden code shows one mask character for each character.
  const bool nascosto = campo->echoMode() == QLineEdit::Password || campo->echoMode() == QLineEdit::PasswordEchoOnEdit;
  const QChar maschera(campo->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &o, campo));
  const int larghezza = nascosto ? campo->fontMetrics().horizontalAdvance(QString(caratteri, maschera))
                                 : LarghezzaCaratteri(campo, caratteri);
  // Four extra pixels and the text margins are added to the text's width; sizeFromContents then
  // adds the style's frame.
  const QSize testo(larghezza + m.left() + m.right() + 4, campo->fontMetrics().height());
  campo->setMinimumWidth(campo->style()->sizeFromContents(QStyle::CT_LineEdit, &o, testo, campo).width());
}

QString NomeDelCampo(const QWidget* campo) {
  // When the accessible name is missing or empty, the object name is used.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(campo));
  const QString nome = a ? a->text(QAccessible::Name) : QString();
  return nome.isEmpty() ? campo->objectName() : nome;
}

QString TestoQt(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QString TestoRegistrabileQt(const QString& testo, QString* tolti, QString* sostituiti) {
  std::string esclusi, cambiati;
  // The text reaches TestoRegistrabile as UTF-8 after NFC composition. What was removed or
  // replaced is appended to the callers' strings, never overwriting them.
  const QString registrabile =
      TestoQt(TestoRegistrabile(testo.normalized(QString::NormalizationForm_C).toStdString(), &esclusi, &cambiati));
  if (tolti) *tolti += TestoQt(esclusi);
  if (sostituiti) *sostituiti += TestoQt(cambiati);
  return registrabile;
}

QPlainTextEdit* CreaLogDati(QWidget* padre) {
  auto* log = Nominato(new QPlainTextEdit(padre), "LogDati");
  SoloLettura(log);
  log->setLineWrapMode(QPlainTextEdit::NoWrap);
  log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return log;
}

PulsantiDataScope CreaPulsantiDataScope(QWidget* padre) {
  PulsantiDataScope p;
  p.azzera = Nominato(new QPushButton(QStringLiteral("Azzera"), padre), "B_Azzera");
  p.startStop = Nominato(new QPushButton(QStringLiteral("Stop"), padre), "B_StartStop");
  p.log = Nominato(new QPushButton(QStringLiteral("Avvia registrazione"), padre), "B_Log");
  p.tempo = Nominato(new QCheckBox(QStringLiteral("Registrazione tempo"), padre), "CB_tempo");
  p.riga = new QHBoxLayout;
  p.riga->addWidget(p.azzera);
  p.riga->addWidget(p.startStop);
  p.riga->addWidget(p.log);
  p.riga->addWidget(p.tempo);
  p.riga->addStretch(1);
  return p;
}

std::string AvviaRegistrazioneFinestra(RegistrazioneTraccia& registrazione, QPushButton* pulsante,
                                       const std::string& titolo, const std::string& proposto,
                                       std::string_view erroreCreazione) {
  // An empty name means the user cancelled the dialog, and nothing else happens.
  const std::string nome = Prompt().SalvaFile(titolo, proposto, "File Log DataScope (*.txt)");
  if (nome.empty()) return {};
  // When the file cannot be created, the button keeps its text and an empty name is returned.
  if (!registrazione.AvviaRegistrazione(nome)) {
    Prompt().Messaggio(std::string(erroreCreazione) + nome);
    return {};
  }
  pulsante->setText(QStringLiteral("Arresta registrazione"));
  return nome;
}
