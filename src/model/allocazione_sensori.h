#pragma once
// Who takes each of the 512 sensor numbers: the panel's own board, the
// concentrators, radio sensors, sensors relaying an output and the block of
// the foreign system. The editor's allocation page shows the map; the
// console's radio association computes it before the page is shown.

#include <cstdint>
#include <cstdlib>

#include "model/configurazione.h"
#include "model/stato_strumenti.h"

// Owners above the 64 concentrators.
inline constexpr int ProprietarioAlieno = 65;
inline constexpr int ProprietarioRadio = 66;
inline constexpr int ProprietarioRilancio = 67;
inline constexpr int ProprietarioAssociato = 68;
inline constexpr int ProprietarioRilancioDoppio = 69;
inline constexpr int ProprietarioAssociatoDoppio = 70;

// Fills the map from the record.
void CalcolaAllocazioni(const TConfigurazione& c, MappaAllocazioneT& mappa);
// The same on the open configuration, into the shared map.
void CalcolaAllocazioni();

// Parity of an entry; a number claimed twice (negative) counts by its size.
inline int32_t ParitaAllocazione(int32_t v) { return std::abs(v) % 2; }
