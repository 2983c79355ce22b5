/*
 * Helpers that read the configuration and shared state through G(). Sensor wiring texts walk the
 * concentrator table. The field cutters split separated text and read numbers through one reader,
 * LeggiNumero, whose result is narrowed for 32-bit callers. The panel clock converts between
 * seconds from 1990 and day-month-year text. IPv4, MAC and hexadecimal text forms share one digit
 * table. SecondiToDataOra, DataOraToSecondi and ImpostaIndirizzoCentrale also write into the
 * shared state: TransizioneEvento, ValoreDataOra and the address fields.
 */
#include "model/utilita.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "model/costanti.h"
#include "model/globali.h"

// Boards are numbered 1..64. A type code beyond IngressiPerTipo counts as no inputs, so such a
// board claims no sensor numbers.
int32_t NumIngressiConcentratore(int32_t k) {
  if (k < 1 || k > 64) return 0;
  uint8_t tipo = G().Configurazione.Concentratori[static_cast<size_t>(k)].tipo;
  return tipo < IngressiPerTipo.size() ? IngressiPerTipo[tipo] : 0;
}

std::string DescrizioneSensore(int32_t n) {
  if (n < 1 || n > 512) return {};
  return G().Configurazione.Sensori[static_cast<size_t>(n)].descrizione.str();
}

// Numbers 1..8 and 9..16 get fixed texts, and 9 is input 1. From 17 on, boards are searched in
// order 1..64. The first board whose range primosensore..primosensore+inputs-1 holds n wins, so a
// board with no inputs never matches. Example: board 3 starts at 17 with 8 inputs; n = 20 gives
// input 4.
std::string DescrizioneIngressoSensore(int32_t n, uint8_t conConcentratore) {
  if (n <= 0) return {};
  if (n <= 8) return "sensore virtuale della VIZOZAR";
  if (n <= 16) return "Ingresso " + std::to_string(n - 8) + " della scheda VIZOZAR";
  const auto& c = G().Configurazione.Concentratori;
  for (int32_t k = 1; k <= 64; ++k) {
    int32_t p = c[static_cast<size_t>(k)].primosensore;
    if (p <= n && n < p + NumIngressiConcentratore(k)) {
      int32_t i = n - p + 1;
      if (conConcentratore != 1) return "Ingr. " + std::to_string(i);
      uint8_t tipo = c[static_cast<size_t>(k)].tipo;
      std::string nome(tipo < TipiConcentratore.size() ? TipiConcentratore[tipo] : "");
      auto blank = nome.find(' ');
      // Only the first word of the type's name is kept.
      if (blank != std::string::npos) nome.resize(blank);
      return "Conc. " + std::to_string(k) + ": " + nome + " " + "Ingr. " + std::to_string(i);
    }
  }
  return "Non associato a conc.";
}

namespace {
// Reads a whole field as an integer in the given base; an optional sign is
// accepted for decimal. nullopt when empty, malformed or out of 64-bit range.
std::optional<int64_t> LeggiNumero(std::string_view campo, bool esadecimale) {
  // Decimal text may carry one sign. A sign alone, like an empty field, is refused.
  if (campo.empty()) return std::nullopt;
  size_t i = 0;
  bool negativo = false;
  if (!esadecimale && (campo[0] == '-' || campo[0] == '+')) {
    negativo = campo[0] == '-';
    i = 1;
  }
  if (i >= campo.size()) return std::nullopt;
  uint64_t v = 0;
  if (esadecimale) {
    for (; i < campo.size(); ++i) {
      const int d = ValoreCifraEsa(campo[i]);
      // Checking before each shift refuses a value whose top four bits are already used, so at
      // most 16 significant digits pass. Leading zeros cost nothing.
      if (d < 0 || v > (std::numeric_limits<uint64_t>::max() >> 4)) return std::nullopt;
      v = (v << 4) | static_cast<uint64_t>(d);
    }
    return static_cast<int64_t>(v);  // hexadecimal wraps like the panel's 64-bit reading
  }
  for (; i < campo.size(); ++i) {
    const char ch = campo[i];
    if (ch < '0' || ch > '9') return std::nullopt;
    const uint64_t d = static_cast<uint64_t>(ch - '0');
    // Overflow is tested before multiplying, so v * 10 + d stays within 64 unsigned bits.
    if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  // The magnitude must fit int64_t for either sign.
  if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  return negativo ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

// A lone "$" field is not taken as a prefix. It is read as decimal and fails.
bool Esadecimale(std::string_view prefisso, std::string_view campo) {
  return prefisso == "$" || (campo.size() > 1 && campo[0] == '$');
}

std::optional<int64_t> LeggiConPrefisso(std::string_view prefisso, std::string_view campo) {
  if (prefisso == "$") return LeggiNumero(campo, true);
  if (campo.size() > 1 && campo[0] == '$') return LeggiNumero(campo.substr(1), true);
  return LeggiNumero(campo, false);
}

// 32-bit reading: decimal must fit a signed 32-bit value; hexadecimal up to
// 8 digits wraps into it.
std::optional<int32_t> Leggi32(std::string_view prefisso, std::string_view campo) {
  auto v = LeggiConPrefisso(prefisso, campo);
  if (!v) return std::nullopt;
  // Example: "$FFFFFFFF" gives -1, while decimal 4294967295 is refused.
  if (Esadecimale(prefisso, campo)) {
    if (static_cast<uint64_t>(*v) > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(*v));
  }
  if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(*v);
}

// The view overload moves s past the separator without copying; the string overload erases from s.
// Both leave s and campo untouched when sep is missing.
bool Taglia(char sep, std::string_view& s, std::string_view& campo) {
  auto p = s.find(sep);
  if (p == std::string_view::npos) return false;
  campo = s.substr(0, p);
  s.remove_prefix(p + 1);
  return true;
}

bool Taglia(char sep, std::string& s, std::string& campo) {
  auto p = s.find(sep);
  if (p == std::string::npos) return false;
  campo.assign(s, 0, p);
  s.erase(0, p + 1);
  return true;
}
}  // namespace

bool LeggiCampoNumerico(std::string_view prefisso, std::string_view campo, int64_t& valore) {
  auto v = LeggiConPrefisso(prefisso, campo);
  if (!v) return false;
  valore = *v;
  return true;
}

std::string_view EstraiCampo(char sep, std::string_view& s) {
  std::string_view campo;
  if (!Taglia(sep, s, campo)) return {};
  return campo;
}

// A missing separator and an unreadable number both give 0, so they cannot be told apart from a
// real 0.
int32_t EstraiCampoIntero(std::string_view prefisso, char sep, std::string_view& s) {
  std::string_view campo;
  if (!Taglia(sep, s, campo)) return 0;
  return Leggi32(prefisso, campo).value_or(0);
}

uint32_t EstraiCampoInt64(std::string_view prefisso, char sep, std::string_view& s) {
  std::string_view campo;
  if (!Taglia(sep, s, campo)) return 0;
  auto v = LeggiConPrefisso(prefisso, campo);
  // Decimal -1 yields 0xFFFFFFFF, the low 32 bits of its two's complement.
  return v ? static_cast<uint32_t>(static_cast<uint64_t>(*v) & 0xFFFFFFFFull) : 0;
}

std::string EstraiCampo(char sep, std::string& s) {
  std::string campo;
  if (!Taglia(sep, s, campo)) return {};
  return campo;
}

int32_t EstraiCampoIntero(const std::string& prefisso, char sep, std::string& s) {
  std::string campo;
  if (!Taglia(sep, s, campo)) return 0;
  return Leggi32(prefisso, campo).value_or(0);
}

uint32_t EstraiCampoInt64(const std::string& prefisso, char sep, std::string& s) {
  std::string campo;
  if (!Taglia(sep, s, campo)) return 0;
  auto v = LeggiConPrefisso(prefisso, campo);
  return v ? static_cast<uint32_t>(static_cast<uint64_t>(*v) & 0xFFFFFFFFull) : 0;
}

int32_t EstraiCampoInteroDef(const std::string& prefisso, char sep, std::string& s) {
  std::string campo;
  if (!Taglia(sep, s, campo)) return -1;
  return Leggi32(prefisso, campo).value_or(-1);
}

int32_t EstraiIntero(char sep, std::string& s) {
  std::string campo;
  if (!Taglia(sep, s, campo)) return -1;
  return Leggi32("", campo).value_or(-1);
}

// The decimal reader accepts a sign, so "+7." yields 7.
int32_t EstraiOttettoIP(std::string& s) {
  std::string campo;
  if (!Taglia('.', s, campo)) return -1;
  auto v = LeggiNumero(campo, false);
  if (!v || *v < 0 || *v > 255) return -1;
  return static_cast<int32_t>(*v);
}


std::string EsaDeiByte(const std::string& byte) {
  std::string r;
  r.reserve(byte.size() * 2);
  AppendiEsaDeiByte(r, byte);
  return r;
}

std::string TogliSpazi(const std::string& s) { return std::string(TogliSpazi(std::string_view(s))); }

// Bytes are compared unsigned. Windows-1252 letters at 0x80 and above are kept, while control
// bytes are trimmed with the blank.
std::string_view TogliSpazi(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

namespace {
constexpr char CifreEsa[] = "0123456789ABCDEF";
}

// Digits fill b from its end, least significant first; 16 places hold any 64-bit value. Example:
// 0x1F appends "1F".
void AppendiEsa(std::string& out, uint64_t v) {
  char b[16];
  int i = 16;
  while (v != 0) {
    b[--i] = CifreEsa[v & 0xF];
    v >>= 4;
  }
  out.append(b + i, static_cast<std::size_t>(16 - i));
}

// Only the low `cifre` nibbles are written: 0x1234 with 2 digits appends "34", with 6 appends
// "001234". cifre has to lie in 0..16 to fit b.
void AppendiEsa(std::string& out, uint64_t v, int cifre) {
  char b[16];
  for (int i = cifre - 1; i >= 0; --i) {
    b[i] = CifreEsa[v & 0xF];
    v >>= 4;
  }
  out.append(b, static_cast<std::size_t>(cifre));
}

// The output grows once and is then written in place; byte 0xA5 becomes "A5".
void AppendiEsaDeiByte(std::string& out, std::string_view byte) {
  const std::size_t inizio = out.size();
  out.resize(inizio + 2 * byte.size());
  char* p = out.data() + inizio;
  for (unsigned char c : byte) {
    *p++ = CifreEsa[c >> 4];
    *p++ = CifreEsa[c & 0xF];
  }
}

// Example: "a\r\nb" gives "a - b", while "a\n\nb" gives "a -  - b" because each lone break counts
// separately.
std::string UnaRiga(const std::string& testo) {
  std::string r;
  r.reserve(testo.size());
  for (std::size_t i = 0; i < testo.size(); ++i) {
    char c = testo[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') ++i;
      r += " - ";
    } else {
      r += c;
    }
  }
  return r;
}

std::string IPToStr(uint32_t ip) {
  return std::to_string((ip >> 24) & 0xFF) + "." + std::to_string((ip >> 16) & 0xFF) + "." +
         std::to_string((ip >> 8) & 0xFF) + "." + std::to_string(ip & 0xFF);
}

namespace {
// Each half gives its bits 23..0 as three octets, high first, joined by dots; bits 31..24 of both
// halves are ignored. Example: 0x00ABCDEF and 0x00123456 in hexadecimal give "AB.CD.EF.12.34.56".
template <typename F>
std::string Ottetti(uint32_t alto, uint32_t basso, F forma) {
  std::string r;
  const uint32_t meta[2] = {alto, basso};
  for (int m = 0; m < 2; ++m)
    for (int sh = 16; sh >= 0; sh -= 8) {
      if (!r.empty()) r += '.';
      r += forma((meta[m] >> sh) & 0xFF);
    }
  return r;
}

bool Bisestile(int anno) { return anno % 4 == 0; }

int GiorniDelMese(int mese, int anno) { return mese == 2 ? (Bisestile(anno) ? 29 : 28) : GiorniMese[static_cast<size_t>(mese)]; }
}  // namespace

std::string MACToStrHex(uint32_t alto, uint32_t basso) {
  return Ottetti(alto, basso, [](uint32_t o) {
    char b[3];
    std::snprintf(b, sizeof b, "%02X", o);
    return std::string(b);
  });
}

std::string MACToStrDec(uint32_t alto, uint32_t basso) {
  return Ottetti(alto, basso, [](uint32_t o) { return std::to_string(o); });
}

// Whole years from 1990 are taken off, then whole months; what is left is the day of the month
// minus one. Example: 31539661 is 365 days plus 3661 s, and 1990 has 365 days, so the text is
// "01-01-1991 01:01:01".
std::string SecondiToDataOra(uint32_t secondi) {
  auto& g = G();
  if (g.TransizioneEvento == 2) g.TransizioneEvento = 1;
  unsigned s = secondi % 60, n = (secondi / 60) % 60, h = (secondi / 3600) % 24;
  uint32_t giorni = secondi / 86400;
  int anno = 1990;
  while (giorni >= static_cast<uint32_t>(Bisestile(anno) ? 366 : 365)) {
    giorni -= Bisestile(anno) ? 366 : 365;
    ++anno;
  }
  int mese = 1;
  while (giorni >= static_cast<uint32_t>(GiorniDelMese(mese, anno))) {
    giorni -= static_cast<uint32_t>(GiorniDelMese(mese, anno));
    ++mese;
  }
  char b[64];
  std::snprintf(b, sizeof b, "%02u-%02d-%04d %02u:%02u:%02u", giorni + 1, mese, anno, h, n, s);
  return b;
}

int32_t DataOraToSecondi(const std::string& testo) {
  // The seconds field has no separator behind it: one is added so that every
  // field is cut the same way.
  std::string s = testo + "\x01";
  // A missing separator gives -1 from EstraiIntero, and the range test below refuses it.
  int32_t giorno = EstraiIntero('/', s);
  int32_t mese = EstraiIntero('/', s);
  int32_t anno = EstraiIntero(' ', s);
  int32_t ora = EstraiIntero(':', s);
  int32_t minuti = EstraiIntero(':', s);
  int32_t secondi = EstraiIntero('\x01', s);
  // On refusal ValoreDataOra keeps its previous value.
  if (anno < 1990 || anno > 2099 || mese < 1 || mese > 12 || giorno < 1 || giorno > GiorniDelMese(mese, anno) ||
      ora < 0 || ora > 23 || minuti < 0 || minuti > 59 || secondi < 0 || secondi > 59)
    return 0;
  // Days are summed with the same Bisestile and GiorniDelMese that SecondiToDataOra uses. Example:
  // "1/1/1991 0:0:0" gives 365 days, 31536000 s. The end of 2099 is about 3.47e9 s, still below
  // 2^32.
  uint32_t giorni = 0;
  for (int a = 1990; a < anno; ++a) giorni += Bisestile(a) ? 366 : 365;
  for (int m = 1; m < mese; ++m) giorni += static_cast<uint32_t>(GiorniDelMese(m, anno));
  giorni += static_cast<uint32_t>(giorno - 1);
  G().ValoreDataOra = giorni * 86400u + static_cast<uint32_t>(ora) * 3600u + static_cast<uint32_t>(minuti) * 60u +
                      static_cast<uint32_t>(secondi);
  return 1;
}

void ImpostaIndirizzoCentrale(uint8_t conRouter) {
  auto& g = G();
  const auto& c = g.Configurazione;
  uint32_t ip = c.indirizzo_IP;
  uint16_t porta = c.porta_TCP;
  // Only conRouter 1 looks at the router fields, and address and port fall back independently.
  if (conRouter == 1) {
    if (c.indirizzo_IP_esterno != 0) ip = c.indirizzo_IP_esterno;
    if (c.porta_TCP_esterna != 0) porta = c.porta_TCP_esterna;
  }
  g.IndirizzoIPNumerico = ip;
  g.PortaTCP = porta;
  g.IndirizzoIP = IPToStr(ip);
}

// Each digit shifts the value four bits left in 32-bit arithmetic.
std::optional<uint32_t> LeggiEsa(std::string_view s) {
  if (s.empty()) return std::nullopt;
  uint32_t v = 0;
  for (char ch : s) {
    const int d = ValoreCifraEsa(ch);
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  return v;
}

std::optional<uint32_t> LeggiEsa(std::string_view s, std::size_t da, std::size_t cifre) {
  // Written as a subtraction so that da + cifre cannot wrap.
  if (da > s.size() || cifre > s.size() - da) return std::nullopt;
  return LeggiEsa(s.substr(da, cifre));
}

std::string Maiuscolo(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A path ending in a separator gives an empty name.
std::string NomeSenzaCartella(const std::string& percorso) {
  return std::filesystem::path(percorso).filename().string();
}
