#pragma once
// Rules of the gates page: the reader lists, the exit-reader group and the report row.

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "model/configurazione.h"

inline constexpr int NumeroVarchi = 32;
inline constexpr std::array<std::string_view, 2> LettoriEntrataVarco = {"Wiegand 26", "Wiegand 37"};
inline constexpr std::array<std::string_view, 4> LettoriUscitaVarco = {"Wiegand 26", "Wiegand 34", "Wiegand 44",
                                                                       "Magnetico"};

// True when a gate panel with two gates (concentrator type 3) serves gate n.
bool LettoreUscitaVisibile(const TConfigurazione& c, int n);

// The report row of gate n (the areas are not printed).
std::map<std::string, std::string> RigaVarco(const TConfigurazione& c, int n);
