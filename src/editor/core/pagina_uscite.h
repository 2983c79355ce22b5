#pragma once
// Rules of the outputs page (table 2): the description of a physical output
// (central unit, concentrator board or wireless siren, read live from those
// tables), the associated outputs with their sixteen lamps, the exclusive
// choice of time program or area, the stores and the report row.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "model/configurazione.h"

namespace bit_uscita {
inline constexpr int NonSegnalare = 0, Resettabile = 1, StatoNC = 2, SegueEvento = 3, ResetFumi = 4, AreaIns = 5,
                     AreaDis = 6, Sirena = 7, Rilancio = 8;
}

// Board byte of a physical output on the central unit.
inline constexpr int SchedaCentrale = 255;

struct UscitaFisica {
  std::string testo;  // UTF-8
  bool rosso = false;  // red, else blue
  int posizione = 0;   // position on its board, 0 when none
  int scheda = 0;      // 0 none, 1..64 concentrator, 255 central unit
};

// Where physical output p is.
UscitaFisica DescrizioneUscitaFisica(const TConfigurazione& c, int p);

// What the page shows for output n.
struct VistaUscita {
  bool programmaAbilitato = true;  // E_uscita_programma
  bool areaAbilitata = true;       // E_uscita_area
  bool statoAreaAbilitato = false; // RB_usc_area
  int statoArea = -1;              // RB_usc_area item: 0 "stato ins", 1 "stato dis", -1 none
  bool durataAbilitata = true;     // E_uscita_durata
  std::string etichettaFisica;     // L_usc_fis
  std::string etichettaAssociate;  // L_usc_ass
  UscitaFisica fisica;             // L_desc_usc
  bool pannello2Visibile = false;  // Panel_UA2 (lamps 9-16)
  int massimoAssociate = 255;      // E_uscita_associate maximum
  int associate = 0;               // the value to show (lowered when above the maximum)
  bool associateAbbassate = false; // the stored value must be lowered to `associate`
  std::array<bool, 16> luciRosse{};  // Ass_1 .. Ass_16
};

VistaUscita CalcolaVistaUscita(const TConfigurazione& c, int n);

std::map<std::string, std::string> RigaReportUscite(const TConfigurazione& c, int n);

// Stores of output n of G() that do more than write their own field.
void ImpostaAreaUscita(int n, int area);               // with the area-state rule
void ImpostaStatoAreaUscita(int n, int voce);          // RB_usc_area: -1 none, 0 ins, 1 dis; false when refused
bool StatoAreaAmmesso(int n);                          // the output has an area
void ImpostaSegueEvento(int n, bool stato);            // checking zeroes `durata`
