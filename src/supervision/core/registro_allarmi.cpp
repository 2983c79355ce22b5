/*
 * Keeps the alarm list bounded and writes and reads back the alarm log. ListaAllarmi::Aggiungi
 * pushes each new row at the front and drops the back one when the list grows past its limit.
 * RigaLogAllarmi prints the numeric fields with snprintf and appends each text through CampoRiga,
 * every field followed by ";". LeggiRigaLogAllarmi splits such a line again with Campo, skipping
 * the four leading numbers, reading the colours as hexadecimal and the picture as decimal.
 * LeggiStoricoAllarmi reads the whole file at once, skips its first line and reverses the rows so
 * the newest comes first.
 */
#include "supervision/core/registro_allarmi.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "model/file_configurazione.h"
#include "model/file_righe.h"

bool ListaAllarmi::Aggiungi(RigaAllarme riga) {
  righe_.push_front(std::move(riga));
  // A limit of 0 means no limit; with 1000, the 1001st row makes the size 1001 and the oldest row,
  // at the back, is dropped.
  if (massimo_ == 0 || righe_.size() <= massimo_) return false;
  righe_.pop_back();
  return true;
}

namespace {

// The next ";"-terminated field of s (the rest of s when no ";" follows).
std::string_view Campo(std::string_view& s) {
  const std::size_t p = s.find(';');
  std::string_view campo = s.substr(0, p);
  // With no ";" left the rest becomes empty, so later calls return empty fields instead of
  // repeating the last one.
  s = p == std::string_view::npos ? std::string_view() : s.substr(p + 1);
  return campo;
}

uint32_t Esadecimale(std::string_view s) {
  if (!s.empty() && s.front() == '$') s.remove_prefix(1);
  // More than eight digits would not fit in 32 bits, so such a field reads as 0, as does any
  // character that is not a hex digit.
  if (s.empty() || s.size() > 8) return 0;
  uint32_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return 0;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

int Decimale(std::string_view s) {
  // Nine digits at most keeps the value below 10^9, within an int.
  if (s.empty() || s.size() > 9) return 0;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

std::string RigaLogAllarmi(int transizione, int evento, int classe, int elemento, const RigaAllarme& r) {
  char numeri[96];
  // The precision sets a minimum digit count padded with zeros: evento 7 prints "007" and elemento
  // 12 prints "0012"; the colours print as eight uppercase hex digits.
  std::snprintf(numeri, sizeof numeri, "%.1d;%.3d;%.2d;%.4d;%08X;%08X;%d;", transizione, evento, classe, elemento,
                static_cast<unsigned>(r.coloreBG), static_cast<unsigned>(r.coloreFG), r.immagine);
  std::string riga(numeri);
  for (const std::string* t : {&r.testoEvento, &r.dataOra, &r.testoElemento, &r.descrizione}) {
    riga += CampoRiga(*t);
    riga += ';';
  }
  return riga;
}

bool AccodaLogAllarmi(const std::string& nomeFile, const std::string& riga) {
  return AccodaRigaFile(nomeFile, IntestazioneLogAllarmi, riga);
}

RigaAllarme LeggiRigaLogAllarmi(std::string_view s) {
  RigaAllarme r;
  for (int i = 0; i < 4; ++i) Campo(s);  // transition, event, class, element
  r.coloreBG = Esadecimale(Campo(s));
  r.coloreFG = Esadecimale(Campo(s));
  r.immagine = Decimale(Campo(s));
  r.testoEvento = std::string(Campo(s));
  r.dataOra = std::string(Campo(s));
  r.testoElemento = std::string(Campo(s));
  r.descrizione = std::string(Campo(s));
  return r;
}

bool LeggiStoricoAllarmi(const std::string& nomeFile, std::vector<RigaAllarme>& righe,
                         const std::atomic<bool>* annulla) {
  righe.clear();
  std::ifstream f(nomeFile, std::ios::binary);
  if (!f) return false;
  const std::string testo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::string_view resto(testo);
  bool intestazione = true;
  while (!resto.empty()) {
    // Checked once per line; a cancelled read returns false with righe holding the rows read so
    // far, still in file order.
    if (annulla && annulla->load(std::memory_order_relaxed)) return false;
    const std::size_t p = resto.find('\n');
    std::string_view linea = resto.substr(0, p);
    resto = p == std::string_view::npos ? std::string_view() : resto.substr(p + 1);
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    // The first line, whatever it holds, is taken as the header and skipped.
    if (intestazione) {
      intestazione = false;
      continue;
    }
    if (linea.empty()) continue;
    righe.push_back(LeggiRigaLogAllarmi(linea));
  }
  // The file is appended to, so its oldest line comes first; reversing puts the newest row at
  // index 0.
  std::reverse(righe.begin(), righe.end());
  return true;
}
