#pragma once
// A simulated clock for the test benches: Avanza() runs the bench's next
// event (Passo) in time order until the limit; nothing waits for real time.

#include <cstdint>
#include <functional>

class OrologioSimulato {
 public:
  virtual ~OrologioSimulato() = default;

  // Runs every event due within `ms` and leaves the clock at the limit.
  void Avanza(int64_t ms) {
    const int64_t limite = ora_ + ms;
    while (Passo(limite)) {
    }
    ora_ = limite;
  }
  // Runs events until `condizione` holds or `massimo_ms` pass; true when it holds.
  bool AvanzaFinche(const std::function<bool()>& condizione, int64_t massimo_ms) {
    const int64_t limite = ora_ + massimo_ms;
    if (condizione()) return true;
    while (Passo(limite)) {
      if (condizione()) return true;
    }
    ora_ = limite;
    return condizione();
  }
  int64_t Ora() const { return ora_; }

 protected:
  // Runs the earliest event due no later than `limite` and moves the clock to
  // it; false when there is none.
  virtual bool Passo(int64_t limite) = 0;
  int64_t ora_ = 0;
};
