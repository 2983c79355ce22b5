/*
 * Rules of the concentrators page. Board numbers 1..64 map onto two field-bus lines of 32 physical
 * addresses, and this layout drives the occupancy matrix and its hints. The board type, version
 * and flags choose which panels a board shows. List items and report rows are built from the
 * sensor and output descriptions. Gate controllers get default sensor descriptions written
 * straight into the global record.
 */
#include "editor/core/pagina_concentratori.h"

#include <cstdio>

#include "editor/core/regole_editor.h"
#include "model/costanti.h"
#include "model/cp1252.h"
#include "model/globali.h"
#include "model/prompt.h"
#include "model/utilita.h"

std::string TestoLineaConcentratore(int k) {
  return "(Linea " + std::to_string(LineaConcentratore(k)) + " Ind. Fisico " +
         std::to_string(IndirizzoConcentratore(k)) + ")";
}

std::vector<std::string> VociTipoConcentratore(uint32_t versione) {
  // Below 310 the last type name is left out of the list.
  const std::size_t n = versione < 310 ? 8 : 9;
  return {TipiConcentratore.begin(), TipiConcentratore.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::vector<std::string> VociPrimoSensore(const TConfigurazione& c) {
  std::vector<std::string> voci;
  voci.reserve(513);
  voci.emplace_back("0 - Non associato");
  char numero[8];
  for (int s = 1; s <= 512; ++s) {
    // Numbers are right-aligned to three places and descriptions padded to 40 before conversion,
    // so the items line up; sensors 1, 9, 17 and every eighth after them are marked (**).
    std::snprintf(numero, sizeof numero, "%3d", s);
    std::string d = c.Sensori[static_cast<std::size_t>(s)].descrizione.str();
    if (d.size() < 40) d.append(40 - d.size(), ' ');
    voci.push_back(std::string(numero) + " - " + Cp1252ToUtf8(d) + (s % 8 == 1 ? "(**)" : ""));
  }
  return voci;
}

std::vector<std::string> VociUsciteMalore(const TConfigurazione& c) {
  return ElencoElementi(
      "0 - Non associata", 256,
      [&](int k) { return Cp1252ToUtf8(c.Uscite[static_cast<std::size_t>(k)].descrizione.str()); },
      "* nessuna descrizione *");
}

std::string TestoDatiDispositivo(const TConcentratore& r) {
  // Room for any double a damaged record may hold (the largest prints 309 digits).
  char volt[400];
  // Zero-padded to six characters with two decimals: 5.3 prints 005.30.
  std::snprintf(volt, sizeof volt, "%06.2f", static_cast<double>(r.tensione));
  // The hardware revision and the two software version digits are single characters; the whole
  // text is converted from CP1252 once at the end.
  std::string testo = TogliSpazi(r.testo_dispositivo.str()) + " - Rev HW: " + std::string(1, r.revisione_HW) +
                      " - Rev SW: " + std::string(1, r.versione_SW[0]) + "." + std::string(1, r.versione_SW[1]) +
                      "\r\n" + "Compilata: " + r.data_compilazione.str() + " - Valim: " + volt;
  return Cp1252ToUtf8(testo);
}

std::string MinutiSecondi(int secondi) {
  char t[32];
  // Example: 125 seconds gives (02:05).
  std::snprintf(t, sizeof t, "(%.02d:%.02d)", secondi / 60, secondi % 60);
  return t;
}

VistaConcentratore CalcolaVistaConcentratore(const TConcentratore& r, uint32_t versione) {
  VistaConcentratore v;
  const int tipo = r.tipo;
  // A type beyond the end of DatiDispositivoPerTipo shows no device data.
  v.datiDispositivo = tipo < static_cast<int>(DatiDispositivoPerTipo.size()) && DatiDispositivoPerTipo[tipo] != 0;
  // The man-down group is for ROZUROV below 323 only; the balancing thresholds show for VADEDUD
  // while flags bit 1 is clear.
  if (tipo == tipo_conc::ROZUROV && versione < 323) {
    v.antimalore = true;
  } else if (tipo == tipo_conc::VADEDUD) {
    v.bilanciamento = true;
    v.soglie = (r.flags & 2) == 0;
  }
  v.indirizzoRF = tipo == tipo_conc::ROZIDE;
  v.varchi = tipo == tipo_conc::DEDAZI || tipo == tipo_conc::ZORODAD;
  v.varco2 = tipo == tipo_conc::ZORODAD;
  // Default descriptions are offered only for a gate controller that has a first sensor.
  v.impostaDescrizioni = r.primosensore != 0 && v.varchi;
  return v;
}

int ConcentratoreDiCella(int colonna, int riga) {
  if (colonna < 1 || colonna > 32 || riga < 1 || riga > 2) return 0;
  return colonna + (riga - 1) * 32;
}

std::string HintCellaOccupazione(const TConfigurazione& c, int colonna, int riga) {
  const int k = ConcentratoreDiCella(colonna, riga);
  if (k == 0) return "";
  return "Concentratore " + std::to_string(k) + " " + TestoLineaConcentratore(k) + " - " +
         TogliSpazi(c.Concentratori[static_cast<std::size_t>(k)].descrizione.str());
}

std::string CellaOccupazione(const TConfigurazione& c, int colonna, int riga) {
  if (riga == 0) return colonna >= 1 && colonna <= 32 ? std::to_string(colonna) : "";
  if (colonna == 0) return riga >= 1 && riga <= 2 ? std::string("L") + std::to_string(riga) : "";
  const int k = ConcentratoreDiCella(colonna, riga);
  if (k == 0) return "";
  const TConcentratore& r = c.Concentratori[static_cast<std::size_t>(k)];
  if (r.tipo == 0) return "";
  // Flags bit 0 marks an excluded board (E), otherwise it is included (I); type 0 is an
  // unconfigured board and shows blank.
  return (r.flags & 1) ? "E" : "I";
}

bool VarcoLibero(const TConfigurazione& c, int g) {
  for (int k = 1; k <= 64; ++k) {
    const TConcentratore& r = c.Concentratori[static_cast<std::size_t>(k)];
    // All 64 boards are searched on both gates, the board being edited included; the first match
    // shows the message and stops the search.
    if (r.varco_1 == g || r.varco_2 == g) {
      Prompt().Messaggio("varco già associato");
      return false;
    }
  }
  return true;
}

bool ImpostaDescrizioniVarco(int k) {
  if (k < 1 || k > 64) return false;
  auto& c = G().Configurazione;
  const TConcentratore& r = c.Concentratori[static_cast<std::size_t>(k)];
  const int p = r.primosensore;
  if (p == 0) return false;
  const std::string_view* testi = nullptr;
  int quanti = 0;
  if (r.tipo == tipo_conc::DEDAZI) {
    testi = DescrizioniVarcoSingolo.data();
    quanti = 8;
  } else if (r.tipo == tipo_conc::ZORODAD) {
    testi = DescrizioniVarcoDoppio.data();
    quanti = 16;
  } else {
    return false;
  }
  // Eight texts for a single gate and sixteen for a double are written from the first sensor
  // onwards, stopping at sensor 512. Each text goes through the text field rule at the
  // 40-character description size.
  for (int i = 0; i < quanti && p + i <= 512; ++i)
    ImpostaTestoConfig(TestoPerCampo(testi[i], 40), c.Sensori[static_cast<std::size_t>(p + i)].descrizione);
  return true;
}

std::map<std::string, std::string> RigaReportConcentratori(const TConfigurazione& c, int k) {
  if (k < 1 || k > 64) return {};
  const TConcentratore& r = c.Concentratori[static_cast<std::size_t>(k)];
  const int p = r.primosensore;
  std::string primo;
  // The first sensor's description is reported only for 1..512; 0 (not associated) leaves it
  // empty.
  if (p >= 1 && p <= 512) primo = Cp1252ToUtf8(c.Sensori[static_cast<std::size_t>(p)].descrizione.str());
  return {
      {"nome", std::to_string(k)},
      {"descrizione", Cp1252ToUtf8(r.descrizione.str())},
      {"stato", (r.flags & 1) ? "Escluso" : "Incluso"},
      {"linea", "(L" + std::to_string(LineaConcentratore(k)) + " IF" + std::to_string(IndirizzoConcentratore(k)) + ")"},
      {"primo_n", std::to_string(p)},
      {"primo_d", primo},
      {"tipo", VoceLista(TipiConcentratore, r.tipo)},
  };
}
