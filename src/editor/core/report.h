#pragma once
// The table reports without any printing: the report of each table, its
// built-in layout (which named parameters it prints and how), the named text
// parameters of one row, and row sources that give a row count and fill row
// i. The window layer only paints what this gives.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/configurazione.h"

// Report name of a table shown in the editor (9 and 21 print the system
// report); empty for any other number.
std::string NomeReport(int32_t tabella);

// The plant a report's header names ("Centrale: ..."): the open
// configuration's file name with its extension, the text the status bar's
// first field shows ("impianto.fc5"); empty while no file is open.
std::string CentraleReport(const std::string& nomeFileConfigurazione);

// The named text parameters of one report row (UTF-8 texts, as the pages
// give them).
class ParametriReport {
 public:
  void Imposta(const std::string& nome, std::string valore);
  // Empty when not set.
  const std::string& Valore(const std::string& nome) const;
  bool Impostato(const std::string& nome) const;
  void Pulisci() { valori_.clear(); }
  const std::vector<std::pair<std::string, std::string>>& Valori() const { return valori_; }

 private:
  std::vector<std::pair<std::string, std::string>> valori_;
};

// Row function of a table: fills the parameters of element n (from 1).
using RigaReportFn = std::function<void(int32_t n, ParametriReport&)>;

// Where the rows of a report come from. The count is asked once, when
// printing starts; rows are then asked from 0 to count - 1.
struct SorgenteRighe {
  std::function<int32_t()> Conta;
  std::function<void(int32_t riga, ParametriReport&)> Riga;
};

// One row per element 1..count, count taken when printing starts.
SorgenteRighe SorgenteElementi(std::function<int32_t()> conta, RigaReportFn riga);
// Users: one row per user that is not empty, in ascending order, counted
// when printing starts; a table without any gives one row with nothing set.
SorgenteRighe SorgenteUtenti(const TConfigurazione& c, RigaReportFn riga);

// One printed field of a layout.
struct ColonnaReport {
  std::string parametro;
  std::string titolo;
  int larghezza = 10;     // relative width of the column (in characters)
  bool segreto = false;   // printed as "******" whenever it holds anything
};

struct LayoutReport {
  std::string nome;    // report name
  std::string titolo;  // heading of each page
  bool orizzontale = false;  // landscape page
  // Single-record reports print one field per line (caption, value)
  // instead of one row per element.
  bool scheda = false;
  std::vector<ColonnaReport> colonne;
};

inline constexpr const char* TestoSegreto = "******";

// The built-in layout of a report name; nullptr for an unknown name.
const LayoutReport* LayoutDiReport(const std::string& nome);
// Every built-in layout (one per report name).
const std::vector<LayoutReport>& LayoutReportTutti();

// The texts a layout prints for one row, in column order; secret fields are
// masked here whatever the row function gave.
std::vector<std::string> CelleRiga(const LayoutReport& l, const ParametriReport& p);

// Row functions of tables that have no page in the editor (the PLC program,
// edited in a window of its own); 9 and 21 share one.
void RegistraRigaReport(int32_t tabella, RigaReportFn riga);
RigaReportFn RigaReportRegistrata(int32_t tabella);
// Rows printed for a table in the editor with the table's row function,
// sized by the table at print time: its element count, 1 on single-record
// pages, the users that are not empty on table 18. The source is empty (no
// Conta) without a row function.
SorgenteRighe SorgenteTabella(int32_t tabella, RigaReportFn riga);
// Element count of a table as printed (1 for 6, 9, 20 and 21).
int32_t RigheTabella(int32_t tabella);
