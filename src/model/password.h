#pragma once
// Scrambling of access codes and PINs. A stored code is 8 bytes scrambled with
// the scramble text, the CRC-16 table and the element number; it is never
// plain text in the record or its file.

#include <string>
#include <string_view>

// The 8-character scramble text shared by the four scrambling operations. It
// must be the one the panel firmware uses; codes in files written with another
// text cannot be read back. The program sets it from its settings at start.
inline constexpr std::string_view TestoCodificaDefault = "Cfg#5.40";
void ImpostaTestoCodifica(std::string_view testo);
const std::string& TestoCodifica();

// Plain code -> stored form (empty stays empty; padded with blanks to 8).
std::string CodificaPassword(const std::string& testo, int indice);
// Stored form -> plain code with its padding blanks (8 characters; empty stays empty).
std::string DecodificaPassword(const std::string& memorizzato, int indice);
// Transfer scrambling without index (firmware 211 to 230) and its inverse.
std::string CodificaPasswordTrasmissione(const std::string& testo);
std::string DecodificaPasswordRicezione(const std::string& ricevuto);
// Stored PIN -> 16 upper-case hexadecimal digits (empty stays empty).
std::string PasswordToHex(const std::string& memorizzato, int indice);
// The same appended to out; false when the plain code is not digits only
// (its leading digits are then what the hexadecimal form carries).
bool AppendiPasswordHex(std::string& out, std::string_view memorizzato, int indice);
// Hexadecimal form at the start of testo -> stored form; consumes the 16
// digits (when present) and one separator character from testo.
std::string HexToPassword(std::string& testo, int indice);
// The stored form of the 16 hexadecimal digits at the start of esa16; false,
// memorizzato untouched, when they are not 16 hexadecimal digits of a PIN.
bool HexToPassword(std::string_view esa16, int indice, std::string& memorizzato);
