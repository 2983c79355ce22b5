#pragma once
// Small shared operations: where a sensor is wired, field cutters for
// separated text, IPv4 and MAC text forms, the panel clock, and the choice of
// the panel's address for a TCP connection. Texts are Windows-1252 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

int32_t NumIngressiConcentratore(int32_t k);
// The description of sensor n.
std::string DescrizioneSensore(int32_t n);
// Where sensor n is wired; conConcentratore 1 names the board and its type.
std::string DescrizioneIngressoSensore(int32_t n, uint8_t conConcentratore);

// Field cutters: the field is the text before the first separator; s loses
// the field and the separator. With no separator, s is left unchanged.
std::string EstraiCampo(char sep, std::string& s);
// prefisso "$" reads hexadecimal, "" decimal. Missing separator or bad field: 0.
int32_t EstraiCampoIntero(const std::string& prefisso, char sep, std::string& s);
// Read as a 64-bit integer, returned as its low 32 bits (0xFFFFFFFF survives).
uint32_t EstraiCampoInt64(const std::string& prefisso, char sep, std::string& s);
// As EstraiCampoIntero, but -1 for a missing separator or a bad field.
int32_t EstraiCampoInteroDef(const std::string& prefisso, char sep, std::string& s);
// The same cutters on a view, which loses the field and the separator; the
// field is a view into the same text (no copy).
std::string_view EstraiCampo(char sep, std::string_view& s);
int32_t EstraiCampoIntero(std::string_view prefisso, char sep, std::string_view& s);
uint32_t EstraiCampoInt64(std::string_view prefisso, char sep, std::string_view& s);
// A whole field as a number in the form of prefisso ("$" hexadecimal, ""
// decimal, a leading "$" also hexadecimal); false when empty, malformed or
// beyond 64 bits (hexadecimal wraps into 64 bits like the panel's reading).
bool LeggiCampoNumerico(std::string_view prefisso, std::string_view campo, int64_t& valore);
// Decimal field; -1 for a missing separator or a bad field.
int32_t EstraiIntero(char sep, std::string& s);
// Next "."-terminated field as 0..255; -1 when missing, bad or above 255.
int32_t EstraiOttettoIP(std::string& s);

namespace utilita_dettaglio {
struct TabellaCifreEsa {
  int8_t v[256];
  constexpr TabellaCifreEsa() : v() {
    for (int c = 0; c < 256; ++c) {
      v[c] = c >= '0' && c <= '9'   ? static_cast<int8_t>(c - '0')
             : c >= 'A' && c <= 'F' ? static_cast<int8_t>(c - 'A' + 10)
             : c >= 'a' && c <= 'f' ? static_cast<int8_t>(c - 'a' + 10)
                                    : int8_t{-1};
    }
  }
};
inline constexpr TabellaCifreEsa CifreEsaValori;
}  // namespace utilita_dettaglio

// Value of a hexadecimal digit of either case; -1 for any other character.
// Inline: the codec reads every hexadecimal field through it.
inline int ValoreCifraEsa(char c) { return utilita_dettaglio::CifreEsaValori.v[static_cast<unsigned char>(c)]; }
// The whole of s as a hexadecimal number (either case; more than 8 digits
// keep the low 32 bits); none when s is empty or holds any other character.
std::optional<uint32_t> LeggiEsa(std::string_view s);
// The same for the `cifre` characters of s from `da`; none when s is shorter.
std::optional<uint32_t> LeggiEsa(std::string_view s, std::size_t da, std::size_t cifre);
// Every byte as two upper-case hexadecimal digits.
std::string EsaDeiByte(const std::string& byte);
// s without leading and trailing characters up to the blank (control characters included).
std::string TogliSpazi(const std::string& s);
// The text with a..z made A..Z (other bytes as they are).
std::string Maiuscolo(std::string s);
// The last component of a path (the file's name without its folders).
std::string NomeSenzaCartella(const std::string& percorso);
std::string_view TogliSpazi(std::string_view s);
// Appends v in upper-case hexadecimal without leading zeros (nothing for 0),
// or with exactly `cifre` digits.
void AppendiEsa(std::string& out, uint64_t v);
void AppendiEsa(std::string& out, uint64_t v, int cifre);
// Appends the bytes as two upper-case hexadecimal digits each.
void AppendiEsaDeiByte(std::string& out, std::string_view byte);

// An error text as one line: every CR LF, and any lone line break, becomes " - ".
std::string UnaRiga(const std::string& testo);

std::string IPToStr(uint32_t ip);
std::string MACToStrHex(uint32_t alto, uint32_t basso);
std::string MACToStrDec(uint32_t alto, uint32_t basso);

// Panel time: seconds since 1990-01-01 00:00:00, every year divisible by 4 a leap year.
// "dd-mm-yyyy hh:nn:ss"; also turns a TransizioneEvento of 2 into 1.
std::string SecondiToDataOra(uint32_t secondi);
// Reads "d/m/yyyy h:n:s"; valid dates 1990..2099 set ValoreDataOra and give 1, else 0.
int32_t DataOraToSecondi(const std::string& testo);

// Chooses IndirizzoIPNumerico, PortaTCP and IndirizzoIP from the configuration:
// conRouter 1 takes the router's address and port, each falling back to the
// direct one when zero.
void ImpostaIndirizzoCentrale(uint8_t conRouter);
