#pragma once
// Shared between the window's thread and the worker that runs a blocking
// step of a file transfer: the worker reports how many bytes have moved, the
// window reads them and may ask the worker to stop. Every member is safe to
// use from both threads.

#include <atomic>
#include <cstdint>

class ControlloTrasferimento {
 public:
  // A new transfer: nothing moved, not cancelled.
  void Inizia() {
    annullato_ = false;
    Avanza(0, 0);
  }
  void Annulla() { annullato_ = true; }
  bool Annullato() const { return annullato_; }

  // fatti bytes of totale (0: size not known) have moved.
  void Avanza(int64_t fatti, int64_t totale) {
    fatti_ = fatti;
    totale_ = totale;
  }
  int64_t Fatti() const { return fatti_; }
  int64_t Totale() const { return totale_; }

 private:
  std::atomic<bool> annullato_{false};
  std::atomic<int64_t> fatti_{0};
  std::atomic<int64_t> totale_{0};
};
