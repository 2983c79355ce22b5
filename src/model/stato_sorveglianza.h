#pragma once
// The live state of the panel kept by the supervision: the state arrays of
// the states page (written by the event decoding and by the state messages)
// and the fields of the last element event decoded. Arrays are indexed by
// element number from 1 (index 0 unused); Cella() is the only way in from a
// number that came from the panel, and it refuses any number outside the
// array.

#include <array>
#include <cstddef>
#include <cstdint>

struct StatoSorveglianza {
  // Row of the kind's display table x 2 + flag (1 = event active).
  std::array<uint8_t, 513> StatiSensori{};
  // Last measure reported for each sensor.
  std::array<float, 513> MisureSensori{};
  // Row of AspettoUscite x 4 + mode 0..3 (258 bytes kept).
  std::array<uint8_t, 258> StatiUscite{};
  std::array<uint8_t, 65> StatiConcentratori{};
  std::array<uint8_t, 9> StatiTerminali{};
  std::array<uint8_t, 33> StatiAree{};
  // Time programs and clocks use the look of the areas.
  std::array<uint8_t, 33> StatiProgrammiOrari{};
  std::array<uint8_t, 33> StatiOrologi{};
  // PLC timer values in tenths of a second.
  std::array<uint16_t, 257> ValoriTimer{};
  // PLC register states, zero or nonzero.
  std::array<uint8_t, 257> StatiRegistri{};

  // Fields of the last element event (class-1 record) decoded; the alarm log
  // takes its event and class fields from them. The transition is
  // Globali::TransizioneEvento.
  int32_t CodiceEvento = 0;
  int32_t ClasseEvento = 0;
  int32_t ElementoEvento = 0;

  // Decimal separator of the user's locale, for the measures shown.
  char SeparatoreDecimale = '.';

  // Every live array and measure cleared.
  void AzzeraStati();
};

// Cell n (1..N-1) of a live array; null for any other number.
template <typename T, std::size_t N>
T* Cella(std::array<T, N>& a, int64_t n) {
  if (n < 1 || n >= static_cast<int64_t>(N)) return nullptr;
  return &a[static_cast<std::size_t>(n)];
}
template <typename T, std::size_t N>
const T* Cella(const std::array<T, N>& a, int64_t n) {
  if (n < 1 || n >= static_cast<int64_t>(N)) return nullptr;
  return &a[static_cast<std::size_t>(n)];
}
