/*
 * Edits and report rows of the calendar pages. The holiday kind bits packed above the month in
 * TFesta::mese are set so the kinds exclude each other, and read so at most one kind shows. Each
 * report row maps field names to texts for one element and is empty when n is outside its table.
 * The anonymous helpers format numbers, yes/no, dates and the per-day clock and overtime columns.
 */
#include "editor/core/pagina_calendario.h"

#include "editor/core/calendario_editor.h"

namespace {

std::string N(unsigned v) { return std::to_string(v); }
std::string SiNo(bool b) { return b ? "Si" : "No"; }
std::string Data(uint8_t mese, uint8_t giorno) { return "Mese: " + NomeMese(mese) + " Giorno:" + N(giorno); }

template <typename Tab>
bool Dentro(const Tab&, int n) {
  // Elements are numbered from 1 up to the table's capacity; 0 and anything above are outside.
  return n >= 1 && static_cast<std::size_t>(n) <= Tab::capacita;
}

template <typename P>
void Giorni(std::map<std::string, std::string>& r, const P& p, int quanti) {
  for (int d = 0; d < quanti; ++d) {
    r[std::string("or_") + SuffissiGiorno[d]] = N(p.giorni[d].orologio);
    r[std::string("st_") + SuffissiGiorno[d]] = N(p.giorni[d].straordinario);
  }
}

}  // namespace

uint8_t MeseConCasella(uint8_t mese, CasellaFesta casella, bool spuntata) {
  unsigned m = mese;
  switch (casella) {
    case CasellaFesta::Variabile:
      // A tick sets its own bit and clears the kinds it excludes; clearing a box clears only its
      // bit. Example: 0x43 (March, variable) with Prefestivo ticked gives 0x13.
      m = spuntata ? (m | FestaVariabile) & ~unsigned(FestaPrefestivo | FestaPasquetta) : m & ~unsigned(FestaVariabile);
      break;
    case CasellaFesta::Prefestivo:
      m = spuntata ? (m | FestaPrefestivo) & ~unsigned(FestaVariabile | FestaPasquetta) : m & ~unsigned(FestaPrefestivo);
      break;
    case CasellaFesta::Pasquetta:
      // Ticking Pasquetta also clears Eseguita, which the boxes never show alongside Pasquetta.
      m = spuntata ? (m | FestaPasquetta) & ~unsigned(FestaPrefestivo | FestaEseguita | FestaVariabile)
                   : m & ~unsigned(FestaPasquetta);
      break;
    case CasellaFesta::Eseguita:
      m = spuntata ? m | FestaEseguita : m & ~unsigned(FestaEseguita);
      break;
  }
  return static_cast<uint8_t>(m);
}

CaselleFesta CaselleDiFesta(uint8_t mese) {
  CaselleFesta c;
  const bool eseguita = (mese & FestaEseguita) != 0;
  // Tested in order Pasquetta, variable, eve, so a byte with several kind bits shows one kind;
  // Eseguita is shown only with the variable or eve kind.
  if (mese & FestaPasquetta) {
    c.pasquetta = true;
  } else if (mese & FestaVariabile) {
    c.variabile = true;
    c.eseguita = eseguita;
  } else if (mese & FestaPrefestivo) {
    c.prefestivo = true;
    c.eseguita = eseguita;
  }
  return c;
}

std::map<std::string, std::string> RigaReportProgrammiOrari(const TConfigurazione& c, int n) {
  if (!Dentro(c.ProgrammiOrari, n)) return {};
  const auto& p = c.ProgrammiOrari[static_cast<std::size_t>(n)];
  std::map<std::string, std::string> r{{"nome", N(static_cast<unsigned>(n))},
                                       {"inizio", Data(p.mese_inizio, p.giorno_inizio)},
                                       {"fine", Data(p.mese_fine, p.giorno_fine)}};
  Giorni(r, p, 9);
  return r;
}

std::map<std::string, std::string> RigaReportProgrammiOrariTemporanei(const TConfigurazione& c, int n) {
  if (!Dentro(c.ProgrammiOrariTemporanei, n)) return {};
  const auto& p = c.ProgrammiOrariTemporanei[static_cast<std::size_t>(n)];
  std::map<std::string, std::string> r{{"nome", N(static_cast<unsigned>(n))},
                                       {"inizio", Data(p.mese_inizio, p.giorno_inizio)}};
  Giorni(r, p, 7);
  return r;
}

std::map<std::string, std::string> RigaReportFeste(const TConfigurazione& c, int n) {
  if (!Dentro(c.Feste, n)) return {};
  const auto& f = c.Feste[static_cast<std::size_t>(n)];
  return {{"nome", N(static_cast<unsigned>(n))},
          {"giorno", N(f.giorno)},
          {"mese", NomeMese(f.mese & 0x0F)},
          {"variabile", SiNo(f.mese & FestaVariabile)},
          {"pasqua", SiNo(f.mese & FestaPasquetta)},
          {"eseguita", SiNo(f.mese & FestaEseguita)}};
}

std::map<std::string, std::string> RigaReportFerie(const TConfigurazione& c, int n) {
  if (!Dentro(c.Ferie, n)) return {};
  const auto& f = c.Ferie[static_cast<std::size_t>(n)];
  return {{"nome", N(static_cast<unsigned>(n))},
          {"inizio_g", N(f.giorno_inizio)},
          {"inizio_m", NomeMese(f.mese_inizio)},
          {"fine_g", N(f.giorno_fine)},
          {"fine_m", NomeMese(f.mese_fine)}};
}
