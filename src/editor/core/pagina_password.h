#pragma once
// Rules of the operator passwords page: levels, description, areas, report row.

#include <array>
#include <map>
#include <string>

#include "editor/core/liste_editor.h"
#include "model/configurazione.h"

inline constexpr int NumeroPassword = 16;
inline constexpr const char* TestoNessunaArea = "Nessuna area abilitata";

// The description as stored: blanks trimmed, then padded to 16 (Windows-1252 in, out).
std::string DescrizionePassword(const std::string& cp1252);

// The area mask of the ticked items, only the first `numAree` bits kept.
uint32_t MascheraAree(uint32_t spuntate, int numAree);

// "A1-A2-A5" of the set areas below numAree, "Nessuna area abilitata" when none.
std::string TestoAreeReport(uint32_t aree, int numAree);

// The report row of password n (the code never printed: "******" when set).
std::map<std::string, std::string> RigaPassword(const TConfigurazione& c, int n, int numAree);
