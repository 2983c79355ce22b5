#include "main/trasferimenti_qt.h"

#include <QDateTime>
#include <QLocale>

#include "main/messaggi.h"

PiattaformaTrasferimentiQt::PiattaformaTrasferimentiQt(const std::string& fileIni, QObject* genitore)
    : QObject(genitore), login_(fileIni), ftp_(login_) {
  timer_.setInterval(200);
  connect(&timer_, &QTimer::timeout, this, [] { TimerSpacchettaBBTimer(); });
}

PiattaformaTrasferimentiQt::~PiattaformaTrasferimentiQt() {
  if (&PiattaformaDeiTrasferimenti() == this) ImpostaTrasferimenti(&VistaDeiTrasferimenti(), nullptr);
}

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
