#pragma once
// Rules of the date and time page (part of the system block).

#include <cstdint>

// The connection time, time zone and daylight-saving groups exist from firmware 310.
inline bool GruppiOraVisibili(uint32_t versione) { return versione >= 310; }

// The time zone is one signed byte: -1 is stored as 255.
inline uint8_t ByteFusoOrario(int64_t fuso) { return static_cast<uint8_t>(static_cast<int64_t>(fuso) & 0xFF); }
inline int FusoOrarioDaByte(uint8_t b) { return static_cast<int8_t>(b); }

// Bit of flags_sistema: daylight saving automatic (the date groups are then hidden).
inline constexpr int BitOraLegaleAutomatica = 3;
