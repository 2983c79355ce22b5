#pragma once
// Rules of the time programs, temporary time programs, holidays and vacations
// pages: the holiday kinds packed into the month byte and the report rows.

#include <cstdint>
#include <map>
#include <string>

#include "model/configurazione.h"

// Day-type suffixes of the control names and their labels, in record order.
inline constexpr const char* SuffissiGiorno[9] = {"do", "lu", "ma", "me", "gi", "ve", "sa", "fe", "pf"};
inline constexpr const char* NomiGiorno[9] = {"Domenica", "Lunedì",  "Martedì", "Mercoledì", "Giovedì",
                                              "Venerdì",  "Sabato",  "Festivo", "Prefestivo"};

// Bits of TFesta::mese above the month.
inline constexpr uint8_t FestaPrefestivo = 16, FestaEseguita = 32, FestaVariabile = 64, FestaPasquetta = 128;

// The holiday's check boxes.
enum class CasellaFesta { Variabile, Prefestivo, Pasquetta, Eseguita };
// The month byte after the user ticked (or cleared) one box: the kinds exclude each other.
uint8_t MeseConCasella(uint8_t mese, CasellaFesta casella, bool spuntata);
// The month byte with a new month in bits 0-3.
inline uint8_t MeseConMese(uint8_t mese, int indice) {
  return static_cast<uint8_t>((mese & 0xF0u) | (static_cast<unsigned>(indice) & 0x0Fu));
}

// How the boxes show a month byte (first match: Pasquetta, variable, eve).
struct CaselleFesta {
  bool variabile = false, prefestivo = false, pasquetta = false, eseguita = false;
  bool operator==(const CaselleFesta&) const = default;
};
CaselleFesta CaselleDiFesta(uint8_t mese);

// Report rows of element n (empty outside the table).
std::map<std::string, std::string> RigaReportProgrammiOrari(const TConfigurazione& c, int n);
std::map<std::string, std::string> RigaReportProgrammiOrariTemporanei(const TConfigurazione& c, int n);
std::map<std::string, std::string> RigaReportFeste(const TConfigurazione& c, int n);
std::map<std::string, std::string> RigaReportFerie(const TConfigurazione& c, int n);
