/*
 * Gives the limit of the day field beside a month list, the month's name from the shared list, and
 * the current year. The year comes from the system clock unless a source set through
 * ImpostaFonteAnno replaces it.
 */
#include "editor/core/calendario_editor.h"

#include <chrono>

#include "editor/core/liste_editor.h"
#include "editor/core/regole_editor.h"
#include "model/costanti.h"

namespace {
// Function-local static holding the replaceable year source; it stays empty until ImpostaFonteAnno
// sets it.
std::function<int()>& FonteAnno() {
  static std::function<int()> fonte;
  return fonte;
}
}  // namespace

std::optional<int64_t> LimiteGiorno(RegolaGiorno regola, int64_t mese, int anno, bool cambioMese) {
  // Negative months also give 31.
  if (mese < 0 || mese > 12) return 31;
  if (mese == 0) {
    if (regola == RegolaGiorno::Calendario) return std::nullopt;
    return 0;
  }
  int64_t massimo = GiorniMese[static_cast<std::size_t>(mese)];
  // A leap year is checked only by divisibility by 4.
  const bool febbraioCorto = mese == 2 && anno % 4 != 0;
  if (febbraioCorto && (cambioMese || regola == RegolaGiorno::Calendario)) massimo = 28;
  return massimo;
}

std::string NomeMese(int64_t mese) { return VoceLista(MesiLista, mese); }

int AnnoCorrente() {
  if (FonteAnno()) return FonteAnno()();
  const auto oggi = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day{oggi}.year());
}

void ImpostaFonteAnno(std::function<int()> fonte) { FonteAnno() = std::move(fonte); }
