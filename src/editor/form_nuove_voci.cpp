/*
 * Builds two modal dialogs: FormNuovaCentrale checks a typed name, asks where to save, writes a
 * new configuration record there and may open it in the main window; FormNuovaPassword takes a
 * code twice and accepts it only when ControllaNuovaPassword returns no error text. Both reset
 * their fields in FormShow, which showEvent runs only for shows the program asks for, so each
 * Mostra (a plain exec) starts empty. The helpers below give every button and field an object name
 * and a length limit. Every message goes through Prompt().
 */
#include "editor/form_nuove_voci.h"

#include <memory>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "editor/controlli_editor.h"
#include "editor/core/nuove_voci.h"
#include "editor/form_programmazione_centrali.h"
#include "main/collegamento_qt.h"
#include "main/finestre.h"
#include "main/form_main.h"
#include "model/globali.h"
#include "model/prompt.h"

namespace {

QPushButton* Pulsante(QWidget* genitore, const char* nome, const char* testo) {
  auto* b = new QPushButton(QString::fromUtf8(testo), genitore);
  b->setObjectName(QString::fromLatin1(nome));
  return b;
}

// "OK" (the default button) and "Annulla" (closes the dialog) in row `riga`; returns "OK".
QPushButton* PulsantiOkAnnulla(QDialog* dialogo, QGridLayout* griglia, int riga) {
  auto* fila = new QHBoxLayout();
  QPushButton* ok = Pulsante(dialogo, "Btn_ok", "OK");
  ok->setDefault(true);
  QPushButton* annulla = Pulsante(dialogo, "Btn_annulla", "Annulla");
  // The stretch comes first, so the two buttons sit at the right end of the row.
  fila->addStretch(1);
  fila->addWidget(ok);
  fila->addWidget(annulla);
  // The row spans both columns of the dialog's grid.
  griglia->addLayout(fila, riga, 0, 1, 2);
  QObject::connect(annulla, &QPushButton::clicked, dialogo, &QDialog::reject);
  // Only Annulla is wired here; each dialog connects OK to its own Btn_okClick.
  return ok;
}

QLineEdit* Campo(QWidget* genitore, const char* nome, int massimo) {
  auto* e = new QLineEdit(genitore);
  e->setObjectName(QString::fromLatin1(nome));
  // The limit is set before the width is fitted to it.
  e->setMaxLength(massimo);
  LarghezzaPerLunghezzaMassima(e);
  return e;
}

// A panel link is open (TCP/IP or serial).
bool CollegamentoAperto() {
  // Either global flag counts as an open link on its own; only when neither does is the link
  // object's TCP state asked, and no link object means closed.
  if (G().StatoProtocollo.CollegamentoAttivo == 1 || G().TipoConnessione != 0) return true;
  CollegamentoQt* c = CollegamentoPannello();
  return c && c->TcpConnesso();
}

}  // namespace

// ---------------------------------------------------------------------------
// New configuration

FormNuovaCentrale::FormNuovaCentrale(FormMain* principale) : QDialog(principale), principale_(principale) {
  setObjectName(QStringLiteral("FormNuovaCentrale"));
  setModal(true);
  auto* griglia = new QGridLayout(this);
  auto* lNome = new QLabel(QStringLiteral("Nome"), this);
  griglia->addWidget(lNome, 0, 0);
  eNome_ = Campo(this, "E_Nome", 40);
  griglia->addWidget(eNome_, 0, 1);
  auto* etichettaDescrizione = new QLabel(QStringLiteral("Descrizione"), this);
  griglia->addWidget(etichettaDescrizione, 1, 0);
  // The record's own rule and capacity: what is typed is what is stored.
  eDescrizione_ =
      new CampoTesto(QStringLiteral("E_descrizione"), decltype(TConfigurazione::descrizione)::capacita, this);
  // Its name for screen readers, and in the message lines about it.
  etichettaDescrizione->setBuddy(eDescrizione_);
  LarghezzaPerLunghezzaMassima(eDescrizione_, eDescrizione_->maxLength());
  griglia->addWidget(eDescrizione_, 1, 1);
  // The fields are named by their labels.
  lNome->setBuddy(eNome_);
  ok_ = PulsantiOkAnnulla(this, griglia, 2);
  connect(ok_, &QPushButton::clicked, this, [this] { Btn_okClick(); });
  // Without a main window, nothing opens the dialog but a direct call to Mostra.
  if (principale_) principale_->Collega(QStringLiteral("Nuova1"), [this] { Mostra(); });
}

void FormNuovaCentrale::FormShow() {
  AdattaFormSchermo(this);
  eNome_->clear();
  eDescrizione_->clear();
  // Each time it opens, the name is typed first.
  eNome_->setFocus();
  setWindowTitle(QStringLiteral("Configuratore KADO Vers. 5.40 - Generazione nuovo apparato"));
}

void FormNuovaCentrale::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // Spontaneous shows, such as a restore after minimizing, keep what was typed.
  if (!evento->spontaneous()) FormShow();
}

int FormNuovaCentrale::Mostra() { return exec(); }

void FormNuovaCentrale::Btn_okClick() {
  auto& g = G();
  const std::string nome = eNome_->text().toStdString();
  // Each refused check shows its message and returns with the dialog still open.
  if (!NomeNuovaCentraleValido(nome)) {
    Prompt().Messaggio(TestoNomeNonValido);
    return;
  }
  // The name is only the proposed file name: a folder in it would be
  // dropped without a word by the save dialog.
  if (NomeConCartella(nome)) {
    Prompt().Messaggio(TestoNomeConCartella);
    return;
  }
  const std::string scelto = Prompt().SalvaFile("Salva Nuova Centrale", g.CartellaConfigurazioni + "/" + nome + ".fc5",
                                                "File configurazione V5 (*.fc5)");
  // An empty path means the save dialog was cancelled: nothing is written.
  if (scelto.empty()) return;
  // Writing the new panel over the open configuration's file would replace
  // it behind the editor's back.
  const bool aperta = principale_ && principale_->AbilitazioneRichiesta(QStringLiteral("Programmazione1"));
  // When the main window does not ask for "Programmazione1" to be enabled, a clash with
  // NomeFileConfigurazione is not checked, because nothing is open.
  if (aperta && StessoFile(scelto, g.NomeFileConfigurazione)) {
    Prompt().Messaggio(TestoNuovaSuAperta);
    return;
  }
  nomeFile_ = scelto;
  // The main window's SB1_P1 line is cleared only while no panel link is open.
  if (principale_ && !CollegamentoAperto()) principale_->SB1_P1()->clear();
  auto record = std::make_unique<TConfigurazione>();
  if (!ScriviNuovaCentrale(nomeFile_, eDescrizione_->text().toStdString(), *record)) {
    Prompt().Messaggio(TestoErroreScritturaNuova + nomeFile_);
    return;
  }
  // The record is copied to ConfigurazioneAppoggio only after ScriviNuovaCentrale succeeded, so a
  // failed write leaves the global as it was.
  g.ConfigurazioneAppoggio = *record;
  // With a configuration already open, the new file is only written; that configuration stays the
  // one being edited.
  if (principale_ && !aperta) {
    g.NomeFileConfigurazione = nomeFile_;
    principale_->ApriFileCentrale(nomeFile_);
  }
  Prompt().Messaggio(TestoNuovaRiuscita);
  accept();
}

// ---------------------------------------------------------------------------
// New password

FormNuovaPassword::FormNuovaPassword(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("FormNuovaPassword"));
  setModal(true);
  setWindowTitle(QStringLiteral("Generazione nuova password"));
  auto* griglia = new QGridLayout(this);
  lIns_ = new QLabel(QStringLiteral("inserisci password"), this);
  lIns_->setObjectName(QStringLiteral("L_gp_ins"));
  lCnf_ = new QLabel(QStringLiteral("conferma password"), this);
  lCnf_->setObjectName(QStringLiteral("L_gp_cnf"));
  eTesto_ = Campo(this, "E_testo", 8);
  eConferma_ = Campo(this, "E_conferma", 8);
  for (QLineEdit* e : {eTesto_, eConferma_}) {
    e->setEchoMode(QLineEdit::Password);
    e->installEventFilter(this);
  }
  // The fields are named by their labels, whatever captions the caller gives them.
  lIns_->setBuddy(eTesto_);
  lCnf_->setBuddy(eConferma_);
  griglia->addWidget(lIns_, 0, 0);
  griglia->addWidget(eTesto_, 0, 1);
  griglia->addWidget(lCnf_, 1, 0);
  griglia->addWidget(eConferma_, 1, 1);
  ok_ = PulsantiOkAnnulla(this, griglia, 2);
  connect(ok_, &QPushButton::clicked, this, [this] { Btn_okClick(); });
  // "Tag" starts at 0 and then follows the mode set by ImpostaModo.
  setProperty("Tag", 0);
}

void FormNuovaPassword::ImpostaModo(int modo, int elemento) {
  modo_ = modo;
  elemento_ = elemento;
  setProperty("Tag", modo);
}

void FormNuovaPassword::FormShow() {
  AdattaFormSchermo(this);
  eTesto_->clear();
  eConferma_->clear();
  // OK stays disabled until a printable key is pressed in the confirmation field.
  ok_->setEnabled(false);
  // Clears the result of an earlier accept, so a new show never starts out accepted.
  setResult(0);
  // Each time it opens, the code is typed first.
  eTesto_->setFocus();
}

void FormNuovaPassword::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  if (!evento->spontaneous()) FormShow();
}

int FormNuovaPassword::Mostra() { return exec(); }

std::string FormNuovaPassword::Codice() const { return eTesto_->text().toStdString(); }

bool FormNuovaPassword::eventFilter(QObject* oggetto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress || (oggetto != eTesto_ && oggetto != eConferma_))
    return QDialog::eventFilter(oggetto, evento);
  auto* tasto = static_cast<QKeyEvent*>(evento);
  // Returning false lets Backspace and the keys below reach the field unchanged.
  if (tasto->key() == Qt::Key_Backspace) return false;
  const QString testo = tasto->text();
  if (testo.isEmpty() || !testo.at(0).isPrint()) return false;  // movement keys, Return, ...
  // OK is enabled before the digit test: both '7' and 'x' typed in E_conferma enable it.
  if (oggetto == eConferma_) ok_->setEnabled(true);
  const QChar c = testo.at(0);
  // A single digit is passed on (false); any other printable text is swallowed (true), so '7'
  // appears in the field and 'x' does not.
  return !(testo.size() == 1 && c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

int FormNuovaPassword::ElementoMostrato() const {
  // An element given to ImpostaModo wins over the editor's selector.
  if (elemento_ > 0) return elemento_;
  FormProgrammazioneCentrali* e = EditorCentrali();
  if (!e) return 0;
  // Selector 10 for PasswordOperatore, 18 for any other mode; with no editor or no selector the
  // element is 0.
  SpinEdit* s = e->Selettore(modo_ == PasswordOperatore ? 10 : 18);
  return s ? static_cast<int>(s->Valore()) : 0;
}

void FormNuovaPassword::Btn_okClick() {
  const std::string errore = ControllaNuovaPassword(modo_, eTesto_->text().toStdString(),
                                                    eConferma_->text().toStdString(), ElementoMostrato(),
                                                    G().Configurazione);
  if (errore.empty()) {
    accept();
    return;
  }
  Prompt().Messaggio(errore);
  // After a refusal the dialog goes back to its opening state, with both fields empty and OK
  // disabled, so the code is typed again from the start.
  eTesto_->clear();
  eConferma_->clear();
  ok_->setEnabled(false);
}
