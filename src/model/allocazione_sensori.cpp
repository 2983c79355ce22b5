/*
 * Builds the sensor allocation map in passes: the first 16 numbers, then radio sensors, then the
 * numbers that relay outputs and their associates, then concentrator blocks and the foreign block.
 * Each entry holds twice its owner plus a parity. A block landing on a number that is already
 * taken turns that entry negative, and a relay or associate landing on a taken number gets a
 * doubled owner. Each pass sees what the earlier passes wrote, so the order of the passes decides
 * which claims count as overlaps.
 */
#include "model/allocazione_sensori.h"

#include "model/costanti.h"
#include "model/globali.h"

namespace {

constexpr uint16_t FlagSensoreRadio = 1u << 7;
constexpr uint16_t FlagUscitaRilancio = 1u << 8;

// Marks a block of sensors for one owner. The parity alternates with the
// block just before, so that neighbouring blocks get different colours.
void MarcaBlocco(MappaAllocazioneT& m, int32_t primo, int32_t quanti, int32_t proprietario, int32_t& parita) {
  // A block with no start or no inputs leaves both the map and the running parity unchanged. An
  // unknown concentrator type gives 0 inputs, so it is one such block.
  if (primo < 1 || quanti < 1 || primo > 512) return;
  // Example: the board's numbers hold 2, which has parity 0, so a block starting at 17 takes
  // parity 1 and its entries become 2*k+1.
  if (primo > 1) parita = 1 - ParitaAllocazione(m[static_cast<size_t>(primo - 1)]);
  for (int32_t s = primo; s <= primo + quanti - 1 && s <= 512; ++s) {
    int32_t& e = m[static_cast<size_t>(s)];
    e = e != 0 ? -(2 * proprietario + parita) : 2 * proprietario + parita;
  }
}

}  // namespace

void CalcolaAllocazioni(const TConfigurazione& c, MappaAllocazioneT& m) {
  m.fill(0);
  for (int s = 1; s <= 16; ++s) m[static_cast<size_t>(s)] = 2;

  for (int s = 17; s <= 512; ++s)
    if (c.Sensori[static_cast<size_t>(s)].flags & FlagSensoreRadio) m[static_cast<size_t>(s)] = 2 * ProprietarioRadio;

  for (int o = 1; o <= 256; ++o) {
    const TUscita& u = c.Uscite[static_cast<size_t>(o)];
    const int32_t s = u.uscita_fisica;
    if (!(u.flags & FlagUscitaRilancio) || s < 17 || s > 512) continue;
    int32_t& e = m[static_cast<size_t>(s)];
    e = e > 0 ? 2 * ProprietarioRilancioDoppio : 2 * ProprietarioRilancio;
    for (int32_t k = 1; k <= u.associate && s + k <= 512; ++k) {
      int32_t& a = m[static_cast<size_t>(s + k)];
      a = a > 0 ? 2 * ProprietarioAssociatoDoppio : 2 * ProprietarioAssociato;
    }
  }

  int32_t parita = 0;
  for (int k = 1; k <= 64; ++k) {
    const TConcentratore& r = c.Concentratori[static_cast<size_t>(k)];
    const int32_t ingressi = r.tipo < IngressiPerTipo.size() ? IngressiPerTipo[r.tipo] : 0;
    MarcaBlocco(m, r.primosensore, ingressi, k, parita);
  }

  if (c.tipo_alieno != 0 && c.offset_alieno != 0 && c.numero_alieno != 0)
    MarcaBlocco(m, c.offset_alieno, c.numero_alieno, ProprietarioAlieno, parita);
}

void CalcolaAllocazioni() { CalcolaAllocazioni(G().Configurazione, G().StrumentiEditor.Allocazione.MappaAllocazione); }
