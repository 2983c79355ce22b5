/*
 * Builds the constant look tables declared in the header from compact rows, and offers lookups
 * over them. Each table is a std::array of TAspettoEvento written through R, with one of two
 * fallback looks as row 0, and the static_assert pins the row counts the header promises.
 * CercaRiga turns an event code into a row number. RigaAspetto turns a row number back into a row,
 * with row 0 standing in for anything out of range. IndiceImmagine maps a row's background colour
 * to a picture index. The two description arrays run parallel to the Centrale and Modem tables, so
 * a row number from CercaRiga also indexes them.
 */
#include "supervision/core/aspetto_eventi.h"

#include <array>

namespace {

// Rows are written in the order code, text set, text clear, background set,
// background clear, font set, font clear.
constexpr TAspettoEvento R(uint32_t codice, std::string_view ts, std::string_view tc, uint32_t bs, uint32_t bc,
                           uint32_t fs, uint32_t fc) {
  // The struct keeps the two texts last, so R moves its second and third arguments to the end. For
  // example, R(4, "GUASTO", "OK    ", a, b, c, d) gives sfondoSet a, sfondoClear b, testoSet c and
  // testoClear d.
  return TAspettoEvento{codice, bs, bc, fs, fc, ts, tc};
}

// Row 0: the fallback look; the first tables have white text on it.
constexpr TAspettoEvento NonNotoBianco = R(0, "??????", "??????", 0x808080, 0x808080, 0xFFFFFF, 0xFFFFFF);
// Same grey background as NonNotoBianco, but with black text; Concentratori and every later table
// except Sirene start with it.
constexpr TAspettoEvento NonNotoNero = R(0, "??????", "??????", 0x808080, 0x808080, 0x000000, 0x000000);

// Rows are searched one by one, so their order only matters between equal codes. Code 62 sitting
// before 51 changes nothing, because every code here appears once.
constexpr std::array Sensori{
    NonNotoBianco,
    R(1, "PREALL", "RIPOSO", 0x0000D5, 0x00FF00, 0xFFFFFF, 0x000000),
    R(2, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(3, "MANOM.", "MANOM.", 0x0000DD, 0x00FF00, 0x000000, 0x000000),
    R(4, "GUASTO", "GUASTO", 0xFF00FF, 0x00FF00, 0x000000, 0x000000),
    R(7, "CORTO ", "CORTO ", 0xFF00FF, 0x00FF00, 0x000000, 0x000000),
    R(8, "TAGLIO", "TAGLIO", 0xFF00FF, 0x00FF00, 0x000000, 0x000000),
    R(10, "ESCL. ", "ESCL. ", 0xFF0000, 0x00FF00, 0xFFFFFF, 0x000000),
    R(11, "A.ESCL", "A.ESCL", 0xFF0000, 0x00FF00, 0xFFFFFF, 0x000000),
    R(12, "INIBIT", "INIBIT", 0xFF0000, 0x00FF00, 0xFFFFFF, 0x000000),
    R(16, "TSTNEG", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(17, "BATBAS", "BATBAS", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(25, "MASKER", "MASKER", 0xC080FF, 0x00FF00, 0x000000, 0x000000),
    R(32, "TSTNEG", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(34, "MISURA", "MISURA", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
    R(35, "TRANS.", "TRANS.", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(38, "TRANS.", "TRANS.", 0xFFFF00, 0x00FF00, 0x000000, 0x000000),
    R(42, "RRP", "RRP", 0xFF00FF, 0x00FF00, 0x000000, 0x000000),
    R(43, "RMP", "RMP", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(44, "RONDA ", "RONDA ", 0x00FFFF, 0x00FF00, 0x000000, 0x000000),
    R(45, "PNZ.OK", "PNZ.OK", 0x00FFFF, 0x00FF00, 0x000000, 0x000000),
    R(46, "PNZ.KO", "PNZ.KO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(47, "PFS", "PFS", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(48, "PFT", "PFT", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(62, "RAPINA", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(51, "LOL", "LOL", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(52, "LO ", "LO ", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(53, "HI ", "HI ", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(54, "HIH", "HIH", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
};

// Both rows carry code 23. CercaRiga returns row 1 by default and row 2 only when asked with
// ultimaVince.
constexpr std::array Uscite{
    NonNotoBianco,
    R(23, "ATTIVA", "DISATT", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(23, "RITARD", "DISATT", 0x00FFFF, 0x00FF00, 0x000000, 0x000000),
};

// Row 2 ends with "OK    " rather than repeating its set text, so a cleared fault reads as
// recovered.
constexpr std::array Concentratori{
    NonNotoNero,
    R(3, "MANOM.", "MANOM.", 0x0000DD, 0x00FF00, 0x000000, 0x000000),
    R(4, "GUASTO", "OK    ", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(17, "BATBAS", "BATBAS", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(20, "FUS KO", "OK FUS", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
};

constexpr std::array Aree{
    NonNotoNero,
    R(1, "PREINS", "INSER.", 0x80FF80, 0x00FF00, 0x000000, 0x000000),
    R(11, "M.INS.", "DISINS", 0xFF00FF, 0x00FFFF, 0x000000, 0x000000),
    R(12, "DISINS", "INSER.", 0x00FFFF, 0x00FF00, 0x000000, 0x000000),
    R(15, "I.STRA", "F.STRA", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
};

constexpr std::array Modem{
    NonNotoNero,
    R(4, "GUASTO", "GUASTO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(7, "F.COLL", "F.COLL", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
    R(8, "NO CON", "NO_CON", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(27, "NO GSM", "OK GSM", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
};

constexpr std::array Test{
    NonNotoNero,
    R(13, "INIZIO", "FINE  ", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
};

constexpr std::array Terminali{
    NonNotoNero,
    R(3, "MANOM.", "MANOM.", 0x0000DD, 0x00FF00, 0x000000, 0x000000),
    R(4, "GUASTO", "OK    ", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(10, "DISAB.", "DISAB.", 0xFF0000, 0x00FF00, 0xFFFFFF, 0x000000),
    R(17, "BATBAS", "BATBAS", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(24, "GUASTO", "OK    ", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(35, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
};

// Row order matters beyond lookup: row r of this table is described by TestiCentrale[r]. Adding,
// removing or moving a row shifts every description after it.
constexpr std::array Centrale{
    NonNotoNero,
    R(2, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(3, "MANOM.", "MANOM.", 0x0000DD, 0x00FF00, 0x000000, 0x000000),
    R(8, "INIZIO", "FINE  ", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(15, "INIZIO", "FINE  ", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(17, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(18, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(19, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(20, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(24, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(29, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
    R(32, "ALLARM", "RIPOSO", 0x00FFFF, 0x00FF00, 0x000000, 0x000000),
    R(36, "INIZIO", "FINE  ", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
    R(40, "INIZIO", "FINE  ", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
    R(41, "ALLARM", "RIPOSO", 0x0000FF, 0x00FF00, 0x000000, 0x000000),
};

// Codes 26 and 38 are also the central-class events that get an operator description in the
// decoder.
constexpr std::array Operatori{
    NonNotoNero,
    R(26, "AGGRES", "AGGRES", 0x0000FF, 0xFFFF00, 0x000000, 0x000000),
    R(38, "ACCESS", "ACCESS", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
};

// The access decoder searches this table with ultimaVince set; no code repeats here today.
constexpr std::array Varchi{
    NonNotoNero,
    R(31, "TRNS_I", "TRNS_I", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
    R(32, "TRNS_U", "TRNS_U", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
    R(33, "VAL_IN", "VAL_IN", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
    R(35, "TENTAT", "TENTAT", 0xFF00FF, 0xFFFF00, 0x000000, 0x000000),
    R(41, "VAL_US", "VAL_US", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
    R(42, "INVAL.", "INVAL.", 0xFF00FF, 0xFFFF00, 0x000000, 0x000000),
    R(49, "NOTRNS", "NOTRNS", 0xFF00FF, 0xFFFF00, 0x000000, 0x000000),
};

constexpr std::array Sirene{
    NonNotoBianco,
    R(1, "INIZIO", "FINE  ", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
    R(23, "INIZIO", "FINE  ", 0xFFFF00, 0xFFFF00, 0x000000, 0x000000),
};

// Windows-1252 texts ("\xE0" is a-grave).
constexpr std::array<std::string_view, 15> TestiCentrale{
    "** descrizione non disponibile **",
    "Tamper unit\xE0 centrale",
    "Manomissione unit\xE0 centrale",
    "Caduta connessione con Host",
    "I/F Straordinario",
    "Batteria bassa",
    "Manca rete",
    "Batt. scollegata",
    "Interruzione fusibili",
    "Guasto interfaccia",
    "Orologio Fuori Sincronismo",
    "Test linea di backup",
    "I/F Manutenzione",
    "I/F configurazione",
    "Guasto modem",
};

// Parallel to Modem: entry r describes row r, and entry 0 covers codes no row knows.
constexpr std::array<std::string_view, 5> TestiModem{
    "** descrizione non disponibile **", "Guasto modem", "Fine connessione con centro",
    "Connessione con centro fallita", "Cella non agganciata",
};

// Keeps the header's row counts honest. The description arrays are sized by their declared types
// (15 and 5), which must keep matching Centrale and Modem.
static_assert(Sensori.size() == 29 && Uscite.size() == 3 && Concentratori.size() == 5 && Aree.size() == 5 &&
              Modem.size() == 5 && Test.size() == 2 && Terminali.size() == 7 && Centrale.size() == 15 &&
              Operatori.size() == 3 && Varchi.size() == 8 && Sirene.size() == 3);

}  // namespace

// Each span views an array with static storage inside this file, so the views stay valid for the
// whole run.
const TabellaAspetto AspettoSensori{Sensori};
const TabellaAspetto AspettoUscite{Uscite};
const TabellaAspetto AspettoConcentratori{Concentratori};
const TabellaAspetto AspettoAree{Aree};
const TabellaAspetto AspettoModem{Modem};
const TabellaAspetto AspettoTest{Test};
const TabellaAspetto AspettoTerminali{Terminali};
const TabellaAspetto AspettoCentrale{Centrale};
const TabellaAspetto AspettoOperatori{Operatori};
const TabellaAspetto AspettoVarchi{Varchi};
const TabellaAspetto AspettoSirene{Sirene};

const std::span<const std::string_view> DescrizioniCentrale{TestiCentrale};
const std::span<const std::string_view> DescrizioniModem{TestiModem};

// Row 0 is never a candidate, so a code of 0 also yields 0. For example, in AspettoUscite code 23
// gives 1, or 2 with ultimaVince, and code 5 gives 0.
int CercaRiga(TabellaAspetto tabella, uint32_t evento, bool ultimaVince) {
  int trovata = 0;
  // Without ultimaVince the loop stops at the first hit; with it the loop runs to the end, keeping
  // the last hit.
  for (std::size_t r = 1; r < tabella.size(); ++r) {
    if (tabella[r].codice != evento) continue;
    trovata = static_cast<int>(r);
    if (!ultimaVince) break;
  }
  return trovata;
}

const TAspettoEvento& RigaAspetto(TabellaAspetto tabella, int r) {
  // Negative rows and rows past the end both fall back to row 0. For example, r = 40 in the 29-row
  // sensor table returns its fallback row.
  if (r < 0 || static_cast<std::size_t>(r) >= tabella.size()) return tabella[0];
  return tabella[static_cast<std::size_t>(r)];
}

int IndiceImmagine(uint32_t sfondo) {
  // Eight background colours have their own pictures. Grey, pink (0xC080FF) and light green
  // (0x80FF80) share picture 5 through the default branch.
  switch (sfondo) {
    case 0x0000FF: return 0;
    case 0x00FF00: return 1;
    case 0x00FFFF: return 2;
    case 0xFF0000: return 3;
    case 0x0000D5: return 4;
    case 0x0000DD: return 6;
    case 0xFFFF00: return 7;
    case 0xFF00FF: return 8;
    default: return 5;
  }
}
