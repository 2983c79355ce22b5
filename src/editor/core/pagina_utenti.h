#pragma once
// Rules of the access-control users page: the card number and its duplicate
// check, the card handed over by the service console, the empty user and the
// users report, which lists only the users that are set.

#include <map>
#include <string>
#include <utility>

#include "model/configurazione.h"

inline constexpr int NumeroUtenti = 6000;
inline constexpr const char* TestoNessunVarco = "Nessun varco abilitato";

// The user (other than n) whose stored card number is `id` (as stored, cut
// to the field), 0 when none; "0" (no card) is never a duplicate.
int TesseraDuplicata(const TConfigurazione& c, int n, const std::string& id);

// The message for a console card that is not a card number.
inline constexpr const char* TestoTesseraNonValida = "Numero tessera non valido!";

// "Tessera duplicata (u)!": names the other holder, never the number itself.
std::string MessaggioTesseraDuplicata(int altro);

// A card number the page may store: digits only, not empty, at most the
// card field's capacity (a masked cell or a damaged console reply is refused).
bool TesseraValida(const std::string& testo);

// The card text the edit shows for a typed text: "0" when it is blank.
std::string TesseraDigitata(const std::string& testo);

enum class EsitoTessera { Memorizzata, Duplicata, Rifiutata };
struct RisultatoTessera {
  EsitoTessera esito;
  int altro = 0;  // the other holder on a duplicate
};
// Stores a typed card number for user n (blank = "0", cut to 16 digits):
// refused when it is not digits, nothing stored on a duplicate.
RisultatoTessera MemorizzaTessera(TConfigurazione& c, int n, const std::string& testo);

// A user counts as empty with no card ("" or "0"), no PIN ("" or "0" as
// stored), no time program and no gate; description and flags do not count.
// The users report prints only the others.
bool UtenteVuoto(const TConfigurazione& c, int u);

// The gates texts of the report: "V1-V2-..." split once the first reaches 60 characters.
std::pair<std::string, std::string> TestoVarchiReport(uint32_t varchi);

// The report row of user u (no code in clear: a set PIN prints "******").
std::map<std::string, std::string> RigaUtente(const TConfigurazione& c, int u);
