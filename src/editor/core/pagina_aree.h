#pragma once
// Rules of the areas page (table 4): the items of its output and sensor
// lists, the limits and unit texts by firmware version, the disarm-time
// label, which panels the flags and the disarmer function show, the delay
// colours, the stores that touch more than one field, and the report row.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/globali.h"

// Flag bits of TArea.flags.
inline constexpr int BitAreaNonSegnalare = 0;
inline constexpr int BitAreaH24 = 1;
inline constexpr int BitAreaAbilTlx = 2;
inline constexpr int BitAreaCicalPre = 3;
inline constexpr int BitAreaForzaInsProgr = 4;
inline constexpr int BitAreaInsAll = 5;

// The seven output lists: "0 - Non associata", then "o - " + description
// (or "* nessuna descrizione *") for o = 1..256. UTF-8.
std::vector<std::string> VociUsciteArea(const Globali& g);
// The two sensor lists: "0 - Non associato", then "s - " + description for s = 1..512.
std::vector<std::string> VociSensoriArea(const Globali& g);

struct LimitiAree {
  int64_t aree;              // E_area_nome 1..aree
  int64_t programmi;         // E_area_programma 0..programmi
  int64_t tConfDisins;       // E_area_t_conf_disins 0..
  int64_t tDisins;           // E_area_t_disins 0..
  std::string unitaTDisins;  // the unit label under "t. disins."
  bool insAllVisibile;       // CB_area_insall
  bool forzaVisibile;        // CB_area_forza_ins_progr (when bit 5 is clear)
};
LimitiAree LimitiAreePer(uint32_t versione, const Globali& g);

// L_tdis_hms for a disarm time t: minutes below version 233 "(hh:mm:00)",
// seconds from 233 "(hh:mm:ss)".
std::string EtichettaTempoDisinserimento(uint32_t t, uint32_t versione);
// The time panel shows for functions 0 and 2 only.
bool PannelloTempoVisibile(uint32_t funzione);
// Text colour of a typed delay: red above the threshold (45 s entry, 60 s exit), else black.
uint32_t ColoreRitardoIngresso(int64_t secondi);
uint32_t ColoreRitardoUscita(int64_t secondi);

// E_area_funz_disins: stores the function; functions 1 and 3 also zero the time.
void ImpostaFunzioneDisinseritore(TArea& area, int funzione);
// CB_area_insall: bit 5; setting it also clears bit 4.
void ImpostaInserimentoConAllarmi(TArea& area, bool stato);

// The area n, or nullptr outside 1..32.
TArea* AreaN(Globali& g, int n);

std::map<std::string, std::string> RigaReportAree(int n);
