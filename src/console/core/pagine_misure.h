#pragma once
// Decoders of the board's measuring replies, as plain C++: power supply (S),
// base-board inputs (T), LAN connections (L), statistics (C and c) and the
// calibration readings (n). Each takes the text after the reply header (the
// whole body for n) and fills a view that the console's pages copy to their
// labels. A field that does not convert makes the reply a bad one; the values
// already decoded by that reply stay.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Scale factor and decimals of measures 1..9 (index 0..8).
inline constexpr std::array<double, 9> FattoriScala = {0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.001, 1.0};
inline constexpr std::array<int, 9> DecimaliMisure = {2, 2, 2, 2, 2, 2, 2, 3, 0};

// 0x00BBGGRR colours of the pages.
inline constexpr uint32_t ColoreAqua = 0xFFFF00;
inline constexpr uint32_t ColoreGrigio = 0x808080;
inline constexpr uint32_t ColoreBianco = 0xFFFFFF;
inline constexpr uint32_t ColoreArgento = 0xC0C0C0;
// Background/text of a normal flag (0, 1) and of a flag in alarm (5, 6).
inline constexpr std::array<uint32_t, 10> ColoriStatiAlimentazione = {
    0x00FF00, 0x000000, 0x000000, 0x000000, 0x000000, 0x0000FF, 0x00FFFF, 0x000000, 0x000000, 0x000000};

struct AspettoIngresso {
  uint32_t colore;
  uint32_t riservato;
  const char* testo;
};
// By input state code 0..15.
extern const std::array<AspettoIngresso, 16> AspettoIngressi;
// An input lamp before the first reply of a console connection (silver).
inline constexpr std::string_view TestoIngressoNonLetto = "????";

// A measure as a field of width 5 with its decimals (Str(value : 5 : d)).
std::string TestoMisura(double valore, int decimali);

// ---- Values kept by the console ----
struct MisureConsole {
  std::array<double, 9> MisureAnalogiche{};
  std::array<int, 8> ValoriIngressi{};
  std::array<uint8_t, 8> StatiIngressi{};
  std::array<int, 5> Temporizzazioni{-100, -100, -100, -100, -100};  // hundredths, -100 absent
};

// ---- S: power page ----
struct FlagAlimentazione {
  std::string testo;  // set only for flag 6 (CPU temperature); the others keep their caption
  uint32_t sfondo = 0;
  uint32_t colore = 0;
};
struct VistaAlimentazione {
  std::array<std::string, 9> misure;  // L_cbat .. L_dccbat
  std::string statoAlim;              // l_statovalim
  uint32_t sfondoStato = 0, coloreStato = 0;
  std::array<std::string, 5> tempi;   // L_ttestb .. L_inib_r
  std::array<FlagAlimentazione, 8> flag;  // L_s1 .. L_s8 (index 0 = flag 1)
};
bool DecodificaS(std::string_view dati, float temperaturaCPU, MisureConsole& m, VistaAlimentazione& v);

// ---- T: base-board inputs ----
struct VistaIngresso {
  uint32_t colore = 0;
  std::string testo;  // state text CR LF "Mis: r" CR LF "(R: ...)"
};
// The input resistance in ohms (3900-ohm reference), "aperto" above 4000.
std::string TestoResistenza(int lettura);
bool DecodificaT(std::string_view dati, MisureConsole& m, std::array<VistaIngresso, 8>& v);

// ---- L: LAN connections ----
// The three rows "Primaria;...", "Secondaria;...", "Console;..." with their
// ";"-separated parts. portaScheda: the board's TCP port.
bool DecodificaL(std::string_view dati, uint16_t portaScheda, std::array<std::string, 3>& righe);

// ---- C / c: statistics ----
bool DecodificaC(std::string_view dati, std::array<std::string, 11>& contatori);

// ---- n: calibration readings ----
bool DecodificaN(std::string_view dati, MisureConsole& m, std::array<std::string, 7>& misure);

// ---- Calibration ----
inline constexpr double MinimoCalibrazione = 14.10;
inline constexpr double MassimoCalibrazione = 14.50;
inline constexpr double PresetCalibrazione = 13.85;
// The reference voltage in hundredths (rounded to the nearest), or 0 when it
// lies outside the reference field's range: such a value is never sent.
int ValoreCalibrazioneDa(double volt);
