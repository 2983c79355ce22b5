/*
 * Builds what each cell of the sensor allocation grid shows, and the hint for one sensor.
 * CellaGrigliaAllocazione turns a column and row into a sensor number with SensoreCella and reads
 * that number's value in the allocation map. It splits the value into an owner (value / 2) and a
 * parity from ParitaAllocazione, and from these picks the background, text colour, label and
 * `doppio` flag. HintSensoreAllocazione pairs the number with the description stored in the
 * configuration. Both functions only read the map and the configuration.
 */
#include "editor/core/allocazioni.h"

#include "model/costanti.h"
#include "model/globali.h"

namespace {

constexpr uint32_t Bianco = 0xFFFFFF;
constexpr uint32_t Nero = 0x000000;
constexpr uint32_t Blu = 0xFF0000;
constexpr uint32_t FacciaPulsante = 0xF0F0F0;
constexpr uint32_t VerdeScuro = 0x00C800;  // red 0, green 200, blue 0
constexpr uint32_t Lime = 0x00FF00;
constexpr uint32_t Acqua = 0xFFFF00;
constexpr uint32_t Rosso = 0x0000FF;
constexpr uint32_t RossoScuro = 0x0000C8;  // red 200
constexpr uint32_t Giallo = 0x00FFFF;

}  // namespace

CellaAllocazione CellaGrigliaAllocazione(int colonna, int riga, const MappaAllocazioneT& m, const TConfigurazione& c) {
  CellaAllocazione cella;
  const int32_t s = SensoreCella(colonna, riga);
  cella.sensore = s;
  // Numbers outside 1..512 get a white cell with empty text, and the map is never indexed with
  // them.
  if (s < 1 || s > 512) {
    cella.sfondo = Bianco;
    cella.colore_testo = Nero;
    return cella;
  }
  const int32_t v = m[static_cast<size_t>(s)];
  // Integer division truncates toward zero: v = 7 gives owner 3, and both v = -6 and v = -7 give
  // owner -3.
  const int32_t proprietario = v / 2;
  const int32_t parita = ParitaAllocazione(v);
  std::string t = std::to_string(s);
  if (proprietario == 0) {
    cella.sfondo = FacciaPulsante;
    cella.colore_testo = Blu;
  } else if (proprietario > 0) {
    cella.sfondo = parita == 1 ? VerdeScuro : Lime;
    cella.colore_testo = parita == 1 ? Bianco : Blu;
    // Each special owner appends its suffix, replaces the green background and forces black text.
    auto speciale = [&](const char* suffisso, uint32_t sfondo) {
      t += suffisso;
      cella.sfondo = sfondo;
      cella.colore_testo = Nero;
    };
    // Numbers 1..16 get " (c)" whatever their owner and keep the green colours, so special owners
    // are recognised only from 17 on.
    if (s < 17) {
      t += " (c)";
    } else if (proprietario == ProprietarioRilancio) {
      speciale(" (ril)", Acqua);
    } else if (proprietario == ProprietarioAssociato) {
      speciale(" (ass)", Acqua);
    } else if (proprietario == ProprietarioRilancioDoppio) {
      speciale(" (ril)", Rosso);
      cella.doppio = true;
    } else if (proprietario == ProprietarioAssociatoDoppio) {
      speciale(" (ass)", Rosso);
      cella.doppio = true;
    } else if (proprietario == ProprietarioRadio) {
      // The radio owner's suffix depends on whether the sensor has a nonzero numero_RF.
      speciale(c.Sensori[static_cast<size_t>(s)].numero_RF != 0 ? " (WRL)" : " (n.a.)", Acqua);
    } else if (proprietario == ProprietarioAlieno) {
      t += "(alien)";
    } else {
      // Any other positive owner shows its number: owner 3 on sensor 20 gives "20 (3)".
      t += " (" + std::to_string(proprietario) + ")";
    }
  } else {
    // A negative owner marks a number claimed twice and shows the owner's absolute value: v = -6
    // on sensor 40 gives "40 (3)" in red.
    cella.sfondo = parita == 1 ? RossoScuro : Rosso;
    cella.colore_testo = Giallo;
    cella.doppio = true;
    t += " (" + std::to_string(-proprietario) + ")";
  }
  cella.testo = t;
  return cella;
}

std::string HintSensoreAllocazione(int32_t s, const TConfigurazione& c) {
  // Outside 1..512 the hint is empty.
  if (s < 1 || s > 512) return {};
  const std::string d = c.Sensori[static_cast<size_t>(s)].descrizione.str();
  return "Sensore " + std::to_string(s) + " - " + (d.empty() ? std::string("** nessuna descrizione **") : d);
}
