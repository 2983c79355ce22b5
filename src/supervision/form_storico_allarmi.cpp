/*
 * Runs the alarm history window. A menu click cancels any earlier reading, empties the model,
 * checks the log file in the configuration folder, and then starts a QThread. That thread fills a
 * shared Lettura with the rows. When it finishes, the handler passes the rows to the model only if
 * that Lettura is still the one held in lettura_. Annulla sets the shared cancel flag and drops
 * the window's reference, so an older thread ends on its own and its rows are ignored. The label
 * stato_ is visible only while a reading is current.
 */
#include "supervision/form_storico_allarmi.h"

#include <QCloseEvent>
#include <QLabel>
#include <QThread>
#include <QTreeView>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "main/accessibilita.h"
#include "main/finestre.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "supervision/modello_allarmi.h"

FormStoricoAllarmi::FormStoricoAllarmi(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormStoricoAllarmi"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // It shows the log file, read again each time it opens: closing stops at
  // most that reading, and writes nothing.
  ChiusaDaEsc(this);
  // A limit of 0 means no row limit, so the whole log fits in the list.
  modello_ = new ModelloAllarmi(0, this);
  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(0, 0, 0, 0);
  lista_ = CreaListaAllarmi(this, modello_, QStringLiteral("storico allarmi"));
  colonna->addWidget(lista_, 1);
  stato_ = new QLabel(QStringLiteral("Lettura del file storico allarmi in corso..."), this);
  stato_->setObjectName(QStringLiteral("L_lettura"));
  stato_->hide();
  colonna->addWidget(stato_);
  // Sets the first size: 481 pixels tall, and at least 640 wide.
  Dimensiona(true);
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale + " - Storico Allarmi"));
}

void FormStoricoAllarmi::Dimensiona(bool iniziale) {
  // 640 x 481, wider when the columns need it at the font in use.
  AdattaColonneAllarmi(lista_);
  // For example, columns that need 700 pixels give a width of 700; columns that need 500 still
  // give 640.
  const int larghezza = std::max(640, LarghezzaListaAllarmi(lista_));
  if (iniziale)
    resize(larghezza, 481);
  else if (width() < larghezza)
    resize(larghezza, height());
}

FormStoricoAllarmi::~FormStoricoAllarmi() { Annulla(); }

void FormStoricoAllarmi::Annulla() {
  // The thread holds its own shared_ptr to the same Lettura, so the flag stays valid after the
  // reset below; the flag reaches LeggiStoricoAllarmi as its cancel pointer.
  if (lettura_) lettura_->annulla = true;
  // After this, InLettura is false, and the finished handler of the old thread sees a different
  // pointer and returns.
  lettura_.reset();
  stato_->hide();
}

void FormStoricoAllarmi::AggiungiRigaStorico(const RigaAllarme& riga) { modello_->Aggiungi(riga); }

void FormStoricoAllarmi::StoricoAllarmi1Click() {
  const auto& g = G();
  // Cancelling before emptying the model keeps an older reading's rows from landing after the list
  // was cleared.
  Annulla();
  modello_->Svuota();
  const std::string file = g.CartellaConfigurazioni + "/" + g.FileStoricoAllarmi;
  std::error_code ec;
  // The error_code overload turns a filesystem error into "not found" instead of an exception. In
  // that case the window is neither shown nor filled.
  if (g.FileStoricoAllarmi.empty() || !std::filesystem::is_regular_file(file, ec)) {
    Prompt().Messaggio("File storico allarmi non trovato!");
    return;
  }
  // The lambda captures this shared_ptr by value, so the Lettura lives as long as the thread does,
  // even after Annulla or the window's destruction.
  auto lettura = std::make_shared<Lettura>();
  lettura_ = lettura;
  stato_->show();
  QThread* lavoro =
      QThread::create([lettura, file] { lettura->letto = LeggiStoricoAllarmi(file, lettura->righe, &lettura->annulla); });
  // The thread object deletes itself once it has finished; no pointer to it is kept.
  connect(lavoro, &QThread::finished, lavoro, &QObject::deleteLater);
  // With `this` as context, the handler runs in the window's thread and is dropped if the window
  // is destroyed first.
  connect(lavoro, &QThread::finished, this, [this, lettura] {
    if (lettura != lettura_) return;  // cancelled or replaced by a newer reading
    lettura_.reset();
    stato_->hide();
    if (!lettura->letto) {
      Prompt().Messaggio("File storico allarmi non trovato!");
    } else {
      modello_->Imposta(std::move(lettura->righe));
    }
    // Emitted only for the current reading, whether it succeeded or not.
    emit LetturaFinita();
  });
  lavoro->start();
  // The window comes forward at once, with the label showing, before the reading ends.
  PortaInPrimoPiano(this);
}

void FormStoricoAllarmi::showEvent(QShowEvent* evento) {
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale + " - Storico Allarmi"));
  // Only a show requested by the program fits the columns again; a window-system restore does not.
  if (!evento->spontaneous()) Dimensiona(false);
  AdattaFormSchermo(this);
  QWidget::showEvent(evento);
}

void FormStoricoAllarmi::closeEvent(QCloseEvent* evento) {
  // Closing cancels the reading; the log file is left as it is.
  Annulla();
  QWidget::closeEvent(evento);
}
