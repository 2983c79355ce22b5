/*
 * Setters that write an editor field of the configuration and flag the configuration as modified
 * only when the value changes; each setter then always calls the optional grid-row refresh. The
 * file also holds the element counts that depend on the firmware version, and the per-table counts
 * built on them.
 */
#include "model/campi.h"

#include "model/globali.h"

namespace {
void Aggiorna() {
  auto& g = G();
  // The callback may be unset. The setters still store the value and set the modified flag.
  if (g.AggiornaRigaGriglia) g.AggiornaRigaGriglia();
}
}  // namespace

void ImpostaByteConfig(int32_t valore, uint8_t& campo) {
  if (valore != static_cast<int32_t>(campo)) {
    campo = static_cast<uint8_t>(valore);
    G().DatiModificati = 1;
  }
  Aggiorna();
}

void ImpostaByteConfig(int32_t valore, int8_t& campo) {
  if (valore != static_cast<int32_t>(campo)) {
    campo = static_cast<int8_t>(static_cast<uint8_t>(valore));
    G().DatiModificati = 1;
  }
  Aggiorna();
}

void ImpostaWordConfig(int32_t valore, U16& campo) {
  if (valore != static_cast<int32_t>(static_cast<uint16_t>(campo))) {
    campo = static_cast<uint16_t>(valore);
    G().DatiModificati = 1;
  }
  Aggiorna();
}

void ImpostaDWordConfig(uint32_t valore, U32& campo) {
  if (valore != static_cast<uint32_t>(campo)) {
    campo = valore;
    G().DatiModificati = 1;
  }
  Aggiorna();
}

void ImpostaNumeriElementi(uint32_t versione) {
  auto& g = G();
  // Example: version 101 gives 16 areas, 16 clocks, 32 holidays and 16 holiday periods; version
  // 100 gives 16, 16, 16 and 1.
  g.NumAree = versione >= 102 ? 32 : 16;
  g.NumOrologi = versione >= 102 ? 32 : 16;
  g.NumFeste = versione >= 101 ? 32 : 16;
  g.NumFerie = versione >= 101 ? 16 : 1;
}

int32_t DimensioneTabella(int32_t tabella) {
  const auto& g = G();
  switch (tabella) {
    case 1: return 512;
    case 2: return 256;
    case 3: return 64;
    // Tables 4, 5, 7 and 8 read the counts that ImpostaNumeriElementi last set, so they reflect
    // the last version passed to it.
    case 4: return g.NumAree;
    case 5: return g.NumOrologi;
    case 7: return g.NumFeste;
    case 8: return g.NumFerie;
    case 10: return 16;
    case 11: return 32;
    case 12: return 256;
    case 13: return 1000;
    case 14: return 256;
    case 15: return 7;
    case 16: return 3;
    case 17: return 32;
    case 18: return 6000;
    case 19: return 32;
    default: return 0;
  }
}
