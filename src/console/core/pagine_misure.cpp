/*
 * Decodes the board's fixed-layout measuring replies into the values kept in MisureConsole and
 * into text and colour views for the pages. Campo reads one fixed-width digit field, and S, T, C
 * and n locate each field by index times a fixed stride. L instead splits '|'-terminated triples.
 * Each decoder writes a field as soon as it reads it and returns false at the first field that
 * fails, so the earlier fields stay written.
 */
#include "console/core/pagine_misure.h"

#include <cmath>
#include <cstdio>

#include "console/core/protocollo_console.h"
#include "model/utilita.h"

const std::array<AspettoIngresso, 16> AspettoIngressi = {{
    {0x00FF00, 0, "RIP"},
    {0xF200F2, 0, "COR"},
    {0x0000FF, 0, "ALL"},
    {ColoreArgento, 0, "???"},
    {0x0000EC, 0, "MAN"},
    {ColoreArgento, 0, "???"},
    {ColoreArgento, 0, "???"},
    {0xF200F2, 0, "GUA"},
    {0xFF00FF, 0, "TAG"},
    {ColoreArgento, 0, "???"},
    {ColoreArgento, 0, "???"},
    {ColoreArgento, 0, "???"},
    {ColoreArgento, 0, "???"},
    {ColoreArgento, 0, "???"},
    {ColoreArgento, 0, "???"},
    {ColoreArgento, 0, "???"},
}};

namespace {

// A field of exactly `larghezza` digits of the base at `pos` (from 0).
bool Campo(std::string_view dati, std::size_t pos, std::size_t larghezza, int base, long& valore) {
  // A zero width is refused, so an empty field never reads as 0. A field ending exactly at the end
  // is accepted: size 44, pos 40, width 4.
  if (pos + larghezza > dati.size() || larghezza == 0) return false;
  long v = 0;
  for (std::size_t i = 0; i < larghezza; ++i) {
    char c = dati[pos + i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return false;
    // "0A1F" in base 16 goes 0, 10, 161, 2591. Letters count only in base 16; a blank or a sign
    // fails the field.
    v = v * base + d;
  }
  valore = v;
  return true;
}

bool Esadecimale(std::string_view testo, uint32_t& valore) {
  // More than 8 digits is refused, as is an empty text.
  if (testo.empty() || testo.size() > 8) return false;
  long v = 0;
  if (!Campo(testo, 0, testo.size(), 16, v)) return false;
  valore = static_cast<uint32_t>(v);
  return true;
}

std::string Formatta(const char* formato, double valore) {
  char b[64];
  // Output longer than the 63 characters the buffer holds is cut.
  std::snprintf(b, sizeof b, formato, valore);
  return b;
}

}  // namespace

std::string TestoMisura(double valore, int decimali) {
  char b[64];
  // The width is at least 5 and padded on the left: 3.5 with 2 decimals gives " 3.50", and 12.3
  // gives "12.30".
  std::snprintf(b, sizeof b, "%5.*f", decimali, valore);
  return b;
}

bool DecodificaS(std::string_view dati, float temperaturaCPU, MisureConsole& m, VistaAlimentazione& v) {
  long x = 0;
  for (std::size_t i = 0; i < 9; ++i) {
    // Nine 4-digit fields at a stride of 5 start at 0, 5, …, 40. For example, "1385" times 0.01
    // gives 13.85.
    if (!Campo(dati, i * 5, 4, 10, x)) return false;
    m.MisureAnalogiche[i] = static_cast<double>(x) * FattoriScala[i];
    v.misure[i] = TestoMisura(m.MisureAnalogiche[i], DecimaliMisure[i]);
  }
  if (dati.size() < 49) return false;
  v.statoAlim = std::string(dati.substr(45, 4));
  // The state is compared with its four characters, so "ON" must be padded with two blanks to
  // count as on.
  bool on = v.statoAlim == "ON  ";
  v.sfondoStato = on ? ColoreLime : ColoreRossoConsole;
  v.coloreStato = on ? ColoreNeroConsole : ColoreGialloConsole;
  for (std::size_t i = 0; i < 5; ++i) {
    // Five hex fields start at 50, 55, …, 70. A 0xFFFF field becomes -100 (absent) and shows "
    // -1.00"; 1234 shows " 12.34".
    if (!Campo(dati, 50 + i * 5, 4, 16, x)) return false;
    m.Temporizzazioni[i] = x == 0xFFFF ? -100 : static_cast<int>(x);
    v.tempi[i] = Formatta("%6.2f", m.Temporizzazioni[i] / 100.0);
  }
  if (dati.size() < 83) return false;
  // The first flag character belongs to flag 8, the last to flag 1.
  for (int flag = 8; flag >= 1; --flag) {
    FlagAlimentazione& f = v.flag[flag - 1];
    // Flag 8 reads offset 75 and flag 1 reads 82, which is why 83 characters are required.
    char c = dati[75 + (8 - flag)];
    // Flag 6 ignores its character and always shows the CPU temperature the caller passes.
    if (flag == 6) {
      f.sfondo = ColoreAqua;
      f.colore = ColoreNeroConsole;
      f.testo = "Temperatura CPU: " + Formatta("%3.1f", temperaturaCPU);
    } else if (c == 'N') {
      f.sfondo = ColoreGrigio;
      f.colore = ColoreBianco;
    } else if (c == 'A') {
      f.sfondo = ColoriStatiAlimentazione[5];
      f.colore = ColoriStatiAlimentazione[6];
    } else {
      f.sfondo = ColoriStatiAlimentazione[0];
      f.colore = ColoriStatiAlimentazione[1];
    }
  }
  return true;
}

std::string TestoResistenza(int lettura) {
  // Because readings above 4000 leave early, den is at least 96 and never zero.
  if (lettura > 4000) return "(R: aperto)";
  if (lettura < 0) lettura = 0;
  // r x 3900 / (4096 - r), halves to the even neighbour.
  int64_t num = static_cast<int64_t>(lettura) * 3900, den = 4096 - lettura;
  int64_t q = num / den, resto = num % den;
  // A tie rounds to the even quotient. For r=1000, 3900000/3096 is 1259 remainder 2136, and 2×2136
  // > 3096, so the result is 1260.
  if (2 * resto > den || (2 * resto == den && (q & 1))) ++q;
  return "(R: " + std::to_string(q) + ")";
}

bool DecodificaT(std::string_view dati, MisureConsole& m, std::array<VistaIngresso, 8>& v) {
  for (std::size_t i = 0; i < 8; ++i) {
    long r = 0, s = 0;
    // Each input is 6 characters: a 4-digit reading, then a one-digit state at offset 4.
    if (!Campo(dati, i * 6, 4, 10, r) || !Campo(dati, i * 6 + 4, 1, 10, s)) return false;
    m.ValoriIngressi[i] = static_cast<int>(r);
    m.StatiIngressi[i] = static_cast<uint8_t>(s & 0x0F);
    const AspettoIngresso& a = AspettoIngressi[m.StatiIngressi[i]];
    v[i].colore = a.colore;
    v[i].testo = std::string(a.testo) + "\r\nMis: " + std::to_string(r) + "\r\n" + TestoResistenza(static_cast<int>(r));
  }
  return true;
}

bool DecodificaL(std::string_view dati, uint16_t portaScheda, std::array<std::string, 3>& righe) {
  static constexpr const char* Inizi[3] = {"Primaria;", "Secondaria;", "Console;"};
  // Rows start as bare captions, so a row the reply does not mention keeps only its caption.
  for (int i = 0; i < 3; ++i) righe[i] = Inizi[i];
  std::size_t pos = 0;
  for (int voce = 0; voce < 3; ++voce) {
    std::string_view campi[3];
    bool completa = true;
    for (auto& c : campi) {
      std::size_t fine = dati.find('|', pos);
      // A missing '|' ends the parse but still returns true, keeping the rows already filled.
      if (fine == std::string_view::npos) {
        completa = false;
        break;
      }
      c = dati.substr(pos, fine - pos);
      pos = fine + 1;
    }
    if (!completa) break;
    uint32_t porta = 0, ip = 0, stato = 0;
    // An entry is skipped before its IP and state are checked when its port is not hex, exceeds
    // 0xFFFF or falls outside portaScheda..portaScheda+2. For example, board port 0x1388 with
    // entry "138A" fills row 2, Console.
    if (!Esadecimale(campi[0], porta) || porta > 0xFFFF) continue;
    long riga = static_cast<long>(porta) - static_cast<long>(portaScheda);
    if (riga < 0 || riga > 2) continue;
    // Only a bad IP or state on a matching row makes the reply bad.
    if (!Esadecimale(campi[1], ip) || !Esadecimale(campi[2], stato)) return false;
    // The byte order is reversed before formatting: 0x04030201 becomes 0x01020304.
    uint32_t invertito = (ip >> 24) | ((ip >> 8) & 0xFF00) | ((ip << 8) & 0xFF0000) | (ip << 24);
    righe[riga] = std::string(Inizi[riga]) + std::to_string(porta) + ";" + IPToStr(invertito) + ";" +
                  NomeStatoTCP(static_cast<int>(stato > 0x7FFFFFFF ? -1 : stato));
  }
  return true;
}

bool DecodificaC(std::string_view dati, std::array<std::string, 11>& contatori) {
  for (std::size_t i = 0; i < 11; ++i) {
    long x = 0;
    // Eleven 4-digit fields are read back to back, with no separators.
    if (!Campo(dati, i * 4, 4, 10, x)) return false;
    contatori[i] = std::to_string(x);
  }
  return true;
}

bool DecodificaN(std::string_view dati, MisureConsole& m, std::array<std::string, 7>& misure) {
  for (std::size_t i = 0; i < 7; ++i) {
    long x = 0;
    // Seven fields are read with the layout and scaling of the first seven S measures.
    if (!Campo(dati, i * 5, 4, 10, x)) return false;
    m.MisureAnalogiche[i] = static_cast<double>(x) * FattoriScala[i];
    misure[i] = TestoMisura(m.MisureAnalogiche[i], DecimaliMisure[i]);
  }
  return true;
}

int ValoreCalibrazioneDa(double volt) {
  // The limits are rounded the same way, to 1410 and 1450. For example, 14.234 V gives 1423, and
  // 14.6 V gives 0.
  const long centesimi = std::lround(volt * 100.0);
  if (centesimi < std::lround(MinimoCalibrazione * 100) || centesimi > std::lround(MassimoCalibrazione * 100)) return 0;
  return static_cast<int>(centesimi);
}
