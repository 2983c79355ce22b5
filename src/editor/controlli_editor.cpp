#include "editor/controlli_editor.h"

#include <algorithm>
#include <limits>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "editor/core/regole_editor.h"
#include "main/etichette_campi.h"
#include "main/finestre.h"
#include "main/messaggi.h"
#include "main/orologio_finestre.h"
#include "model/cp1252.h"
#include "model/prompt.h"

// ---------------------------------------------------------------------------
// SpinEdit

SpinEdit::SpinEdit(const QString& nome, int64_t minimo, int64_t massimo, QWidget* genitore)
    : QAbstractSpinBox(genitore), CampoInScrittura(this), minimo_(minimo), massimo_(massimo), valore_(minimo) {
  setObjectName(nome);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
  MostraTesto(QString::number(minimo_));
  connect(lineEdit(), &QLineEdit::textChanged, this, [this] { TestoCambiato(); });
}

void SpinEdit::ImpostaLimiti(int64_t minimo, int64_t massimo) {
  // A maximum below the minimum is kept as given (a day field beside an
  // unconfigured month has 1..0).
  minimo_ = minimo;
  massimo_ = massimo;
}

void SpinEdit::ImpostaValore(int64_t valore) {
  MostraTesto(QString::number(valore));
  valore_ = valore;
}

void SpinEdit::MostraTesto(const QString& testo) {
  mostrando_ = true;
  lineEdit()->setText(testo);
  mostrando_ = false;
  testoAccettato_ = lineEdit()->text();
}

int64_t SpinEdit::Valore() const {
  const auto v = ValoreLimitato(lineEdit()->text().toStdString(), minimo_, massimo_);
  return v ? *v : minimo_;
}

std::optional<int64_t> SpinEdit::LimitaValore() {
  const QString testo = lineEdit()->text();
  const auto v = ValoreLimitato(testo.toStdString(), minimo_, massimo_);
  if (v && testo.trimmed() != QString::number(*v)) {
    const int cursore = lineEdit()->cursorPosition();
    MostraTesto(QString::number(*v));
    lineEdit()->setCursorPosition(std::min<int>(cursore, static_cast<int>(lineEdit()->text().size())));
  }
  if (v) valore_ = *v;
  return v;
}

void SpinEdit::Decidi(SeRifiutato) {
  if (!Modificabile() || InRiempimento()) return;
  const QString testo = lineEdit()->text();
  if (ValoreLimitato(testo.toStdString(), minimo_, massimo_)) return;
  MostraTesto(QString::number(valore_));
  // A selector's text chooses what is shown, and nothing is stored from it:
  // the element shown stays, and there is nothing to say.
  if (selettore_) return;
  AvvisaDoveELUtente(this, TestoCampoScartato(NomeDelCampo(this).toStdString(), testo.trimmed().toStdString()));
}

void SpinEdit::Digita(const QString& testo) {
  if (!Modificabile()) return;
  MostraTesto(testo);
  TestoModificato();
}

void SpinEdit::TestoCambiato() {
  if (mostrando_) return;
  if (!Modificabile()) {
    MostraTesto(testoAccettato_);
    return;
  }
  testoAccettato_ = lineEdit()->text();
  TestoModificato();
}

void SpinEdit::TestoModificato() {
  if (InRiempimento()) return;
  const auto v = LimitaValore();
  if (v) emit Cambiato(*v);
}

QValidator::State SpinEdit::validate(QString& testo, int&) const {
  static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?\\d*\\s*$"));
  return numero.match(testo).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

void SpinEdit::stepBy(int passi) {
  if (!Modificabile()) return;
  int64_t v = Valore() + passi;
  if (v > massimo_) v = massimo_;
  if (v < minimo_) v = minimo_;
  ImpostaValore(v);
  if (!InRiempimento()) emit Cambiato(v);
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  StepEnabled s = StepNone;
  const int64_t v = Valore();
  if (v < massimo_) s |= StepUpEnabled;
  if (v > minimo_) s |= StepDownEnabled;
  return s;
}

// ---------------------------------------------------------------------------
// CampoTesto

CampoTesto::CampoTesto(const QString& nome, std::size_t capacita, QWidget* genitore)
    : CampoTestoRecord(capacita, genitore) {
  setObjectName(nome);
  connect(this, &CampoTestoRecord::TestoUtente, this, [this] {
    if (InRiempimento()) return;
    emit Cambiato(TestoCampo());
  });
}

// ---------------------------------------------------------------------------
// CasellaBit

CasellaBit::CasellaBit(const QString& nome, const QString& testo, int bit, QWidget* genitore)
    : QCheckBox(testo, genitore), bit_(bit) {
  setObjectName(nome);
  connect(this, &QCheckBox::clicked, this, [this](bool stato) {
    if (InRiempimento()) return;
    emit Cambiato(stato);
  });
}

void CasellaBit::MostraDa(uint32_t parola) { setChecked(bit_ >= 0 && bit_ < 32 && ((parola >> bit_) & 1u) != 0); }

void CasellaBit::Clicca() { click(); }

// ---------------------------------------------------------------------------
// ListaScelta

ListaScelta::ListaScelta(const QString& nome, QWidget* genitore) : QComboBox(genitore) {
  setObjectName(nome);
  connect(this, &QComboBox::activated, this, [this](int i) {
    if (InRiempimento()) return;
    emit Cambiato(i);
  });
}

void ListaScelta::ImpostaVoci(const std::vector<std::string>& voci) {
  const QSignalBlocker blocco(this);
  clear();
  QStringList l;
  l.reserve(static_cast<qsizetype>(voci.size()));
  for (const auto& v : voci) l << QString::fromStdString(v);
  addItems(l);
  setCurrentIndex(-1);
}

void ListaScelta::MostraIndice(int64_t i) {
  const QSignalBlocker blocco(this);
  setCurrentIndex(i >= 0 && i < count() ? static_cast<int>(i) : -1);
}

void ListaScelta::Scegli(int i) {
  if (i < 0 || i >= count()) return;
  setCurrentIndex(i);
  emit activated(i);
}

// ---------------------------------------------------------------------------
// GruppoRadio

GruppoRadio::GruppoRadio(QObject* genitore) : QObject(genitore), gruppo_(new QButtonGroup(this)) {}

QRadioButton* GruppoRadio::Aggiungi(QRadioButton* pulsante, int64_t valore) {
  gruppo_->addButton(pulsante);
  pulsanti_.emplace_back(pulsante, valore);
  connect(pulsante, &QRadioButton::clicked, this, [this, valore] {
    MostraValore(valore);
    if (InRiempimento()) return;
    emit Cambiato(valore);
  });
  SegnaFermataTab();
  return pulsante;
}

void GruppoRadio::MostraValore(int64_t valore) {
  // An exclusive group keeps one button selected: it is let go for a moment
  // so that no button can be shown selected.
  gruppo_->setExclusive(false);
  for (auto& [p, v] : pulsanti_) {
    const QSignalBlocker blocco(p);
    p->setChecked(v == valore);
  }
  gruppo_->setExclusive(true);
  SegnaFermataTab();
}

void GruppoRadio::SegnaFermataTab() {
  QAbstractButton* fermata = gruppo_->checkedButton();
  if (!fermata || !fermata->isEnabled())
    for (const auto& [p, v] : pulsanti_)
      if (p->isEnabled()) {
        fermata = p;
        break;
      }
  for (const auto& [p, v] : pulsanti_)
    p->setFocusPolicy(static_cast<Qt::FocusPolicy>(p == fermata ? p->focusPolicy() | Qt::TabFocus
                                                                 : p->focusPolicy() & ~Qt::TabFocus));
}

std::optional<int64_t> GruppoRadio::Selezionato() const {
  for (const auto& [p, v] : pulsanti_)
    if (p->isChecked()) return v;
  return std::nullopt;
}

void GruppoRadio::Clicca(int64_t valore) {
  for (auto& [p, v] : pulsanti_)
    if (v == valore) {
      p->click();
      return;
    }
}

// ---------------------------------------------------------------------------
// CampoVerificato

CampoVerificato::CampoVerificato(const QString& nome, QWidget* genitore)
    : QLineEdit(genitore), CampoInScrittura(this) {
  setObjectName(nome);
  // Return ends the editing; leaving the field is seen by focusOutEvent, each
  // time (the line edit's own end of editing is not told again for a text
  // left as it was).
  connect(this, &QLineEdit::returnPressed, this, [this] { FineModifica(); });
  // A field the user cannot edit (a value the panel provides) takes nothing
  // from assistive technology either: it goes on showing the stored text.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (mostrando_ || (isEnabled() && !isReadOnly()) || text() == accettato_) return;
    mostrando_ = true;
    setText(accettato_);
    setModified(false);
    mostrando_ = false;
  });
}

void CampoVerificato::focusOutEvent(QFocusEvent* evento) {
  QLineEdit::focusOutEvent(evento);
  if (evento->reason() == Qt::PopupFocusReason) return;
  // A box the program shows (the closing question naming this very text)
  // takes the keyboard from the window: no leaving of the field, and no box
  // of its own over the question.
  if (evento->reason() == Qt::ActiveWindowFocusReason && QApplication::activeModalWidget()) return;
  // Left for a save or for another page's tab: the save decides the text,
  // the page turn checks it; no box comes before either.
  if (LasciatoACheDecide(this, QApplication::focusWidget())) return;
  FineModifica();
}

void CampoVerificato::ImpostaTesto(const QString& testo) {
  if (InSospeso()) {
    if (hasFocus() || testo == accettato_) {
      // The user is typing in it (the program refreshes the page by itself):
      // the typed text stays, checked against the new value when left.
      accettato_ = testo;
      rifiutatoDetto_.clear();
      return;
    }
    if (testo != text())
      SegnalaAllUtente("Campo \"" + NomeMostrato().toStdString() +
                       "\": valore scritto non accettato, sostituito da quello della configurazione");
  }
  Mostra(testo);
}

void CampoVerificato::Mostra(const QString& testo) {
  mostrando_ = true;
  setText(testo);
  mostrando_ = false;
  setModified(false);
  accettato_ = text();
  rifiutatoDetto_.clear();
}

QString CampoVerificato::NomeMostrato() const { return NomeDelCampo(this); }

void CampoVerificato::Ripristina() {
  Mostra(accettato_);
  emit Ripristinato();
}

void CampoVerificato::Decidi(SeRifiutato seRifiutato) {
  if (!InSospeso()) return;
  const QString testo = text();
  // Checked now, as when it is left (a refusal's box is not shown: the line
  // below says it).
  if (verifica_ && !inVerifica_ && !InRiempimento()) {
    inVerifica_ = true;
    const bool accettato = verifica_(testo);
    inVerifica_ = false;
    if (accettato) {
      accettato_ = testo;
      setModified(false);
      rifiutatoDetto_.clear();
      return;
    }
  }
  if (seRifiutato == SeRifiutato::Scarta) {
    Ripristina();
    AvvisaDoveELUtente(this, TestoCampoScartato(NomeMostrato().toStdString(), testo.toStdString()));
    return;
  }
  // Kept for the user to correct, checked again (with its message) when the
  // field is next left.
  setModified(true);
  const std::string riga = TestoCampoNonAccettato(NomeMostrato().toStdString(), testo.toStdString());
  SegnaTestoRifiutato(this, testo, QString::fromStdString(riga));
  AvvisaDoveELUtente(this, riga);
}

bool CampoVerificato::FineModifica() {
  // Typed, or put in some other way (assistive technology sets the whole
  // text, which the line edit does not count as typed).
  const bool cambiato = isModified() || InSospeso();
  if (inVerifica_ || InRiempimento() || (!sempre_ && !cambiato)) return true;
  inVerifica_ = true;
  setModified(false);
  const QString testo = text();
  const bool accettato = !verifica_ || verifica_(testo);
  inVerifica_ = false;
  if (accettato) {
    accettato_ = testo;
    rifiutatoDetto_.clear();
    return true;
  }
  // Refused: checked again when next left. The focus comes back here now,
  // also when the check's message box has handed it to where it was going.
  setModified(true);
  if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
  if (testo != rifiutatoDetto_) {
    rifiutatoDetto_ = testo;
    const std::string riga = "Campo \"" + NomeMostrato().toStdString() +
                             "\": valore non accettato, la configurazione conserva quello precedente; il campo "
                             "tiene il fuoco finché non è corretto";
    SegnalaAllUtente(riga);
  }
  return false;
}

namespace {

// Runs a field's check each time the field is left: the line edit first
// handles its leaving, then the check; a warning takes the focus back,
// unless the field is left for a command.
class UscitaVerificata : public QObject {
 public:
  UscitaVerificata(QLineEdit* campo, std::function<bool()> verifica)
      : QObject(campo), campo_(campo), verifica_(std::move(verifica)) {
    setObjectName(QStringLiteral("brelto_uscita_verificata"));
    campo->installEventFilter(this);
    connect(campo, &QLineEdit::returnPressed, this, [this] { Verifica(); });
  }
  void Ferma() { verifica_ = nullptr; }
  // The check, now; false when it warns.
  bool Verifica() { return !verifica_ || InRiempimento() || verifica_(); }

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    if (oggetto != campo_ || evento->type() != QEvent::FocusOut || inUscita_) return false;
    if (static_cast<QFocusEvent*>(evento)->reason() == Qt::PopupFocusReason) return false;
    inUscita_ = true;
    QApplication::sendEvent(campo_, evento);
    inUscita_ = false;
    if (!Verifica()) {
      // What the field shows is stored: a command goes on with it, and so
      // does another page's tab.
      QWidget* verso = QApplication::focusWidget();
      const bool comando = qobject_cast<QPushButton*>(verso) && verso->window() == campo_->window();
      if (!comando && !LasciatoACheDecide(campo_, verso) && campo_->isVisible() && campo_->isEnabled())
        campo_->setFocus(Qt::OtherFocusReason);
    }
    return true;
  }

 private:
  QLineEdit* campo_;
  std::function<bool()> verifica_;
  bool inUscita_ = false;
};

}  // namespace

void VerificaAdOgniUscita(QLineEdit* campo, std::function<bool()> verifica) {
  new UscitaVerificata(campo, std::move(verifica));
}

bool VerificaUscita(QWidget* campo) {
  if (auto* c = qobject_cast<CampoVerificato*>(campo)) return c->FineModifica();
  // A warning is about a value already stored: it is shown, and holds nothing up.
  if (campo)
    for (QObject* figlio : campo->children())
      if (auto* u = dynamic_cast<UscitaVerificata*>(figlio)) u->Verifica();
  return true;
}

void FermaVerifiche(QWidget* finestra) {
  for (CampoVerificato* campo : finestra->findChildren<CampoVerificato*>()) campo->ImpostaVerifica({});
  for (QLineEdit* campo : finestra->findChildren<QLineEdit*>())
    for (QObject* figlio : campo->children())
      if (auto* u = dynamic_cast<UscitaVerificata*>(figlio)) u->Ferma();
}

// ---------------------------------------------------------------------------
// ListaSpunte

ListaSpunte::ListaSpunte(const QString& nome, QWidget* genitore) : QListWidget(genitore) {
  setObjectName(nome);
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (mostrando_ || InRiempimento()) return;
    emit Cambiato(Maschera());
  });
}

void ListaSpunte::ImpostaVoci(const std::vector<std::string>& voci) {
  mostrando_ = true;
  clear();
  for (const std::string& v : voci) {
    auto* voce = new QListWidgetItem(QString::fromStdString(v), this);
    voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
    voce->setCheckState(Qt::Unchecked);
  }
  mostrando_ = false;
}

void ListaSpunte::MostraMaschera(uint32_t maschera, int quanti) {
  mostrando_ = true;
  for (int i = 0; i < std::min({quanti, count(), 32}); ++i)
    item(i)->setCheckState((maschera >> i) & 1u ? Qt::Checked : Qt::Unchecked);
  mostrando_ = false;
}

uint32_t ListaSpunte::Maschera() const {
  uint32_t m = 0;
  for (int i = 0; i < std::min(count(), 32); ++i)
    if (item(i)->checkState() == Qt::Checked) m |= 1u << i;
  return m;
}

void ListaSpunte::Spunta(int i, bool stato) {
  if (i < 0 || i >= count()) return;
  item(i)->setCheckState(stato ? Qt::Checked : Qt::Unchecked);
}

// ---------------------------------------------------------------------------
// EtichettaLampeggiante

namespace {
constexpr char ProprietaAvviso[] = "brelto_avviso_lampeggiante";
}  // namespace

std::vector<QLabel*> AvvisiMostrati(const QWidget* pagina) {
  std::vector<QLabel*> avvisi;
  for (QLabel* l : pagina->findChildren<QLabel*>())
    if (l->property(ProprietaAvviso).toBool() && l->isVisibleTo(pagina) && !l->text().isEmpty()) avvisi.push_back(l);
  return avvisi;
}

QLabel* EtichettaLampeggiante(const char* nome, QWidget* genitore) {
  auto* l = new QLabel(genitore);
  l->setObjectName(QString::fromLatin1(nome));
  l->setProperty(ProprietaAvviso, true);
  l->setStyleSheet(QStringLiteral("color: red"));
  auto* t = new Temporizzatore(l);
  QObject::connect(t, &Temporizzatore::timeout, l, [l] {
    const bool rosso = l->styleSheet() == QLatin1String("color: red");
    l->setStyleSheet(rosso ? QStringLiteral("color: transparent") : QStringLiteral("color: red"));
  });
  t->start(500);
  return l;
}

// ---------------------------------------------------------------------------
// CollegaEtichette

// The pages follow the rule of every other window of the program.
void CollegaEtichette(QWidget* pagina) { CollegaEtichetteCampi(pagina); }

void NominatoSoloDallaDidascalia(QWidget* controllo) {
  auto* riquadro = controllo ? qobject_cast<QGroupBox*>(controllo->parentWidget()) : nullptr;
  if (!riquadro || !riquadro->layout()) return;
  auto* supporto = new QWidget(riquadro);
  auto* fila = new QHBoxLayout(supporto);
  fila->setContentsMargins(0, 0, 0, 0);
  QLayoutItem* voce = riquadro->layout()->replaceWidget(controllo, supporto);
  if (!voce) {
    delete supporto;
    return;
  }
  delete voce;
  fila->addWidget(controllo);
}
