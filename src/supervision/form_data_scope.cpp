/*
 * Builds the data scope window, which shows the frames sent and received on the panel link and can
 * record them to a log file. The tracing itself lives in traccia_: the link's traccia and
 * tracciaTesto hooks, installed here and cleared in the destructor, feed ScriviDataScope and
 * ScriviDataScopeTesto, while the buttons switch tracing on and off, clear it and start or stop a
 * recording. showEvent and hideEvent tell traccia_ whether the window can be seen. tagLog_ is 1
 * while a recording runs; RegistrazioneFerma returns this window and the main window's L_log to
 * the idle state.
 */
#include "supervision/form_data_scope.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>


#include "main/accessibilita.h"
#include "main/collegamento_qt.h"
#include "main/finestre.h"
#include "main/form_main.h"
#include "main/trasferimenti_qt.h"
#include "main/messaggi.h"
#include "protocollo/trasferimenti.h"
#include "model/globali.h"
#include "model/utilita.h"

FormDataScope::FormDataScope(FormMain& principale) : QWidget(&principale, Qt::Window), principale_(principale) {
  setObjectName(QStringLiteral("FormDataScope"));
  // Closed, it only stops showing the frames: tracing and a recording go on.
  ChiusaDaEsc(this);
  resize(900, 600);

  logDati_ = CreaLogDati(this);
  logDati_->setAccessibleName(QStringLiteral("dati trasmessi e ricevuti"));

  const PulsantiDataScope pulsanti = CreaPulsantiDataScope(this);
  bAzzera_ = pulsanti.azzera;
  bStartStop_ = pulsanti.startStop;
  bLog_ = pulsanti.log;
  cbTempo_ = pulsanti.tempo;
  lFile_ = new QLabel(this);
  lFile_->setObjectName(QStringLiteral("L_file"));
  lFile_->hide();
  // A long path is cut rather than widening the window past the screen.
  lFile_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(logDati_, 1);
  layout->addLayout(pulsanti.riga);
  layout->addWidget(lFile_);

  connect(bAzzera_, &QPushButton::clicked, this, [this] { B_AzzeraClick(); });
  connect(bStartStop_, &QPushButton::clicked, this, [this] { B_StartStopClick(); });
  connect(bLog_, &QPushButton::clicked, this, [this] { B_LogClick(); });
  // The checkbox's state goes straight to traccia_ on every toggle, with no copy kept in the
  // window.
  connect(cbTempo_, &QCheckBox::toggled, this, [this](bool attivo) { traccia_.ImpostaConTempo(attivo); });

  principale_.Collega(QStringLiteral("DataScope1"), [this] { DataScope1Click(); });
  if (CollegamentoQt* c = CollegamentoPannello()) {
    c->ganci.traccia = [this](std::string_view p, std::string_view t) { ScriviDataScope(p, t); };
    c->ganci.tracciaTesto = [this](std::string_view p, std::string_view t) { ScriviDataScopeTesto(p, t); };
  }
}

FormDataScope::~FormDataScope() {
  // Cleared so the link stops calling into a window being destroyed.
  if (CollegamentoQt* c = CollegamentoPannello()) {
    c->ganci.traccia = nullptr;
    c->ganci.tracciaTesto = nullptr;
  }
}

void FormDataScope::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  if (evento->spontaneous()) return;
  AdattaFormSchermo(this);
  lFile_->hide();
  setWindowTitle(QString::fromStdString(G().TitoloPrincipale + std::string(SuffissoTitoloDataScope)));
  // Only the program's own shows and hides change the trace's visibility; minimising and
  // restoring, which are spontaneous, leave it as it was.
  traccia_.ImpostaVisibile(true);
}

void FormDataScope::hideEvent(QHideEvent* evento) {
  QWidget::hideEvent(evento);
  if (evento->spontaneous()) return;
  traccia_.ImpostaVisibile(false);
}

void FormDataScope::DataScope1Click() { PortaInPrimoPiano(this); }

void FormDataScope::B_AzzeraClick() { traccia_.Azzera(); }

void FormDataScope::B_StartStopClick() {
  // Toggles tracing; the caption then names the action the next click performs.
  const bool attiva = !traccia_.Attiva();
  traccia_.ImpostaAttiva(attiva);
  bStartStop_->setText(attiva ? QStringLiteral("Stop") : QStringLiteral("Start"));
}

void FormDataScope::B_LogClick() {
  // tagLog_ 1 means a recording is running, so this click stops it; otherwise the click starts
  // one.
  if (tagLog_ == 1) {
    // The file name is taken before stopping, so the error message below can still name it.
    const std::string file = traccia_.FileRegistrazione();
    const bool completato = traccia_.ArrestaRegistrazione();
    RegistrazioneFerma();
    if (!completato) {
      principale_.MostraMessaggi();
      ScriviMessaggio("Errore in scrittura file di log: " + file, ColoreRosso);
      ScriviMessaggio("", ColoreBlu);
    }
    return;
  }
  const auto& g = G();
  const std::string proposto =
      PercorsoDati(g.PrefissoFileLog + TimbroNomeFile(OraLocaleAttuale()) + ".txt");
  const std::string nome =
      AvviaRegistrazioneFinestra(traccia_, bLog_, "Salva file Log", proposto, "Errore in creazione file di log: ");
  // An empty name leaves tagLog_ at 0 and both labels untouched.
  if (nome.empty()) return;
  // The main window's label shows only the file name, this window's label the whole path.
  principale_.L_log()->setText(QString::fromStdString("Log dati su: " + NomeSenzaCartella(nome)));
  lFile_->setText(QString::fromStdString("Log dati su: " + nome));
  principale_.L_log()->show();
  lFile_->show();
  tagLog_ = 1;
}

void FormDataScope::RegistrazioneFerma() {
  tagLog_ = 0;
  bLog_->setText(QStringLiteral("Avvia registrazione"));
  lFile_->hide();
  principale_.L_log()->hide();
}

// Ends the same way as a stop from the button, then shows the messages with an error naming the
// file.
void FormDataScope::RegistrazioneInterrotta(const std::string& file) {
  RegistrazioneFerma();
  principale_.MostraMessaggi();
  ScriviMessaggio("Errore in scrittura file di log: " + file + " - registrazione arrestata", ColoreRosso);
  ScriviMessaggio("", ColoreBlu);
}

std::vector<std::string> FormDataScope::Righe() const {
  std::vector<std::string> righe;
  const QString testo = logDati_->toPlainText();
  // An empty text gives no lines, where splitting it would give one empty line.
  if (testo.isEmpty()) return righe;
  // toStdString gives each line as UTF-8.
  for (const QString& r : testo.split(QLatin1Char('\n'))) righe.push_back(r.toStdString());
  return righe;
}

void FormDataScope::SvuotaRighe() { logDati_->clear(); }

void FormDataScope::AggiungiRighe(const std::vector<std::string>& righe) {
  QString testo;
  for (std::size_t i = 0; i < righe.size(); ++i) {
    if (i > 0) testo += QLatin1Char('\n');
    // Each string goes in as Latin-1, one byte per character, and the whole block is appended with
    // a single call.
    testo += QLatin1String(righe[i].data(), static_cast<qsizetype>(righe[i].size()));
  }
  logDati_->appendPlainText(testo);
}

MomentoTraccia FormDataScope::Adesso() {
  const QDateTime ora = QDateTime::currentDateTime();
  const QDate d = ora.date();
  const QTime t = ora.time();
  // Local time broken into day, month, year, hour, minute, second and millisecond, in that order.
  return {d.day(), d.month(), d.year(), t.hour(), t.minute(), t.second(), t.msec()};
}
