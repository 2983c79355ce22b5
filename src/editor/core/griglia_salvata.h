#pragma once
// The snapshot of the editor's overview grid taken before a request or an
// import (Grid_salva), as plain data.

#include <cstdint>
#include <string>
#include <vector>

// A copy of the overview grid (Grid_dati) as the window shows it: every cell,
// title row and number column included, row by row. The PLC editor's row hint
// shows a differing row's previous values from it while `Tag` is 1.
struct GrigliaSalvata {
  int32_t righe = 0;
  int32_t colonne = 0;
  std::vector<std::string> celle;  // righe x colonne texts, UTF-8, row-major
  int32_t Tag = 0;                 // 1: a snapshot is present

  // The text of cell (riga, colonna); empty outside the grid.
  const std::string& Cella(int32_t riga, int32_t colonna) const;
};
