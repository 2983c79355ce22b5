#pragma once
// The overview grid of the editor as plain data: the columns of each table's
// grid and the text of each cell, from the record. The window's model
// (editor/modello_griglia.h) only shows it.
//
// Grid kinds are the page tables 1..21 (13, the PLC program, has no grid
// here); 21 (date and time) is a grid of its own over the system record.

#include <cstdint>
#include <string>
#include <vector>

#include "model/globali.h"

// Said to screen readers beside the colour: every cell of an element whose
// received value differed from the stored one (its number drawn red), and
// the title of the number column while the table has such an element.
inline constexpr const char* DescrizioneElementoDiverso = "diverso dalla centrale";
inline constexpr const char* DescrizioneTabellaConDifferenze = "tabella con differenze dalla centrale";

struct ColonnaGriglia {
  std::string titolo;  // UTF-8, as written into the title row
  int larghezza = 0;   // pixels; 0 = the title's width + 8
};

// Columns of the grid of `tabella` (the first is "Num."), for the firmware
// version and element counts in `g`.
std::vector<ColonnaGriglia> ColonneGriglia(int tabella, const Globali& g);

// Rows shown (without the title row): the element count, 6 telephones, 1 on
// the single-record grids, 0 for a table without a grid.
int RigheGriglia(int tabella, const Globali& g);

// The cells of row n (element n, 1-based), column 0 first; UTF-8. Exactly as
// many cells as ColonneGriglia gives (cells beyond the columns are dropped).
// Every stored number used to look something up is checked first.
std::vector<std::string> CelleRigaGriglia(int tabella, int n, const Globali& g);

// The grid's contents: built whole for a table, refreshed by row.
class DatiGriglia {
 public:
  // Builds the grid of `tabella`: columns and every row.
  void Costruisci(int tabella, const Globali& g);
  // Refreshes row n (1-based) from the record; rows outside the grid are ignored.
  void AggiornaRiga(int n, const Globali& g);

  int Tabella() const { return tabella_; }
  int Righe() const { return static_cast<int>(celle_.size()); }
  int Colonne() const { return static_cast<int>(colonne_.size()); }
  const std::vector<ColonnaGriglia>& ColonneDati() const { return colonne_; }
  // Cell of row n (1-based) and column c; empty outside the grid.
  const std::string& Cella(int n, int c) const;
  // Title of column c; empty outside.
  const std::string& Titolo(int c) const;

 private:
  int tabella_ = 0;
  std::vector<ColonnaGriglia> colonne_;
  std::vector<std::vector<std::string>> celle_;
};
