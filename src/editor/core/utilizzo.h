#pragma once
// Where a sensor, an output or an area is referred to elsewhere in the
// configuration, as the lines of the memo window. Descriptions are the
// stored Windows-1252 texts; the window converts them.

#include <cstdint>
#include <string>
#include <vector>

#include "model/configurazione.h"

struct ListaUtilizzo {
  std::string titolo;
  std::vector<std::string> righe;  // the end line included
};

inline constexpr const char* FineListaUtilizzo = "*-*-*-*  Fine lista utilizzo  *-*-*-*";

// numAree: the usable areas of the panel's firmware.
ListaUtilizzo UtilizzoSensore(const TConfigurazione& c, int32_t n, int32_t numAree);
ListaUtilizzo UtilizzoUscita(const TConfigurazione& c, int32_t n, int32_t numAree);
ListaUtilizzo UtilizzoArea(const TConfigurazione& c, int32_t a);
