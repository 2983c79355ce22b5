#pragma once
// The description file for the supervision products RUK and PANORIX: one
// line per sensor (1..512), area (1..32) and output (1..256), each keyed by a
// 5-character plant acronym. Windows-1252 text, lines ended by CR LF.

#include <string>

#include "model/configurazione.h"

inline constexpr const char* NomeFileDescrizioni = "ced.txt";
inline constexpr std::size_t LunghezzaAcronimo = 5;
inline constexpr std::size_t LunghezzaDescrizioneEsportata = 50;

// True when the text is not empty and holds no blank; a blank shows
// "Il nome non può contenere spazi!".
bool ControllaNomeSenzaSpazi(const std::string& testo);

// The whole file: 800 lines of 62 characters plus CR LF. acronimo is
// Windows-1252 and 5 characters long.
std::string TestoDescrizioni(const TConfigurazione& configurazione, const std::string& acronimo);

// Asks the acronym and the file, writes the file and reports the outcome
// (the "Esporta" > "Descrizioni per RUK/PANORIX" command).
void EsportaDescrizioni(const TConfigurazione& configurazione);
