#pragma once
// How the panel's events look: one constant table per element kind, each row
// pairing an event code with its look while the event is active ("set") and
// after it ended ("clear"). The alarm list, the alarm log and the states page
// share them. Row 0 of every table is the fallback look "??????" on grey.
// Colours are Windows colour values 0x00BBGGRR; texts are Windows-1252.

#include <cstdint>
#include <span>
#include <string_view>

struct TAspettoEvento {
  uint32_t codice;        // panel event code that selects the row (0 in row 0)
  uint32_t sfondoSet;     // background while the event is active
  uint32_t sfondoClear;   // background after it ended
  uint32_t testoSet;      // font colour while active
  uint32_t testoClear;    // font colour after the end
  std::string_view scrittaSet;    // state text while active (up to 6 characters)
  std::string_view scrittaClear;  // state text after the end
};

using TabellaAspetto = std::span<const TAspettoEvento>;

extern const TabellaAspetto AspettoSensori;        // 29 rows
extern const TabellaAspetto AspettoUscite;         // 3 rows
extern const TabellaAspetto AspettoConcentratori;  // 5 rows
extern const TabellaAspetto AspettoAree;           // 5 rows (also time programs and clocks)
extern const TabellaAspetto AspettoModem;          // 5 rows
extern const TabellaAspetto AspettoTest;           // 2 rows
extern const TabellaAspetto AspettoTerminali;      // 7 rows
extern const TabellaAspetto AspettoCentrale;       // 15 rows
extern const TabellaAspetto AspettoOperatori;      // 3 rows
extern const TabellaAspetto AspettoVarchi;         // 8 rows
extern const TabellaAspetto AspettoSirene;         // 3 rows

// Event texts by the row of AspettoCentrale (15) and of AspettoModem (5).
extern const std::span<const std::string_view> DescrizioniCentrale;
extern const std::span<const std::string_view> DescrizioniModem;

// The row of `tabella` whose code is `evento`, searching rows 1..last; the
// first match wins, or the last one with ultimaVince. 0 when no row matches.
int CercaRiga(TabellaAspetto tabella, uint32_t evento, bool ultimaVince = false);

// The row r of `tabella`, or row 0 when r is outside it.
const TAspettoEvento& RigaAspetto(TabellaAspetto tabella, int r);

// Index of the small picture of a row, from its background colour (0..8).
int IndiceImmagine(uint32_t sfondo);

// Colours named by the tables.
namespace colore_evento {
inline constexpr uint32_t Rosso = 0x0000FF;
inline constexpr uint32_t Lime = 0x00FF00;
inline constexpr uint32_t Giallo = 0x00FFFF;
inline constexpr uint32_t Blu = 0xFF0000;
inline constexpr uint32_t Acqua = 0xFFFF00;
inline constexpr uint32_t Fucsia = 0xFF00FF;
inline constexpr uint32_t Grigio = 0x808080;
inline constexpr uint32_t Argento = 0xC0C0C0;
inline constexpr uint32_t Nero = 0x000000;
inline constexpr uint32_t Bianco = 0xFFFFFF;
inline constexpr uint32_t RossoScuro = 0x0000D5;
inline constexpr uint32_t RossoMedio = 0x0000DD;
inline constexpr uint32_t Rosa = 0xC080FF;
inline constexpr uint32_t VerdeChiaro = 0x80FF80;
}  // namespace colore_evento
