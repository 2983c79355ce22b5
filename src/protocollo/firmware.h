#pragma once
// Firmware for the panel, its concentrators and its operator terminals:
// uploaded as a file and announced to the panel. From firmware 310 the chosen
// ".xrec" file carries a check line that binds the MD5 of its records to the
// file's name; the program verifies it and sends a ".srec" copy without it.

#include <cstdint>
#include <string>
#include <string_view>

// CRC-16/ARC of the characters of testo (reflected polynomial 0xA001,
// initial value 0, no final exclusive or); 0 for an empty text.
uint16_t CRC16Stringa(std::string_view testo);

// Mask byte of position 1..32 of the check line of a file whose name without
// folder and extension is nomeBase (see firmware.cpp for the derivation).
uint8_t MascheraFirmware(int posizione, std::string_view nomeBase);

// The name of the ".srec" copy: the chosen file's name without folder, every
// ".xrec" (in any case) replaced by ".srec".
std::string NomeCopiaSrec(const std::string& fileScelto);

// Checks a ".xrec" file against its check line. Returns the path of the
// verified ".srec" copy, made in a private temporary folder (so that nothing
// in the data folder or beside the chosen file is ever overwritten or
// deleted), or an empty text when the file is not valid (then no copy
// remains). Throws std::runtime_error when the chosen file cannot be read or
// the copy cannot be written. The caller removes the copy with
// EliminaCopiaFirmware once it has been sent.
std::string VerificaFileFirmware(const std::string& nomeFile);
// Removes a copy made by VerificaFileFirmware and its private folder; any
// other path is left alone.
void EliminaCopiaFirmware(const std::string& copia);

// Utility menu "Aggiornamento software": "Solo programma" and "Programma e
// configurazioni" set NomeRemotoFirmware and call SelezionaFirmwareCentrale.
void Soloprogramma1Click();
void Programmaeconfigurazioni1Click();
// Confirmations and the file choice, then AggiornaFirmwareCentrale.
void SelezionaFirmwareCentrale();
// Checks (from firmware 310) and uploads FileFirmware as the panel's firmware;
// on success InvioFwCentraleFatto := 1.
void AggiornaFirmwareCentrale();
// The same for concentrator or terminal firmware (the states page sets
// FileFirmware and NomeFirmwareCentrale first); on success
// InvioFwConcentratoriFatto := 1.
void AggiornaFirmwareConcentratori();
