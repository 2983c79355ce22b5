#pragma once
// The two lines of a table export file: the title line of a table and the
// line of one element. An element line carries, in decimal and separated by
// ";", the fields that the element message decoder reads for the current
// firmware version, so that the import can turn it back into a message.
// Lines come without their line end.

#include <cstdint>
#include <string>

// codice is the send code of the table (51..70). Gives "Numero;" and the
// column titles, each followed by ";". False, riga unchanged, for any other code.
bool IntestazioneEsportazione(int32_t codice, std::string& riga);

// The line of element n of table codice - 50: n, then every value, each
// followed by ";". The PLC program (63) writes opcode, operand, mnemonic,
// operand again and the description of the operand's element. False, riga
// unchanged, for a code outside 51..70 or an element outside the table.
bool RigaEsportazione(int32_t codice, int32_t n, std::string& riga);
