#pragma once
// The configuration of a new panel. Every record of the program is built by
// ConfigurazioneDefault before anything else is put into it, so that fields an
// older file does not carry have their new-panel value.

#include <cstdint>
#include <string>

#include "model/configurazione.h"

// Values of a new record that belong to the installation rather than to the
// program: the master key of the session cipher, the two access codes of a new
// panel and the maker's 24-bit MAC prefix. The window layer reads them from the
// program's settings and hands them over with ImpostaParametriDefault; the
// defaults below are used until it does.
inline constexpr uint32_t MacAltoDefault = 0x020000;  // a locally administered prefix until the setting names the maker's

struct ParametriDefault {
  std::string chiave_crypto = "A9E47C1B5D08F26E";  // 16 hexadecimal digits
  std::string codice_password_1 = "405917";        // user level code, up to 8 digits
  std::string codice_password_2 = "230581";        // maintainer level code, up to 8 digits
  uint32_t MAC_alto = MacAltoDefault;              // low 24 bits, first octet most significant
};

// Installs new parameters. Refused (false, nothing changed) when the key is not
// exactly 16 hexadecimal digits, a code is not 1..8 decimal digits or the MAC
// prefix does not fit 24 bits.
bool ImpostaParametriDefault(const ParametriDefault& parametri);
const ParametriDefault& ParametriDefaultCorrenti();

// Overwrites the whole record with the configuration of a new panel. The
// record is cleared first (gap bytes and the characters behind each text's
// length included), so nothing of what it held survives. Cannot fail.
void ConfigurazioneDefault(TConfigurazione& record);
