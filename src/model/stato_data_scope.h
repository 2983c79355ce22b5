#pragma once
// State of the console's data scope (the panel ports relayed by the board):
// the concentrator filter, the field-bus unmasking state and the window's
// display options. One instance lives in the console's shared state.

#include <cstdint>

struct StatoDataScope {
  // ---- Concentrator filter (CB_concentratori) ----
  int IndiceConcentratore = 0;           // item of CB_concentratori: 0 "Tutti", 1..32
  bool FiltroConcentratore = false;      // a concentrator is chosen
  int ConcentratoreFiltroDataScope = 0;  // its bus address (number - 1) while chosen
  int TipoConcentratoreFiltro = 0;       // its board type; 0 when none is chosen

  // ---- Field-bus unmasking ----
  uint8_t ContatoreTrameBus = 0;
  uint16_t ValoreSincronismoBus = 0;
  uint16_t SemeBus = 0;
  uint16_t MascheraBus = 0;

  // ---- Display options ----
  bool Visualizzazione = true;      // B_StartStop shows "Stop"
  bool RegistrazioneTempo = false;  // CB_tempo
  bool SoloDati = false;            // CB_solo_dati
};
