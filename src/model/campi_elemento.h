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

// An export line of table t (its values after the element number, already
// cut at ";") read for the current firmware version (G().VersioneFirmware).
// Newer versions add fields in the middle of some lines, so a line is read
// by the layout of the versions whose line has as many values: the current
// version's first, then the others from the newest. Its values are checked
// there (every number decimal and within its field, an access code or a PIN
// empty or 16 hexadecimal digits, a card number decimal, no "|" anywhere)
// and put where the current version's decoder reads them: the fields the
// line lacks are left empty (read as 0 or an empty text), the values the
// current version does not read are left out. A count that no version's
// line has is refused. Table 13 keeps its own rule: the operation and the
// operand (a missing one empty), whatever follows them left out.
struct LetturaRigaEsportazione {
  std::vector<std::string> valori;  // in the current version's order; empty when refused
  std::string errore;               // why the line is refused (UTF-8); empty when read
  // The versions da..a (a 0: and every later one) whose layout the line has.
  uint32_t da = 0, a = 0;
  bool altraVersione = false;  // not the current version's layout
  std::size_t mancanti = 0;    // fields the line lacks
  std::size_t ignorati = 0;    // values the current version does not read
};
LetturaRigaEsportazione LeggiRigaEsportazione(int32_t tabella, const std::vector<std::string>& valori);

// A text as an export line carries it: "/" for "|", "," for ";" and a blank
// for a line end.
std::string TestoEsportazione(std::string testo);
