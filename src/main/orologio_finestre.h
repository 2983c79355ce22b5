#pragma once
// The clock of the windows' timers. The shell and the windows make their
// timers as Temporizzatore, which offers the calls of QTimer they use under
// the same names. By default a timer runs on real time. A test may install a
// clock of its own (ImpostaOrologioFinestre) before it makes the windows:
// every timer made while that clock is installed runs on it, and falls due
// only when the test moves the clock's time, whatever the machine's speed.

#include <functional>
#include <unordered_set>

#include <QBasicTimer>
#include <QObject>

class Temporizzatore;

class OrologioFinestre {
 public:
  OrologioFinestre() = default;
  OrologioFinestre(const OrologioFinestre&) = delete;
  OrologioFinestre& operator=(const OrologioFinestre&) = delete;
  // The timers still made on this clock stop for good: they never fall due again.
  virtual ~OrologioFinestre();

  // `t` falls due `millisecondi` from now; an earlier arming is replaced.
  virtual void Arma(Temporizzatore& t, int millisecondi) = 0;
  // `t` is no longer due (stopped, or about to be destroyed).
  virtual void Disarma(Temporizzatore& t) = 0;

 protected:
  // For the clock: `t`, armed on it, falls due now.
  static void Scade(Temporizzatore& t);

 private:
  friend class Temporizzatore;
  std::unordered_set<Temporizzatore*> timer_;
};

// The clock of the timers made from now on; null: real time.
void ImpostaOrologioFinestre(OrologioFinestre* orologio);
OrologioFinestre* OrologioDelleFinestre();

class Temporizzatore : public QObject {
  Q_OBJECT
 public:
  // On the clock installed now (real time when none is).
  explicit Temporizzatore(QObject* genitore = nullptr);
  ~Temporizzatore() override;

  // Started, or started again, with its interval (or with `millisecondi`, which becomes its interval).
  void start();
  void start(int millisecondi);
  void stop();
  bool isActive() const { return attivo_; }
  int interval() const { return intervallo_; }
  // A running timer starts again with the new interval.
  void setInterval(int millisecondi);
  bool isSingleShot() const { return singolo_; }
  void setSingleShot(bool singolo) { singolo_ = singolo; }
  Qt::TimerType timerType() const { return tipo_; }
  void setTimerType(Qt::TimerType tipo) { tipo_ = tipo; }

  // Runs `azione` once after `millisecondi`, on the clock installed now,
  // unless `contesto` is gone by then.
  static void singleShot(int millisecondi, QObject* contesto, std::function<void()> azione);

 signals:
  void timeout();

 protected:
  void timerEvent(QTimerEvent* evento) override;

 private:
  friend class OrologioFinestre;
  void Scaduto();

  OrologioFinestre* orologio_;  // null: real time
  bool staccato_ = false;       // its clock is gone: it never runs again
  QBasicTimer reale_;
  bool attivo_ = false;
  bool singolo_ = false;
  int intervallo_ = 0;
  Qt::TimerType tipo_ = Qt::CoarseTimer;
};
