/*
 * Keeps one process-wide installed clock in a function-local static, and each Temporizzatore picks
 * it up when it is constructed. With a clock, start, stop and expiry go through the clock's Arma
 * and Disarma and come back through Scade. Without one, a QBasicTimer delivers timerEvent. The
 * clock tracks its timers in timer_ so that its destructor can detach them. Scaduto is the common
 * expiry path for both cases.
 */
#include "main/orologio_finestre.h"

#include <QPointer>
#include <QTimer>
#include <QTimerEvent>

namespace {

OrologioFinestre*& Installato() {
  static OrologioFinestre* orologio = nullptr;
  return orologio;
}

}  // namespace

void ImpostaOrologioFinestre(OrologioFinestre* orologio) { Installato() = orologio; }
OrologioFinestre* OrologioDelleFinestre() { return Installato(); }

// With orologio_ null, a detached timer's destructor leaves the gone clock alone. staccato_ keeps
// start from falling back to the real-time timer.
OrologioFinestre::~OrologioFinestre() {
  for (Temporizzatore* t : timer_) {
    t->orologio_ = nullptr;
    t->staccato_ = true;
    t->attivo_ = false;
  }
}

void OrologioFinestre::Scade(Temporizzatore& t) { t.Scaduto(); }

// The clock is read only here, so installing another clock later does not move this timer.
Temporizzatore::Temporizzatore(QObject* genitore) : QObject(genitore), orologio_(Installato()) {
  if (orologio_) orologio_->timer_.insert(this);
}

Temporizzatore::~Temporizzatore() {
  if (!orologio_) return;
  // The timer is disarmed before it leaves timer_, so the clock drops any pending arming of a
  // pointer that is about to dangle.
  if (attivo_) orologio_->Disarma(*this);
  orologio_->timer_.erase(this);
}

void Temporizzatore::start() {
  if (staccato_) return;
  attivo_ = true;
  if (orologio_)
    orologio_->Arma(*this, intervallo_);
  else
    reale_.start(intervallo_, tipo_, this);
}

void Temporizzatore::start(int millisecondi) {
  intervallo_ = millisecondi;
  start();
}

void Temporizzatore::stop() {
  if (!attivo_) return;
  attivo_ = false;
  if (orologio_)
    orologio_->Disarma(*this);
  else
    reale_.stop();
}

void Temporizzatore::setInterval(int millisecondi) {
  intervallo_ = millisecondi;
  if (attivo_) start();
}

// With no clock installed this defers to QTimer::singleShot. Otherwise the single-shot timer is a
// child of contesto, so it is destroyed along with it and the action never runs. It deletes itself
// once it fires.
void Temporizzatore::singleShot(int millisecondi, QObject* contesto, std::function<void()> azione) {
  if (!Installato()) {
    QTimer::singleShot(millisecondi, contesto, std::move(azione));
    return;
  }
  auto* t = new Temporizzatore(contesto);
  t->setSingleShot(true);
  connect(t, &Temporizzatore::timeout, t, [t, azione = std::move(azione)] {
    t->deleteLater();
    azione();
  });
  t->start(millisecondi);
}

void Temporizzatore::timerEvent(QTimerEvent* evento) {
  // Timer ids other than reale_'s, such as those from QObject::startTimer, go to the base class.
  if (evento->timerId() != reale_.timerId()) {
    QObject::timerEvent(evento);
    return;
  }
  Scaduto();
}

void Temporizzatore::Scaduto() {
  if (!attivo_) return;
  // A single shot is over before its slots run; a repeating timer is due
  // again one interval on (a slot may still stop it or start it again).
  if (singolo_)
    stop();
  else if (orologio_)
    orologio_->Arma(*this, intervallo_);
  emit timeout();
}
