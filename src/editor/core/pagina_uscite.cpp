/*
 * Derives what the outputs page shows for output n and makes its stores that touch several fields.
 * DescrizioneUscitaFisica finds where a physical output number lives: on the central unit, on a
 * concentrator by its first number and type, or as a wireless siren sensor. CalcolaVistaUscita
 * builds on it to set the enabled fields, labels, associate limit and the sixteen lamps. The
 * stores change output n of G() and keep the two area-state bits consistent with the area.
 */
#include "editor/core/pagina_uscite.h"

#include <algorithm>

#include "editor/core/regole_editor.h"
#include "model/campi.h"
#include "model/costanti.h"
#include "model/cp1252.h"
#include "model/globali.h"

namespace {
const char* const NonDisponibile = " Uscita non disponibile";

bool Bit(uint16_t f, int b) { return (f >> b) & 1; }
std::string SiNo(uint16_t f, int b) { return Bit(f, b) ? "si" : "no"; }
}  // namespace

UscitaFisica DescrizioneUscitaFisica(const TConfigurazione& c, int p) {
  UscitaFisica u;
  // Zero or a negative number gives an empty text and board 0.
  if (p <= 0) return u;
  // Outputs 1..8 are on the central unit, with the position equal to the number.
  if (p <= 8) {
    u.testo = " Uscita " + std::to_string(p) + " su centralina";
    u.scheda = SchedaCentrale;
    u.posizione = p;
    return u;
  }
  // Numbers 9..16 are never available.
  if (p <= 16) {
    u.testo = NonDisponibile;
    u.rosso = true;
    return u;
  }
  // The first concentrator whose range primosensore .. primosensore+UscitePerTipo[tipo]-1 holds p
  // wins. Entries with type 0, an unknown type or first number 0 are skipped. Example: primo 33
  // with 8 outputs and p 35 gives position 3.
  for (int k = 1; k <= 64; ++k) {
    const TConcentratore& r = c.Concentratori[static_cast<std::size_t>(k)];
    const int primo = r.primosensore;
    if (r.tipo == 0 || r.tipo >= UscitePerTipo.size() || primo == 0) continue;
    if (p < primo || p >= primo + UscitePerTipo[r.tipo]) continue;
    u.posizione = p + 1 - primo;
    u.scheda = k;
    u.testo = "Conc. " + std::to_string(k) + " - " + std::string(TipiConcentratore[r.tipo]) + " - " +
              Cp1252ToUtf8(r.descrizione.str()) + " - Uscita " + std::to_string(u.posizione);
    return u;
  }
  if (p <= 512) {
    const TSensore& s = c.Sensori[static_cast<std::size_t>(p)];
    // A sensor with the same number is a wireless siren when it has the RF bit (7), kind 0xC and a
    // nonzero radio number. It gets no board, so scheda stays 0.
    if (Bit(s.flags, 7) && (s.tipo_RF >> 4) == 0xC && s.numero_RF != 0) {
      u.testo = " Sirena wireless";
      return u;
    }
  }
  u.testo = NonDisponibile;
  u.rosso = true;
  return u;
}

VistaUscita CalcolaVistaUscita(const TConfigurazione& c, int n) {
  VistaUscita v;
  if (n < 1 || n > 256) return v;
  const TUscita& u = c.Uscite[static_cast<std::size_t>(n)];
  const uint16_t f = u.flags;
  // Program and area exclude each other: each field is enabled only while the other is 0.
  v.areaAbilitata = u.programma == 0;
  v.programmaAbilitato = u.area == 0;
  v.statoAreaAbilitato = u.area != 0;
  // "Ins" wins when both bits are set; neither bit gives -1.
  v.statoArea = Bit(f, bit_uscita::AreaIns) ? 0 : Bit(f, bit_uscita::AreaDis) ? 1 : -1;
  v.durataAbilitata = !Bit(f, bit_uscita::SegueEvento);
  v.associate = u.associate;
  const int p = u.uscita_fisica;
  // Lamps outside 1..16 are ignored.
  auto accendi = [&](int da, int a) {
    for (int l = std::max(da, 1); l <= std::min(a, 16); ++l) v.luciRosse[static_cast<std::size_t>(l - 1)] = true;
  };
  // For a relay output the physical number is a sensor. Lamps 1 .. associate+1 are lit, and up to
  // 7 associates are allowed.
  if (Bit(f, bit_uscita::Rilancio)) {
    v.etichettaFisica = "sensore rilanciato";
    v.etichettaAssociate = "sensori associati";
    if (p >= 1 && p <= 512) v.fisica.testo = Cp1252ToUtf8(c.Sensori[static_cast<std::size_t>(p)].descrizione.str());
    v.massimoAssociate = 7;
    accendi(1, u.associate + 1);
    return v;
  }
  v.etichettaFisica = "uscita fisica";
  v.etichettaAssociate = "uscite associate";
  v.fisica = DescrizioneUscitaFisica(c, p);
  // An unavailable output or a wireless siren has no board. It keeps the default limit and shows
  // no lamps.
  if (v.fisica.scheda == 0) return v;
  const int uscite = v.fisica.scheda == SchedaCentrale
                         ? 8
                         : UscitePerTipo[c.Concentratori[static_cast<std::size_t>(v.fisica.scheda)].tipo];
  v.pannello2Visibile = uscite > 8;
  const int q = v.fisica.posizione;
  if (q > 0) {
    // Example: a 16-output board at position 10 allows 6 associates. A stored 9 is shown as 6 with
    // associateAbbassate set, and lamps 10..16 are lit.
    v.massimoAssociate = std::max(uscite - q, 0);
    if (v.associate > v.massimoAssociate) {
      v.associate = v.massimoAssociate;
      v.associateAbbassate = true;
    }
    accendi(q, q + v.associate);
  }
  return v;
}

std::map<std::string, std::string> RigaReportUscite(const TConfigurazione& c, int n) {
  if (n < 1 || n > 256) return {};
  const TUscita& u = c.Uscite[static_cast<std::size_t>(n)];
  const uint16_t f = u.flags;
  std::string fisica = std::to_string(static_cast<uint16_t>(u.uscita_fisica));
  // For example, physical 12 with 3 associates reads "12(+3)".
  if (u.associate != 0) fisica += "(+" + std::to_string(u.associate) + ")";
  return {
      {"nome", std::to_string(n)},
      {"descr", Cp1252ToUtf8(u.descrizione.str())},
      {"progr", std::to_string(u.programma)},
      {"area", std::to_string(u.area)},
      {"gtest", std::to_string(u.gruppo_test)},
      {"fisica", fisica},
      {"ritardo", std::to_string(static_cast<uint16_t>(u.ritardo))},
      {"durata", std::to_string(static_cast<uint16_t>(u.durata))},
      {"NC", SiNo(f, bit_uscita::StatoNC)},
      {"nonsegn", SiNo(f, bit_uscita::NonSegnalare)},
      {"resett", SiNo(f, bit_uscita::Resettabile)},
      {"segue", SiNo(f, bit_uscita::SegueEvento)},
      {"fumi", SiNo(f, bit_uscita::ResetFumi)},
      {"a_ins", SiNo(f, bit_uscita::AreaIns)},
      {"a_dis", SiNo(f, bit_uscita::AreaDis)},
      {"sirena", SiNo(f, bit_uscita::Sirena)},
  };
}

namespace {
TUscita* Uscita(int n) {
  if (n < 1 || n > 256) return nullptr;
  return &G().Configurazione.Uscite[static_cast<std::size_t>(n)];
}
void StatoArea(TUscita& u, int voce) {
  uint16_t f = u.flags;
  // Both state bits are cleared first, so at most one ends up set. An item other than 0 or 1
  // leaves none.
  f = static_cast<uint16_t>(f & ~((1u << bit_uscita::AreaIns) | (1u << bit_uscita::AreaDis)));
  if (voce == 0) f = static_cast<uint16_t>(f | (1u << bit_uscita::AreaIns));
  if (voce == 1) f = static_cast<uint16_t>(f | (1u << bit_uscita::AreaDis));
  ImpostaWordConfig(f, u.flags);
}
}  // namespace

void ImpostaAreaUscita(int n, int area) {
  TUscita* u = Uscita(n);
  if (!u) return;
  const int prima = u->area;
  ImpostaByteConfig(area, u->area);
  // Area 0 clears the state. Giving a first area selects "ins". Moving between nonzero areas keeps
  // the chosen state.
  if (area == 0)
    StatoArea(*u, -1);
  else if (prima == 0)
    StatoArea(*u, 0);
}

bool StatoAreaAmmesso(int n) {
  const TUscita* u = Uscita(n);
  return u && u->area != 0;
}

void ImpostaStatoAreaUscita(int n, int voce) {
  TUscita* u = Uscita(n);
  // Without an area the state is never stored.
  if (!u || u->area == 0) return;
  StatoArea(*u, voce);
}

void ImpostaSegueEvento(int n, bool stato) {
  TUscita* u = Uscita(n);
  if (!u) return;
  ImpostaBitConfig(u->flags, bit_uscita::SegueEvento, stato);
  // Checking the box zeroes the duration. Unchecking it leaves the duration as it is.
  if (stato) ImpostaWordConfig(0, u->durata);
}
