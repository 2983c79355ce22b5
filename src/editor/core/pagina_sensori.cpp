/*
 * Derives what the sensors page shows for a sensor and makes its stores that touch several fields.
 * CalcolaPannelloRF decodes the flags and the tipo_RF nibbles into the wireless panel's state.
 * TipoRFScelto rebuilds tipo_RF when the user picks a kind. The two Imposta functions change
 * sensor n of G() through ImpostaByteConfig. RigaReportSensori turns one record into report texts,
 * using the class list and the test-group list.
 */
#include "editor/core/pagina_sensori.h"

#include "editor/core/liste_editor.h"
#include "editor/core/regole_editor.h"
#include "model/campi.h"
#include "model/cp1252.h"
#include "model/globali.h"

PannelloRF CalcolaPannelloRF(const TSensore& s) {
  PannelloRF p;
  p.visibile = (s.flags >> bit_sensore::RF) & 1;
  // The high nibble picks the kind. Only the sensor kind shows the life box, and its tick is bit 0
  // of tipo_RF. Any other nibble leaves tipo at -1, so no radio button is selected.
  switch (s.tipo_RF >> 4) {
    case TipoRFSensore:
      p.tipo = TipoRFSensore;
      p.vitaVisibile = true;
      p.vitaSpuntata = s.tipo_RF & 1;
      break;
    case TipoRFContatto:
      p.tipo = TipoRFContatto;
      break;
    case TipoRFTelecomando:
      p.tipo = TipoRFTelecomando;
      p.areaTelecomandoVisibile = true;
      p.areaTelecomando = s.area_telecomando_RF;
      break;
    default:
      break;
  }
  return p;
}

uint8_t TipoRFScelto(uint8_t tipoRF, uint8_t tipo) {
  // For example, tipoRF 0x31 with kind 0xD gives 0xD1. Only the low nibble of tipo is used.
  return static_cast<uint8_t>((tipoRF & 0x0F) | ((tipo & 0x0F) << 4));
}

std::vector<std::string> VociGruppoTest(const TConfigurazione& c) {
  return ElencoElementi(
      "0 - * non associato *", 3,
      [&](int k) { return Cp1252ToUtf8(c.GruppiTest[static_cast<std::size_t>(k)].descrizione.str()); },
      "* nessuna descrizione *");
}

namespace {
std::string SiNo(uint16_t flags, int bit) { return ((flags >> bit) & 1) ? "si" : "no"; }
}  // namespace

std::map<std::string, std::string> RigaReportSensori(const TConfigurazione& c, int n) {
  if (n < 1 || n > 512) return {};
  const TSensore& s = c.Sensori[static_cast<std::size_t>(n)];
  const uint16_t f = s.flags;
  std::string rf = "no";
  // Every kind other than 0xC is reported as "Contatto", the remote control included. An example
  // row is "Si (Sensore 14)".
  if ((f >> bit_sensore::RF) & 1)
    rf = std::string("Si (") + ((s.tipo_RF >> 4) == TipoRFSensore ? "Sensore " : "Contatto ") +
         std::to_string(static_cast<uint16_t>(s.numero_RF)) + ")";
  return {
      {"nome", std::to_string(n)},
      {"descrizione", Cp1252ToUtf8(s.descrizione.str())},
      {"classe", VoceLista(ClassiSensore, s.classe)},
      {"area", std::to_string(s.area)},
      {"integrazione", std::to_string(static_cast<uint16_t>(s.integrazione))},
      {"gtest", VoceLista(VociGruppoTest(c), s.gruppo_test)},
      {"nautoescl", std::to_string(s.num_autoesclusione)},
      {"tautoescl", std::to_string(static_cast<uint16_t>(s.tempo_autoesclusione))},
      {"stato", ((f >> bit_sensore::Escluso) & 1) ? "escluso" : "incluso"},
      {"CH", SiNo(f, bit_sensore::Causa)},
      {"NS", SiNo(f, bit_sensore::NonSegnalare)},
      {"rit_in", SiNo(f, bit_sensore::RitIngresso)},
      {"rit_out", SiNo(f, bit_sensore::RitUscita)},
      {"escl", SiNo(f, bit_sensore::NonEscludibile)},
      {"onoff", SiNo(f, bit_sensore::OnOff)},
      {"RF", rf},
  };
}

void ImpostaClasseSensore(int n, int classe) {
  if (n < 1 || n > 512) return;
  TSensore& s = G().Configurazione.Sensori[static_cast<std::size_t>(n)];
  ImpostaByteConfig(classe, s.classe);
  // Picking the remote-control class also forces the area to 0.
  if (classe == ClasseTelecomando) ImpostaByteConfig(0, s.area);
}

void ImpostaTipoRFSensore(int n, uint8_t tipo) {
  if (n < 1 || n > 512) return;
  TSensore& s = G().Configurazione.Sensori[static_cast<std::size_t>(n)];
  // Only the kind nibble changes. The low nibble, which holds the life tick read by
  // CalcolaPannelloRF, is kept.
  ImpostaByteConfig(TipoRFScelto(s.tipo_RF, tipo), s.tipo_RF);
}
