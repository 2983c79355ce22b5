#pragma once
// State of the editor's tools that outlive one click: the copy made with the
// popup menu and the sensor allocation map with the number picked on it.

#include <array>
#include <cstdint>

// What "Copia" remembered. The table is kept with the copy, so that a paste
// on another page can never take element numbers of a different table.
struct StatoCopia {
  int32_t CopiaPrimo = -1;   // first element copied; -1 when nothing can be pasted
  int32_t CopiaQuanti = 1;   // consecutive elements copied
  int32_t CopiaTabella = 0;  // table the copy was made on
  int32_t IncollaCopie = 1;  // copies to paste
  uint8_t IncollaSenzaDescrizione = 0;  // 1: each destination keeps its own description
};

// Owner code of each sensor number 1..512 (index 0 unused): 2 x owner +
// parity, negative when the number is claimed a second time, 0 when free.
using MappaAllocazioneT = std::array<int32_t, 513>;

struct StatoAllocazione {
  MappaAllocazioneT MappaAllocazione{};
  uint16_t SensoreSottoMouse = 0;
  uint16_t SensoreScelto = 0;  // picked by double-click; 0 when none
};

struct StatoStrumentiEditor {
  StatoCopia Copia;
  StatoAllocazione Allocazione;
};
