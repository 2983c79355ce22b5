#pragma once
// The fields of an element of each of the 20 configuration tables, in the
// order they travel, with the firmware conditions (G().VersioneFirmware) and
// the transfer forms of access codes and PINs. One list per table serves the
// three users: the element message the program sends, the element message it
// receives (which adds the fields only the panel reports) and the export line
// (which carries what the receiver reads, so that an exported line can be
// imported back).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Room of table t in the record (512 sensors ... 6000 users; 1 for the
// single-record tables 6, 9 and 20); 0 for a number that names no table.
int32_t CapacitaTabella(int32_t tabella);
// Elements of table t that a whole-table transfer covers: the usable count
// (DimensioneTabella), 1 for the single-record tables 6, 9 and 20.
int32_t ElementiTabella(int32_t tabella);

// Appends the fields of element n of table t as the program sends them, each
// followed by "|"; table 13 gives one (operation, operand) pair. Texts never
// carry "|": a "/" travels in its place. False, nothing appended, when t or n
// lies outside the record.
bool CodificaCampiElemento(int32_t tabella, int32_t n, std::string& lista);

// Reads the fields of element n of table t from the front of testo (which
// loses them) in the order the panel sends them and stores each through the
// store operations of the codec (AggiornaByteCfg ...). prefisso "$" is the
// hexadecimal link form; "" the decimal form of the export file, where access
// codes and PINs are always in their hexadecimal forms and the users always
// carry the three PINs and the flag word. Table 13 reads one pair. False,
// nothing read, when t or n lies outside the record.
bool DecodificaCampiElemento(int32_t tabella, int32_t n, std::string& testo, const std::string& prefisso);
// The same on a view of the text, which loses the fields read.
bool DecodificaCampiElemento(int32_t tabella, int32_t n, std::string_view& testo, std::string_view prefisso);

// Appends the export values of element n of table t, each followed by ";":
// numbers in unsigned decimal, texts without leading and trailing blanks and
// with "/" for "|" and "," for ";". Table 13 gives only the operation and the
// operand. False, nothing appended, when t or n lies outside the record.
bool EsportaCampiElemento(int32_t tabella, int32_t n, std::string& riga);

// Checks the values of an export line of table t (what follows the element
// number, already cut at ";") against what the decoder reads for the current
// firmware version: as many values as it reads (table 13: the operation and
// the operand, and whatever follows them), every number decimal and within
// its field, an access code or a PIN empty or 16 hexadecimal digits, a card
// number decimal, and no "|" anywhere. Empty when the values fit, else what
// is wrong (UTF-8).
std::string ErroreCampiEsportazione(int32_t tabella, const std::vector<std::string>& valori);
// How many values the decoder reads from an export line of table t for the
// current firmware version (table 13: the operation and the operand); 0 for
// an unknown table.
std::size_t NumeroCampiEsportazione(int32_t tabella);

// A text as an export line carries it: "/" for "|", "," for ";" and a blank
// for a line end.
std::string TestoEsportazione(std::string testo);
