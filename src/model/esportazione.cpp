/*
 * Builds the two kinds of line of a table export, each starting with the element number column.
 * Both public functions turn a send code 51..70 into the table index t = codice - 50 and refuse
 * any other code. The title line joins the fixed column titles of table t, except the clock table
 * (t == 5), whose 24 hour columns are generated. An element line takes its values from
 * EsportaCampiElemento. The PLC program (t == 13) then adds the mnemonic, the operand and the
 * description of the element the operand names, read from the global configuration.
 */
#include "model/esportazione.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "model/campi_elemento.h"
#include "model/costanti.h"
#include "model/globali.h"

namespace {

using Titoli = std::vector<std::string_view>;

// Column titles of each table after "Numero;". They are the file's fixed
// texts and do not always name the value below them.
const Titoli& TitoliTabella(int32_t t) {
  // Indexed directly by t, so entry 0 is never reached by the callers (t is 1..20); entry 5 stays
  // empty because IntestazioneEsportazione generates the clock titles itself.
  static const Titoli tabelle[21] = {
      {},
      {"Classe", "Area", "Integr.", "U. all.", "G. test", "Flags", "Tipo RF", "Num. RF", "area telec RF",
       "num autoescl", "t. autoescl", "Descrizione"},
      {"Descrizione", "U. fisica", "Associate", "Ritardo", "Durata", "Progr.", "Area", "Gr. test", "Non segn.",
       "Non res.", "Stato NC", "Segue ev.", "Rst fumi", "Area ins", "Area dis", "Sirena"},
      {"Tipo", "PrimoSens.", "flags", "Ind.conc.RF", "N.varco 1", "N.varco 2", "Sog.Corto", "Sog.RipInf",
       "Sog.RipSup", "Sog.AllInf", "Sog.AllSup", "Sog.GuaInf", "Sog.GuaSup", "Sog.Taglio", "Descrizione"},
      {"Programma", "t.conf.dis.", "flags", "lu_orologio", "term.abil", "U. All 1", "U. All 2", "U. pronto I",
       "Telec.", "Tipo telec.", "Disins.", "Tipo disins.", "U. disins", "Rit. I", "Rit. U", "U. rit. I", "U. rit. U",
       "Descrizione"},
      {},  // clocks: built below
      {"All. intr.", "All. rap.", "Man. sens", "Gua. sens", "Gua. rem", "Man. rem", "Gua. intf", "Gua. host",
       "Gua. mdm", "Err. pssw", "Aggress."},
      {"Giorno", "Mese"},
      {"Giorno ini", "Mese ini", "Giorno fin", "Mese fin"},
      {"Ind fis",    "Ind log",     "Liv prot",     "Ch Cryp",      "Tipo alien",   "Conn alien",  "Baud alien",
       "Ofs alien",  "Num alien",   "MAC addr H",   "MAC addr L",   "Ind IP",       "Net Mask",    "Gateway",
       "Porta",      "Ind SNTP1",   "Ind SNTP2",    "Max. f RTC",   "Max. I CB",    "Max. S escl", "Max. BB",
       "Rev. HW",    "Flags",       "Sog.Corto",    "Sog.Taglio",   "Sog.RipInf",   "Sog.RipSup",  "Sog.AllInf",
       "Sog.AllSup", "Sog.GuaInf",  "Sog.GuaSup",   "OraNTP",       "MinNTP",       "FusoOrar",    "Mes I Oraleg",
       "Gio I Oraleg", "Mes F Oraleg", "Gio F Oraleg"},
      {"Testo", "Descrizione", "Livello", "Aree"},
      {"Giorno ini",  "Mese ini",   "Giorno fin",  "Mese fin",   "Alternativo", "Ferie",
       "do_orologio", "do_straord", "lu_orologio", "lu_straord", "ma_orologio", "ma_straord",
       "me_orologio", "me_straord", "gi_orologio", "gi_straord", "ve_orologio", "ve_straord",
       "sa_orologio", "sa_straord", "fe_orologio", "fe_straord", "pf_orologio", "pf_straord"},
      {"Set", "Descrizione"},
      {"Operatore", "Operando"},
      {"Descrizione"},
      {"Num. prove", "Tempo patt.", "Numero"},
      {"T. durata", "T. ripris.", "Ora inizio", "Min inizio", "Descrizione"},
      {"T. serr.", "T. apert.", "U. Entrata 1", "U. Entrata 2", "U. Uscita 1", "U. Uscita 2", "Programma", "Flags",
       "Tipo lett. I", "T. PIN I", "N. tent. PIN I", "Tipo lett. U", "T. PIN U", "N. tent. PIN U", "Aree ass.",
       "Descrizione"},
      {"Programma", "Varchi", "Tessera", "PIN", "PIN_INS", "PIN_DIS", "flags", "Descrizione"},
      {"Giorno ini",  "Mese ini",   "do_orologio", "do_straord", "lu_orologio", "lu_straord", "ma_orologio",
       "ma_straord",  "me_orologio", "me_straord", "gi_orologio", "gi_straord", "ve_orologio", "ve_straord",
       "sa_orologio", "sa_straord", "fe_orologio", "fe_straord", "pf_orologio", "pf_straord"},
      {"Area", "Param. 1", "Param. 2", "Param. 3", "Param. 4", "T. malore", "T. indossato", "T. non indoss.",
       "T. parcheggio", "T. SOS", "T. verif. orizz.", "T. verif. immob.", "T. preall. orizz.", "T. preall. immob."},
  };
  return tabelle[t];
}

bool Tra(int32_t v, std::initializer_list<int32_t> lista) {
  for (int32_t x : lista)
    if (x == v) return true;
  return false;
}

// The description column of a PLC line: the element the operand names, by
// the kind of operand of the opcode; empty when the operand names none.
std::string DescrizioneOperando(uint16_t operazione, uint16_t operando) {
  // The element arrays are indexed by the operand as it stands, starting from 1, so operand 0 or
  // one past the table's capacity gives an empty description instead of an element.
  const auto& c = G().Configurazione;
  const std::size_t k = operando;
  // Each opcode list below picks the table the operand indexes; an opcode in none of them, such as
  // 0, falls through to the empty result.
  if (Tra(operazione, {1, 2, 9, 10, 17, 18, 25, 26}))
    return k >= 1 && k <= 512 ? c.Sensori[k].descrizione.str() : std::string();
  if (Tra(operazione, {3, 4, 11, 12, 19, 20, 27, 28, 34, 36, 38}))
    return k >= 1 && k <= 256 ? c.RegistriPLC[k].descrizione.str() : std::string();
  // A timer's description also carries its duration, zero-padded to four digits: durata 30 gives "
  // (0030 secondi)" after the text.
  if (Tra(operazione, {5, 6, 13, 14, 21, 22, 29, 30, 39})) {
    if (k < 1 || k > 256) return {};
    char secondi[32];
    std::snprintf(secondi, sizeof secondi, " (%04d secondi)", static_cast<int>(c.TimerPLC[k].durata));
    return c.TimerPLC[k].descrizione.str() + secondi;
  }
  if (Tra(operazione, {7, 8, 15, 16, 23, 24, 31, 32, 33, 35, 37}))
    return k >= 1 && k <= 256 ? c.Uscite[k].descrizione.str() : std::string();
  return {};
}

}  // namespace

bool IntestazioneEsportazione(int32_t codice, std::string& riga) {
  if (codice < 51 || codice > 70) return false;
  const int32_t t = codice - 50;
  std::string r = "Numero;";
  // Clock titles are "ora[ 0];" to "ora[23];": %2d pads one-digit hours with a space, so h = 7
  // gives "ora[ 7];".
  if (t == 5) {
    char titolo[16];
    for (int h = 0; h < 24; ++h) {
      std::snprintf(titolo, sizeof titolo, "ora[%2d];", h);
      r += titolo;
    }
  } else {
    for (auto titolo : TitoliTabella(t)) {
      r += titolo;
      r += ';';
    }
  }
  riga = r;
  return true;
}

bool RigaEsportazione(int32_t codice, int32_t n, std::string& riga) {
  if (codice < 51 || codice > 70) return false;
  const int32_t t = codice - 50;
  // The element number must lie inside the table's capacity; riga keeps its old text otherwise.
  if (n < 1 || n > CapacitaTabella(t)) return false;
  std::string r = std::to_string(n) + ";";
  EsportaCampiElemento(t, n, r);
  // Code 63, the PLC program: the opcode and operand already came from EsportaCampiElemento, and
  // the columns after them are appended here.
  if (t == 13) {
    const auto& istruzione = G().Configurazione.IstruzioniPLC[static_cast<std::size_t>(n)];
    const uint16_t operazione = istruzione.operazione, operando = istruzione.operando;
    // An opcode past the mnemonic table leaves the mnemonic column empty, but its ";" is still
    // written so that the later columns keep their positions.
    if (operazione < MnemoniciPLC.size()) r += MnemoniciPLC[operazione];
    r += ';';
    r += std::to_string(operando) + ";";
    r += TestoEsportazione(DescrizioneOperando(operazione, operando));
    r += ';';
  }
  // The line is built in r and copied out only at the end, so riga changes only when the whole
  // line has been built.
  riga = r;
  return true;
}
