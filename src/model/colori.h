#pragma once
// Colours of the message list and the status texts, as Windows colour values
// (0x00BBGGRR: 0xFF0000 is blue). Windows convert them at their boundary.

#include <cstdint>

inline constexpr uint32_t ColoreNero = 0x000000;   // normal lines
inline constexpr uint32_t ColoreBlu = 0xFF0000;    // progress and success
inline constexpr uint32_t ColoreRosso = 0x0000FF;  // errors

namespace colore {
inline constexpr uint32_t Nero = ColoreNero;
inline constexpr uint32_t Blu = ColoreBlu;
inline constexpr uint32_t Rosso = ColoreRosso;
}  // namespace colore
