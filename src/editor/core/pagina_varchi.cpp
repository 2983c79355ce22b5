/*
 * Builds the gates page's answers from the configuration: whether gate n's exit reader is shown,
 * found by scanning every concentrator, and gate n's report row as a map from report parameter to
 * text. Flag bits become "Si" or "No", and reader codes become the captions of their lists.
 */
#include "editor/core/pagina_varchi.h"

#include "editor/core/regole_editor.h"
#include "model/cp1252.h"

namespace {
constexpr uint8_t TipoVarcoDoppio = 3;
// Bit `bit` of the flags as "Si" when set, "No" when clear; bits 0, 1 and 2 feed the NC, entry PIN
// and exit PIN columns.
std::string SiNo(uint32_t flags, int bit) { return (flags >> bit) & 1u ? "Si" : "No"; }
}  // namespace

bool LettoreUscitaVisibile(const TConfigurazione& c, int n) {
  for (std::size_t k = 1; k <= decltype(c.Concentratori)::capacita; ++k) {
    const TConcentratore& x = c.Concentratori[k];
    // Either of the panel's two gate slots may name gate n, and the first match ends the scan.
    if (x.tipo == TipoVarcoDoppio && (x.varco_1 == n || x.varco_2 == n)) return true;
  }
  return false;
}

std::map<std::string, std::string> RigaVarco(const TConfigurazione& c, int n) {
  const TVarco& v = c.Varchi[static_cast<std::size_t>(n)];
  const uint32_t f = v.flags;
  // A reader code outside its list gives an empty cell, because VoceLista checks the index.
  return {{"nome", std::to_string(n)},
          {"descrizione", Cp1252ToUtf8(v.descrizione.str())},
          {"aut_acc", std::to_string(v.programma)},
          {"t_serr", std::to_string(static_cast<uint16_t>(v.t_serratura))},
          {"t_contr", std::to_string(static_cast<uint16_t>(v.t_apertura))},
          {"NC", SiNo(f, 0)},
          {"entrata_1", std::to_string(static_cast<uint16_t>(v.uscita_entrata_1))},
          {"entrata_2", std::to_string(static_cast<uint16_t>(v.uscita_entrata_2))},
          {"uscita_1", std::to_string(static_cast<uint16_t>(v.uscita_uscita_1))},
          {"uscita_2", std::to_string(static_cast<uint16_t>(v.uscita_uscita_2))},
          {"lettore_e", VoceLista(LettoriEntrataVarco, v.lettore_entrata)},
          {"PIN_e", SiNo(f, 1)},
          {"tPINe", std::to_string(v.t_PIN_entrata)},
          {"tentativi_e", std::to_string(v.tentativi_PIN_entrata)},
          {"lettore_u", VoceLista(LettoriUscitaVarco, v.lettore_uscita)},
          {"PIN_u", SiNo(f, 2)},
          {"tPINu", std::to_string(v.t_PIN_uscita)},
          {"tentativi_u", std::to_string(v.tentativi_PIN_uscita)}};
}
