/*
 * Rules of the clocks page, where each clock holds one 16-bit word per hour and each bit is one
 * slot of that hour. Grid columns map to an hour and a slot, and mouse drags set, clear or toggle
 * that slot through ImpostaWordConfig. The report row writes each hour as a string of x and o.
 */
#include "editor/core/pagina_orologi.h"

#include <cstdio>

#include "model/campi.h"

bool OrologioCinqueMinuti(uint32_t versione) { return versione >= 310; }

std::optional<SlotOrologio> SlotDiColonna(const GrigliaOrologio& g, int colonna) {
  if (colonna < 0 || colonna >= ColonneOrologio) return std::nullopt;
  // Example: with slotPerOra 4 and primaOra 8, column 9 is hour 10, slot 1.
  return SlotOrologio{colonna / g.slotPerOra + g.primaOra, colonna % g.slotPerOra};
}

std::string TestoPeriodo(const GrigliaOrologio& g, int colonna) {
  const auto s = SlotDiColonna(g, colonna);
  if (!s) return {};
  const int m1 = g.minutiSlot * s->slot;
  // Example: with minutiSlot 15, slot 1 of hour 10 reads Ore: 10:15 .. 10:29.
  const int m2 = m1 + g.minutiSlot - 1;
  char b[40];
  std::snprintf(b, sizeof b, "Ore: %02d:%02d .. %02d:%02d", s->ora, m1, s->ora, m2);
  return b;
}

AzioneSlot AzioneTrascinamento(bool shift, bool ctrl) {
  // Shift wins over Ctrl; with neither key held, the slot is toggled.
  return shift ? AzioneSlot::Imposta : (ctrl ? AzioneSlot::Cancella : AzioneSlot::Inverti);
}

TOrologio* OrologioN(Globali& g, int n) {
  if (n < 1 || n > static_cast<int>(decltype(g.Configurazione.Orologi)::capacita)) return nullptr;
  return &g.Configurazione.Orologi[static_cast<std::size_t>(n)];
}

bool SlotAcceso(const TOrologio& o, int ora, int slot) {
  if (ora < 0 || ora > 23 || slot < 0 || slot > 15) return false;
  return (static_cast<uint16_t>(o.ore[ora]) >> slot) & 1;
}

void ModificaSlot(TOrologio& o, int ora, int slot, AzioneSlot azione) {
  // Hours outside 0..23 and slots outside 0..15 are ignored; the new word is stored through
  // ImpostaWordConfig like the page's other stores.
  if (ora < 0 || ora > 23 || slot < 0 || slot > 15) return;
  const uint16_t parola = o.ore[ora];
  const uint16_t bit = static_cast<uint16_t>(1u << slot);
  uint16_t nuova = parola;
  switch (azione) {
    case AzioneSlot::Imposta: nuova = parola | bit; break;
    case AzioneSlot::Cancella: nuova = parola & ~bit; break;
    case AzioneSlot::Inverti: nuova = parola ^ bit; break;
  }
  ImpostaWordConfig(nuova, o.ore[ora]);
}

std::map<std::string, std::string> RigaReportOrologi(int n, const Globali& g) {
  if (n < 1 || n > static_cast<int>(decltype(g.Configurazione.Orologi)::capacita)) return {};
  const TOrologio& o = g.Configurazione.Orologi[static_cast<std::size_t>(n)];
  std::map<std::string, std::string> r{{"nome", std::to_string(n)}};
  for (int h = 0; h < 24; ++h) {
    char nome[4];
    std::snprintf(nome, sizeof nome, "%02d", h);
    std::string s;
    // Each hour's text has six characters, x for a set slot and o for a clear one, covering slots
    // 0 to 5.
    for (int b = 0; b < 6; ++b) s += SlotAcceso(o, h, b) ? 'x' : 'o';
    r[nome] = s;
  }
  return r;
}
