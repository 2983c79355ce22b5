/*
 * Qt side of the transfers. The progress window reads the shared ControlloTrasferimento every 200
 * ms. TrasferimentoInSottofondo runs one blocking step at a time on a QThread and hands its
 * boolean result back on its own thread. The platform gives its FTP and TFTP clients that same
 * control, so Cancel reaches them. The view forwards each hook to its std::function only when that
 * function is set.
 */
#include "main/trasferimenti_qt.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLocale>
#include <QVBoxLayout>
#include <memory>

#include "main/messaggi.h"

// Example: fatti 121500, totale 270000 gives 12150000/270000 = 45, so "121500 di 270000 byte
// (45%)". A count at or above the total shows 100%, and a total of zero or less gives the bare
// count.
std::string TestoAvanzamento(int64_t fatti, int64_t totale) {
  if (totale <= 0) return std::to_string(fatti) + " byte";
  const int64_t percento = fatti >= totale ? 100 : fatti * 100 / totale;
  return std::to_string(fatti) + " di " + std::to_string(totale) + " byte (" + std::to_string(percento) + "%)";
}

// ---- Progress window ----

FormTrasferimento::FormTrasferimento(ControlloTrasferimento& controllo)
    : controllo_(controllo),
      fase_(new QLabel(this)),
      byte_(new QLabel(this)),
      barra_(new QProgressBar(this)),
      annulla_(new QPushButton(QStringLiteral("Annulla"), this)) {
  setObjectName(QStringLiteral("FormTrasferimento"));
  setWindowTitle(QStringLiteral("Trasferimento file"));
  // Never what keeps the program running once the main window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  fase_->setObjectName(QStringLiteral("LFase"));
  byte_->setObjectName(QStringLiteral("LByte"));
  barra_->setObjectName(QStringLiteral("BarraAvanzamento"));
  annulla_->setObjectName(QStringLiteral("BAnnulla"));
  auto* colonna = new QVBoxLayout(this);
  colonna->addWidget(fase_);
  colonna->addWidget(byte_);
  colonna->addWidget(barra_);
  colonna->addWidget(annulla_, 0, Qt::AlignRight);
  setMinimumWidth(360);
  connect(annulla_, &QPushButton::clicked, this, [this] {
    controllo_.Annulla();
    annulla_->setEnabled(false);
    fase_->setText(QStringLiteral("annullamento in corso..."));
  });
  timer_.setInterval(200);
  connect(&timer_, &Temporizzatore::timeout, this, &FormTrasferimento::Aggiorna);
}

// A new transfer re-enables Cancel. After a cancel the button stays disabled, so later phases do
// not overwrite "annullamento in corso...".
void FormTrasferimento::Mostra(const QString& fase, bool inizio) {
  if (inizio) annulla_->setEnabled(true);
  if (annulla_->isEnabled()) fase_->setText(fase);
  Aggiorna();
  timer_.start();
  show();
  raise();
}

void FormTrasferimento::Nascondi() {
  timer_.stop();
  hide();
}

void FormTrasferimento::Aggiorna() {
  const int64_t fatti = controllo_.Fatti();
  const int64_t totale = controllo_.Totale();
  byte_->setText(QString::fromStdString(TestoAvanzamento(fatti, totale)));
  // The percentage is the label's own, capped at 100.
  if (totale > 0) {
    barra_->setRange(0, 100);
    barra_->setValue(static_cast<int>(fatti >= totale ? 100 : fatti * 100 / totale));
  } else {
    barra_->setRange(0, 0);  // size not known: a busy bar
  }
}

void FormTrasferimento::closeEvent(QCloseEvent* evento) {
  // Closing becomes a Cancel click only while the button is enabled and the window shown.
  if (annulla_->isEnabled() && isVisible()) annulla_->click();
  evento->ignore();  // it goes away when the transfer has ended
}

// ---- Worker ----

TrasferimentoInSottofondo::TrasferimentoInSottofondo(QObject* genitore)
    : QObject(genitore), finestra_(controllo_) {}

TrasferimentoInSottofondo::~TrasferimentoInSottofondo() { Ferma(); }

void TrasferimentoInSottofondo::InSottofondo(std::function<bool()> lavoro, std::function<void(bool)> fatto) {
  if (thread_) {  // one step at a time: a second one fails at once
    fatto(false);
    return;
  }
  // The worker lambda writes the result and the finished handler reads it; an exception in the
  // step counts as false.
  auto esito = std::make_shared<bool>(false);
  thread_ = QThread::create([lavoro = std::move(lavoro), esito] {
    try {
      *esito = lavoro();
    } catch (...) {
      *esito = false;
    }
  });
  QThread* thread = thread_;
  // thread_ is cleared before fatto runs, so fatto may start the next step.
  connect(thread, &QThread::finished, this, [this, thread, esito, fatto = std::move(fatto)] {
    thread->deleteLater();
    thread_ = nullptr;
    try {
      fatto(*esito);
    } catch (...) {
      // The operations report their own errors; nothing may escape into the event loop.
    }
  });
  thread->start();
}

void TrasferimentoInSottofondo::MostraAvanzamento(const std::string& testo, bool inizio) {
  if (inizio) controllo_.Inizia();
  finestra_.Mostra(QString::fromStdString(testo), inizio);
}

void TrasferimentoInSottofondo::NascondiAvanzamento() { finestra_.Nascondi(); }

void TrasferimentoInSottofondo::Ferma() {
  finestra_.Nascondi();
  if (!thread_) return;
  // Cancel comes first so that a client polling the control returns. The disconnect keeps fatto
  // from ever running, then the thread is waited for and deleted.
  controllo_.Annulla();
  disconnect(thread_, nullptr, this, nullptr);
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
}

void LoginDallaFinestra::LoginRifiutato() {
  // On contesto_'s own thread the refusal is passed on directly; from any other thread it is
  // queued there.
  if (QThread::currentThread() == contesto_.thread()) {
    login_.LoginRifiutato();
    return;
  }
  // Reaches the window's thread before the step's result does.
  QMetaObject::invokeMethod(&contesto_, [l = &login_] { l->LoginRifiutato(); }, Qt::QueuedConnection);
}

// ---- Platform ----

PiattaformaTrasferimentiQt::PiattaformaTrasferimentiQt(const std::string& fileIni, QObject* genitore)
    : QObject(genitore), login_(fileIni), loginDallaFinestra_(login_, *this), ftp_(loginDallaFinestra_) {
  timer_.setInterval(200);
  // Each tick calls the free function TimerSpacchettaBBTimer; AbilitaTimerSpacchettaBB starts and
  // stops the timer.
  connect(&timer_, &Temporizzatore::timeout, this, [] { TimerSpacchettaBBTimer(); });
  // Both clients share the worker's control, so Cancel and Ferma reach a running FTP or TFTP step.
  ftp_.ImpostaControllo(&sottofondo_.Controllo());
  tftp_.ImpostaControllo(&sottofondo_.Controllo());
}

PiattaformaTrasferimentiQt::~PiattaformaTrasferimentiQt() {
  // The worker uses the clients below: it ends first.
  sottofondo_.Ferma();
  // The global is cleared only while this object is still the registered platform, and the current
  // view is kept.
  if (&PiattaformaDeiTrasferimenti() == this) ImpostaTrasferimenti(&VistaDeiTrasferimenti(), nullptr);
}

// Milliseconds become seconds, e.g. 1500 ms gives 1.5.
double PiattaformaTrasferimentiQt::Adesso() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

DataOraLocale PiattaformaTrasferimentiQt::OraLocale() { return OraLocaleAttuale(); }

DataOraLocale OraLocaleAttuale() {
  const QDateTime ora = QDateTime::currentDateTime();
  const QDate d = ora.date();
  const QTime t = ora.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

char PiattaformaTrasferimentiQt::SeparatoreDecimale() {
  const QString punto = QLocale().decimalPoint();
  // A separator longer than one character, or one that is not ASCII, does not fit in a char, so
  // '.' is used instead.
  if (punto.size() == 1 && punto.at(0).unicode() < 128) return static_cast<char>(punto.at(0).unicode());
  return '.';
}

void PiattaformaTrasferimentiQt::AbilitaTimerSpacchettaBB(bool abilitato) {
  if (abilitato)
    timer_.start();
  else
    timer_.stop();
}

void VistaTrasferimentiQt::Scrivi(const std::string& testo, uint32_t coloreWindows) {
  ScriviMessaggio(testo, coloreWindows);
}
void VistaTrasferimentiQt::MostraPannelloMessaggi() {
  if (mostraPannelloMessaggi) mostraPannelloMessaggi();
}
void VistaTrasferimentiQt::PreparaFinestraBlackBox() {
  if (preparaFinestraBlackBox) preparaFinestraBlackBox();
}
void VistaTrasferimentiQt::AggiungiRigaBlackBox(const std::string& riga) {
  if (aggiungiRigaBlackBox) aggiungiRigaBlackBox(riga);
}
void VistaTrasferimentiQt::MostraFileBlackBox(const std::string& testo) {
  if (mostraFileBlackBox) mostraFileBlackBox(testo);
}
void VistaTrasferimentiQt::MostraDifferenze(const std::vector<std::string>& righe) {
  if (mostraDifferenze) mostraDifferenze(righe);
}
void VistaTrasferimentiQt::ConfigurazioneCambiata() {
  if (configurazioneCambiata) configurazioneCambiata();
}
void VistaTrasferimentiQt::ChiudiCollegamento() {
  if (chiudiCollegamento) chiudiCollegamento();
}
