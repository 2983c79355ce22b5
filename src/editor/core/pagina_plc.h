#pragma once
// Rules of the PLC timers (table 12) and PLC registers (table 14) pages: the
// report rows. Their fields are stored by the toolkit's setters directly.

#include <map>
#include <string>

#include "model/configurazione.h"

// Longest duration of a PLC timer, seconds.
inline constexpr int DurataMassimaTimerPLC = 3000;

std::map<std::string, std::string> RigaReportTimerPLC(const TConfigurazione& c, int n);
std::map<std::string, std::string> RigaReportRegistriPLC(const TConfigurazione& c, int n);
