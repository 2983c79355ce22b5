/*
 * Answers the PLC program editor's questions from the instruction table in Globali.
 * TipoOperandoPLC classifies each opcode, and the operand's range, name and description all follow
 * from that class. The row cells, the report row and the snapshot reuse MnemonicoPLC and
 * DescrizioneOperandoPLC. Insert and delete shift the table in place and mark the data changed.
 * HintRigaPLC reads a row marked as different from a snapshot taken earlier by FotografaPLC.
 */
#include "editor/core/programmazione_plc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/costanti.h"
#include "model/cp1252.h"

namespace {

// Formats one integer through snprintf; the value is widened to long long, so every format passed
// here must use %lld.
std::string Formato(const char* formato, int64_t v) {
  char b[32];
  std::snprintf(b, sizeof b, formato, static_cast<long long>(v));
  return b;
}

template <std::size_t C>
std::string Descrizione(const Testo<C>& t) {
  return Cp1252ToUtf8(t.str());
}

std::string Riempi(std::string s, std::size_t larghezza) {
  if (s.size() < larghezza) s.append(larghezza - s.size(), ' ');
  return s;
}

TIstruzionePLC& Istruzione(Globali& g, int n) { return g.Configurazione.IstruzioniPLC[static_cast<std::size_t>(n)]; }
const TIstruzionePLC& Istruzione(const Globali& g, int n) {
  return g.Configurazione.IstruzioniPLC[static_cast<std::size_t>(n)];
}

// Rows are numbered 1..RighePLC, and every public entry checks this before it indexes the table.
bool RigaValida(int n) { return n >= 1 && n <= RighePLC; }

}  // namespace

OperandoPLC TipoOperandoPLC(uint32_t opcode) {
  switch (opcode) {
    case 1: case 2: case 9: case 10: case 17: case 18: case 25: case 26:
      return OperandoPLC::Sensore;
    case 3: case 4: case 11: case 12: case 19: case 20: case 27: case 28: case 34: case 36: case 38:
      return OperandoPLC::Registro;
    case 5: case 6: case 13: case 14: case 21: case 22: case 29: case 30: case 39:
      return OperandoPLC::Timer;
    case 7: case 8: case 15: case 16: case 23: case 24: case 31: case 32: case 33: case 35: case 37:
      return OperandoPLC::Uscita;
    // Any opcode not listed here takes no operand, including EOJ, NEG, NOP and any value beyond
    // the set read from the panel or a file.
    default:
      return OperandoPLC::Nessuno;
  }
}

bool SenzaOperandoPLC(uint32_t opcode) { return opcode == OpcodeEOJ || opcode == OpcodeNEG || opcode == OpcodeNOP; }

std::string NomeTipoOperandoPLC(uint32_t opcode) {
  switch (TipoOperandoPLC(opcode)) {
    case OperandoPLC::Sensore: return "sensore";
    case OperandoPLC::Registro: return "registro PLC";
    case OperandoPLC::Timer: return "timer PLC";
    case OperandoPLC::Uscita: return "uscita";
    default: return {};
  }
}

int64_t MinimoOperandoPLC(uint32_t opcode) { return TipoOperandoPLC(opcode) == OperandoPLC::Nessuno ? 0 : 1; }

int64_t MassimoOperandoPLC(uint32_t opcode) {
  switch (TipoOperandoPLC(opcode)) {
    case OperandoPLC::Nessuno: return 0;
    case OperandoPLC::Sensore: return 512;
    default: return 256;
  }
}

std::string MnemonicoPLC(uint32_t opcode) {
  // An opcode past the end of MnemoniciPLC gives an empty mnemonic instead of indexing out of
  // range.
  return opcode < MnemoniciPLC.size() ? std::string(MnemoniciPLC[opcode]) : std::string();
}

std::string DescrizioneOperandoPLC(uint32_t opcode, uint32_t operando, const Globali& g) {
  const auto& c = g.Configurazione;
  const auto tipo = TipoOperandoPLC(opcode);
  // The operand is checked against its type's maximum before it indexes a table, so a stored 0 or
  // a value above that maximum describes nothing.
  if (tipo == OperandoPLC::Nessuno || operando < 1 || static_cast<int64_t>(operando) > MassimoOperandoPLC(opcode))
    return {};
  switch (tipo) {
    case OperandoPLC::Sensore: return Descrizione(c.Sensori[operando].descrizione);
    case OperandoPLC::Registro: return Descrizione(c.RegistriPLC[operando].descrizione);
    case OperandoPLC::Uscita: return Descrizione(c.Uscite[operando].descrizione);
    case OperandoPLC::Timer: {
      const auto& t = c.TimerPLC[operando];
      // The duration is zero-padded: a 30-second timer adds " (0030 secondi)".
      return Descrizione(t.descrizione) + Formato(" (%04lld secondi)", t.durata);
    }
    default: return {};
  }
}

std::array<std::string, 4> CelleRigaPLC(int n, const Globali& g) {
  std::array<std::string, 4> celle;
  if (!RigaValida(n)) return celle;
  const auto& i = Istruzione(g, n);
  // Every cell starts with a space; row 7 gives " 0007    ".
  celle[0] = std::string(" ") + Formato("%04lld    ", n);
  celle[1] = std::string(" ") + MnemonicoPLC(i.operazione);
  // Only EOJ, NEG and NOP leave the operand cells empty. An opcode outside the set still shows its
  // operand number, with a description cell holding just the leading space.
  if (!SenzaOperandoPLC(i.operazione)) {
    celle[2] = std::string(" ") + Formato("%04lld    ", i.operando);
    celle[3] = std::string(" ") + DescrizioneOperandoPLC(i.operazione, i.operando, g);
  }
  return celle;
}

int64_t LimitaOperandoPLC(int64_t valore, uint32_t opcode, int64_t massimo) {
  if (SenzaOperandoPLC(opcode)) return 0;
  // Example: for sensor opcode 1 with 0 typed and massimo 512, min keeps 0 and the minimum raises
  // it to 1. For an opcode outside the set with -5 typed, the minimum is skipped and the final max
  // gives 0.
  valore = std::min(valore, massimo);
  if (TipoOperandoPLC(opcode) != OperandoPLC::Nessuno) valore = std::max(valore, MinimoOperandoPLC(opcode));
  return std::max<int64_t>(valore, 0);
}

void InserisciRigaPLC(Globali& g, int i) {
  if (!RigaValida(i)) return;
  // Copies from the bottom up, so each row is read before it is overwritten; row 1000's old
  // instruction is dropped.
  for (int k = RighePLC; k > i; --k) Istruzione(g, k) = Istruzione(g, k - 1);
  Istruzione(g, i).operazione = OpcodeNOP;
  Istruzione(g, i).operando = 0;
  g.DatiModificati = 1;
}

void CancellaRigaPLC(Globali& g, int i) {
  if (!RigaValida(i)) return;
  // Copies from the top down, then refills the freed last row with EOJ 0.
  for (int k = i; k < RighePLC; ++k) Istruzione(g, k) = Istruzione(g, k + 1);
  Istruzione(g, RighePLC).operazione = OpcodeEOJ;
  Istruzione(g, RighePLC).operando = 0;
  g.DatiModificati = 1;
}

std::map<std::string, std::string> RigaReportIstruzioniPLC(int n, const Globali& g) {
  if (!RigaValida(n)) return {};
  const auto& i = Istruzione(g, n);
  // The mnemonic is padded to 6 characters. Opcodes with an operand then add the 4-digit operand,
  // pad to 14 characters and append the description; EOJ, NEG and NOP are of type Nessuno and keep
  // only the mnemonic.
  std::string d = Riempi(MnemonicoPLC(i.operazione), 6);
  if (TipoOperandoPLC(i.operazione) != OperandoPLC::Nessuno)
    d = Riempi(d + Formato("%04lld", i.operando), 14) + DescrizioneOperandoPLC(i.operazione, i.operando, g);
  return {{"nome", std::to_string(n)},
          {"opc", std::to_string(static_cast<uint16_t>(i.operazione))},
          {"operand", Formato("%05lld", i.operando)},
          {"descrizione", d}};
}

std::optional<std::string> HintRigaPLC(int r, const Globali& g, const std::optional<FotografiaPLC>& fotografia) {
  // A row with no difference mark in table 13 gets no hint at all.
  if (!RigaValida(r) || g.FlagDifferenze[TabellaPLC][r] == 0) return std::nullopt;
  // With no snapshot, or one too short to hold row r, the hint is the fixed "not available" text.
  if (!fotografia || static_cast<std::size_t>(r) >= fotografia->size()) return std::string("Non disponibile su Rx totale Cgf");
  const auto& riga = (*fotografia)[static_cast<std::size_t>(r)];
  return std::to_string(r) + " - " + riga[1] + " - " + riga[2] + " - " + riga[3];
}

FotografiaPLC FotografaPLC(const Globali& g) {
  // Entry 0 stays as four empty cells, so row numbers index the vector directly.
  FotografiaPLC f(RighePLC + 1);
  for (int n = 1; n <= RighePLC; ++n) f[static_cast<std::size_t>(n)] = CelleRigaPLC(n, g);
  return f;
}
