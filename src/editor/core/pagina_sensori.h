#pragma once
// Rules of the sensors page (table 1): what each control shows for a sensor,
// the wireless panel, the stores that do more than write one field, the list
// of test groups and the report row. Texts are UTF-8 unless named cp1252.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/configurazione.h"

// Bits of TSensore.flags that the page sets (bits 8-15 are never changed).
namespace bit_sensore {
inline constexpr int NonSegnalare = 0, Escluso = 1, NonEscludibile = 2, Causa = 3, RitIngresso = 4,
                     RitUscita = 5, OnOff = 6, RF = 7;
}

// Kinds of a wireless sensor: the high nibble of tipo_RF.
inline constexpr uint8_t TipoRFSensore = 0xC, TipoRFContatto = 0xD, TipoRFTelecomando = 0x2;

// The class of a remote control: its area is always 0.
inline constexpr int ClasseTelecomando = 6;
// The sensor whose description the page does not let the user edit.
inline constexpr int SensoreDescrizioneFissa = 6;

struct PannelloRF {
  bool visibile = false;          // Panel_RF, CB_sens_RF ticked
  int tipo = -1;                  // 0xC, 0xD, 0x2 or -1 (no radio selected)
  bool vitaVisibile = false;      // CB_vita_RF
  bool vitaSpuntata = false;
  bool areaTelecomandoVisibile = false;  // L_area_t_RF, SE_sensore_area_t_RF
  int areaTelecomando = 0;
};

PannelloRF CalcolaPannelloRF(const TSensore& s);

// tipo_RF after choosing a kind: the low nibble kept, the high one replaced.
uint8_t TipoRFScelto(uint8_t tipoRF, uint8_t tipo);

// Items of the test-group lists of the sensors and outputs pages.
std::vector<std::string> VociGruppoTest(const TConfigurazione& c);

// Report row of sensor n.
std::map<std::string, std::string> RigaReportSensori(const TConfigurazione& c, int n);

// Stores of the page that touch more than their own field (sensor n of G()).
void ImpostaClasseSensore(int n, int classe);
void ImpostaTipoRFSensore(int n, uint8_t tipo);
