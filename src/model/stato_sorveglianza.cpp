/*
 * Clears every live state array and measure to zero, leaving the last element event fields and the
 * decimal separator as they are.
 */
#include "model/stato_sorveglianza.h"

void StatoSorveglianza::AzzeraStati() {
  StatiSensori.fill(0);
  MisureSensori.fill(0.0f);
  StatiUscite.fill(0);
  StatiConcentratori.fill(0);
  StatiTerminali.fill(0);
  StatiAree.fill(0);
  StatiProgrammiOrari.fill(0);
  StatiOrologi.fill(0);
  ValoriTimer.fill(0);
  StatiRegistri.fill(0);
}
