#pragma once
// Rules of the telephone backup and man-down pages.

#include <array>
#include <map>
#include <string>
#include <vector>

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

// ---- Auxiliary outputs and test groups ----

// The eleven auxiliary outputs in their order on screen: field, control name,
// caption and report parameter.
struct VoceAusiliaria {
  U16 TAusiliari::*campo;
  const char* controllo;
  const char* didascalia;
  const char* parametro;
};
extern const std::array<VoceAusiliaria, 11> VociAusiliari;

// The items of an output list: "Non associata", then "o   - description"
// (the number padded to 4, "* nessuna descrizione *" when it has none).
std::vector<std::string> ListaUscite(const TConfigurazione& c);
// The report row of the auxiliary outputs: the text each list shows.
std::map<std::string, std::string> RigaAusiliari(const TConfigurazione& c);
// The report row of test group n.
std::map<std::string, std::string> RigaGruppoTest(const TConfigurazione& c, int n);
