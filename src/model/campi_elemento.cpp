/*
 * Serialises the elements of the configuration tables by walking one field list per table (Campi)
 * with interchangeable visitors. Scrittore writes the outgoing message with each field ended by
 * '|', and Lettore consumes an incoming or imported message into the configuration. Esportatore
 * writes an export line in decimal with fields ended by ';', Verificatore checks the values of
 * such a line, and Disposizione records the offset of each field. Formati compares these offset
 * lists across firmware versions to find the distinct layouts of each table's line, and
 * LeggiRigaEsportazione uses them to rearrange a line written under any version into the current
 * version's layout.
 */
#include "model/campi_elemento.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

#include "model/campi.h"
#include "model/codec.h"
#include "model/globali.h"
#include "model/password.h"
#include "model/utilita.h"

namespace {

// Array capacity of each table by its number, with index 0 unused; the single-record tables 6, 9
// and 20 hold 1. The asserts below make any change to a record array's size fail to compile until
// this table follows it.
constexpr int32_t Capacita[21] = {0, 512, 256, 64, 32, 32, 1, 32, 16, 1, 16, 32, 256, 1000, 256, 7, 3, 32, 6000, 32, 1};
static_assert(Capacita[1] == decltype(TConfigurazione::Sensori)::capacita);
static_assert(Capacita[2] == decltype(TConfigurazione::Uscite)::capacita);
static_assert(Capacita[3] == decltype(TConfigurazione::Concentratori)::capacita);
static_assert(Capacita[4] == decltype(TConfigurazione::Aree)::capacita);
static_assert(Capacita[5] == decltype(TConfigurazione::Orologi)::capacita);
static_assert(Capacita[7] == decltype(TConfigurazione::Feste)::capacita);
static_assert(Capacita[8] == decltype(TConfigurazione::Ferie)::capacita);
static_assert(Capacita[10] == decltype(TConfigurazione::Password)::capacita);
static_assert(Capacita[11] == decltype(TConfigurazione::ProgrammiOrari)::capacita);
static_assert(Capacita[12] == decltype(TConfigurazione::TimerPLC)::capacita);
static_assert(Capacita[13] == decltype(TConfigurazione::IstruzioniPLC)::capacita);
static_assert(Capacita[14] == decltype(TConfigurazione::RegistriPLC)::capacita);
static_assert(Capacita[15] == decltype(TConfigurazione::Telefoni)::capacita);
static_assert(Capacita[16] == decltype(TConfigurazione::GruppiTest)::capacita);
static_assert(Capacita[17] == decltype(TConfigurazione::Varchi)::capacita);
static_assert(Capacita[18] == decltype(TConfigurazione::Utenti)::capacita);
static_assert(Capacita[19] == decltype(TConfigurazione::ProgrammiOrariTemporanei)::capacita);

// Checks against the capacity, not the count in use under the version: element 20 of table 4
// passes even when DimensioneTabella gives 16.
bool ElementoValido(int32_t t, int32_t n) { return t >= 1 && t <= 20 && n >= 1 && n <= Capacita[t]; }

// Exactly 16 hexadecimal digits -> 8 bytes.
bool LeggiEsa16(std::string_view campo, char byte[8]) {
  // The high digit comes first: "0A10..." gives the bytes 10 and 16. On a bad digit the bytes
  // before it are already written, so callers use byte only when the result is true.
  if (campo.size() != 16) return false;
  for (size_t i = 0; i < 8; ++i) {
    int a = ValoreCifraEsa(campo[2 * i]), b = ValoreCifraEsa(campo[2 * i + 1]);
    if (a < 0 || b < 0) return false;
    byte[i] = static_cast<char>(a * 16 + b);
  }
  return true;
}

// A text must not carry the separator of the form it travels in: "/" takes
// the place of "|" and, in export lines, "," that of ";" and a blank that of
// a line end, so that no text can shift the fields behind it.
void AppendiRipulito(std::string& out, std::string_view s, bool esportazione) {
  // Only the appended part is rewritten, starting at inizio, so whatever out held before keeps its
  // characters. Example, in export form: "a|b;c" becomes "a/b,c".
  const std::size_t inizio = out.size();
  out += s;
  for (auto i = out.begin() + static_cast<std::ptrdiff_t>(inizio); i != out.end(); ++i) {
    char& c = *i;
    if (c == '|') c = '/';
    else if (esportazione && c == ';') c = ',';
    else if (esportazione && (c == '\r' || c == '\n')) c = ' ';
  }
}

// The key travels as exactly 16 characters, blank-padded.
void AppendiChiave(std::string& out, const Testo<16>& x, bool esportazione) {
  const std::string_view s = x.vista();
  AppendiRipulito(out, s, esportazione);
  // The replacements are one for one, so the cleaned key keeps its length; a key of 10 characters
  // gets 6 blanks.
  out.append(16 - s.size(), ' ');
}

// Value of a text of decimal digits. valido is false when the text holds
// anything else or overflows 64 bits; the value is then that of its leading digits.
uint64_t ValoreDecimale(std::string_view testo, bool& valido) {
  // An empty text gives 0 and stays valid.
  uint64_t v = 0;
  valido = true;
  for (char c : testo) {
    if (c < '0' || c > '9') {
      valido = false;
      break;
    }
    unsigned d = static_cast<unsigned>(c - '0');
    // Stops before v*10+d would exceed UINT64_MAX and keeps the value reached so far. Example:
    // "12a" returns 12 with valido false.
    if (v > (UINT64_MAX - d) / 10) {
      valido = false;
      break;
    }
    v = v * 10 + d;
  }
  return v;
}

// Reads a whole field as an unsigned 64-bit number in the form of prefisso;
// 0 when empty or not a number.
uint64_t Leggi64(std::string_view prefisso, std::string_view campo) {
  bool esa = prefisso == "$";
  // A field with its own "$" prefix switches to hexadecimal. A "$" alone stays decimal and, since
  // it is not a digit, reads as 0.
  if (!esa && campo.size() > 1 && campo[0] == '$') {
    esa = true;
    campo.remove_prefix(1);
  }
  if (campo.empty()) return 0;
  if (!esa) {
    bool valido;
    uint64_t v = ValoreDecimale(campo, valido);
    return valido ? v : 0;
  }
  // At most 16 digits, so the hexadecimal value cannot exceed 64 bits. Example: "$1F" gives 31.
  if (campo.size() > 16) return 0;
  uint64_t v = 0;
  for (char c : campo) {
    int d = ValoreCifraEsa(c);
    if (d < 0) return 0;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  return v;
}

// The plain text of a stored code, with its padding blanks removed, into chiaro.
std::string_view CodiceInChiaro(const Testo<8>& x, int32_t k, std::string& chiaro) {
  // The returned view points into chiaro, which must outlive it.
  chiaro = DecodificaPassword(x.str(), k);
  return TogliSpazi(std::string_view(chiaro));
}

void Segnala(const std::string& testo) { VistaDelCodec().MessaggioErrore(testo); }

void SegnalaPinNonNumerico(int32_t k) {
  Segnala("Utente " + std::to_string(k) + ": PIN non numerico, trasmesso il valore delle sole cifre iniziali");
}

// ---- The three users of the field lists ----

// The element message the program sends, written straight into its buffer.
struct Scrittore {
  // The message is appended to out and never cleared. k is the element number; the password codecs
  // and the error messages use it.
  std::string& out;
  uint32_t fw;
  int32_t k;
  static constexpr bool conRicevuti = false;  // the fields only the panel reports
  static constexpr bool formaFile = false;

  // Every field, including the last, ends with '|'.
  void Fine() { out += '|'; }
  void Campo(std::string_view s) {
    out += s;
    Fine();
  }
  // Upper-case hexadecimal without leading zeros; 0 is the empty field.
  void Esa(uint64_t v) {
    AppendiEsa(out, v);
    Fine();
  }
  void Num(uint8_t& x) { Esa(x); }
  // The value is reinterpreted as unsigned, so -1 travels as FF.
  void Num(int8_t& x) { Esa(static_cast<uint8_t>(x)); }
  void Num(U16& x) { Esa(static_cast<uint16_t>(x)); }
  void Num32(U32& x) { Esa(static_cast<uint32_t>(x)); }
  void IP(U32& x) {
    // Unlike Esa, it passes 8 as the width.
    AppendiEsa(out, static_cast<uint32_t>(x), 8);
    Fine();
  }
  template <std::size_t N>
  void Descr(Testo<N>& x) {
    // Descr trims the padding blanks; Grezzo below keeps them.
    AppendiRipulito(out, TogliSpazi(x.vista()), false);
    Fine();
  }
  template <std::size_t N>
  void Grezzo(Testo<N>& x) {
    AppendiRipulito(out, x.vista(), false);
    Fine();
  }
  void Chiave(Testo<16>& x) {
    AppendiChiave(out, x, false);
    Fine();
  }
  // The access code in the form the firmware reads.
  void Codice(Testo<8>& x) {
    // There are four forms by version: from 310, the hexadecimal digits of the stored bytes; from
    // 231, the stored bytes as they are; from 211, the plain code re-encoded for transmission;
    // below 211, the plain code cleaned of '|'.
    if (fw >= 310) {
      AppendiEsaDeiByte(out, x.vista());
      Fine();
      return;
    }
    const std::string memorizzato = x.str();
    if (fw >= 231) Campo(memorizzato);  // read by position: sent byte for byte
    else if (fw >= 211) Campo(CodificaPasswordTrasmissione(DecodificaPassword(memorizzato, k)));
    else {
      AppendiRipulito(out, DecodificaPassword(memorizzato, k), false);
      Fine();
    }
  }
  // The PIN as a number (firmware below 310).
  void PinNumero(Testo<8>& x) {
    std::string chiaro;
    bool valido;
    uint64_t v = ValoreDecimale(CodiceInChiaro(x, k, chiaro), valido);
    // If the PIN has non-digits, the value of its leading digits is sent and the problem reported.
    // If it is above 32 bits, it is reported and 0 is sent. Example: the plain PIN "12a4" sends
    // "C|".
    if (!valido || v > 0xFFFFFFFFull) {
      SegnalaPinNonNumerico(k);
      if (v > 0xFFFFFFFFull) v = 0;
    }
    Esa(v);
  }
  // The PIN in its hexadecimal form (firmware 310 and later).
  void PinEsa(Testo<8>& x) {
    // On a failure the problem is still reported and the field still ends, which keeps the later
    // fields in place.
    if (!AppendiPasswordHex(out, x.vista(), k)) SegnalaPinNonNumerico(k);
    Fine();
  }
  void Tessera(Testo<16>& x) {
    bool valido;
    // Example: the card "1000" travels as "3E8|". If the card has non-digits, the value of its
    // leading digits is sent.
    uint64_t v = ValoreDecimale(TogliSpazi(x.vista()), valido);
    if (!valido)
      Segnala("Utente " + std::to_string(k) +
              ": numero di tessera non numerico, trasmesso il valore delle sole cifre iniziali");
    Esa(v);
  }
};

// The element message the program receives (or imports), read from a view
// that loses each field as it is read.
struct Lettore {
  // A reference to the caller's view: every field read shrinks it, so afterwards the caller sees
  // the text left after the element.
  std::string_view& s;
  std::string_view prefisso;
  uint32_t fw;
  int32_t k;
  // DecodificaCampiElemento sets this when prefisso is empty. In that case codes are read as 16
  // hexadecimal digits whatever the version.
  bool formaFile;
  static constexpr bool conRicevuti = true;

  int32_t Intero() { return EstraiCampoIntero(prefisso, '|', s); }
  std::string_view Campo() { return EstraiCampo('|', s); }
  void Num(uint8_t& x) { AggiornaByteCfg(k, x, Intero()); }
  void Num(int8_t& x) { AggiornaByteCfg(k, x, Intero()); }
  void Num(U16& x) { AggiornaWordCfg(k, x, Intero()); }
  // Read as 64 bits so that the whole unsigned 32-bit range gets through.
  void Num32(U32& x) { AggiornaDWordCfg(k, x, EstraiCampoInt64(prefisso, '|', s)); }
  // Read as a plain number, not by the fixed width that Scrittore writes.
  void IP(U32& x) { Num32(x); }
  template <std::size_t N>
  void Descr(Testo<N>& x) { AggiornaStringaTrimCfg(k, x, Campo()); }
  template <std::size_t N>
  void Grezzo(Testo<N>& x) { AggiornaStringaTrimCfg(k, x, Campo()); }
  void Chiave(Testo<16>& x) { AggiornaStringaTrimCfg(k, x, Campo()); }

  void CodiceNonValido() {
    Segnala("Password " + std::to_string(k) + ": codice ricevuto non valido, non memorizzato");
  }

  void Codice(Testo<8>& x) {
    // An empty field clears the code. Anything other than 16 hexadecimal digits is reported, and
    // the stored code is left as it was.
    if (formaFile || fw >= 300) {
      // 16 hexadecimal digits, two per byte of the stored form.
      const std::string_view campo = Campo();
      char byte[8];
      if (campo.empty()) AggiornaStringaCfg(k, x, "");
      else if (LeggiEsa16(campo, byte)) AggiornaStringaCfg(k, x, std::string_view(byte, 8));
      else CodiceNonValido();
      return;
    }
    if (fw < 211) {
      // Below 211 the field is the plain code, which is stored in its encoded form.
      AggiornaStringaCfg(k, x, CodificaPassword(std::string(TogliSpazi(Campo())), k));
      return;
    }
    // 211..299: 8 characters read by position, since scrambled bytes may be any value.
    if (s.empty() || s[0] == '|') {
      if (!s.empty()) s.remove_prefix(1);
      AggiornaStringaCfg(k, x, "");
      return;
    }
    // If the text is short, or its ninth character is not '|', the code is reported and everything
    // up to and including the next '|' is skipped. The search for that '|' starts at the ninth
    // character, or at the start when the text is short. Example: "abcdefghX|5|" drops
    // "abcdefghX|".
    if (s.size() < 8 || (s.size() > 8 && s[8] != '|')) {
      auto p = s.find('|', s.size() < 8 ? 0 : 8);
      s.remove_prefix(p == std::string_view::npos ? s.size() : p + 1);
      CodiceNonValido();
      return;
    }
    std::string grezzo(s.substr(0, 8));
    // Drops the separator as well, unless the code ends the text.
    s.remove_prefix(s.size() > 8 ? 9 : 8);
    // From 231 the stored form travels as it is, matching Scrittore. From 211 the code is decoded
    // from its transmission form and re-encoded for storage.
    if (fw >= 231) AggiornaStringaCfg(k, x, grezzo);
    else AggiornaStringaCfg(k, x, CodificaPassword(DecodificaPasswordRicezione(grezzo), k));
  }
  void PinNumero(Testo<8>& x) {
    // The number is stored as its decimal text, encoded like a plain code.
    uint32_t v = EstraiCampoInt64(prefisso, '|', s);
    AggiornaStringaCfg(k, x, CodificaPassword(std::to_string(v), k));
  }
  void PinEsa(Testo<8>& x) {
    const std::string_view campo = Campo();
    if (campo.empty()) {
      AggiornaStringaCfg(k, x, "");
      return;
    }
    std::string memorizzato;
    // Only 16 digits that the password codec accepts are stored. Any other value is reported and
    // the stored PIN is kept.
    if (campo.size() == 16 && HexToPassword(campo, k, memorizzato)) {
      AggiornaStringaCfg(k, x, memorizzato);
      return;
    }
    Segnala("Utente " + std::to_string(k) + ": PIN ricevuto non valido, non memorizzato");
  }
  void Tessera(Testo<16>& x) {
    char b[24];
    // Stored as decimal text whatever form it arrived in. An empty or unreadable field gives 0
    // from Leggi64, so "0" is stored.
    const auto fine = std::to_chars(b, b + sizeof b, Leggi64(prefisso, Campo())).ptr;
    AggiornaStringaTrimCfg(k, x, std::string_view(b, static_cast<std::size_t>(fine - b)));
  }
};

// The line of the export file: what the receiver reads, in decimal.
struct Esportatore {
  std::string& out;
  uint32_t fw;
  int32_t k;
  static constexpr bool conRicevuti = true;
  static constexpr bool formaFile = true;

  void Fine() { out += ';'; }
  // 24 characters hold the 20 digits of any 64-bit value.
  void Dec(uint64_t v) {
    char b[24];
    out.append(b, std::to_chars(b, b + sizeof b, v).ptr);
    Fine();
  }
  void Num(uint8_t& x) { Dec(x); }
  void Num(int8_t& x) { Dec(static_cast<uint8_t>(x)); }
  void Num(U16& x) { Dec(static_cast<uint16_t>(x)); }
  void Num32(U32& x) { Dec(static_cast<uint32_t>(x)); }
  void IP(U32& x) { Num32(x); }
  template <std::size_t N>
  void Descr(Testo<N>& x) {
    AppendiRipulito(out, TogliSpazi(x.vista()), true);
    Fine();
  }
  template <std::size_t N>
  void Grezzo(Testo<N>& x) { Descr(x); }
  void Chiave(Testo<16>& x) {
    AppendiChiave(out, x, true);
    Fine();
  }
  // Never the code itself: the hexadecimal digits of its stored bytes.
  void Codice(Testo<8>& x) {
    AppendiEsaDeiByte(out, x.vista());
    Fine();
  }
  void PinNumero(Testo<8>& x) { PinEsa(x); }  // not reached: the file always carries the hexadecimal forms
  void PinEsa(Testo<8>& x) {
    AppendiPasswordHex(out, x.vista(), k);
    Fine();
  }
  // Written as the stored text; Verificatore then checks it as a decimal number of up to 64 bits.
  void Tessera(Testo<16>& x) { Descr(x); }
};

// The check of an export line: every field of the list takes the next value.
struct Verificatore {
  const std::vector<std::string>& valori;
  // i counts the values taken so far; only the first error is kept.
  std::size_t i = 0;
  std::string errore;
  static constexpr bool conRicevuti = true;
  static constexpr bool formaFile = true;

  // The next value, or nullptr (and the error) when the line has no more.
  const std::string* Prossimo() {
    if (i >= valori.size()) {
      if (errore.empty()) errore = "campi mancanti";
      // i keeps counting past the end of the line, and the first error set stays.
      ++i;
      return nullptr;
    }
    const std::string* v = &valori[i++];
    // '|' separates the fields of the element message, so a value carrying it is refused whatever
    // the field.
    if (errore.empty() && v->find('|') != std::string::npos) Sbagliato();
    return v;
  }
  void Sbagliato() {
    // i has already moved past the value, so it is the value's 1-based position: a bad third value
    // gives "campo 3 non valido".
    if (errore.empty()) errore = "campo " + std::to_string(i) + " non valido";
  }
  void Numero(uint64_t massimo) {
    const std::string* v = Prossimo();
    if (!v || v->empty()) return;  // an empty number reads as 0
    bool valido;
    // Both bounds are checked: "256" fails a byte field, and "12a" fails any number field.
    if (ValoreDecimale(*v, valido) > massimo || !valido) Sbagliato();
  }
  void Esa16OVuoto() {
    const std::string* v = Prossimo();
    char byte[8];
    // An empty code or PIN passes; otherwise the value must be exactly 16 hexadecimal digits.
    if (v && !v->empty() && !LeggiEsa16(*v, byte)) Sbagliato();
  }
  void Num(uint8_t&) { Numero(0xFF); }
  void Num(int8_t&) { Numero(0xFF); }
  void Num(U16&) { Numero(0xFFFF); }
  void Num32(U32&) { Numero(0xFFFFFFFFull); }
  void IP(U32&) { Numero(0xFFFFFFFFull); }
  template <std::size_t N>
  void Descr(Testo<N>&) { Prossimo(); }
  template <std::size_t N>
  void Grezzo(Testo<N>&) { Prossimo(); }
  void Chiave(Testo<16>&) { Prossimo(); }
  void Codice(Testo<8>&) { Esa16OVuoto(); }
  void PinNumero(Testo<8>&) { Esa16OVuoto(); }  // not reached: the file always carries the hexadecimal forms
  void PinEsa(Testo<8>&) { Esa16OVuoto(); }
  void Tessera(Testo<16>&) { Numero(UINT64_MAX); }
};

// Which field of the record each value of a line is, in line order, by its
// offset in the record.
struct Disposizione {
  // The offsets of the fields, in line order, counted from the start of G().Configurazione.
  std::vector<std::size_t> campi;
  static constexpr bool conRicevuti = true;
  static constexpr bool formaFile = true;

  void Segna(const void* campo) {
    // Campi is called with element 1 for every layout. So a field has the same offset in every
    // version's list, and two layouts can be compared by their offsets.
    campi.push_back(static_cast<std::size_t>(static_cast<const char*>(campo) -
                                             reinterpret_cast<const char*>(&G().Configurazione)));
  }
  void Num(uint8_t& x) { Segna(&x); }
  void Num(int8_t& x) { Segna(&x); }
  void Num(U16& x) { Segna(&x); }
  void Num32(U32& x) { Segna(&x); }
  void IP(U32& x) { Segna(&x); }
  template <std::size_t N>
  void Descr(Testo<N>& x) { Segna(&x); }
  template <std::size_t N>
  void Grezzo(Testo<N>& x) { Segna(&x); }
  void Chiave(Testo<16>& x) { Segna(&x); }
  void Codice(Testo<8>& x) { Segna(&x); }
  void PinNumero(Testo<8>& x) { Segna(&x); }
  void PinEsa(Testo<8>& x) { Segna(&x); }
  void Tessera(Testo<16>& x) { Segna(&x); }
};

// ---- The field list of every table, in message order ----
// The firmware versions from which some table's list changes: every
// condition on fw below starts at one of them (keep them in step).
constexpr uint32_t VersioniNuoviCampi[] = {101, 102, 200, 210, 310};

// Calls the visitor's method once for each field of element n of table t, in message order; a
// table number outside 1..20 calls none. The version chooses the optional fields. conRicevuti and
// formaFile, constants of each visitor except Lettore's formaFile, choose the fields that only
// some forms carry.
template <class V>
void Campi(V& v, int32_t t, int32_t n, uint32_t fw) {
  auto& c = G().Configurazione;
  const std::size_t k = static_cast<std::size_t>(n);
  switch (t) {
    case 1: {
      auto& e = c.Sensori[k];
      v.Num(e.classe);
      v.Num(e.area);
      v.Num(e.integrazione);
      v.Num(e.rele_allarme);
      v.Num(e.gruppo_test);
      v.Num(e.flags);
      v.Num(e.tipo_RF);
      // Present from 102.
      if (fw > 101) v.Num(e.area_telecomando_RF);
      v.Num(e.numero_RF);
      if (fw >= 200) {
        v.Num(e.num_autoesclusione);
        v.Num(e.tempo_autoesclusione);
      }
      v.Descr(e.descrizione);
      break;
    }
    case 2: {
      auto& e = c.Uscite[k];
      v.Num(e.programma);
      v.Num(e.area);
      v.Num(e.uscita_fisica);
      v.Num(e.ritardo);
      v.Num(e.durata);
      v.Num(e.associate);
      v.Num(e.flags);
      v.Num(e.gruppo_test);
      v.Descr(e.descrizione);
      break;
    }
    case 3: {
      auto& e = c.Concentratori[k];
      v.Num(e.tipo);
      v.Num(e.primosensore);
      v.Num(e.flags);
      v.Num(e.ind_RF);
      // Present from 101.
      if (fw > 100) {
        v.Num(e.varco_1);
        v.Num(e.varco_2);
      }
      v.Num(e.soglia_corto);
      v.Num(e.soglia_riposo_inf);
      v.Num(e.soglia_riposo_sup);
      v.Num(e.soglia_allarme_inf);
      v.Num(e.soglia_allarme_sup);
      v.Num(e.soglia_guasto_inf);
      v.Num(e.soglia_guasto_sup);
      v.Num(e.soglia_taglio);
      v.Descr(e.descrizione);
      break;
    }
    case 4: {
      auto& e = c.Aree[k];
      v.Num(e.programma);
      v.Num(e.t_conf_disinserimento);
      v.Num(e.flags);
      if (fw > 100) v.Num(e.terminali);
      v.Num(e.uscita_allarme_1);
      v.Num(e.uscita_allarme_2);
      v.Num(e.uscita_pronto);
      v.Num(e.uscita_preavviso);
      v.Num(e.t_preavviso);
      v.Num(e.telecomando);
      v.Num(e.tipo_telecomando);
      v.Num(e.disinseritore);
      v.Num(e.funzione_disinseritore);
      v.Num(e.t_disinserimento);
      v.Num(e.uscita_disinserimento);
      v.Num(e.ritardo_ingresso);
      v.Num(e.ritardo_uscita);
      v.Num(e.uscita_ritardo_ingresso);
      v.Num(e.uscita_ritardo_uscita);
      v.Descr(e.descrizione);
      break;
    }
    case 5: {
      auto& e = c.Orologi[k];
      // Every hour slot of the clock, in array order.
      for (auto& ora : e.ore) v.Num(ora);
      break;
    }
    case 6: {
      auto& a = c.Ausiliari;
      v.Num(a.allarme_intrusione);
      v.Num(a.allarme_rapina);
      v.Num(a.manomissione_sensore);
      v.Num(a.guasto_sensore);
      v.Num(a.guasto_remoto);
      v.Num(a.manomissione_remoto);
      v.Num(a.guasto_interfaccia);
      v.Num(a.guasto_host);  // the ninth word travels before the eighth
      v.Num(a.guasto_modem);
      v.Num(a.errore_password);
      v.Num(a.aggressione);
      break;
    }
    case 7: {
      auto& e = c.Feste[k];
      v.Num(e.giorno);
      v.Num(e.mese);
      break;
    }
    case 8: {
      auto& e = c.Ferie[k];
      v.Num(e.giorno_inizio);
      v.Num(e.mese_inizio);
      v.Num(e.giorno_fine);
      v.Num(e.mese_fine);
      break;
    }
    case 9: {
      v.Num(c.indirizzo_fisico);
      v.Num(c.indirizzo_logico);
      v.Num(c.livello_protezione);
      v.Chiave(c.chiave_crypto);
      v.Num(c.tipo_alieno);
      v.Num(c.connessione_alieno);
      v.Num(c.baud_rate);
      v.Num(c.offset_alieno);
      v.Num(c.numero_alieno);
      // The MAC, RTC frequency, current limit and hardware revision appear in received messages
      // and in files, never in what Scrittore sends.
      if (v.conRicevuti) {
        v.Num32(c.MAC_alto);
        v.Num32(c.MAC_basso);
      }
      v.IP(c.indirizzo_IP);
      v.IP(c.net_mask);
      v.IP(c.gateway);
      v.Num(c.porta_TCP);
      if (fw >= 210) {
        v.IP(c.indirizzo_SNTP_1);
        v.IP(c.indirizzo_SNTP_2);
      }
      if (v.conRicevuti) {
        v.Num32(c.frequenza_RTC);
        v.Num(c.max_corrente_CB);
      }
      v.Num(c.max_sensori_esclusi);
      v.Num(c.max_segnalazioni_BB);
      if (v.conRicevuti && fw > 100) v.Num(c.revisione_HW);
      v.Num(c.flags_sistema);
      v.Num(c.soglia_corto);
      v.Num(c.soglia_taglio);
      v.Num(c.soglia_riposo_inf);
      v.Num(c.soglia_riposo_sup);
      v.Num(c.soglia_allarme_inf);
      v.Num(c.soglia_allarme_sup);
      v.Num(c.soglia_guasto_inf);
      v.Num(c.soglia_guasto_sup);
      if (fw >= 310) {
        v.Num(c.ora_NTP);
        v.Num(c.minuti_NTP);
        v.Num(c.fuso_orario);
        v.Num(c.mese_inizio_ora_legale);
        v.Num(c.giorno_inizio_ora_legale);
        v.Num(c.mese_fine_ora_legale);
        v.Num(c.giorno_fine_ora_legale);
      }
      break;
    }
    case 10: {
      auto& e = c.Password[k];
      v.Codice(e.codice);
      v.Descr(e.descrizione);
      v.Num(e.livello);
      v.Num32(e.aree);
      break;
    }
    case 11: {
      auto& e = c.ProgrammiOrari[k];
      v.Num(e.mese_inizio);
      v.Num(e.giorno_inizio);
      v.Num(e.mese_fine);
      v.Num(e.giorno_fine);
      v.Num(e.alternativa);
      v.Num(e.ferie);
      // Two values per day, for every entry of giorni.
      for (auto& g : e.giorni) {
        v.Num(g.orologio);
        v.Num(g.straordinario);
      }
      break;
    }
    case 12: {
      auto& e = c.TimerPLC[k];
      v.Num(e.durata);
      v.Descr(e.descrizione);
      break;
    }
    case 13: {
      auto& e = c.IstruzioniPLC[k];
      v.Num(e.operazione);
      v.Num(e.operando);
      break;
    }
    case 14: {
      v.Descr(c.RegistriPLC[k].descrizione);
      break;
    }
    case 15: {
      auto& e = c.Telefoni[k];
      v.Num(e.numero_prove);
      v.Num(e.tempo_attesa);
      v.Grezzo(e.numero);  // sent as it is: a leading zero is part of the number
      break;
    }
    case 16: {
      auto& e = c.GruppiTest[k];
      v.Num(e.durata_test);
      v.Num(e.durata_reset);
      v.Num(e.ora_inizio);
      v.Num(e.minuti_inizio);
      v.Descr(e.descrizione);
      break;
    }
    case 17: {
      auto& e = c.Varchi[k];
      v.Num(e.t_serratura);
      v.Num(e.t_apertura);
      v.Num(e.uscita_entrata_1);
      v.Num(e.uscita_entrata_2);
      v.Num(e.uscita_uscita_1);
      v.Num(e.uscita_uscita_2);
      v.Num(e.programma);
      v.Num(e.flags);
      v.Num(e.lettore_entrata);
      v.Num(e.t_PIN_entrata);
      v.Num(e.tentativi_PIN_entrata);
      v.Num(e.lettore_uscita);
      v.Num(e.t_PIN_uscita);
      v.Num(e.tentativi_PIN_uscita);
      if (fw >= 310) v.Num32(e.aree);
      v.Descr(e.descrizione);
      break;
    }
    case 18: {
      auto& e = c.Utenti[k];
      v.Num(e.programma);
      v.Num32(e.varchi);
      v.Tessera(e.tessera);
      // A file line carries the three PINs and the flags for every version. The message carries
      // them only from 310; before that only the main PIN goes, as a number.
      if (fw >= 310 || v.formaFile) {
        v.PinEsa(e.PIN);
        v.PinEsa(e.PIN_inserimento);
        v.PinEsa(e.PIN_disinserimento);
        v.Num(e.flags);
      } else {
        v.PinNumero(e.PIN);
      }
      v.Descr(e.descrizione);
      break;
    }
    case 19: {
      auto& e = c.ProgrammiOrariTemporanei[k];
      v.Num(e.mese_inizio);
      v.Num(e.giorno_inizio);
      for (auto& g : e.giorni) {
        v.Num(g.orologio);
        v.Num(g.straordinario);
      }
      break;
    }
    case 20: {
      auto& a = c.Antimalore;
      v.Num(a.area);
      v.Num(a.parametro_1);
      v.Num(a.parametro_2);
      v.Num(a.parametro_3);
      v.Num(a.parametro_4);
      v.Num(a.t_malore);
      v.Num(a.t_indossato);
      v.Num(a.t_non_indossato);
      v.Num(a.t_parcheggiato);
      v.Num(a.t_SOS);
      v.Num(a.t_verifica_orizzontale);
      v.Num(a.t_verifica_immobilita);
      v.Num(a.t_preallarme_orizzontale);
      v.Num(a.t_preallarme_immobilita);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// The array size. ElementiTabella gives the count in use under the current version.
int32_t CapacitaTabella(int32_t tabella) { return tabella >= 1 && tabella <= 20 ? Capacita[tabella] : 0; }

int32_t ElementiTabella(int32_t tabella) {
  // The single-record tables hold one element, where DimensioneTabella gives 0.
  if (tabella == 6 || tabella == 9 || tabella == 20) return 1;
  return DimensioneTabella(tabella);
}

bool CodificaCampiElemento(int32_t tabella, int32_t n, std::string& lista) {
  // An invalid table or element writes nothing and returns false; otherwise the fields are
  // appended to lista.
  if (!ElementoValido(tabella, n)) return false;
  Scrittore w{lista, G().VersioneFirmware, n};
  Campi(w, tabella, n, G().VersioneFirmware);
  return true;
}

bool DecodificaCampiElemento(int32_t tabella, int32_t n, std::string_view& testo, std::string_view prefisso) {
  if (!ElementoValido(tabella, n)) return false;
  // An empty prefisso marks text from a file (see formaFile).
  Lettore l{testo, prefisso, G().VersioneFirmware, n, prefisso.empty()};
  Campi(l, tabella, n, G().VersioneFirmware);
  return true;
}

bool DecodificaCampiElemento(int32_t tabella, int32_t n, std::string& testo, const std::string& prefisso) {
  std::string_view resto(testo);
  if (!DecodificaCampiElemento(tabella, n, resto, prefisso)) return false;
  // Drops the part that was consumed. Example: "A|B|rest" read as two fields leaves "rest".
  testo.erase(0, testo.size() - resto.size());
  return true;
}

// Applies the export cleaning to any text: '|' becomes '/', ';' becomes ',', and line ends become
// blanks.
std::string TestoEsportazione(std::string testo) {
  std::string r;
  r.reserve(testo.size());
  AppendiRipulito(r, testo, true);
  return r;
}

bool EsportaCampiElemento(int32_t tabella, int32_t n, std::string& riga) {
  // Appends to riga, in the layout of the current firmware version.
  if (!ElementoValido(tabella, n)) return false;
  Esportatore e{riga, G().VersioneFirmware, n};
  Campi(e, tabella, n, G().VersioneFirmware);
  return true;
}

namespace {

// The versions da..a (a 0: every later one) whose line of a table has one
// layout, and which field each of its values is.
struct Formato {
  // An a of 0 marks the newest layout, which is open to every later version.
  uint32_t da = 0, a = 0;
  std::vector<std::size_t> campi;
};

std::vector<std::size_t> CampiRiga(int32_t tabella, uint32_t fw) {
  Disposizione d;
  // Element 1 only locates the fields; its values are not read.
  Campi(d, tabella, 1, fw);
  return std::move(d.campi);
}

// Every layout of the line of a table, oldest first; worked out once, since
// an import asks for every line.
const std::vector<Formato>& Formati(int32_t tabella) {
  // Built on first use, once for all tables; the static local is initialised only once, even
  // across threads.
  static const auto formati = [] {
    std::array<std::vector<Formato>, 21> tutti;
    for (int32_t t = 1; t <= 20; ++t) {
      auto& f = tutti[static_cast<std::size_t>(t)];
      f.push_back({0, 0, CampiRiga(t, 0)});
      for (uint32_t da : VersioniNuoviCampi) {
        std::vector<std::size_t> campi = CampiRiga(t, da);
        // A version that adds nothing to this table keeps the previous layout. Example, table 1:
        // versions 0..101 have 9 values, 102..199 have 10, and 200 onward have 12.
        if (campi == f.back().campi) continue;
        f.back().a = da - 1;
        f.push_back({da, 0, std::move(campi)});
      }
    }
    return tutti;
  }();
  // tabella must be in 1..20; LeggiRigaEsportazione checks it first.
  return formati[static_cast<std::size_t>(tabella)];
}

bool Contiene(const Formato& f, uint32_t fw) { return fw >= f.da && (f.a == 0 || fw <= f.a); }

// "9, 10 o 12": the value counts of the layouts, fewest first.
std::string ElencoConteggi(const std::vector<Formato>& formati) {
  std::string testo;
  for (std::size_t i = 0; i < formati.size(); ++i) {
    // " o " comes only before the last count; a single layout gives its count alone.
    if (i > 0) testo += i + 1 == formati.size() ? " o " : ", ";
    testo += std::to_string(formati[i].campi.size());
  }
  return testo;
}

std::string VerificaValori(int32_t tabella, const std::vector<std::string>& valori, uint32_t fw) {
  // Walks the layout of version fw over the values; an empty result means the line passed.
  Verificatore v{valori, 0, {}};
  Campi(v, tabella, 1, fw);
  return v.errore;
}

}  // namespace

LetturaRigaEsportazione LeggiRigaEsportazione(int32_t tabella, const std::vector<std::string>& valori) {
  LetturaRigaEsportazione r;
  // Only the table is checked; every line is read as element 1.
  if (!ElementoValido(tabella, 1)) {
    r.errore = "tabella sconosciuta";
    return r;
  }
  const uint32_t attuale = G().VersioneFirmware;
  if (tabella == 13) {
    // An instruction is its operation and its operand; the mnemonic, the
    // operand repeated and the description that follow are for the reader.
    r.valori = valori;
    // A short line is padded with empty values, which are counted as missing and read as 0. Only
    // two values are checked, and any values past the second are dropped afterwards.
    if (r.valori.size() < 2) {
      r.mancanti = 2 - r.valori.size();
      r.valori.resize(2);
    }
    r.errore = VerificaValori(tabella, r.valori, attuale);
    r.valori.resize(2);
    // On an error only the error is returned, with no values.
    if (!r.errore.empty()) r.valori.clear();
    return r;
  }

  // The current version's layout first, then the others from the newest.
  const std::vector<Formato>& formati = Formati(tabella);
  const Formato* scelto = nullptr;
  const Formato* corrente = nullptr;
  // The layouts run from 0 without gaps and the last one is open, so one of them always contains
  // the current version.
  for (const Formato& f : formati)
    if (Contiene(f, attuale)) corrente = &f;
  // If the count of values matches, the current layout is picked; otherwise the newest layout with
  // that count is.
  if (corrente->campi.size() == valori.size()) scelto = corrente;
  for (auto f = formati.rbegin(); !scelto && f != formati.rend(); ++f)
    if (f->campi.size() == valori.size()) scelto = &*f;
  if (!scelto) {
    // Example, table 1, whose layouts have 9, 10 and 12 values: 13 values are in excess, 8 are
    // missing, and 11 is not valid.
    const std::string contati = std::to_string(valori.size()) + " invece di " + ElencoConteggi(formati);
    if (valori.size() > formati.back().campi.size()) r.errore = "campi in eccesso (" + contati + ")";
    else if (valori.size() < formati.front().campi.size()) r.errore = "campi mancanti (" + contati + ")";
    else r.errore = "numero di campi non valido (" + contati + ")";
    return r;
  }
  // Checked where the line has them, so that a field named in the error is
  // the line's own.
  r.errore = VerificaValori(tabella, valori, scelto->da);
  if (!r.errore.empty()) return r;
  r.da = scelto->da;
  r.a = scelto->a;
  // Tells the caller that the line was read under another version's layout.
  r.altraVersione = scelto != corrente;
  r.valori.reserve(corrente->campi.size());
  // Each field of the current layout takes the value that the chosen layout has at the same
  // offset, or else an empty value counted as missing. Example, table 1 under version 200: a
  // 9-value line gets empty values for the three later fields, so mancanti is 3.
  for (std::size_t campo : corrente->campi) {
    std::size_t i = 0;
    while (i < scelto->campi.size() && scelto->campi[i] != campo) ++i;
    if (i < scelto->campi.size()) r.valori.push_back(valori[i]);
    else {
      r.valori.emplace_back();
      ++r.mancanti;
    }
  }
  // Counts the values the current layout has no place for. Example: a 12-value table 1 line read
  // under version 150 keeps 10 values and ignores 2.
  r.ignorati = valori.size() + r.mancanti - r.valori.size();
  return r;
}
