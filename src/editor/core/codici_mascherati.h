#pragma once
// How the pages show a stored access code or PIN: never in clear. A set code
// shows as eight "*" whatever its length, an unset one as an empty field; a
// code shorter than 6 digits carries a warning.

#include <string>

#include "model/tipi_record.h"

inline constexpr const char* TestoCodiceCorto = "Lunghezza non sufficiente per Grado 3!";
inline constexpr const char* TestoCodiceMascherato = "********";

// The plain code of a stored form without its padding blanks.
std::string CodiceInChiaro(const std::string& memorizzato, int indice);
// "********" for a set code, empty otherwise.
std::string CodiceMascherato(const std::string& memorizzato, int indice);
// The length warning for a code of 1 to 5 characters, empty otherwise.
std::string AvvisoLunghezzaCodice(const std::string& memorizzato, int indice);
// The same two for a plain code just entered.
std::string MascheraCodice(const std::string& inChiaro);
std::string AvvisoLunghezza(const std::string& inChiaro);
// Stores a plain code (digits, up to 8) scrambled with element `indice` into
// a code field of 8: DatiModificati and the grid row as every store.
template <typename Campo>
void MemorizzaCodice(const std::string& inChiaro, int indice, Campo& campo);
