/*
 * Rules of the areas page that depend on the firmware version or touch more than one field. They
 * build the output and sensor list items from the record's descriptions, set version limits and
 * labels, and pick the delay colours. Two stores keep the disarmer function and the
 * arm-with-alarms flag consistent with the fields they affect.
 */
#include "editor/core/pagina_aree.h"

#include <cstdio>

#include "editor/core/regole_editor.h"
#include "model/campi.h"
#include "model/colori.h"
#include "model/cp1252.h"

std::vector<std::string> VociUsciteArea(const Globali& g) {
  return ElencoElementi(
      "0 - Non associata", 256,
      [&](int k) { return Cp1252ToUtf8(g.Configurazione.Uscite[static_cast<std::size_t>(k)].descrizione.str()); },
      "* nessuna descrizione *");
}

std::vector<std::string> VociSensoriArea(const Globali& g) {
  return ElencoElementi("0 - Non associato", 512, [&](int k) {
    return Cp1252ToUtf8(g.Configurazione.Sensori[static_cast<std::size_t>(k)].descrizione.str());
  });
}

LimitiAree LimitiAreePer(uint32_t versione, const Globali& g) {
  LimitiAree l;
  l.aree = g.NumAree;
  l.programmi = g.NumOrologi;
  l.tConfDisins = versione >= 211 ? 900 : 480;
  const bool secondi = versione >= 233;
  // From 233 the disarm time is counted in seconds: the bound moves from 300 minutes to 18000
  // seconds, five hours either way.
  l.tDisins = secondi ? 18000 : 300;
  l.unitaTDisins = secondi ? "(sec.)" : "(min.)";
  l.insAllVisibile = versione >= 220;
  l.forzaVisibile = versione >= 200;
  return l;
}

std::string EtichettaTempoDisinserimento(uint32_t t, uint32_t versione) {
  char b[40];
  // Example: t = 125 below 233 prints (02:05:00); from 233, t = 3725 prints (01:02:05).
  if (versione < 233)
    std::snprintf(b, sizeof b, "(%.02u:%.02u:00)", t / 60, t % 60);
  else
    std::snprintf(b, sizeof b, "(%.02u:%.02u:%.02u)", t / 3600, (t % 3600) / 60, t % 60);
  return b;
}

bool PannelloTempoVisibile(uint32_t funzione) { return funzione == 0 || funzione == 2; }

uint32_t ColoreRitardoIngresso(int64_t secondi) { return secondi > 45 ? ColoreRosso : ColoreNero; }
uint32_t ColoreRitardoUscita(int64_t secondi) { return secondi > 60 ? ColoreRosso : ColoreNero; }

void ImpostaFunzioneDisinseritore(TArea& area, int funzione) {
  ImpostaWordConfig(funzione, area.funzione_disinseritore);
  // Functions 1 and 3 have no time panel (PannelloTempoVisibile), so their stored time is zeroed
  // to match.
  if (funzione == 1 || funzione == 3) ImpostaWordConfig(0, area.t_disinserimento);
}

void ImpostaInserimentoConAllarmi(TArea& area, bool stato) {
  ImpostaBitConfig(area.flags, BitAreaInsAll, stato);
  // Arming with alarms and forced programmed arming exclude each other: setting bit 5 clears bit
  // 4, while clearing it leaves bit 4 alone.
  if (stato) ImpostaBitConfig(area.flags, BitAreaForzaInsProgr, false);
}

TArea* AreaN(Globali& g, int n) {
  if (n < 1 || n > static_cast<int>(decltype(g.Configurazione.Aree)::capacita)) return nullptr;
  return &g.Configurazione.Aree[static_cast<std::size_t>(n)];
}

std::map<std::string, std::string> RigaReportAree(int n) { return {{"nome", std::to_string(n)}}; }
