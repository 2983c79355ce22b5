#pragma once
// Who takes each of the 512 sensor numbers: the panel's own board, the
// concentrators, radio sensors, sensors relaying an output and the block of
// the foreign system; and how the allocation grid shows it.

#include <cstdint>
#include <string>

#include "model/stato_strumenti.h"
#include "model/configurazione.h"

inline constexpr int ColonneAllocazione = 16;
inline constexpr int RigheAllocazione = (512 + ColonneAllocazione - 1) / ColonneAllocazione;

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

// One cell of the allocation grid; colours are Windows values 0x00BBGGRR.
struct CellaAllocazione {
  int32_t sensore = 0;
  std::string testo;  // empty beyond 512
  uint32_t sfondo = 0;
  uint32_t colore_testo = 0;
};

// Sensor number of grid cell (column, row).
inline int32_t SensoreCella(int colonna, int riga) { return riga * ColonneAllocazione + colonna + 1; }
CellaAllocazione CellaGrigliaAllocazione(int colonna, int riga, const MappaAllocazioneT& mappa,
                                         const TConfigurazione& c);
// Hint of a sensor: "Sensore " + s + " - " + description (Windows-1252 as stored).
std::string HintSensoreAllocazione(int32_t s, const TConfigurazione& c);
