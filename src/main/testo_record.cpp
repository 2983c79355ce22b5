#include "main/testo_record.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QValidator>

#include "main/finestre.h"
#include "main/messaggi.h"
#include "model/cp1252.h"
#include "model/prompt.h"

namespace {

// Each character once, up to 20; one that shows nothing by itself (a lone
// accent, a format or control character, a blank) by its code.
QStringList Elenco(const QString& caratteri, const std::function<QString(const QString&)>& descrivi) {
  constexpr qsizetype MassimoElencati = 20;
  QList<uint> distinti;
  for (const uint c : caratteri.toUcs4())
    if (!distinti.contains(c)) distinti.append(c);
  QStringList elenco;
  for (const uint c : distinti.first(std::min(distinti.size(), MassimoElencati))) {
    const QChar::Category k = QChar::category(c);
    const bool invisibile = k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining ||
                            k == QChar::Mark_Enclosing || k == QChar::Other_Format || k == QChar::Other_Control ||
                            k == QChar::Other_Surrogate || k == QChar::Other_NotAssigned ||
                            k == QChar::Other_PrivateUse || QChar::isSpace(c);
    const char32_t u = c;
    const QString carattere = QString::fromUcs4(&u, 1);
    const QString nome = invisibile
                             ? QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                             : carattere;
    elenco << (descrivi ? nome + descrivi(carattere) : nome);
  }
  if (distinti.size() > MassimoElencati) elenco << QStringLiteral("...");
  return elenco;
}

QString Tolti(const QString& tolti) {
  const qsizetype n = tolti.toUcs4().size();
  const QString quanti = n == 1 ? QStringLiteral("1 carattere non ammesso tolto")
                                : QStringLiteral("%1 caratteri non ammessi tolti").arg(n);
  return quanti + QStringLiteral(": ") + Elenco(tolti, {}).join(QLatin1Char(' '));
}

QString Sostituiti(const QString& sostituiti) {
  const qsizetype n = sostituiti.toUcs4().size();
  const QString quanti = n == 1 ? QStringLiteral("1 carattere sostituito")
                                : QStringLiteral("%1 caratteri sostituiti").arg(n);
  const auto conCosa = [](const QString& c) {
    const auto sostituto = SostitutoRegistrabile(c.toUcs4().value(0));
    return sostituto == '/' ? QStringLiteral(" con /") : QStringLiteral(" con uno spazio");
  };
  return quanti + QStringLiteral(": ") + Elenco(sostituiti, conCosa).join(QStringLiteral(", "));
}

// The cut text quoted, its start only when it is long (a whole page pasted).
QString Troncato(const QString& troncato, int tenuti) {
  constexpr qsizetype MassimoMostrati = 40;
  const bool lungo = troncato.size() > MassimoMostrati;
  return QStringLiteral("testo troppo lungo, tenuti %1 caratteri, tolti: \"%2\"%3")
      .arg(tenuti)
      .arg(lungo ? troncato.first(MassimoMostrati) : troncato, lungo ? QStringLiteral("...") : QString());
}

bool HaFormaCp1252(QChar c) { return Utf8ToCp1252(QString(c).toStdString()).has_value(); }

// What the field takes of `testo` and what it leaves out or replaces: the
// field's own choice first, so that what is said is what was put in.
QString Filtra(const QString& testo, const RegolaCampo& regola, ModificheTesto* modifiche) {
  QString scelti;
  if (regola.ammesso) {
    for (const QChar c : testo) {
      if (regola.ammesso(c))
        scelti += c;
      else if (modifiche)
        modifiche->tolti += c;
    }
  } else {
    scelti = testo;
  }
  return TestoRegistrabileQt(scelti, modifiche ? &modifiche->tolti : nullptr,
                             modifiche ? &modifiche->sostituiti : nullptr);
}

// The blanks at the end of a text the user edited, one rule for every place
// the user edits a record text: those typed are not stored (they show
// nothing); those of the record text shown that no edit has reached stay, as
// every other character the user did not touch. The text as the record takes
// it: Windows-1252, cut to `capacita`, without its trailing blanks but the
// `intatti` ones of the record text it started from.
qsizetype BianchiFinali(const std::string& cp1252) {
  const std::size_t ultimo = cp1252.find_last_not_of(' ');
  return static_cast<qsizetype>(ultimo == std::string::npos ? cp1252.size() : cp1252.size() - 1 - ultimo);
}

std::string TestoNelRecord(const QString& testo, std::size_t capacita, qsizetype intatti) {
  std::string cp1252 = TestoCp1252(testo.toStdString(), capacita);
  const auto bianchi = static_cast<std::size_t>(BianchiFinali(cp1252));
  cp1252.resize(cp1252.size() - bianchi + std::min(bianchi, static_cast<std::size_t>(std::max<qsizetype>(intatti, 0))));
  return cp1252;
}

// How many of the `bianchi` trailing blanks of the record text shown as
// `prima` an edit that made it `dopo` left untouched: those of the end both
// share.
qsizetype BianchiIntatti(const QString& prima, const QString& dopo, qsizetype bianchi) {
  qsizetype coda = 0;
  while (coda < prima.size() && coda < dopo.size() && prima[prima.size() - 1 - coda] == dopo[dopo.size() - 1 - coda])
    ++coda;
  return std::min(bianchi, coda);
}

RichiestaTestoRecord*& Richiesta() {
  static RichiestaTestoRecord* r = nullptr;
  return r;
}

}  // namespace

RichiestaTestoRecord* RichiestaTestoRecordAttiva() { return Richiesta(); }

bool ChiediTestoRecord(const std::string& titolo, const std::string& etichetta, std::string& cp1252,
                       std::size_t capacita) {
  RichiestaTestoRecord richiesta{capacita, cp1252, false, {}, {}, {}};
  struct Attiva {
    RichiestaTestoRecord* prima;
    explicit Attiva(RichiestaTestoRecord* r) : prima(std::exchange(Richiesta(), r)) {}
    ~Attiva() { Richiesta() = prima; }
    Attiva(const Attiva&) = delete;
    Attiva& operator=(const Attiva&) = delete;
  } attiva(&richiesta);
  const QString offerto = TestoQt(Cp1252ToUtf8(cp1252));
  std::string valore = offerto.toStdString();
  if (!Prompt().Input(titolo, etichetta, valore)) return false;
  const QString finale = TestoQt(valore);
  if (richiesta.applicata && richiesta.mostrato == finale) {
    SegnalaModifiche(TestoQt(etichetta), richiesta.modifiche);
    cp1252 = richiesta.registrato;
    return true;
  }
  const EsitoModifica esito = ApplicaRegolaModifica(offerto, finale, static_cast<int>(finale.size()),
                                                    RegolaCampo{static_cast<int>(capacita), false, {}});
  SegnalaModifiche(TestoQt(etichetta), esito.modifiche);
  // One edit of the whole text: the blanks it ends with are typed, unless it
  // is the text offered.
  cp1252 = TestoNelRecord(esito.testo, capacita, esito.testo == offerto ? BianchiFinali(cp1252) : 0);
  return true;
}

void ModificheTesto::Aggiungi(const ModificheTesto& altre) {
  tolti += altre.tolti;
  sostituiti += altre.sostituiti;
  troncato += altre.troncato;
  if (!altre.troncato.isEmpty()) tenuti = altre.tenuti;
}

QString TestoModifiche(const QString& campo, const ModificheTesto& m) {
  if (m.Nessuna()) return {};
  QStringList parti;
  if (!m.tolti.isEmpty()) parti << Tolti(m.tolti);
  if (!m.sostituiti.isEmpty()) parti << Sostituiti(m.sostituiti);
  if (!m.troncato.isEmpty()) parti << Troncato(m.troncato, m.tenuti);
  return campo + QStringLiteral(": ") + parti.join(QStringLiteral("; "));
}

void SegnalaModifiche(const QString& campo, const ModificheTesto& modifiche) {
  const QString riga = TestoModifiche(campo, modifiche);
  if (riga.isEmpty()) return;
  SegnalaAllUtente(riga.toStdString());
}

EsitoModifica ApplicaRegolaModifica(const QString& prima, const QString& dopo, int cursore, const RegolaCampo& regola,
                                    bool cursoreDopoMesso) {
  EsitoModifica esito{dopo, cursore, {}, false};
  if (dopo == prima) return esito;
  const qsizetype np = prima.size(), nd = dopo.size();
  // The tail both share, then the head both share. Where what was put in
  // ends like the text after it ("|" typed before "|"), the cursor, which a
  // key or a paste leaves right after what it put in, tells where it ends.
  qsizetype coda = 0;
  while (coda < np && coda < nd && prima[np - 1 - coda] == dopo[nd - 1 - coda]) ++coda;
  if (cursoreDopoMesso && cursore > nd - coda) coda = std::max<qsizetype>(nd - cursore, 0);
  qsizetype testa = 0;
  while (testa < np - coda && testa < nd - coda && prima[testa] == dopo[testa]) ++testa;
  // Never half a character outside the Basic Multilingual Plane.
  if (testa > 0 && dopo[testa - 1].isHighSurrogate()) --testa;
  if (coda > 0 && dopo[nd - coda].isLowSurrogate()) --coda;

  qsizetype inizio = testa;
  QString messo = dopo.mid(testa, nd - coda - testa);
  // An accent put right after a letter joins it, when the accented letter
  // is one the field takes.
  if (!messo.isEmpty() && testa > 0 && !dopo[testa - 1].isSurrogate()) {
    const QString unito = (dopo.mid(testa - 1, 1) + messo).normalized(QString::NormalizationForm_C);
    const QChar primo = unito.front();
    if (primo != dopo[testa - 1] && HaFormaCp1252(primo) && !SostitutoRegistrabile(primo.unicode()) &&
        (!regola.ammesso || regola.ammesso(primo))) {
      inizio = testa - 1;
      messo = unito;
    }
  }
  QString registrabile = Filtra(messo, regola, &esito.modifiche);
  const qsizetype intatti = inizio + coda;  // characters the edit left as they were
  const qsizetype lunghezza = intatti + registrabile.size();
  if (regola.tasto) {
    // A key never grows a text past the limit, and never cuts one that was
    // already past it (a record text shown whole).
    if (lunghezza > regola.limite && lunghezza > np) {
      esito.rifiutata = true;
      esito.modifiche = {};
      return esito;
    }
  } else if (const qsizetype massimo = std::max<qsizetype>(regola.limite, intatti); lunghezza > massimo) {
    // Only what was put in is cut, from its end: what was there stays.
    const qsizetype eccesso = lunghezza - massimo;
    esito.modifiche.troncato = registrabile.right(eccesso);
    esito.modifiche.tenuti = regola.limite;
    registrabile.chop(eccesso);
  }
  esito.testo = dopo.left(inizio) + registrabile + dopo.right(coda);
  const qsizetype fineMesso = nd - coda;
  if (cursore >= fineMesso)
    esito.cursore = static_cast<int>(cursore - fineMesso + inizio + registrabile.size());
  else if (cursore > inizio)
    esito.cursore = static_cast<int>(inizio + std::min<qsizetype>(registrabile.size(), cursore - inizio));
  return esito;
}

// ---------------------------------------------------------------------------
// CampoTestoRecord

// The rule as the line edit's validator, so that every road into it passes
// it: the text is corrected, never refused, except for a typed key that
// would grow it past the limit.
class CampoTestoRecord::Validatore : public QValidator {
 public:
  explicit Validatore(CampoTestoRecord* campo) : QValidator(campo), campo_(campo) {}
  State validate(QString& testo, int& cursore) const override {
    return campo_->Valida(testo, cursore) ? Acceptable : Invalid;
  }

 private:
  CampoTestoRecord* campo_;
};

namespace {

// A record text field as assistive technology meets it: what a line edit
// offers (its text, cursor, selections, characters' places), and edits that
// pass the rule as one step of the field's history each (the line edit's
// own would set the whole text, which wipes the history).
class CampoTestoAccessibile : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
 public:
  explicit CampoTestoAccessibile(CampoTestoRecord* campo) : QAccessibleWidget(campo, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType tipo) override {
    if (tipo == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (tipo == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(tipo);
  }

  QString text(QAccessible::Text t) const override {
    QString testo = t == QAccessible::Value ? Campo()->text() : QString();
    if (testo.isEmpty()) testo = QAccessibleWidget::text(t);
    if (testo.isEmpty() && t == QAccessible::Description) testo = Campo()->placeholderText();
    return testo;
  }
  void setText(QAccessible::Text t, const QString& testo) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, testo);
      return;
    }
    Campo()->Metti(0, static_cast<int>(Campo()->text().size()), testo, false);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.readOnly = Campo()->isReadOnly();
    s.selectableText = true;
    return s;
  }

  // QAccessibleTextInterface
  void selection(int indice, int* inizio, int* fine) const override {
    *inizio = *fine = 0;
    if (indice != 0 || !Campo()->hasSelectedText()) return;
    *inizio = Campo()->selectionStart();
    *fine = *inizio + Campo()->selectionLength();
  }
  int selectionCount() const override { return Campo()->hasSelectedText() ? 1 : 0; }
  void addSelection(int inizio, int fine) override { setSelection(0, inizio, fine); }
  void removeSelection(int indice) override {
    if (indice == 0) Campo()->deselect();
  }
  void setSelection(int indice, int inizio, int fine) override {
    if (indice == 0) Campo()->setSelection(inizio, fine - inizio);
  }
  int cursorPosition() const override { return Campo()->cursorPosition(); }
  void setCursorPosition(int posizione) override { Campo()->setCursorPosition(posizione); }
  QString text(int inizio, int fine) const override {
    const QString t = Campo()->text();
    if (inizio < 0 || fine > t.size() || inizio > fine) return {};
    return t.mid(inizio, fine - inizio);
  }
  int characterCount() const override { return static_cast<int>(Campo()->text().size()); }
  QRect characterRect(int indice) const override { return Campo()->RettangoloCarattere(indice); }
  int offsetAtPoint(const QPoint& punto) const override {
    return Campo()->cursorPositionAt(Campo()->mapFromGlobal(punto));
  }
  void scrollToSubstring(int inizio, int fine) override {
    Campo()->setCursorPosition(fine);
    Campo()->setCursorPosition(inizio);
  }
  QString attributes(int indice, int* inizio, int* fine) const override {
    *inizio = *fine = indice;
    return {};
  }

  // QAccessibleEditableTextInterface
  void deleteText(int inizio, int fine) override { Campo()->Metti(inizio, fine, {}, true); }
  void insertText(int indice, const QString& testo) override { Campo()->Metti(indice, indice, testo, true); }
  // Measured against the text as it was: a reader sets a whole text this way
  // too, and what it leaves as it was stays.
  void replaceText(int inizio, int fine, const QString& testo) override { Campo()->Metti(inizio, fine, testo, false); }

 private:
  CampoTestoRecord* Campo() const { return static_cast<CampoTestoRecord*>(widget()); }
};

QAccessibleInterface* FabbricaCampoTesto(const QString&, QObject* oggetto) {
  if (auto* campo = qobject_cast<CampoTestoRecord*>(oggetto)) return new CampoTestoAccessibile(campo);
  return nullptr;
}

}  // namespace

CampoTestoRecord::CampoTestoRecord(std::size_t capacita, QWidget* genitore)
    : QLineEdit(genitore), capacita_(capacita) {
  static const bool fabbricaInstallata = [] {
    QAccessible::installFactory(FabbricaCampoTesto);
    return true;
  }();
  (void)fabbricaInstallata;
  regola_.limite = static_cast<int>(capacita);
  QLineEdit::setMaxLength(std::numeric_limits<int>::max());
  setValidator(new Validatore(this));
  connect(this, &QLineEdit::textChanged, this, [this] { Cambiato(); });
}

void CampoTestoRecord::setMaxLength(int caratteri) {
  regola_.limite = std::clamp(caratteri, 0, static_cast<int>(capacita_));
}

void CampoTestoRecord::ImpostaTesto(const std::string& cp1252) {
  mostrando_ = true;
  setText(TestoQt(Cp1252ToUtf8(cp1252)));
  mostrando_ = false;
  ultimo_ = text();
  bianchiFinali_ = BianchiFinali(cp1252);
  inAttesa_ = {};
}

std::string CampoTestoRecord::TestoCampo() const { return TestoNelRecord(text(), capacita_, bianchiFinali_); }

ModificheTesto CampoTestoRecord::PrendiModifiche() { return std::exchange(raccolte_, {}); }

bool CampoTestoRecord::Valida(QString& testo, int& cursore) const {
  if (mostrando_) return true;
  // A field the user cannot edit (a value the panel provides, a disabled
  // page) takes nothing from assistive technology either: it keeps its text.
  if (!isEnabled() || isReadOnly()) {
    testo = ultimo_;
    cursore = std::min<int>(cursore, static_cast<int>(testo.size()));
    return true;
  }
  if (ripristino_ || correggendo_) return true;
  EsitoModifica esito = ApplicaRegolaModifica(ultimo_, testo, cursore, regola_, alCursore_);
  if (esito.rifiutata) return false;
  if (esito.testo == testo && esito.modifiche.Nessuna()) return true;
  if (alCursore_) {
    correzione_ = std::move(esito);
    return false;
  }
  testo = esito.testo;
  cursore = esito.cursore;
  inAttesa_.Aggiungi(esito.modifiche);
  return true;
}

void CampoTestoRecord::Cambiato() {
  const QString testo = text();
  // A change taken back at once (a field the user cannot edit) is none.
  if (!mostrando_ && testo == ultimo_ && inAttesa_.Nessuna()) return;
  // The record's trailing blanks stay only while no edit has reached them.
  if (!mostrando_) bianchiFinali_ = BianchiIntatti(ultimo_, testo, bianchiFinali_);
  ultimo_ = testo;
  if (mostrando_) return;
  if (!inAttesa_.Nessuna()) {
    const ModificheTesto modifiche = std::exchange(inAttesa_, {});
    const QString nome = NomeDelCampo(this);
    if (trattieni_)
      raccolte_.Aggiungi(modifiche);
    else
      SegnalaModifiche(nome, modifiche);
    emit ModificheDette(TestoModifiche(nome, modifiche));
  }
  emit TestoUtente();
}

void CampoTestoRecord::Ripristina(bool avanti) {
  ripristino_ = true;
  if (avanti)
    redo();
  else
    undo();
  ripristino_ = false;
}

void CampoTestoRecord::Inserisci(const std::function<void()>& modifica, bool passoProprio) {
  if (passoProprio) {
    // The selection it may replace stays selected.
    const int inizio = selectionStart(), lunghezza = selectionLength(), cursore = cursorPosition();
    ChiudiPasso(cursore);
    if (lunghezza > 0) {
      if (cursore == inizio)
        setSelection(inizio + lunghezza, -lunghezza);
      else
        setSelection(inizio, lunghezza);
    }
  }
  alCursore_ = true;
  correzione_.reset();
  modifica();
  alCursore_ = false;
  if (!correzione_) {
    // Typing on after it starts a step of its own; a selection the edit
    // left (a text moved within the field) stays.
    if (passoProprio && !hasSelectedText()) ChiudiPasso(cursorPosition());
    return;
  }
  const EsitoModifica esito = *std::exchange(correzione_, std::nullopt);
  inAttesa_.Aggiungi(esito.modifiche);
  // The line edit has taken its edit back: the text is as it was. What
  // differs from the rule's text is replaced by it, as one edit.
  SostituisciComePasso(text(), esito.testo, esito.cursore);
}

void CampoTestoRecord::SostituisciComePasso(const QString& prima, const QString& dopo, int cursore) {
  if (dopo == prima) {
    // All it put in was left out: only said.
    Cambiato();
    return;
  }
  qsizetype testa = 0, coda = 0;
  while (testa < prima.size() && testa < dopo.size() && prima[testa] == dopo[testa]) ++testa;
  while (coda < prima.size() - testa && coda < dopo.size() - testa &&
         prima[prima.size() - 1 - coda] == dopo[dopo.size() - 1 - coda])
    ++coda;
  // A step of its own in the history, apart from what was typed before and after it.
  ChiudiPasso(static_cast<int>(testa));
  setSelection(static_cast<int>(testa), static_cast<int>(prima.size() - coda - testa));
  correggendo_ = true;
  insert(dopo.mid(testa, dopo.size() - coda - testa));
  correggendo_ = false;
  ChiudiPasso(cursore);
}

void CampoTestoRecord::ChiudiPasso(int dove) {
  // A move of the cursor ends a step.
  const int fine = static_cast<int>(text().size());
  for (const int altrove : {0, fine})
    if (altrove != cursorPosition()) {
      setCursorPosition(altrove);
      break;
    }
  setCursorPosition(dove);
}

void CampoTestoRecord::Metti(int inizio, int fine, const QString& testo, bool alCursore) {
  if (!Modificabile()) return;
  const QString prima = text();
  inizio = std::clamp(inizio, 0, static_cast<int>(prima.size()));
  fine = std::clamp(fine, inizio, static_cast<int>(prima.size()));
  const QString dopo = QString(prima).replace(inizio, fine - inizio, testo);
  const EsitoModifica esito =
      ApplicaRegolaModifica(prima, dopo, inizio + static_cast<int>(testo.size()), regola_, alCursore);
  inAttesa_.Aggiungi(esito.modifiche);
  SostituisciComePasso(prima, esito.testo, esito.cursore);
}

std::optional<QClipboard::Mode>& CampoTestoRecord::AppuntiTastoCentrale() {
  static std::optional<QClipboard::Mode> modo =
      QGuiApplication::clipboard()->supportsSelection() ? std::optional(QClipboard::Selection) : std::nullopt;
  return modo;
}

QRect CampoTestoRecord::RettangoloCarattere(int indice) const {
  const QString t = text();
  if (indice < 0 || indice >= t.size()) return {};
  // Measured from the cursor, whose place the line edit knows (scrolled or not).
  const QFontMetrics fm(font());
  const int cursore = cursorPosition();
  const QRect c = cursorRect();
  const int x = c.center().x() + (indice >= cursore ? fm.horizontalAdvance(t.mid(cursore, indice - cursore))
                                                    : -fm.horizontalAdvance(t.mid(indice, cursore - indice)));
  const int larghezza = fm.horizontalAdvance(t.mid(indice, 1));
  if (larghezza == 0) return {};
  return QRect(mapToGlobal(QPoint(x, c.center().y() - fm.height() / 2)), QSize(larghezza, fm.height()));
}

bool TastoRipeti(const QKeyEvent& tasto, const QList<QKeySequence>& ripeti) {
  const Qt::KeyboardModifiers modificatori = tasto.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  const QKeySequence premuto(QKeyCombination(modificatori, static_cast<Qt::Key>(tasto.key())));
  return ripeti.contains(premuto) || premuto == QKeySequence(Qt::CTRL | Qt::Key_Y);
}

void CampoTestoRecord::keyPressEvent(QKeyEvent* evento) {
  const bool ripeti = TastoRipeti(*evento, QKeySequence::keyBindings(QKeySequence::Redo));
  if (evento->matches(QKeySequence::Undo) || ripeti) {
    if (!isReadOnly()) Ripristina(ripeti);
    evento->accept();
    return;
  }
  const bool incolla = evento->matches(QKeySequence::Paste);
  regola_.tasto = !incolla;
  Inserisci([&] { QLineEdit::keyPressEvent(evento); }, incolla);
  regola_.tasto = false;
}

void CampoTestoRecord::dropEvent(QDropEvent* evento) {
  Inserisci([&] { QLineEdit::dropEvent(evento); }, true);
}

void CampoTestoRecord::mouseReleaseEvent(QMouseEvent* evento) {
  // The middle button pastes the platform's selection where the press left
  // the cursor, as a paste of its own.
  const std::optional<QClipboard::Mode> modo = AppuntiTastoCentrale();
  if (evento->button() != Qt::MiddleButton || !modo || isReadOnly()) {
    QLineEdit::mouseReleaseEvent(evento);
    return;
  }
  evento->accept();
  const QString testo = QGuiApplication::clipboard()->text(*modo);
  if (testo.isEmpty()) return;
  deselect();
  Inserisci([&] { insert(testo); }, true);
}

void CampoTestoRecord::inputMethodEvent(QInputMethodEvent* evento) {
  Inserisci([&] { QLineEdit::inputMethodEvent(evento); });
}

void CampoTestoRecord::contextMenuEvent(QContextMenuEvent* evento) {
  QPointer<QMenu> menu = createStandardContextMenu();
  if (!menu) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Undo and redo bring back texts the field has shown, as they were; a
  // paste puts its text at the cursor, as Ctrl+V does. The items are known
  // by the key they show after their caption, in any language.
  const auto tasto = [](QKeySequence::StandardKey k) { return QKeySequence(k).toString(QKeySequence::NativeText); };
  const std::pair<QString, QString> voci[] = {{tasto(QKeySequence::Undo), QStringLiteral("edit-undo")},
                                              {tasto(QKeySequence::Redo), QStringLiteral("edit-redo")},
                                              {tasto(QKeySequence::Paste), QStringLiteral("edit-paste")}};
  for (QAction* a : menu->actions()) {
    const QString scorciatoia = a->text().section(QLatin1Char('\t'), 1);
    QString nome;
    for (const auto& [chiave, n] : voci)
      if (!scorciatoia.isEmpty() && scorciatoia == chiave) nome = n;
    if (nome.isEmpty()) continue;
    a->setObjectName(nome);
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this, nome] {
      if (nome == QLatin1String("edit-paste")) {
        Inserisci([this] { paste(); }, true);
      } else {
        Ripristina(nome == QLatin1String("edit-redo"));
      }
    });
  }
  menu->popup(evento->globalPos());
}
