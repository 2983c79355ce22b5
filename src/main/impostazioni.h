#pragma once
// Settings of the installation read from the program's INI file at start-up:
// the values a new panel configuration gets and the scramble text of access
// codes. A missing key keeps the built-in value.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QString>
#include <vector>

inline constexpr const char* SezioneImpostazioni = "Impostazioni";
inline constexpr const char* ChiaveCryptoIni = "ChiaveCrypto";        // 16 hexadecimal digits
inline constexpr const char* CodicePassword1Ini = "CodicePassword1";  // 1..8 decimal digits
inline constexpr const char* CodicePassword2Ini = "CodicePassword2";  // 1..8 decimal digits
inline constexpr const char* PrefissoMACIni = "PrefissoMAC";          // 6 hexadecimal digits
// Exactly 8 characters. It must be the text of the panels' firmware: access
// codes stored in files written with another scramble text cannot be read
// back, so changing it makes every existing file's codes unreadable.
inline constexpr const char* TestoCodificaIni = "TestoCodifica";
// Exactly 8 characters: the text with which the program identifies itself to
// the panel; it must be the one the panels expect.
inline constexpr const char* TestoIdentificazioneIni = "TestoIdentificazione";

// The board code of each concentrator type 0..8 for the console's data scope:
// key "CodiceTipoConcentratore" + the type's digit. A type without a code has
// its boards' states shown masked.
inline constexpr const char* CodiceTipoConcentratoreIni = "CodiceTipoConcentratore";

// Where the boards' codes go: start-up joins the console's data scope here.
// It takes the code of each type 0..8 as read, Windows-1252 (empty: none
// given), keeps the good ones and returns the types whose code it refused.
// With none joined the codes are not read.
using DestinazioneCodiciSchede = std::function<std::vector<int>(const std::array<std::string, 9>& codici)>;
void ImpostaDestinazioneCodiciSchede(DestinazioneCodiciSchede destinazione);

// Reads the section and installs the values it holds. A bad value is not used
// (the built-in one stays) and gives one text in the result that names the key.
// The FTP port of section "TrasferimentoFile" is checked here too.
std::vector<std::string> CaricaImpostazioni(const std::string& fileIni);

inline constexpr const char* SezioneTrasferimentoFile = "TrasferimentoFile";
inline constexpr const char* ChiavePortaFtp = "PortaFTP";
// The port of a PortaFTP value: a whole number 1..65535, else none.
std::optional<int> PortaFtpValida(const QString& testo);
