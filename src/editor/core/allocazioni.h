#pragma once
// How the allocation grid shows who takes each of the 512 sensor numbers
// (the map itself: model/allocazione_sensori.h).

#include <cstdint>
#include <string>

#include "model/allocazione_sensori.h"
#include "model/configurazione.h"
#include "model/stato_strumenti.h"

inline constexpr int ColonneAllocazione = 16;
inline constexpr int RigheAllocazione = (512 + ColonneAllocazione - 1) / ColonneAllocazione;

// One cell of the allocation grid; colours are Windows values 0x00BBGGRR.
struct CellaAllocazione {
  int32_t sensore = 0;
  std::string testo;  // empty beyond 512
  uint32_t sfondo = 0;
  uint32_t colore_testo = 0;
  bool doppio = false;  // red: the number is claimed a second time
};

// What a screen reader says of a red cell, which the eye tells by its colour.
inline constexpr const char* DescrizioneSensoreDoppio = "occupato due volte";

// Sensor number of grid cell (column, row).
inline int32_t SensoreCella(int colonna, int riga) { return riga * ColonneAllocazione + colonna + 1; }
CellaAllocazione CellaGrigliaAllocazione(int colonna, int riga, const MappaAllocazioneT& mappa,
                                         const TConfigurazione& c);
// Hint of a sensor: "Sensore " + s + " - " + description (Windows-1252 as stored).
std::string HintSensoreAllocazione(int32_t s, const TConfigurazione& c);
