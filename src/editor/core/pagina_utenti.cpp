/*
 * Validates, stores and reports the users' card codes and builds the users' report row. A typed
 * card is trimmed, with blank becoming "0", and it must be all digits. It is cut to the field's
 * capacity, then compared with every other user's trimmed stored card before being written.
 * UtenteVuoto tells whether a user record carries any data. TestoVarchiReport splits the gate list
 * over two report lines.
 */
#include "editor/core/pagina_utenti.h"

#include <algorithm>
#include <cstring>

#include "editor/core/codici_mascherati.h"
#include "editor/core/regole_editor.h"
#include "model/cp1252.h"
#include "model/utilita.h"

namespace {

constexpr std::size_t CapacitaTessera = decltype(TUtente::tessera)::capacita;

// The stored card text without blanks, without a copy.
std::string_view TesseraMemorizzata(const TUtente& u) {
  // Every byte up to the space is trimmed, control characters included.
  std::string_view s(u.tessera.caratteri, u.tessera.size());
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

bool SoloCifre(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

int TesseraDuplicata(const TConfigurazione& c, int n, const std::string& id) {
  // The search uses the stored length. Empty and "0" mean no card, so any number of users may have
  // them.
  const std::string_view cercata = std::string_view(id).substr(0, CapacitaTessera);
  if (cercata.empty() || cercata == "0") return 0;
  for (int u = 1; u <= NumeroUtenti; ++u) {
    // The user's own record is skipped, so entering the same card again is not a duplicate.
    if (u == n) continue;
    if (TesseraMemorizzata(c.Utenti[static_cast<std::size_t>(u)]) == cercata) return u;
  }
  return 0;
}

std::string MessaggioTesseraDuplicata(int altro) { return "Tessera duplicata (" + std::to_string(altro) + ")!"; }

bool TesseraValida(const std::string& testo) { return testo.size() <= CapacitaTessera && SoloCifre(testo); }

std::string TesseraDigitata(const std::string& testo) {
  const std::string t = TogliSpazi(testo);
  // A blank entry becomes "0", which passes the digit check and clears the card.
  return t.empty() ? std::string("0") : t;
}

RisultatoTessera MemorizzaTessera(TConfigurazione& c, int n, const std::string& testo) {
  if (n < 1 || n > NumeroUtenti) return {EsitoTessera::Rifiutata};
  const std::string id = TesseraDigitata(testo);
  if (!SoloCifre(id)) return {EsitoTessera::Rifiutata};
  const std::string memorizzata = id.substr(0, CapacitaTessera);
  // A duplicate is refused without writing and reports the other user's number.
  if (const int altro = TesseraDuplicata(c, n, memorizzata)) return {EsitoTessera::Duplicata, altro};
  ImpostaTestoConfig(memorizzata, c.Utenti[static_cast<std::size_t>(n)].tessera);
  return {EsitoTessera::Memorizzata};
}

bool UtenteVuoto(const TConfigurazione& c, int u) {
  const TUtente& x = c.Utenti[static_cast<std::size_t>(u)];
  const std::string_view tessera(x.tessera.caratteri, x.tessera.size());
  const std::string_view pin(x.PIN.caratteri, x.PIN.size());
  // A user is empty when card and PIN are empty or "0", the program is 0 and no gate is set.
  return (tessera.empty() || tessera == "0") && (pin.empty() || pin == "0") && x.programma == 0 &&
         static_cast<uint32_t>(x.varchi) == 0;
}

std::pair<std::string, std::string> TestoVarchiReport(uint32_t varchi) {
  if (varchi == 0) return {TestoNessunVarco, {}};
  std::string primo, secondo;
  for (int i = 1; i <= 32; ++i) {
    if (!(varchi & (1u << (i - 1)))) continue;
    // Codes go to the first line while it is shorter than 60 characters, then to the second. So
    // the first line can pass 60 by one code; for example, 59 characters plus "-V12" make 63.
    std::string& t = primo.size() < 60 ? primo : secondo;
    if (!t.empty()) t += '-';
    t += 'V';
    t += std::to_string(i);
  }
  return {primo, secondo};
}

std::map<std::string, std::string> RigaUtente(const TConfigurazione& c, int u) {
  const TUtente& x = c.Utenti[static_cast<std::size_t>(u)];
  auto [v1, v2] = TestoVarchiReport(x.varchi);
  return {{"nome", std::to_string(u)},
          {"descrizione", Cp1252ToUtf8(x.descrizione.str())},
          {"prog", std::to_string(x.programma)},
          {"ID", Cp1252ToUtf8(x.tessera.str())},
          {"PIN", CodiceInChiaro(x.PIN.str(), u).empty() ? std::string() : std::string("******")},
          {"varchi1", v1},
          {"varchi2", v2}};
}

