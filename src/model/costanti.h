#pragma once
// Read-only tables shared by the whole program. Texts here are UTF-8, as the
// windows show them; one that goes into the record is converted to
// Windows-1252 first (see cp1252.h).

#include <array>
#include <cstdint>
#include <string_view>

// Table vocabulary, index = table number 1..20 (index 0 unused).
extern const std::array<uint8_t, 21> CodiciRx;
extern const std::array<uint8_t, 21> CodiciTx;
extern const std::array<std::string_view, 21> NomiTabelle;
extern const std::array<std::string_view, 21> TitoliRx;
extern const std::array<std::string_view, 21> TitoliTx;
// Table number of a message code: 31..50 and 51..70 give 1..20, others 0.
extern const std::array<int32_t, 100> TabellaDaCodice;

// Concentrator board types, index = TConcentratore.tipo (0..8).
extern const std::array<std::string_view, 9> TipiConcentratore;
extern const std::array<uint8_t, 9> IngressiPerTipo;
extern const std::array<uint8_t, 9> UscitePerTipo;
extern const std::array<uint8_t, 9> IngressiMisuraPerTipo;
extern const std::array<uint8_t, 9> DatiDispositivoPerTipo;

// Days of months 1..12 (index 0 holds 0); February holds 29.
extern const std::array<uint8_t, 13> GiorniMese;
struct GiornoMese {
  uint8_t giorno;
  uint8_t mese;
};
extern const std::array<GiornoMese, 10> FesteDefault;

extern const std::array<std::string_view, 42> MnemoniciPLC;

// CRC-16/ARC lookup table (reflected polynomial 0xA001): entry k is the CRC of byte k.
extern const std::array<uint16_t, 256> TabellaCRC16;

extern const std::array<std::string_view, 8> DescrizioniVarcoSingolo;
extern const std::array<std::string_view, 16> DescrizioniVarcoDoppio;

// The program's own address, which every session header from the panel must carry.
inline constexpr uint16_t IndirizzoSupervisore = 0;
