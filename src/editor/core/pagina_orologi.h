#pragma once
// Rules of the clocks page (table 5): the slot grids by firmware version
// (24 hours x 6 ten-minute slots below 310, two grids of 12 hours x 12
// five-minute slots from 310), which hour and slot a grid column is, the
// period text, the slot edits of a click or a drag, and the report row.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/globali.h"

inline constexpr int ColonneOrologio = 144;

struct GrigliaOrologio {
  const char* griglia;    // SG_orologio, SG_orol_1, SG_orol_2
  const char* pannello;   // Panel_orologio, ...
  const char* etichetta;  // Label_periodo_orologio, ...
  int primaOra;           // hour of column 0
  int slotPerOra;         // 6 or 12
  int minutiSlot;         // 10 or 5
};
inline constexpr GrigliaOrologio GrigliaDieciMinuti{"SG_orologio", "Panel_orologio", "Label_periodo_orologio", 0, 6, 10};
inline constexpr GrigliaOrologio GrigliaCinqueMinuti1{"SG_orol_1", "Panel_orol_1", "Label_periodo_orol_1", 0, 12, 5};
inline constexpr GrigliaOrologio GrigliaCinqueMinuti2{"SG_orol_2", "Panel_orol_2", "Label_periodo_orol_2", 12, 12, 5};

// True when the version uses the two five-minute grids.
bool OrologioCinqueMinuti(uint32_t versione);

struct SlotOrologio {
  int ora;   // 0..23
  int slot;  // bit of the hour's word
};
// The hour and slot of a column; nothing outside 0..143.
std::optional<SlotOrologio> SlotDiColonna(const GrigliaOrologio& g, int colonna);

// "Ore: hh:m1 .. hh:m2" of a column; empty outside the grid.
std::string TestoPeriodo(const GrigliaOrologio& g, int colonna);

enum class AzioneSlot { Imposta, Cancella, Inverti };
// The drag's action by the modifier keys: Shift sets, else Ctrl clears, else toggles.
AzioneSlot AzioneTrascinamento(bool shift, bool ctrl);

// The clock n, or nullptr outside 1..32.
TOrologio* OrologioN(Globali& g, int n);
// Whether slot s of hour h is on (false for a slot beyond the word).
bool SlotAcceso(const TOrologio& o, int ora, int slot);
// Applies the action to a slot: DatiModificati set and the grid row refreshed
// when the word changes (a toggle always changes it).
void ModificaSlot(TOrologio& o, int ora, int slot, AzioneSlot azione);

// Report row of clock n: "nome" and "00".."23", six "x"/"o" for bits 0..5.
std::map<std::string, std::string> RigaReportOrologi(int n, const Globali& g);
