#pragma once
// The program's own date and time format record, filled at start-up from the
// user's locale and then given the program's fixed separators and formats.
// Format letters: d day, m month, Y/y year, H/h hour, n minute (m after an
// hour), s second.

#include <string>

struct TFormatoDataOra {
  std::string Locale;                          // the user's locale, for everything not set below
  char SeparatoreData = '/';
  char SeparatoreOra = ':';
  std::string FormatoDataBreve = "dd/mm/YYYY";
  std::string FormatoOraLunga = "HH.mm.ss";
};

TFormatoDataOra& FormatoDataOra();
// Start-up step: the user's locale, then the fixed values above.
void ImpostaFormatoDataOra();
