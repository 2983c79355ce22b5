/*
 * Keeps one heap Globali behind a function-local static; NuoviGlobali swaps in a fresh object.
 */
#include "model/globali.h"

namespace {
std::unique_ptr<Globali>& Istanza() {
  static std::unique_ptr<Globali> g = std::make_unique<Globali>();
  return g;
}
}  // namespace

Globali& G() { return *Istanza(); }

void NuoviGlobali() { Istanza() = std::make_unique<Globali>(); }
