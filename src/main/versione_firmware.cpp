/*
 * Turns the open configuration's firmware version into flags and hands them to registered window
 * callbacks. A process-wide registry maps ids to adapters; AdattaVersioneFirmware reads the global
 * version, sets element counts, computes the flags and calls each non-empty adapter in id order.
 */
#include "main/versione_firmware.h"

#include <map>
#include <utility>

#include "model/campi.h"
#include "model/globali.h"

namespace {
// Ids start at 1 and only grow, so removing an old id never drops a later registration.
struct Registro {
  int prossimo = 1;
  std::map<int, AdattatoreVersione> adattatori;
};
Registro& Adattatori() {
  static Registro r;
  return r;
}
}  // namespace

// Each flag turns on at its threshold; v = 210 shows TabDataOra but not TabAntimalore.
AdattamentoVersione CalcolaAdattamentoVersione(uint32_t v) {
  AdattamentoVersione a;
  a.CfgSempreAbilVisibile = v >= 325;
  a.TabAntimaloreVisibile = v >= 323;
  a.TabDataOraVisibile = v >= 210;
  a.PanelAutoesclVisibile = v >= 200;
  a.VitaRFAbilitato = v >= 105;
  a.TelecomandoRFAbilitato = v >= 102;
  a.RevisioneHwVisibile = v >= 101;
  a.TabProgrammiOrariTemporaneiVisibile = v >= 101;
  return a;
}

int AggiungiAdattatoreVersione(AdattatoreVersione adattatore) {
  Registro& r = Adattatori();
  int id = r.prossimo++;
  r.adattatori.emplace(id, std::move(adattatore));
  return id;
}

void RimuoviAdattatoreVersione(int id) { Adattatori().adattatori.erase(id); }

void AdattaVersioneFirmware() {
  const uint32_t v = G().VersioneFirmware;
  ImpostaNumeriElementi(v);
  const AdattamentoVersione a = CalcolaAdattamentoVersione(v);
  // A copy: an adapter may register or remove another one while it runs.
  const auto adattatori = Adattatori().adattatori;
  for (const auto& [id, adatta] : adattatori) {
    if (adatta) adatta(a);
  }
}

std::string CalcolaTestoVersione(uint32_t v, uint8_t revisioneHW) {
  if (v == 0) return "Versione e Revisione NON DISPONIBILE";
  // v = 325, revision 2 gives "HW: 2 - SW: 3.2 - Revisione: 5".
  return "HW: " + std::to_string(revisioneHW) + " - SW: " + std::to_string(v / 100) + "." +
         std::to_string((v % 100) / 10) + " - Revisione: " + std::to_string(v % 10);
}
