/*
 * Builds the operator-password page's stored values and report rows. The description is trimmed,
 * then cut or padded to exactly 16 characters. The ticked area mask is limited to the installed
 * areas. RigaPassword combines these with the level list, hides the code as "******" and leaves
 * the area list empty for level 0.
 */
#include "editor/core/pagina_password.h"

#include <algorithm>

#include "editor/core/codici_mascherati.h"
#include "editor/core/regole_editor.h"
#include "model/cp1252.h"
#include "model/utilita.h"

std::string DescrizionePassword(const std::string& cp1252) {
  std::string t = TogliSpazi(cp1252).substr(0, 16);
  t.resize(16, ' ');
  return t;
}

// The 32 case returns early because shifting 1u by 32 is undefined. Example: numAree 3 and
// spuntate 0b1011 give 0b1011 & 0b0111 = 0b0011.
uint32_t MascheraAree(uint32_t spuntate, int numAree) {
  if (numAree >= 32) return spuntate;
  if (numAree <= 0) return 0;
  return spuntate & ((1u << numAree) - 1u);
}

std::string TestoAreeReport(uint32_t aree, int numAree) {
  std::string t;
  // Area i is bit i-1. For example, mask 0b10011 with numAree 5 gives "A1-A2-A5".
  for (int i = 1; i <= std::min(numAree, 32); ++i) {
    if (!(aree & (1u << (i - 1)))) continue;
    if (!t.empty()) t += '-';
    t += 'A';
    t += std::to_string(i);
  }
  return t.empty() ? std::string(TestoNessunaArea) : t;
}

std::map<std::string, std::string> RigaPassword(const TConfigurazione& c, int n, int numAree) {
  const TPassword& p = c.Password[static_cast<std::size_t>(n)];
  return {{"nome", std::to_string(n)},
          {"testo", CodiceInChiaro(p.codice.str(), n).empty() ? std::string() : std::string("******")},
          {"livello", VoceLista(LivelliPassword, p.livello)},
          {"descrizione", Cp1252ToUtf8(p.descrizione.str())},
          {"aree", p.livello == 0 ? std::string() : TestoAreeReport(p.aree, numAree)}};
}
