#pragma once
// Month lists and the day limit beside them, shared by the time programs,
// holidays, vacations and daylight-saving pages. The year of the current date
// is passed in, so the February rule can be checked for any year.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Which pages' rule for the day field beside a month list.
enum class RegolaGiorno {
  ProgrammiOrari,  // time programs and daylight saving: month 0 gives 0; February 28 only on a month change
  Calendario,      // holidays and vacations: month 0 leaves the limit as it was; February 28 also when shown
};

// The maximum of the day field for `mese` in year `anno`; nothing when the
// limit is to be left as it was. `cambioMese`: the user chose the month (as
// opposed to an element being shown). A month above 12 (from a file or the
// panel) gives 31.
std::optional<int64_t> LimiteGiorno(RegolaGiorno regola, int64_t mese, int anno, bool cambioMese);

// Name of a stored month as its list shows it; empty when it is not 0..12.
std::string NomeMese(int64_t mese);

// The year of the computer's current date; tests replace the source.
int AnnoCorrente();
void ImpostaFonteAnno(std::function<int()> fonte);
