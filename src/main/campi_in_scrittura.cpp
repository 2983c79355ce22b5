#include "main/campi_in_scrittura.h"

#include <algorithm>
#include <vector>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include "main/finestre.h"
#include "main/messaggi.h"
#include "main/schede_multiriga.h"
#include "model/prompt.h"

namespace {

std::vector<CampoInScrittura*>& Elenco() {
  static std::vector<CampoInScrittura*> elenco;
  return elenco;
}

constexpr char ProprietaDecide[] = "brelto_decide_i_campi";
// The refused text a field keeps, and what its mark replaced.
constexpr char ProprietaRifiutato[] = "brelto_testo_rifiutato";
constexpr char ProprietaSuggerimento[] = "brelto_suggerimento_prima";
constexpr char ProprietaDescrizione[] = "brelto_descrizione_prima";
constexpr char ProprietaSfondo[] = "brelto_sfondo_prima";
constexpr char ProprietaSegnoCollegato[] = "brelto_segno_collegato";
// The ground of a field that keeps a refused text.
constexpr uint32_t SfondoRifiutato = 0xC0C0FF;

// The page control whose tab `w` is, and the tab's index (-1 when it is none).
std::pair<const SchedeMultiriga*, int> SchedaDi(const QWidget* w) {
  const auto* pulsante = qobject_cast<const PulsanteScheda*>(w);
  if (!pulsante) return {nullptr, -1};
  for (const QObject* o = pulsante->parent(); o; o = o->parent())
    if (const auto* schede = qobject_cast<const SchedeMultiriga*>(o)) {
      for (int i = 0; i < schede->count(); ++i)
        if (schede->Pulsante(i) == pulsante) return {schede, i};
      return {schede, -1};
    }
  return {nullptr, -1};
}

// The line edit that shows a field's text.
QLineEdit* RigaDi(QWidget* campo) {
  if (auto* riga = qobject_cast<QLineEdit*>(campo)) return riga;
  return campo ? campo->findChild<QLineEdit*>() : nullptr;
}

bool Segnato(const QWidget* campo) { return campo->property(ProprietaRifiutato).isValid(); }

void TogliSegno(QWidget* campo) {
  if (!Segnato(campo)) return;
  campo->setProperty(ProprietaRifiutato, QVariant());
  QPalette p = campo->palette();
  p.setColor(QPalette::Base, campo->property(ProprietaSfondo).value<QColor>());
  campo->setPalette(p);
  campo->setToolTip(campo->property(ProprietaSuggerimento).toString());
  campo->setAccessibleDescription(campo->property(ProprietaDescrizione).toString());
}

// The window's own line, not one of a window it owns.
RigaAvvisi* RigaAvvisiDi(const QWidget* finestra) {
  if (!finestra) return nullptr;
  for (RigaAvvisi* r : finestra->findChildren<RigaAvvisi*>())
    if (r->window() == finestra) return r;
  return nullptr;
}

// What a window says to the user now, told to a screen reader as a
// notification: Orca and the other readers say a notification as it
// appears, wherever the keyboard is, and the keyboard stays there. The
// window's warning line is one; a line of the message list meant for the
// user now (SegnalaAllUtente) is told by one that shows nothing, in the
// window the user is in, as the message list is elsewhere.
class AvvisoAccessibile : public QAccessibleWidget {
 public:
  explicit AvvisoAccessibile(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      if (const auto* riga = qobject_cast<const QLabel*>(widget())) return riga->text();
    }
    return QAccessibleWidget::text(t);
  }
};

constexpr char NomeAnnuncio[] = "annuncio_lettore";

QAccessibleInterface* FabbricaAvvisi(const QString& classe, QObject* oggetto) {
  if (classe == QLatin1String("RigaAvvisi") ||
      (classe == QLatin1String("QWidget") && oggetto->objectName() == QLatin1String(NomeAnnuncio)))
    return new AvvisoAccessibile(static_cast<QWidget*>(oggetto));
  return nullptr;
}

void InstallaFabbricaAvvisi() {
  static const bool installata = (QAccessible::installFactory(&FabbricaAvvisi), true);
  (void)installata;
}

// The notification says its text (again) to a screen reader: it appears,
// or, shown already, appears anew.
void Notifica(QWidget* avviso) {
  if (!avviso->isVisible()) {
    avviso->show();
    return;
  }
  QAccessibleEvent evento(avviso, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&evento);
}

}  // namespace

CampoInScrittura::CampoInScrittura(QWidget* campo) : campo_(campo) { Elenco().push_back(this); }

CampoInScrittura::~CampoInScrittura() {
  auto& e = Elenco();
  e.erase(std::remove(e.begin(), e.end(), this), e.end());
}

QString CampoInScrittura::TestoRifiutato() const {
  if (!Segnato(campo_)) return {};
  const QLineEdit* riga = RigaDi(campo_);
  const QString testo = campo_->property(ProprietaRifiutato).toString();
  return riga && riga->text() == testo ? testo : QString();
}

void DecidiCampiInScrittura(const QWidget* dove, SeRifiutato seRifiutato) {
  const SenzaPrompt senzaPrompt;
  // A window's line says what this decision finds: each field that keeps a
  // refused text says it again.
  if (!dove && seRifiutato == SeRifiutato::Tieni)
    for (QWidget* finestra : QApplication::topLevelWidgets())
      if (RigaAvvisi* r = RigaAvvisiDi(finestra)) r->Pulisci();
  // A decision may refresh a page, and so make or drop fields: each field
  // still in the list is asked once.
  const std::vector<CampoInScrittura*> campi = Elenco();
  for (CampoInScrittura* c : campi) {
    const auto& e = Elenco();
    if (std::find(e.begin(), e.end(), c) == e.end()) continue;
    if (dove && c->Widget() != dove && !dove->isAncestorOf(c->Widget())) continue;
    c->Decidi(seRifiutato);
  }
}

bool SegnaTestoRifiutato(QWidget* campo, const QString& testo, const QString& riga) {
  QLineEdit* linea = RigaDi(campo);
  if (!campo || !linea) return false;
  if (Segnato(campo) && campo->property(ProprietaRifiutato).toString() == testo) return false;
  if (!Segnato(campo)) {
    campo->setProperty(ProprietaSfondo, campo->palette().color(QPalette::Base));
    campo->setProperty(ProprietaSuggerimento, campo->toolTip());
    campo->setProperty(ProprietaDescrizione, campo->accessibleDescription());
  }
  campo->setProperty(ProprietaRifiutato, testo);
  QPalette p = campo->palette();
  p.setColor(QPalette::Base, ColoreQt(SfondoRifiutato));
  campo->setPalette(p);
  campo->setToolTip(riga);
  campo->setAccessibleDescription(riga);
  if (!campo->property(ProprietaSegnoCollegato).toBool()) {
    campo->setProperty(ProprietaSegnoCollegato, true);
    QObject::connect(linea, &QLineEdit::textChanged, campo, [campo](const QString& t) {
      if (Segnato(campo) && t != campo->property(ProprietaRifiutato).toString()) TogliSegno(campo);
    });
  }
  return true;
}

std::vector<CampoInScrittura*> CampiConTestoRifiutato(const QWidget* dove) {
  std::vector<CampoInScrittura*> campi;
  for (CampoInScrittura* c : Elenco())
    if ((!dove || c->Widget() == dove || dove->isAncestorOf(c->Widget())) && !c->TestoRifiutato().isEmpty())
      campi.push_back(c);
  return campi;
}

std::string DescriviCampiRifiutati(const QWidget* dove) {
  std::string testo;
  for (const CampoInScrittura* c : CampiConTestoRifiutato(dove)) {
    if (!testo.empty()) testo += '\n';
    testo += "Campo \"" + NomeDelCampo(c->Widget()).toStdString() + "\" (finestra \"" +
             c->Widget()->window()->windowTitle().toStdString() + "\"): valore scritto \"" +
             c->TestoRifiutato().toStdString() + "\" non accettato, non viene salvato";
  }
  return testo;
}

bool TornaAlCampoRifiutato(const QWidget* dove) {
  const std::vector<CampoInScrittura*> campi = CampiConTestoRifiutato(dove);
  if (campi.empty()) return false;
  QWidget* campo = campi.front()->Widget();
  QWidget* finestra = campo->window();
  if (!finestra->isVisible()) finestra->show();
  // Every page it lies in, outermost first, turned to it.
  std::vector<SchedeMultiriga*> schede;
  for (QWidget* p = campo->parentWidget(); p; p = p->parentWidget())
    if (auto* s = qobject_cast<SchedeMultiriga*>(p)) schede.insert(schede.begin(), s);
  for (SchedeMultiriga* s : schede)
    for (int i = 0; i < s->count(); ++i)
      if (s->widget(i) && s->widget(i)->isAncestorOf(campo) && s->currentIndex() != i) s->setCurrentIndex(i);
  finestra->raise();
  finestra->activateWindow();
  campo->setFocus(Qt::OtherFocusReason);
  return true;
}

bool LasciaChiudere(QWidget* finestra, const std::function<void(SeRifiutato)>& decidi,
                    const std::function<bool(const std::string&)>& chiedi) {
  decidi(SeRifiutato::Tieni);
  const std::string rifiutati = DescriviCampiRifiutati(finestra);
  if (rifiutati.empty()) return true;
  if (!chiedi(rifiutati)) {
    TornaAlCampoRifiutato(finestra);
    return false;
  }
  decidi(SeRifiutato::Scarta);
  return true;
}

void DiciPaginaFerma(const QWidget* campo) {
  AvvisaDoveELUtente(campo, "La pagina non cambia: il campo \"" + NomeDelCampo(campo).toStdString() +
                                "\" tiene il fuoco finché non è corretto");
}

RigaAvvisi::RigaAvvisi(QWidget* genitore) : QLabel(genitore) {
  InstallaFabbricaAvvisi();
  setObjectName(QStringLiteral("L_avvisi"));
  setWordWrap(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ColoreQt(ColoreRosso));
  setPalette(p);
  hide();
}

void RigaAvvisi::Avvisa(const QString& testo) {
  // One line, as every name is read: what is said is appended.
  setText(text().isEmpty() ? testo : text() + QStringLiteral("; ") + testo);
  Notifica(this);
}

void RigaAvvisi::Pulisci() {
  clear();
  hide();
}

void AvvisaDoveELUtente(const QWidget* campo, const std::string& riga) {
  const QWidget* dove = QApplication::activeWindow();
  if (!dove && campo) dove = campo->window();
  if (RigaAvvisi* r = RigaAvvisiDi(dove)) {
    r->Avvisa(QString::fromStdString(riga));
    ScriviMessaggio(riga, ColoreRosso);
    ScriviMessaggio("", ColoreBlu);
    return;
  }
  SegnalaAllUtente(riga);
}

void AnnunciaAllUtente(const QString& testo) {
  QWidget* finestra = QApplication::activeWindow();
  if (!finestra || testo.isEmpty()) return;
  // A list that has the keyboard and makes the line its current one says
  // it already.
  if (const auto* vista = qobject_cast<const QAbstractItemView*>(QApplication::focusWidget());
      vista && vista->window() == finestra && vista->currentIndex().data().toString() == testo)
    return;
  InstallaFabbricaAvvisi();
  // A widget of a pixel that draws nothing and takes no click: it is there
  // for screen readers alone, its text its name.
  auto* annuncio = finestra->findChild<QWidget*>(QLatin1String(NomeAnnuncio), Qt::FindDirectChildrenOnly);
  if (!annuncio) {
    annuncio = new QWidget(finestra);
    annuncio->setObjectName(QLatin1String(NomeAnnuncio));
    annuncio->setAttribute(Qt::WA_TransparentForMouseEvents);
    annuncio->setGeometry(0, 0, 1, 1);
    annuncio->hide();
  }
  annuncio->setAccessibleName(testo);
  Notifica(annuncio);
}

void SegnaComandoCheDecide(QWidget* comando) { comando->setProperty(ProprietaDecide, true); }

bool ComandoCheDecide(const QWidget* comando) { return comando && comando->property(ProprietaDecide).toBool(); }

bool LasciatoACheDecide(const QWidget* campo, const QWidget* verso) {
  if (!verso || !campo) return false;
  if (ComandoCheDecide(verso) && verso->window() == campo->window()) return true;
  const auto [schede, indice] = SchedaDi(verso);
  return schede && indice >= 0 && indice != schede->currentIndex() && schede->isAncestorOf(campo);
}
