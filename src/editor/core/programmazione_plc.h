#pragma once
// Rules of the PLC program editor (FormProgrammazionePLC) that need no
// widget: what each opcode's operand names and its range, the cells of a
// program row, the operand clamp, row insert and delete, the report row, the
// difference hint and the arming of the four transfer buttons. Opcodes and
// operands may hold any value (from the panel or a file): every lookup is
// checked.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/globali.h"

inline constexpr int RighePLC = 1000;
inline constexpr int TabellaPLC = 13;

// Opcodes without operand.
inline constexpr uint16_t OpcodeEOJ = 0;
inline constexpr uint16_t OpcodeNEG = 40;
inline constexpr uint16_t OpcodeNOP = 41;

// What the operand of an opcode names. Opcodes beyond the instruction set
// take no operand.
enum class OperandoPLC { Nessuno, Sensore, Registro, Timer, Uscita };
OperandoPLC TipoOperandoPLC(uint32_t opcode);
// True for EOJ, NEG and NOP: their operand is kept at 0.
bool SenzaOperandoPLC(uint32_t opcode);

// What the operand of an opcode names, as the operand field tells assistive
// technology: "sensore", "registro PLC", "timer PLC", "uscita"; empty
// without operand.
std::string NomeTipoOperandoPLC(uint32_t opcode);

// Range of the operand field for an opcode: 1..512 (sensors), 1..256 (the
// others), 0..0 without operand.
int64_t MinimoOperandoPLC(uint32_t opcode);
int64_t MassimoOperandoPLC(uint32_t opcode);

// Mnemonic of an opcode; empty outside the instruction set.
std::string MnemonicoPLC(uint32_t opcode);

// Description (UTF-8) of the element the operand names: a sensor, register or
// output description, a timer's with " (%04d secondi)" of its duration;
// empty when the operand names no element of the table.
std::string DescrizioneOperandoPLC(uint32_t opcode, uint32_t operando, const Globali& g);

// The four cells of program row n (1..1000; empty cells outside).
std::array<std::string, 4> CelleRigaPLC(int n, const Globali& g);

struct ColonnaPLC {
  const char* titolo;
  int larghezza;
};
inline constexpr std::array<ColonnaPLC, 4> ColonnePLC = {
    {{"Num.", 50}, {"Operazione", 70}, {"Operando ", 70}, {"Descrizione ", 460}}};

// The typed operand clamped to `massimo` and, for an opcode with operand, to
// its minimum; 0 for EOJ, NEG and NOP.
int64_t LimitaOperandoPLC(int64_t valore, uint32_t opcode, int64_t massimo);

// "Inserisci riga" at instruction i: i..999 move one down (1000 is lost), i
// becomes NOP 0. "Cancella riga": i+1..1000 move one up, 1000 becomes EOJ 0.
// Both set DatiModificati. i outside 1..1000 changes nothing.
void InserisciRigaPLC(Globali& g, int i);
void CancellaRigaPLC(Globali& g, int i);

// Report row of instruction n: "nome", "opc", "operand", "descrizione".
std::map<std::string, std::string> RigaReportIstruzioniPLC(int n, const Globali& g);

// Hint of program row r: nothing when the row carries no difference mark;
// the snapshot's row (r - cell 1 - cell 2 - cell 3) when a snapshot was
// taken; else "Non disponibile su Rx totale Cgf".
using FotografiaPLC = std::vector<std::array<std::string, 4>>;  // index = row 1..1000 (0 unused)
std::optional<std::string> HintRigaPLC(int r, const Globali& g, const std::optional<FotografiaPLC>& fotografia);
// The cells of every row as they are now (the snapshot taken before a request).
FotografiaPLC FotografaPLC(const Globali& g);
