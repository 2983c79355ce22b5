#pragma once
// Rules of the telephone backup and man-down pages.

#include <map>
#include <string>

#include "model/configurazione.h"

inline constexpr const char* TestoLunghezzaErrata = "Lunghezza errata!";

// True when a telephone number left by the user is too short (1 or 2 characters).
bool LunghezzaTelefonoErrata(const std::string& testo);
// The report row of telephone n (1..7; row 7 reads the options the same way).
std::map<std::string, std::string> RigaTelefono(const TConfigurazione& c, int n);

// "(mm:ss)" of a time in seconds.
std::string MinutiSecondi(uint32_t secondi);
// The report row of the man-down parameters: every field of the page.
std::map<std::string, std::string> RigaAntimalore(const TConfigurazione& c);
