#pragma once
// Windows of other parts of the editor that the table pages open. Each is
// connected by the window that provides it; while one is not connected the
// page's button does nothing (the allocation map answers "no sensor").

#include <cstdint>
#include <functional>

struct GanciPagine {
  // Shows the sensor allocation map modally; the sensor picked on it, or 0.
  std::function<int32_t()> sceltaAllocazione;
  // Usage lists of a sensor, an output and an area.
  std::function<void(int32_t sensore)> utilizzoSensore;
  std::function<void(int32_t uscita)> utilizzoUscita;
  std::function<void(int32_t area)> utilizzoArea;
};

GanciPagine& GanciEditor();

// The allocation map's pick (0 when nothing was picked or no map is connected).
int32_t SceltaAllocazione();
