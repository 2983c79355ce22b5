#include "editor/core/allocazioni.h"

#include <cstdlib>

#include "model/costanti.h"
#include "model/globali.h"

namespace {

constexpr uint16_t FlagSensoreRadio = 1u << 7;
constexpr uint16_t FlagUscitaRilancio = 1u << 8;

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

// Parity of an entry; a number claimed twice (negative) counts by its size.
int32_t Parita(int32_t v) { return std::abs(v) % 2; }

// Marks a block of sensors for one owner. The parity alternates with the
// block just before, so that neighbouring blocks get different colours.
void MarcaBlocco(MappaAllocazioneT& m, int32_t primo, int32_t quanti, int32_t proprietario, int32_t& parita) {
  if (primo < 1 || quanti < 1 || primo > 512) return;
  if (primo > 1) parita = 1 - Parita(m[static_cast<size_t>(primo - 1)]);
  for (int32_t s = primo; s <= primo + quanti - 1 && s <= 512; ++s) {
    int32_t& e = m[static_cast<size_t>(s)];
    e = e != 0 ? -(2 * proprietario + parita) : 2 * proprietario + parita;
  }
}

}  // namespace

void CalcolaAllocazioni(const TConfigurazione& c, MappaAllocazioneT& m) {
  m.fill(0);
  for (int s = 1; s <= 16; ++s) m[static_cast<size_t>(s)] = 2;

  for (int s = 17; s <= 512; ++s)
    if (c.Sensori[static_cast<size_t>(s)].flags & FlagSensoreRadio) m[static_cast<size_t>(s)] = 2 * ProprietarioRadio;

  for (int o = 1; o <= 256; ++o) {
    const TUscita& u = c.Uscite[static_cast<size_t>(o)];
    const int32_t s = u.uscita_fisica;
    if (!(u.flags & FlagUscitaRilancio) || s < 17 || s > 512) continue;
    int32_t& e = m[static_cast<size_t>(s)];
    e = e > 0 ? 2 * ProprietarioRilancioDoppio : 2 * ProprietarioRilancio;
    for (int32_t k = 1; k <= u.associate && s + k <= 512; ++k) {
      int32_t& a = m[static_cast<size_t>(s + k)];
      a = a > 0 ? 2 * ProprietarioAssociatoDoppio : 2 * ProprietarioAssociato;
    }
  }

  int32_t parita = 0;
  for (int k = 1; k <= 64; ++k) {
    const TConcentratore& r = c.Concentratori[static_cast<size_t>(k)];
    const int32_t ingressi = r.tipo < IngressiPerTipo.size() ? IngressiPerTipo[r.tipo] : 0;
    MarcaBlocco(m, r.primosensore, ingressi, k, parita);
  }

  if (c.tipo_alieno != 0 && c.offset_alieno != 0 && c.numero_alieno != 0)
    MarcaBlocco(m, c.offset_alieno, c.numero_alieno, ProprietarioAlieno, parita);
}

void CalcolaAllocazioni() { CalcolaAllocazioni(G().Configurazione, G().StrumentiEditor.Allocazione.MappaAllocazione); }

CellaAllocazione CellaGrigliaAllocazione(int colonna, int riga, const MappaAllocazioneT& m, const TConfigurazione& c) {
  CellaAllocazione cella;
  const int32_t s = SensoreCella(colonna, riga);
  cella.sensore = s;
  if (s < 1 || s > 512) {
    cella.sfondo = Bianco;
    cella.colore_testo = Nero;
    return cella;
  }
  const int32_t v = m[static_cast<size_t>(s)];
  const int32_t proprietario = v / 2;
  const int32_t parita = Parita(v);
  std::string t = std::to_string(s);
  if (proprietario == 0) {
    cella.sfondo = FacciaPulsante;
    cella.colore_testo = Blu;
  } else if (proprietario > 0) {
    cella.sfondo = parita == 1 ? VerdeScuro : Lime;
    cella.colore_testo = parita == 1 ? Bianco : Blu;
    auto speciale = [&](const char* suffisso, uint32_t sfondo) {
      t += suffisso;
      cella.sfondo = sfondo;
      cella.colore_testo = Nero;
    };
    if (s < 17) {
      t += " (c)";
    } else if (proprietario == ProprietarioRilancio) {
      speciale(" (ril)", Acqua);
    } else if (proprietario == ProprietarioAssociato) {
      speciale(" (ass)", Acqua);
    } else if (proprietario == ProprietarioRilancioDoppio) {
      speciale(" (ril)", Rosso);
    } else if (proprietario == ProprietarioAssociatoDoppio) {
      speciale(" (ass)", Rosso);
    } else if (proprietario == ProprietarioRadio) {
      speciale(c.Sensori[static_cast<size_t>(s)].numero_RF != 0 ? " (WRL)" : " (n.a.)", Acqua);
    } else if (proprietario == ProprietarioAlieno) {
      t += "(alien)";
    } else {
      t += " (" + std::to_string(proprietario) + ")";
    }
  } else {
    cella.sfondo = parita == 1 ? RossoScuro : Rosso;
    cella.colore_testo = Giallo;
    t += " (" + std::to_string(-proprietario) + ")";
  }
  cella.testo = t;
  return cella;
}

std::string HintSensoreAllocazione(int32_t s, const TConfigurazione& c) {
  if (s < 1 || s > 512) return {};
  const std::string d = c.Sensori[static_cast<size_t>(s)].descrizione.str();
  return "Sensore " + std::to_string(s) + " - " + (d.empty() ? std::string("** nessuna descrizione **") : d);
}
