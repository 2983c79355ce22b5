/*
 * Simulates a board's console: Ricevi gathers incoming bytes, cuts out each request framed by '\n'
 * and '\r', records it in richieste and passes it to Rispondi. Rispondi checks the checksum for
 * some letters and builds the reply from the header, the queued records or the parameters.
 * Incornicia frames every reply with a two-digit XOR checksum. Versione decides which fields the
 * header, the parameter text and the write parser carry, so versione must be set before any
 * request arrives.
 */
#include "scheda/scheda_console.h"

#include <cstdio>
#include <type_traits>

namespace {

// The value is written with at least cifre digits and then cut to the last cifre, so wider values
// lose their high digits: Esa(0x1A5, 2) gives "A5".
std::string Esa(uint32_t v, int cifre) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", cifre, v);
  std::string s = b;
  return s.substr(s.size() - static_cast<std::size_t>(cifre));
}

// An empty string gives 0.
uint8_t Xor(std::string_view s) {
  uint8_t x = 0;
  for (char c : s) x ^= static_cast<uint8_t>(c);
  return x;
}

// Only uppercase hex digits are accepted. On failure v may already hold a partial value. More than
// eight digits wrap around.
bool LeggiEsa(const std::string& s, uint32_t& v) {
  if (s.empty()) return false;
  v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

// Requests that carry a checksum, by letter.
bool ConChecksum(char lettera) {
  switch (lettera) {
    case 'D': case 'Y': case 'Z': case 'W': case 'c': case 'X': case 'B': case 'A': case 'U':
      return true;
    default:
      return false;
  }
}

}  // namespace

// stoi throws on a non-numeric versione. Version 300 is treated as 100 by every version check.
int SchedaConsole::Versione() const {
  const int v = std::stoi(versione);
  return v == 300 ? 100 : v;
}

// The body "AB" becomes "\nAB03\r", since 0x41 XOR 0x42 is 0x03.
std::string SchedaConsole::Incornicia(const std::string& corpo) {
  return "\n" + corpo + Esa(Xor(corpo), 2) + "\r";
}

std::string SchedaConsole::Testata() const {
  const int v = Versione();
  std::string t = versione;
  if (v >= 220) t += revisioneHW;
  if (v >= 107) t += Esa(flag, 2);
  // 12:34:56, Tuesday 14-12-2026
  for (int campo : {56, 34, 12, 3, 14, 12, 26}) t += Esa(static_cast<uint32_t>(campo), 2);
  t += "1385";
  if (v >= 220) t += "0412";
  return t;
}

// The last field takes no '|': below 101 that is the frequency, from 101 the revision. resize both
// pads and truncates the key to 16 characters.
std::string SchedaConsole::TestoParametri() const {
  const int v = Versione();
  const auto& p = parametri;
  std::string s = "x";
  auto campo = [&s](const std::string& f, bool ultimo = false) { s += f + (ultimo ? "" : "|"); };
  campo(Esa(p.macAlto, 8));
  campo(Esa(p.macBasso, 8));
  campo(Esa(p.ip, 8));
  campo(Esa(p.netMask, 8));
  campo(Esa(p.gateway, 8));
  campo(Esa(p.porta, 4));
  if (v >= 210) {
    campo(Esa(p.sntp1, 8));
    campo(Esa(p.sntp2, 8));
  }
  campo(Esa(p.fisico, 4));
  campo(Esa(p.logico, 4));
  campo(Esa(p.protezione, 1));
  std::string chiave = p.chiave;
  chiave.resize(16, ' ');
  campo(chiave);
  campo(Esa(p.frequenza, 8), v < 101);
  if (v >= 101) {
    campo(Esa(p.corrente, 4));
    campo(Esa(p.revisione, 2), true);
  }
  return s;
}

// Each field must be one space plus exactly its width, followed by a single trailing space. At
// version 100 that is 11 fields. Fields are parsed into the copy n, so parametri stays unchanged
// on any failure.
bool SchedaConsole::LeggiScrittura(const std::string& payload) {
  const int v = Versione();
  std::vector<int> larghezze = {8, 8, 8, 8, 8, 4};
  if (v >= 210) larghezze.insert(larghezze.end(), {8, 8});
  larghezze.insert(larghezze.end(), {4, 4, 1, 16, 8});
  if (v >= 101) larghezze.insert(larghezze.end(), {4, 2});
  std::vector<std::string> campi;
  std::size_t pos = 0;
  for (int w : larghezze) {
    if (pos >= payload.size() || payload[pos] != ' ') return false;
    campi.push_back(payload.substr(pos + 1, static_cast<std::size_t>(w)));
    if (campi.back().size() != static_cast<std::size_t>(w)) return false;
    pos += 1 + static_cast<std::size_t>(w);
  }
  if (payload.substr(pos) != " ") return false;
  ParametriScheda n = parametri;
  std::size_t i = 0;
  uint32_t x = 0;
  // i advances even when parsing fails. The cast truncates x to the width of the field's type.
  auto prendi = [&](auto& dest) {
    if (!LeggiEsa(campi[i++], x)) return false;
    dest = static_cast<std::remove_reference_t<decltype(dest)>>(x);
    return true;
  };
  if (!prendi(n.macAlto) || !prendi(n.macBasso) || !prendi(n.ip) || !prendi(n.netMask) || !prendi(n.gateway) ||
      !prendi(n.porta))
    return false;
  if (v >= 210 && (!prendi(n.sntp1) || !prendi(n.sntp2))) return false;
  if (!prendi(n.fisico) || !prendi(n.logico) || !prendi(n.protezione)) return false;
  // The key is kept as raw text, not parsed as hex.
  n.chiave = campi[i++];
  if (!prendi(n.frequenza)) return false;
  if (v >= 101 && (!prendi(n.corrente) || !prendi(n.revisione))) return false;
  parametri = n;
  return true;
}

std::string SchedaConsole::Rispondi(const std::string& r) {
  // r is never empty here, because Ricevi skips empty requests.
  const char lettera = r[0];
  std::string corpo = r;
  if (ConChecksum(lettera)) {
    // The last two characters must equal the XOR of the rest. A rejected request gets no reply at
    // all.
    if (r.size() < 3 || Esa(Xor(r.substr(0, r.size() - 2)), 2) != r.substr(r.size() - 2)) {
      ++richiesteRifiutate;
      return {};
    }
    corpo = r.substr(0, r.size() - 2);
  }
  switch (lettera) {
    case 'R':
      // The channel persists across requests. On a channel other than '0' the scripted traffic is
      // returned unframed, or nothing if none is scripted.
      if (corpo.size() >= 2) canale = corpo[1];
      if (canale != '0') {
        const auto t = traffico.find(canale);
        return t == traffico.end() ? std::string() : t->second;
      }
      return Incornicia(Testata());
    case 'D':
      // A failed parse is ignored.
      LeggiEsa(corpo.substr(1), dataOra);
      return Incornicia(Testata());
    case 'Y':
    case 'W':
    case 'Z':
      return Incornicia(Testata());
    case 'A':
    case 'U':
    case 'F': {
      // Each request pops one record. An empty queue gives the header alone.
      auto& coda = lettera == 'A' ? datiA : lettera == 'U' ? datiU : datiF;
      std::string record;
      if (!coda.empty()) {
        record = coda.front();
        coda.pop_front();
      }
      return Incornicia(Testata() + record);
    }
    case 'S':
      return Incornicia(Testata() + datiS);
    case 'T':
      return Incornicia(Testata() + datiT);
    case 'L':
      return Incornicia(Testata() + datiL);
    case 'C':
    case 'c':
      return Incornicia(Testata() + std::string(44, '0'));
    case 'x':
      return Incornicia(TestoParametri());
    case 'X':
      // parametri are updated even when confermaScrittura makes the reply say they were not
      // written.
      if (!LeggiScrittura(corpo.substr(1))) return Incornicia("X ERRORE DI FORMATO DATI");
      return Incornicia(confermaScrittura ? "X PARAMETRI SCRITTI OK" : "X PARAMETRI NON SCRITTI");
    case 'n':
      return Incornicia("1385 1380 1200 1370 1370 1370 1370");
    case 'B':
      return Incornicia("B CALIBRAZIONE ESEGUITA OK");
    default:
      return {};
  }
}

std::string SchedaConsole::Ricevi(std::string_view byte) {
  std::string uscita;
  buffer_.append(byte);
  for (;;) {
    // Bytes before '\n' are dropped. A frame still missing its '\r' is kept from its '\n' until
    // more bytes come.
    const std::size_t a = buffer_.find('\n');
    if (a == std::string::npos) {
      buffer_.clear();
      break;
    }
    const std::size_t b = buffer_.find('\r', a + 1);
    if (b == std::string::npos) {
      buffer_.erase(0, a);
      break;
    }
    const std::string richiesta = buffer_.substr(a + 1, b - a - 1);
    buffer_.erase(0, b + 1);
    if (richiesta.empty()) continue;
    richieste.push_back(richiesta);
    // The request is recorded and answered even when muted or lost, so queues still pop.
    std::string risposta = Rispondi(richiesta);
    if (muta) continue;
    if (rispostePerse > 0) {
      --rispostePerse;
      continue;
    }
    uscita += risposta;
  }
  return uscita;
}

// One letter per recorded request, in arrival order.
std::string SchedaConsole::Lettere() const {
  std::string s;
  for (const auto& r : richieste) s += r[0];
  return s;
}

int SchedaConsole::Conta(char lettera) const {
  int n = 0;
  for (const auto& r : richieste) n += r[0] == lettera;
  return n;
}
