#pragma once
// Field setters of the editor pages and the version-dependent element counts.

#include <cstdint>

#include "model/tipi_record.h"

// Each setter stores the low bits of valore when valore differs from the
// stored value (extended to 32 bits) and then marks the configuration as
// modified; in every case it then asks for the grid row to be refreshed.
void ImpostaByteConfig(int32_t valore, uint8_t& campo);
void ImpostaByteConfig(int32_t valore, int8_t& campo);
void ImpostaWordConfig(int32_t valore, U16& campo);
void ImpostaDWordConfig(uint32_t valore, U32& campo);

// Sets NumAree, NumOrologi, NumFeste and NumFerie from a firmware version.
void ImpostaNumeriElementi(uint32_t versione);

// Element count of a table (0 for the single-record tables 6, 9 and 20 and
// for any other number).
int32_t DimensioneTabella(int32_t tabella);
